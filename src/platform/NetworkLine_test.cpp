#include "platform/NetworkLine.h"

#include "testing/Loopback.h"
#include "testing/Rfc2217Server.h"

#include <QElapsedTimer>

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

// The time a line's bytes take and when it asks the server to purge (the network forms
// of a port's device are tested in NetworkAddress_test.cpp); the line is tested against
// ser2net and a server of the tests' own in testing/NetworkPorts_test.cpp.

namespace {

LineSettings settingsOf(const QString &text)
{
    LineSettings settings;
    EXPECT_EQ(LineSettings::parse(text, &settings), 0) << text.toStdString();
    return settings;
}

// A device on a pseudo-terminal, for the tests' own server to serve: what it sends is
// written on the master, and comes to a line open to that server.
class DeviceBehindServer
{
public:
    DeviceBehindServer()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
            ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_slave = QString::fromLocal8Bit(name);
    }
    ~DeviceBehindServer()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    DeviceBehindServer(const DeviceBehindServer &) = delete;
    DeviceBehindServer &operator=(const DeviceBehindServer &) = delete;

    bool isOpen() const { return !m_slave.isEmpty(); }
    QString slave() const { return m_slave; }

    // Opens `line` over rfc2217 to the server on `port`, at 9600.
    static void openAt9600(NetworkLine &line, int port)
    {
        std::optional<OpenUnreachable::Why> why;
        ASSERT_EQ(line.open({true, QStringLiteral("127.0.0.1"), port},
                            settingsOf(QStringLiteral("9600,N,8,1")), &why),
                  0);
    }
    // The device sends `bytes`; the line then holds `count` bytes, within 5 s.
    void sends(NetworkLine &line, const QByteArray &bytes, int count) const
    {
        ASSERT_EQ(::write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size());
        QElapsedTimer elapsed;
        elapsed.start();
        while (line.available() < count && elapsed.elapsed() < 5000)
            line.waitForInput(line.available(), 100);
        ASSERT_EQ(line.available(), count);
    }

private:
    int m_master = -1;
    QString m_slave;
};

TEST(NetworkLine, BytesTakeTheirLineTimeAtTheSettings)
{
    // The server takes every byte at once; the line counts them as queued until its
    // serial side could have sent them: start bit, data bits, parity, stop bits.
    struct Case
    {
        const char *settings;
        int bytes;
        int lineMs;
    };
    const Case cases[] = {
        {"9600,N,8,1", 480, 500},  // 10 bits a byte
        {"4800,E,8,1", 240, 550},  // 11 bits
        {"19200,N,8,2", 960, 550}, // 11 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        Loopback::Sink sink;
        NetworkLine line;
        std::optional<OpenUnreachable::Why> why;
        ASSERT_EQ(line.open({false, QStringLiteral("127.0.0.1"), sink.port()},
                            settingsOf(QString::fromLatin1(c.settings)), &why),
                  0);
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_EQ(line.write(QByteArray(c.bytes, '\x5a')), 0);
        EXPECT_GT(line.queued(), c.bytes * 9 / 10);
        line.drain();
        EXPECT_GE(elapsed.elapsed(), c.lineMs - 1);
        EXPECT_EQ(line.queued(), 0);
        line.close();
    }
}

TEST(NetworkLine, QueuedNeverMoreThanTheBytesHandedOver)
{
    // 99 bytes handed over at 1200 take 825 ms on the server's serial side; a faster rate
    // set meanwhile times the bytes after them, not those already on their way.
    Loopback::Sink sink;
    NetworkLine line;
    std::optional<OpenUnreachable::Why> why;
    ASSERT_EQ(line.open({false, QStringLiteral("127.0.0.1"), sink.port()},
                        settingsOf(QStringLiteral("1200,N,8,1")), &why),
              0);
    ASSERT_EQ(line.write(QByteArray(99, '\x5a')), 0);
    EXPECT_LE(line.queued(), 99);
    ASSERT_EQ(line.setSettings(settingsOf(QStringLiteral("115200,N,8,1"))), 0);
    EXPECT_LE(line.queued(), 99);
    EXPECT_GT(line.queued(), 0);
    line.close();
}

