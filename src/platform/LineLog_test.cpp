// The line log against files that do not take its lines as a disk does: a FIFO that
// nobody reads, a reader that stops reading or goes, the file size limit, a full disk,
// and another program appending to the same file.
#include "platform/LineLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Long enough that a call that waits for a reader shows as one that does not return;
// a call that does not wait takes a small part of it even on a loaded machine.
constexpr auto kNoReturn = 60s;

const QString kDevice = QStringLiteral("/dev/ttyUSB0");

// The bytes of line `index`: its number in the first four bytes, then `size` - 4 more.
QByteArray numberedBytes(int index, int size)
{
    QByteArray bytes(size, char(0x5a));
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((index >> (24 - 8 * i)) & 0xff);
    return bytes;
}

void logNumbered(int index, int size)
{
    logLine(1, kDevice, LineDirection::Written, numberedBytes(index, size));
}

// The length of a logged line of `size` bytes, its line end included.
qsizetype lineLength(int size)
{
    return lineLogText(QStringLiteral("2026-12-16 11:03:15.123"), 1, kDevice,
                       LineDirection::Written, numberedBytes(0, size))
               .size() +
           1;
}

// A logged line's number, or -1 when it is not a whole line of `size` bytes.
int numberOf(const QByteArray &line, int size)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} COM1 /dev/ttyUSB0 TX ([0-9A-F ]+)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return -1;
    const QByteArray bytes = QByteArray::fromHex(m.captured(1).toLatin1());
    if (bytes.size() < 4)
        return -1;
    const int index = (uchar(bytes[0]) << 24) | (uchar(bytes[1]) << 16) | (uchar(bytes[2]) << 8) |
                      uchar(bytes[3]);
    return bytes == numberedBytes(index, size) ? index : -1;
}

// A FIFO in a folder of its own, and its reading end, opened first so that the log can
// open the writing end.
class Fifo
{
public:
    Fifo()
    {
        if (mkfifo(QFile::encodeName(path()).constData(), 0600) == 0)
            m_reader = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_NONBLOCK);
    }
    ~Fifo() { closeReader(); }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool ok() const { return m_reader >= 0; }
    QString path() const { return m_dir.filePath(QStringLiteral("line.fifo")); }
    void closeReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        m_reader = -1;
    }
    // Reads until every writer has closed the FIFO.
    // Reads `bytes`, waiting for them.
    QByteArray read(qsizetype bytes)
    {
        ::fcntl(m_reader, F_SETFL, 0);
        QByteArray all;
        char buffer[65536];
        while (all.size() < bytes) {
            const ssize_t n = ::read(m_reader, buffer,
                                     size_t(qMin<qsizetype>(sizeof buffer, bytes - all.size())));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            all.append(buffer, n);
        }
        return all;
    }
    // What the FIFO holds now, and no more.
    QByteArray readHeld()
    {
        int held = 0;
        return ::ioctl(m_reader, FIONREAD, &held) == 0 ? read(held) : QByteArray();
    }
    QByteArray readToEnd()
    {
        ::fcntl(m_reader, F_SETFL, 0);
        QByteArray all;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_reader, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return all;
            all.append(buffer, n);
        }
    }

private:
    QTemporaryDir m_dir;
    int m_reader = -1;
};

TEST(LineLog, AFifoThatNobodyReadsIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString reason;
    auto opening = std::async(std::launch::async, [&] { return openLineLog(path, &reason); });
    if (opening.wait_for(kNoReturn) != std::future_status::ready) {
        // Let the open through, so that the test ends.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        opening.wait();
        closeLineLog();
        ::close(reader);
        FAIL() << "the open waited for a reader";
    }
    EXPECT_FALSE(opening.get());
    EXPECT_FALSE(lineLogOpen());
    EXPECT_TRUE(reason.contains(QStringLiteral("FIFO"))) << reason.toStdString();
}

TEST(LineLog, AReaderThatStopsReadingLosesLinesNotTheCaller)
{
    Fifo fifo;
    ASSERT_TRUE(fifo.ok());
    ASSERT_TRUE(openLineLog(fifo.path(), nullptr));
    // Far more than the queue and the FIFO hold together.
    constexpr int kSize = 1000;
    const int count = int(3 * kLineLogQueueBytes / (3 * kSize));
    auto logging = std::async(std::launch::async, [&] {
        for (int i = 0; i < count; ++i)
            logNumbered(i, kSize);
    });
    const bool returned = logging.wait_for(kNoReturn) == std::future_status::ready;
    // The reader reads again: what was queued goes out, then the count of the rest.
    auto reading = std::async(std::launch::async, [&] { return fifo.readToEnd(); });
    logging.wait();
    EXPECT_TRUE(lineLogOpen());
    closeLineLog();
    const QList<QByteArray> lines = reading.get().split('\n');
    ASSERT_TRUE(returned) << "logging waited for the reader";

    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.last().isEmpty()); // the text ends with a line end
    int written = 0;
    while (written < lines.size() && numberOf(lines[written], kSize) == written)
        ++written;
    ASSERT_GT(written, 0);
    ASSERT_EQ(written, lines.size() - 2) << lines[written].left(200).toStdString();
    const QRegularExpression lost(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} LOST (\\d+) lines "
                       "\\(the log's reader did not keep up\\)$"));
    const QRegularExpressionMatch m = lost.match(QString::fromLatin1(lines[written]));
    ASSERT_TRUE(m.hasMatch()) << lines[written].left(200).toStdString();
    EXPECT_EQ(written + m.captured(1).toInt(), count);
    // What went out is what the queue holds, and the FIFO (64 KiB, 1 MiB at most).
    EXPECT_LE(qint64(written) * 3 * kSize, kLineLogQueueBytes + 1024 * 1024);
}

