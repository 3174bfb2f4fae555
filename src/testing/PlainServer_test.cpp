/*
 * Tests PlainServer's three ways of parting with a client, each seen through a Loopback::Client on
 * a raw socket and timed by one shared clock: a server that stops reading keeps only its share, a
 * flood starts only after the whole trigger sequence and delivers exactly floodBytes, and a
 * parting line arrives before the close.
 */
#include "testing/PlainServer.h"

#include "testing/Loopback.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// The plain raw server's ways as a client on a raw socket sees them; it has nothing
// behind it.

namespace {

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

TEST(PlainTestServer, StopsReadingAfterItsShare)
{
    QElapsedTimer clock;
    clock.start();
    PlainServer server({.stopReadingAfter = 3400});
    ASSERT_TRUE(server.start());
    Loopback::Client client(server.port(), clock);
    ASSERT_TRUE(client.connected());
    const qint64 written = client.sendWhatGoes(QByteArray(256 * 1024, '\x5a'));
    // More than four small buffers have to be written, so that what stays in the client's queue is
    // well beyond what kernel buffers could hold.
    ASSERT_GT(written, 4 * PlainServer::kSmallReceiveBuffer);
    const qint64 end = clock.elapsed() + 5000;
    while (server.bytesReceived() < 3400 && clock.elapsed() < end)
        client.readUntil({}, 10);
    // An extra pause lets any late bytes arrive, so the equality shows that reading really
    // stopped.
    client.readUntil({}, 300);
    EXPECT_EQ(server.bytesReceived(), 3400);
    // Allows two small buffers in flight. Example: written 100000 means the queue must hold at
    // least 100000 - 3400 - 2048 = 94552.
    EXPECT_GE(client.sendQueue(), written - 3400 - 2 * PlainServer::kSmallReceiveBuffer);
}

TEST(PlainTestServer, FloodsOnceItHasReadTheRequest)
{
    QElapsedTimer clock;
    clock.start();
    constexpr qint64 kFlood = 8 * 1024 * 1024;
    PlainServer server({.floodAfter = bytes("5a5b60ff9e"), .floodBytes = kFlood});
    ASSERT_TRUE(server.start());
    Loopback::Client client(server.port(), clock);
    ASSERT_TRUE(client.connected());
    // These bytes end with only the start of the trigger, so nothing may be flooded yet.
    client.send(bytes("5a5b0a5a5b60"));
    EXPECT_EQ(Loopback::joined(client.readUntil({}, 200)), QByteArray());
    // These bytes complete the trigger sequence.
    client.send(bytes("ff9e"));
    qint64 flooded = 0;
    const qint64 end = clock.elapsed() + 20000;
    while (flooded < kFlood && clock.elapsed() < end && !client.closedByServer())
        flooded += Loopback::joined(client.readUntil({}, 50)).count('x');
    EXPECT_EQ(flooded, kFlood);
    EXPECT_EQ(Loopback::joined(client.readUntil({}, 200)), QByteArray()) << "more than was asked";
}

TEST(PlainTestServer, WritesALineAndCloses)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray line = "Device open failure: Value or file not found\r\n";
    PlainServer server({.partingLine = line});
    ASSERT_TRUE(server.start());
    Loopback::Client client(server.port(), clock);
    ASSERT_TRUE(client.connected());
    client.send(bytes("5a5b60ff9e"));
    // The line must be everything received before the server closes its side.
    EXPECT_EQ(Loopback::joined(client.readUntil({}, 3000)), line);
    EXPECT_TRUE(client.closedByServer());
}

} // namespace