TEST(NetworkLine, PurgeLeftOutAfterAReplyTakenWhole)
{
    // The input queue emptied over rfc2217: after a reply taken whole with nothing behind
    // it the server holds nothing to purge, and the line asks it for nothing; after no
    // reply, a reply with more behind it, or bytes nobody took, it asks for a purge, and
    // so it does at the next empty of the queue when nothing was taken since the last.
    // The device is a pseudo-terminal the test writes to; the test server counts the
    // purges (the open's the first), each dealt with once the settings sent after it
    // are answered.
    struct Case
    {
        const char *what;
        QByteArray taken;  // what the device answered and the line's reader took
        QByteArray behind; // what came after it, not taken
        int purges;
        bool thenNoReply = false; // the queue emptied again, no reply taken since
    };
    const Case cases[] = {
        {"a reply taken whole", "\x88", {}, 1},
        {"no reply", {}, {}, 2},
        {"more behind the reply", "\x88", "\x77", 2},
        {"bytes nobody took", {}, "\x77", 2},
        {"a reply taken whole, then none", "\x88", {}, 2, true},
    };
    DeviceBehindServer device;
    ASSERT_TRUE(device.isOpen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rfc2217Server server(device.slave());
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        NetworkLine line;
        ASSERT_NO_FATAL_FAILURE(device.openAt9600(line, server.port()));
        // The device's bytes as the line's reader sees them: the reply taken, then what
        // came after it.
        if (!c.taken.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(device.sends(line, c.taken, c.taken.size()));
            EXPECT_EQ(line.takeAll(), c.taken);
        }
        if (!c.behind.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(device.sends(line, c.behind, c.behind.size()));
        }
        line.purgeInput();
        EXPECT_EQ(line.available(), 0);
        if (c.thenNoReply)
            line.purgeInput();
        ASSERT_EQ(line.setSettings(settingsOf(QStringLiteral("19200,N,8,1"))), 0);
        EXPECT_EQ(server.purgesAsked().size(), c.purges);
        line.close();
    }
}

TEST(NetworkLine, InputDroppedWithoutAskingTheServer)
{
    // Over rfc2217, for a rate change on the open connection: the input queue emptied,
    // whatever it held, and no purge asked (the open's is the only one); what the device
    // sends after it stays, through the setting of the new rate.
    DeviceBehindServer device;
    ASSERT_TRUE(device.isOpen());
    Rfc2217Server server(device.slave());
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    NetworkLine line;
    ASSERT_NO_FATAL_FAILURE(device.openAt9600(line, server.port()));
    ASSERT_NO_FATAL_FAILURE(device.sends(line, "\x77\x55", 2));
    line.dropInput();
    EXPECT_EQ(line.available(), 0);
    ASSERT_NO_FATAL_FAILURE(device.sends(line, "\x88", 1));
    ASSERT_EQ(line.setSettings(settingsOf(QStringLiteral("19200,N,8,1"))), 0);
    EXPECT_EQ(line.takeAll(), "\x88");
    EXPECT_EQ(server.purgesAsked().size(), 1);
    line.close();
}

TEST(NetworkLine, BytesThatCannotLeaveTheMachineStayQueued)
{
    // A server that takes nothing: the few kilobytes its window lets through have their
    // time on the serial side (at 115200 well under a second), the rest stays queued, as
    // on a port whose flow control holds it, and a drain does not wait out its line
    // time (23 s): it gives up once nothing leaves.
    Loopback::QuietListener stopped(4096);
    NetworkLine line;
    std::optional<OpenUnreachable::Why> why;
    ASSERT_EQ(line.open({false, QStringLiteral("127.0.0.1"), stopped.port()},
                        settingsOf(QStringLiteral("115200,N,8,1")), &why),
              0);
    constexpr qint64 kWritten = 256 * 1024;
    ASSERT_EQ(line.write(QByteArray(kWritten, '\x5a')), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const qint64 held = line.queued();
    EXPECT_GE(held, kWritten - 16 * 1024);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(line.queued(), held);
    QElapsedTimer drain;
    drain.start();
    line.drain();
    EXPECT_LT(drain.elapsed(), 10000);
    EXPECT_EQ(line.queued(), held);
    line.close();
}

} // namespace
