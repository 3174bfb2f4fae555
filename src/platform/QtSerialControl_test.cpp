#include "platform/QtSerialControl.h"

#include "platform/LineLog.h"
#include "platform/NetworkBackend.h"
#include "testing/Loopback.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// The real serial control on a pseudo-terminal: the test holds the master side and
// plays the line; the control opens the slave as COM7.

namespace {

constexpr int kPort = 7;

class QtSerialControlOnPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        char name[128] = {};
        ASSERT_EQ(ptsname_r(master, name, sizeof name), 0);
        slave = QString::fromLocal8Bit(name);
        qputenv("TEMVANE_COM7", name);
        ASSERT_EQ(comm.setCommPort(kPort), ComError::None);
    }
    void TearDown() override
    {
        comm.setPortOpen(false);
        ::close(master);
        qunsetenv("TEMVANE_COM7");
    }

    void sendFromLine(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size());
    }
    // What the control has written, as the line sees it within ms.
    QByteArray readFromLine(int size, int ms)
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < size && timer.elapsed() < ms) {
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 10) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, int(n));
            }
        }
        return got;
    }
    // Polls InBufferCount, as the program's loops do, without an event loop.
    int countWithin(int expected, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        int count = comm.InBufferCount();
        while (count < expected && timer.elapsed() < ms) {
            QThread::msleep(1);
            count = comm.InBufferCount();
        }
        return count;
    }
    int lineRate()
    {
        termios tio{};
        return tcgetattr(master, &tio) == 0 ? int(cfgetospeed(&tio)) : -1;
    }

    int master = -1;
    QString slave;
    QtSerialControl comm;
};

TEST(QtSerialControl, OpenErrors)
{
    struct Case
    {
        const char *path;
        int error;
    };
    const Case cases[] = {
        {"/dev/temvane-no-such-port", ComError::NoSuchPort},
        {"/dev/null", ComError::SetStateFailed}, // exists, but is no serial line
    };
    for (const auto &c : cases) {
        qputenv("TEMVANE_COM9", c.path);
        QtSerialControl comm;
        ASSERT_EQ(comm.setCommPort(9), ComError::None);
        EXPECT_EQ(comm.setPortOpen(true), c.error) << c.path;
        EXPECT_FALSE(comm.PortOpen()) << c.path;
    }
    qunsetenv("TEMVANE_COM9");
}

TEST_F(QtSerialControlOnPty, PortHeldByAnotherOpenIsRefused)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);

    // QSerialPort locks the device (a lock file), which holds even for root.
    QtSerialControl second;
    ASSERT_EQ(second.setCommPort(kPort), ComError::None);
    EXPECT_EQ(second.setPortOpen(true), ComError::PortHeld);
    EXPECT_FALSE(second.PortOpen());
    QSerialPort plain(slave);
    EXPECT_FALSE(plain.open(QIODevice::ReadWrite));

    // The holder is not disturbed, and the lock goes with its close.
    ASSERT_EQ(comm.Output("x"), ComError::None);
    EXPECT_EQ(readFromLine(1, 1000), QByteArray("x"));
    ASSERT_EQ(comm.setPortOpen(false), ComError::None);
    EXPECT_EQ(second.setPortOpen(true), ComError::None);
}

TEST_F(QtSerialControlOnPty, InputQueueWithoutAnEventLoop)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    sendFromLine("\x88\x77\x66");
    EXPECT_EQ(countWithin(3, 1000), 3);
    EXPECT_EQ(comm.Input(), QByteArray("\x88\x77\x66"));
    EXPECT_EQ(comm.InBufferCount(), 0);
}

TEST_F(QtSerialControlOnPty, ClearInBufferDiscardsWhatHasArrived)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    sendFromLine("abc");
    ASSERT_EQ(countWithin(3, 1000), 3);
    // These reach the driver's queue but were never counted.
    sendFromLine("def");
    QThread::msleep(20);

    comm.clearInBuffer();
    EXPECT_EQ(comm.InBufferCount(), 0);
    comm.waitForInput(0, 50);
    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_TRUE(comm.Input().isEmpty());
}

TEST_F(QtSerialControlOnPty, OutputLeavesWithTheDrain)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    const QByteArray frame(64, '\x5A');
    ASSERT_EQ(comm.Output(frame), ComError::None);
    comm.drain();
    EXPECT_EQ(comm.OutBufferCount(), 0);
    EXPECT_EQ(readFromLine(64, 1000), frame);
}