TEST(LineLog, TheEndDoesNotWaitForAReaderThatDoesNotRead)
{
    Fifo fifo;
    ASSERT_TRUE(fifo.ok());
    ASSERT_TRUE(openLineLog(fifo.path(), nullptr));
    testing::internal::CaptureStderr();
    auto closing = std::async(std::launch::async, [] {
        // More than the FIFO holds: the log's writer waits in its write.
        for (int i = 0; i < 200; ++i)
            logNumbered(i, 1000);
        closeLineLog();
    });
    const bool returned = closing.wait_for(kNoReturn) == std::future_status::ready;
    if (!returned)
        fifo.readToEnd();
    closing.wait();
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(returned) << "the end waited for the reader";
    EXPECT_FALSE(lineLogOpen());
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(fifo.path() + QStringLiteral(" did not take its last ")))
        << err.toStdString();
    // The reader goes: the write that waited fails, and says nothing more.
    testing::internal::CaptureStderr();
    fifo.closeReader();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
}

// The reader stalls while far more is logged than the queue holds, reads a little and
// stalls again, and more is logged; then the program ends. Every line logged is
// accounted for once: it reached the FIFO whole, or a line there said it was lost, or
// the end's count holds it, the line cut in the FIFO among them.
TEST(LineLog, TheEndCountsEveryLineTheFileDidNotGet)
{
    Fifo fifo;
    ASSERT_TRUE(fifo.ok());
    ASSERT_TRUE(openLineLog(fifo.path(), nullptr));
    constexpr int kSize = 1000;
    const int overflow = int(2 * kLineLogQueueBytes / lineLength(kSize));
    int logged = 0;
    for (; logged < overflow; ++logged)
        logNumbered(logged, kSize);
    // Room again for a while: the next line queued is the one that counts the lost.
    QByteArray got = fifo.read(256 * 1024);
    std::this_thread::sleep_for(200ms);
    for (const int more = logged + overflow; logged < more; ++logged)
        logNumbered(logged, kSize);
    testing::internal::CaptureStderr();
    closeLineLog();
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    // The FIFO as the program left it; the write under way fails once the reader goes.
    got += fifo.readHeld();
    fifo.closeReader();

    const QRegularExpression notTaken(QStringLiteral(" did not take its last (\\d+) lines\n$"));
    const QRegularExpressionMatch end = notTaken.match(err);
    ASSERT_TRUE(end.hasMatch()) << err.toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    const QRegularExpression lost(
        QStringLiteral(" LOST (\\d+) lines \\(the log's reader did not keep up\\)$"));
    QList<QByteArray> lines = got.split('\n');
    lines.removeLast(); // the line cut in the FIFO, or nothing after the last line end
    qint64 accounted = end.captured(1).toLongLong();
    int lostLines = 0;
    int last = -1;
    for (const QByteArray &line : std::as_const(lines)) {
        if (const QRegularExpressionMatch m = lost.match(QString::fromLatin1(line)); m.hasMatch()) {
            accounted += m.captured(1).toLongLong();
            ++lostLines;
            continue;
        }
        const int number = numberOf(line, kSize);
        ASSERT_GT(number, last) << line.left(200).toStdString();
        last = number;
        ++accounted;
    }
    EXPECT_EQ(accounted, logged) << lostLines << " LOST lines in the FIFO";
}

