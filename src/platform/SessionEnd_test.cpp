// The signals of a session's end as the program finds them: one ignored by whoever
// started it stays ignored, one it takes comes to the event loop, and the end puts back
// every action found. The write signals are set aside only from their default. The end
// at once lets the line log finish.
#include "platform/SessionEnd.h"

#include "platform/LineLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

void someHandler(int) {}
void otherHandler(int) {}

using Handler = void (*)(int);

Handler actionOf(int signalNumber)
{
    struct sigaction action
    {
    };
    sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

// Puts the signals' actions back as they were when the test began.
class SignalActions
{
public:
    explicit SignalActions(std::vector<int> numbers) : m_signals(std::move(numbers))
    {
        m_found.resize(m_signals.size());
        for (std::size_t i = 0; i < m_signals.size(); ++i)
            sigaction(m_signals[i], nullptr, &m_found[i]);
    }
    ~SignalActions()
    {
        for (std::size_t i = 0; i < m_signals.size(); ++i)
            sigaction(m_signals[i], &m_found[i], nullptr);
    }
    SignalActions(const SignalActions &) = delete;
    SignalActions &operator=(const SignalActions &) = delete;

private:
    std::vector<int> m_signals;
    std::vector<struct sigaction> m_found;
};

// Raises `signalNumber` and waits for the event loop to hear of it.
std::vector<int> endsHeardAfter(SessionEnd &end, int signalNumber)
{
    std::vector<int> heard;
    const auto connection =
        QObject::connect(&end, &SessionEnd::endRequested, [&](int s) { heard.push_back(s); });
    raise(signalNumber);
    QDeadlineTimer deadline(30000);
    while (heard.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(connection);
    return heard;
}

TEST(SessionEnd, KeepsAnIgnoredSignalIgnoredAndPutsBackWhatItFound)
{
    const SignalActions restore({SIGTERM, SIGHUP, SIGINT});
    struct Case
    {
        const char *name;
        Handler term, hup, intr; // as found
    };
    const Case cases[] = {
        {"all at their default", SIG_DFL, SIG_DFL, SIG_DFL},
        {"nohup", SIG_DFL, SIG_IGN, SIG_DFL},
        {"a background job", SIG_DFL, SIG_DFL, SIG_IGN},
        {"handlers of the caller's", someHandler, SIG_IGN, otherHandler},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<int, Handler> found[] = {
            {SIGTERM, c.term}, {SIGHUP, c.hup}, {SIGINT, c.intr}};
        for (const auto &[s, handler] : found)
            std::signal(s, handler);
        {
            SessionEnd end;
            ASSERT_TRUE(end.ok());
            for (const auto &[s, handler] : found) {
                SCOPED_TRACE(s);
                if (handler == SIG_IGN)
                    EXPECT_EQ(actionOf(s), SIG_IGN);
                else
                    EXPECT_NE(actionOf(s), handler);
            }
            // The first signal taken comes to the loop (one only: a second one would end
            // the process).
            EXPECT_EQ(endsHeardAfter(end, SIGTERM), std::vector<int>{SIGTERM});
        }
        for (const auto &[s, handler] : found) {
            SCOPED_TRACE(s);
            EXPECT_EQ(actionOf(s), handler);
        }
    }
}

TEST(SessionEnd, WriteSignalsAreSetAsideFromTheirDefaultOnly)
{
    const SignalActions restore({SIGPIPE, SIGXFSZ});
    const struct
    {
        Handler found, after;
    } cases[] = {
        {SIG_DFL, SIG_IGN},
        {SIG_IGN, SIG_IGN},
        {someHandler, someHandler},
    };
    for (const auto &c : cases) {
        for (const int s : {SIGPIPE, SIGXFSZ}) {
            SCOPED_TRACE(s);
            std::signal(s, c.found);
            setAsideWriteSignals();
            EXPECT_EQ(actionOf(s), c.after);
        }
    }
}

} // namespace

// The end at once still gives the line log its last lines, as every end of the program
// does: here the log's FIFO takes none of them, and the end names them (two seconds at
// most) before the process goes, with its code.
TEST(SessionEnd, TheEndAtOnceLetsTheLineLogFinish)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("line.fifo")));
            if (mkfifo(fifo.constData(), 0600) != 0)
                std::_Exit(3);
            // A reader that never reads, and more than the FIFO holds.
            if (::open(fifo.constData(), O_RDONLY | O_NONBLOCK) < 0 ||
                !openLineLog(QFile::decodeName(fifo), nullptr))
                std::_Exit(3);
            for (int i = 0; i < 100; ++i)
                logLine(1, QStringLiteral("/dev/ttyS0"), LineDirection::Written,
                        QByteArray(1000, 'Z'));
            exitAtOnce(7);
        },
        testing::ExitedWithCode(7), testing::HasSubstr(" did not take its last "));
}