// A write longer than the control's 16-bit count: OutBufferCount stands at 32767 while
// the whole count goes on down as the line takes the bytes, to 0 once all have gone.
TEST_F(QtSerialControlOnPty, OutputCountCappedTheWholeCountFalls)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    QByteArray frame(60000, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 7);
    ASSERT_EQ(comm.Output(frame), ComError::None);
    const qint64 whole = comm.outputQueued();
    EXPECT_GT(whole, 32767);
    EXPECT_EQ(comm.OutBufferCount(), 32767);

    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < frame.size() && timer.elapsed() < 5000) {
        comm.waitForOutput(5);
        got += readFromLine(int(frame.size() - got.size()), 5);
    }
    EXPECT_EQ(got.size(), frame.size());
    EXPECT_TRUE(got == frame);
    EXPECT_EQ(comm.outputQueued(), 0);
    EXPECT_EQ(comm.OutBufferCount(), 0);
}

// What is queued and has not left is thrown away whole: nothing of it reaches the line
// afterwards, and the port stays usable.
TEST_F(QtSerialControlOnPty, ClearedOutputNeverReachesTheLine)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    ASSERT_EQ(comm.Output(QByteArray(60000, '\x11')), ComError::None);
    ASSERT_GT(comm.outputQueued(), 0);
    comm.clearOutBuffer();
    EXPECT_EQ(comm.outputQueued(), 0);
    const QByteArray after = readFromLine(60000, 200);
    EXPECT_LT(after.size(), 60000);

    ASSERT_EQ(comm.Output(QByteArray("\x5a\x5b", 2)), ComError::None);
    comm.drain();
    EXPECT_EQ(readFromLine(2, 1000), QByteArray("\x5a\x5b", 2));
}

TEST_F(QtSerialControlOnPty, TimedOutWaitLeavesThePortUsable)
{
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    QElapsedTimer timer;
    timer.start();
    comm.waitForInput(0, 50);
    EXPECT_GE(timer.elapsed(), 45);
    EXPECT_TRUE(comm.PortOpen());

    // The next wait still wakes for a byte that comes while it sleeps.
    std::thread line([this] {
        QThread::msleep(30);
        sendFromLine("\x88");
    });
    timer.restart();
    comm.waitForInput(0, 2000);
    line.join();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(comm.InBufferCount(), 1);
    ASSERT_EQ(comm.Output("y"), ComError::None);
    EXPECT_EQ(readFromLine(1, 1000), QByteArray("y"));
}

TEST_F(QtSerialControlOnPty, NewRateTakesEffectOnTheOpenPort)
{
    ASSERT_EQ(comm.setSettings(QStringLiteral("9600,N,8,1")), ComError::None);
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    EXPECT_EQ(lineRate(), int(B9600));
    ASSERT_EQ(comm.setSettings(QStringLiteral("19200,N,8,1")), ComError::None);
    EXPECT_EQ(lineRate(), int(B19200));
}

// The line log's lines since the log was opened, without their time.
QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression time(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    QStringList lines;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = time.match(line);
        lines.append(m.hasMatch() ? line.mid(m.capturedLength()) : QStringLiteral("(no time) ") + line);
    }
    return lines;
}