// Each case runs in a process of its own with SIGPIPE and SIGXFSZ at their default
// action, which ends a process at such a write: the log's write fails instead, is named
// once on standard error, and the process goes on to its own end.
TEST(LineLog, AWriteThatFailsIsNamedOnceAndTheProgramGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        const char *reason; // the system's text
        // Makes the file and returns its path (empty when it cannot), and the reading
        // end of a FIFO, which goes after the log's open.
        QString (*make)(const QTemporaryDir &dir, int *reader);
    };
    const Case cases[] = {
        {"a full disk", "No space left on device",
         [](const QTemporaryDir &, int *) { return QStringLiteral("/dev/full"); }},
        {"a reader that has gone", "Broken pipe",
         [](const QTemporaryDir &dir, int *reader) {
             const QString path = dir.filePath(QStringLiteral("line.fifo"));
             if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                 return QString();
             *reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
             return *reader >= 0 ? path : QString();
         }},
        {"the file size limit", "File too large",
         [](const QTemporaryDir &dir, int *) {
             const QString path = dir.filePath(QStringLiteral("line.log"));
             QFile file(path);
             if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(8192, 'x')) != 8192)
                 return QString();
             file.close();
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 8192;
             return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? path : QString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRegularExpression oneLine(
            QStringLiteral("^[^\n]*cannot write the line log [^\n]*: %1; nothing more is logged\n$")
                .arg(QLatin1String(c.reason)));
        EXPECT_EXIT(
            {
                testing::internal::CaptureStderr();
                std::signal(SIGPIPE, SIG_DFL);
                std::signal(SIGXFSZ, SIG_DFL);
                QTemporaryDir dir;
                int reader = -1;
                const QString path = c.make(dir, &reader);
                if (path.isEmpty() || !openLineLog(path, nullptr))
                    std::_Exit(3);
                if (reader >= 0)
                    ::close(reader);
                for (int i = 0; i < 3; ++i)
                    logNumbered(i, 100);
                for (int waited = 0; lineLogOpen() && waited < 60000; waited += 10)
                    std::this_thread::sleep_for(10ms);
                if (lineLogOpen())
                    std::_Exit(4);
                // Logging goes on without a word, and so does the program.
                for (int i = 3; i < 6; ++i)
                    logNumbered(i, 100);
                closeLineLog();
                const std::string err = testing::internal::GetCapturedStderr();
                if (!oneLine.match(QString::fromStdString(err)).hasMatch()) {
                    std::fputs(err.c_str(), stderr);
                    std::_Exit(5);
                }
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

// The file size limit falls inside a line (as a full disk does): the part the file took
// is taken back, so the file ends in a line end after the last whole line, and the
// failure is named once. Each case in a process of its own, for its limit.
TEST(LineLog, ALineTheFileTakesOnlyPartOfIsTakenBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kSize = 100;
    const qsizetype length = lineLength(kSize);
    // What another program wrote before; more than the process writes to its captured
    // standard error, which the limit holds to as well.
    const QByteArray before = QByteArray("a line of another program\n").repeated(200);
    // How many lines fit whole before the limit, and how far into the next one it falls.
    const struct
    {
        int whole;
        qsizetype into;
    } cases[] = {{0, 1}, {0, 60}, {2, 150}, {2, length - 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.whole << " whole, " << c.into << " more");
        EXPECT_EXIT(
            {
                testing::internal::CaptureStderr();
                std::signal(SIGXFSZ, SIG_DFL);
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("line.log"));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(before) != before.size())
                    std::_Exit(3);
                file.close();
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = rlim_t(before.size() + c.whole * length + c.into);
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || !openLineLog(path, nullptr))
                    std::_Exit(3);
                for (int i = 0; i < 6; ++i)
                    logNumbered(i, kSize);
                closeLineLog();
                const std::string err = testing::internal::GetCapturedStderr();
                if (!QString::fromStdString(err).contains(
                        QStringLiteral("File too large; nothing more is logged\n"))) {
                    std::fputs(err.c_str(), stderr);
                    std::_Exit(4);
                }
                if (!file.open(QIODevice::ReadOnly))
                    std::_Exit(5);
                const QByteArray text = file.readAll();
                if (text.size() != before.size() + c.whole * length || !text.endsWith('\n')) {
                    std::fprintf(stderr, "the log ends in \"%s\"\n", text.right(60).constData());
                    std::_Exit(6);
                }
                const QList<QByteArray> lines = text.mid(before.size()).split('\n');
                for (int i = 0; i < c.whole; ++i)
                    if (numberOf(lines[i], kSize) != i)
                        std::_Exit(7);
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(LineLog, EachLineReachesTheFileInOneWrite)
{
    // Another program appends to the same file meanwhile: a line of the log that took
    // more than one write could have one of its lines inside.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(path, nullptr));
    const int other = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(other, 0);
    std::atomic<bool> stop{false};
    std::thread appender([&] {
        for (int i = 0; i < 1000000 && !stop; ++i)
            [[maybe_unused]] const ssize_t n = ::write(other, "other\n", 6);
    });
    // Lines from a few bytes to far beyond a stdio buffer.
    constexpr int kCount = 300;
    constexpr int kSize = 6000;
    for (int i = 0; i < kCount; ++i)
        logNumbered(i, kSize);
    closeLineLog();
    stop = true;
    appender.join();
    ::close(other);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int next = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line == "other")
            continue;
        ASSERT_EQ(numberOf(line, kSize), next) << line.left(200).toStdString();
        ++next;
    }
    EXPECT_EQ(next, kCount);
}

} // namespace
