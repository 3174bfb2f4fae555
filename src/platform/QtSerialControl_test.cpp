#include "platform/QtSerialControl.h"

#include <QElapsedTimer>
#include <QSerialPort>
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

} // namespace