// The line log tells what happened to the line besides its bytes: the open, the settings
// given, the close and each failure with its number and the operator's text for it.
TEST_F(QtSerialControlOnPty, LogTellsTheStoryOfTheLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(path, nullptr));
    QtSerialControl::setErrorText(
        [](int error, int port) { return QStringLiteral("text of %1 on COM%2").arg(error).arg(port); });

    ASSERT_EQ(comm.setSettings(QStringLiteral("9600,N,8,1")), ComError::None);
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    ASSERT_EQ(comm.Output("\x5A\x5B"), ComError::None);
    comm.drain();
    ASSERT_EQ(readFromLine(2, 1000), QByteArray("\x5A\x5B"));
    sendFromLine("\x88");
    ASSERT_EQ(countWithin(1, 1000), 1);
    EXPECT_EQ(comm.Input(), QByteArray("\x88"));
    ASSERT_EQ(comm.setSettings(QStringLiteral("19200,N,8,1")), ComError::None);
    ASSERT_EQ(comm.setPortOpen(false), ComError::None);

    // An open that fails, on a device that is not there.
    const QByteArray missing = "/dev/temvane-no-such-port";
    qputenv("TEMVANE_COM7", missing);
    EXPECT_EQ(comm.setPortOpen(true), ComError::NoSuchPort);
    qputenv("TEMVANE_COM7", slave.toLocal8Bit());

    // A line that hangs up while open: its failure is logged once, when it shows.
    ASSERT_EQ(comm.setPortOpen(true), ComError::None);
    ::close(master);
    master = -1;
    QElapsedTimer timer;
    timer.start();
    while (comm.failure() == ComError::None && timer.elapsed() < 2000)
        comm.waitForInput(0, 50);
    const int failure = comm.failure();
    ASSERT_NE(failure, ComError::None);
    comm.waitForInput(0, 10);
    EXPECT_EQ(comm.Output("\x5A"), failure);
    ASSERT_EQ(comm.setPortOpen(false), ComError::None);
    closeLineLog();
    QtSerialControl::setErrorText({});

    const QString line = QStringLiteral("COM7 ") + slave + QLatin1Char(' ');
    const QString gone = QStringLiteral("COM7 ") + QString::fromLatin1(missing) + QLatin1Char(' ');
    EXPECT_EQ(logLines(path),
              (QStringList{line + QStringLiteral("OPEN"),
                           line + QStringLiteral("SETTINGS 9600,N,8,1"),
                           line + QStringLiteral("TX 5A 5B"),
                           line + QStringLiteral("RX 88"),
                           line + QStringLiteral("SETTINGS 19200,N,8,1"),
                           line + QStringLiteral("CLOSE"),
                           gone + QStringLiteral("ERROR 8002 text of 8002 on COM7"),
                           line + QStringLiteral("OPEN"),
                           line + QStringLiteral("SETTINGS 19200,N,8,1"),
                           line + QStringLiteral("ERROR %1 text of %1 on COM7").arg(failure),
                           line + QStringLiteral("CLOSE")}));
}

// The network backend is loaded at the first network open. Where it cannot be, the backend
// missing or a library under it, the open fails with 8010 and the system's reason, which
// names what is missing; the port stays closed and usable, and once the backend is there
// the next open reaches the network.
TEST(QtSerialControl, NetworkOpenWithoutItsLibrariesFailsNamingThem)
{
    // A port nobody listens on: a connection to it is refused.
    const int port = Loopback::freePort();
    ASSERT_NE(port, 0);
    qputenv("TEMVANE_COM9", QStringLiteral("tcp://127.0.0.1:%1").arg(port).toLatin1());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(path, nullptr));
    struct Case
    {
        QString backend;
        QString named; // in the reason
    };
    const QString absent = QStringLiteral("/nonexistent/temvane-network.so");
    const QList<Case> cases = {
        {QStringLiteral(TEMVANE_MISSING_LIBRARY_BACKEND), QStringLiteral("libtemvane_absent_library.so")},
        {absent, absent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.backend.toStdString());
        setNetworkBackendPath(c.backend);
        QtSerialControl comm;
        ASSERT_EQ(comm.setCommPort(9), ComError::None);
        EXPECT_EQ(comm.setPortOpen(true), ComError::Unavailable);
        EXPECT_FALSE(comm.PortOpen());
        const auto missing = comm.openMissingLibrary();
        ASSERT_TRUE(missing.has_value());
        EXPECT_TRUE(missing->reason.contains(c.named)) << missing->reason.toStdString();
        EXPECT_EQ(comm.Output("x"), ComError::NotOpen);
        EXPECT_EQ(comm.setPortOpen(true), ComError::Unavailable); // tried again, not kept
    }
    setNetworkBackendPath({});
    QtSerialControl comm;
    ASSERT_EQ(comm.setCommPort(9), ComError::None);
    EXPECT_EQ(comm.setPortOpen(true), ComError::NoSuchPort); // the server refuses
    EXPECT_FALSE(comm.openMissingLibrary().has_value());
    ASSERT_TRUE(comm.openUnreachable().has_value());
    EXPECT_EQ(comm.openUnreachable()->why, OpenUnreachable::Why::Refused);
    closeLineLog();
    qunsetenv("TEMVANE_COM9");

    const QStringList lines = logLines(path);
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(" ERROR 8010"))) << lines[i].toStdString();
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" ERROR 8002 (connection refused)")))
        << lines[4].toStdString();
}

} // namespace
