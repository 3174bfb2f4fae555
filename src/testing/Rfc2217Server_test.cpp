#include "testing/Rfc2217Server.h"

#include "platform/Rfc2217Setting.h"
#include "testing/Loopback.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The test server's ways as a client sees them: the bytes of each read from the
// connection and when they came. Its serial side is a pseudo-terminal the test holds.

namespace {

// The server's clock and the test's each count whole milliseconds: a delay of n ms may
// show as up to two less.
constexpr int kGrainMs = 2;

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// What the server sends at the accept, what it sends once the client has offered
// COM-PORT-OPTION (WILL 44: DO 44 and NOTIFY-MODEMSTATE), and the NOTIFY-LINESTATE in
// front of each answer.
const QByteArray kOffers = bytes("fffb01fffb03fffd00fffb2c");
const QByteArray kWillComPort = bytes("fffb2c");
const QByteArray kAgreed = bytes("fffd2cfffa2c6b00fff0");
const QByteArray kLineState = bytes("fffa2c6a60fff0");
const QByteArray kPurge = bytes("fffa2c0c01fff0");
const QByteArray kPurgeAnswer = bytes("fffa2c7001fff0");

// SET-BAUDRATE of a rate, and its answer.
QByteArray setBaudRate(quint32 rate, unsigned char code = 1)
{
    LineSettings settings;
    settings.rate = int(rate);
    return bytes("fffa2c") + char(code) + kRfc2217Settings[0].valueOf(settings) + bytes("fff0");
}

class Rfc2217TestServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        char name[128] = {};
        ASSERT_EQ(ptsname_r(m_master, name, sizeof name), 0);
        m_slave = QString::fromLocal8Bit(name);
        clock.start();
    }
    void TearDown() override
    {
        server.reset();
        ::close(m_master);
    }
    void serve(Rfc2217Server::Options options)
    {
        server = std::make_unique<Rfc2217Server>(m_slave, options);
        ASSERT_TRUE(server->start()) << server->error().toStdString();
    }
    // A client that has offered COM-PORT-OPTION and been agreed, its offers read.
    std::unique_ptr<Loopback::Client> agreedClient()
    {
        auto client = std::make_unique<Loopback::Client>(server->port(), clock);
        EXPECT_TRUE(client->connected());
        client->send(kWillComPort);
        EXPECT_EQ(Loopback::joined(client->readUntil(kAgreed, 5000)), kOffers + kAgreed);
        return client;
    }

    // What the server has written to its serial side: size bytes, or what came in ms.
    QByteArray deviceReceived(qsizetype size, int ms)
    {
        QByteArray got;
        const qint64 end = clock.elapsed() + ms;
        while (got.size() < size && clock.elapsed() < end) {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 10) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, qsizetype(n));
        }
        return got;
    }

    // The device answers: bytes written on its side of the serial line.
    void deviceSends(const QByteArray &bytes) const
    {
        ASSERT_EQ(::write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    QElapsedTimer clock;
    std::unique_ptr<Rfc2217Server> server;

private:
    int m_master = -1;
    QString m_slave;
};

TEST_F(Rfc2217TestServer, RecordsWhatAClientDidAgainstTheRfcs)
{
    // Each row's bytes go before the client's WILL or after its DO, then a PURGE-DATA
    // whose answer shows that all before it has been dealt with. The good client's data
    // reaches the device with 0xFF undoubled, a NOP taken out.
    struct Case
    {
        const char *what;
        QByteArray beforeAgreed, afterAgreed;
        QStringList faults;
        QByteArray toDevice = {};
    };
    const QList<Case> cases = {
        {"a good client", {}, setBaudRate(9600) + bytes("41fffffff142"), {}, bytes("41ff42")},
        {"a command before DO",
         setBaudRate(9600),
         {},
         {"COM-PORT-OPTION sub-negotiation 1 before DO"}},
        {"no code", {}, bytes("fffa2cfff0"), {"an empty COM-PORT-OPTION sub-negotiation"}},
        {"ended without SE", {}, bytes("fffa2c0c01ff01"), {"sub-negotiation ended by 1, not SE"}},
        {"an unknown command", {}, bytes("fffa2c2a00fff0"), {"unknown COM-PORT-OPTION command 42"}},
        {"a short SET-BAUDRATE", {}, bytes("fffa2c012580fff0"), {"SET-BAUDRATE of 2 bytes"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        serve({});
        Loopback::Client client(server->port(), clock);
        ASSERT_TRUE(client.connected());
        client.send(c.beforeAgreed + kWillComPort);
        EXPECT_TRUE(Loopback::joined(client.readUntil(kAgreed, 5000)).endsWith(kAgreed));
        client.send(c.afterAgreed + kPurge);
        EXPECT_TRUE(Loopback::joined(client.readUntil(kLineState + kPurgeAnswer, 5000))
                        .endsWith(kLineState + kPurgeAnswer));
        EXPECT_EQ(server->clientFaults(), c.faults);
        EXPECT_EQ(deviceReceived(c.toDevice.size(), 1000).toHex(), c.toDevice.toHex());
    }
}

TEST_F(Rfc2217TestServer, OfferWithdrawnBeforeItsDoIsNotAgreed)
{
    // The client's WILL and at once its WONT: refused (DONT), and no DO after it.
    serve({.answerDelayMs = 50});
    Loopback::Client client(server->port(), clock);
    ASSERT_TRUE(client.connected());
    client.send(kWillComPort + bytes("fffc2c"));
    EXPECT_EQ(Loopback::joined(client.readUntil({}, 300)).toHex().toStdString(),
              (kOffers + bytes("fffe2c")).toHex().toStdString());
}

TEST_F(Rfc2217TestServer, LateAtEachConnection)
{
    // Nothing before 300 ms from the accept; the DO 100 ms after that, and each answer
    // 100 ms after its command. Every connection alike.
    serve({.answerDelayMs = 100, .firstByteDelayMs = 300});
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        const qint64 start = clock.elapsed();
        Loopback::Client client(server->port(), clock);
        ASSERT_TRUE(client.connected());
        client.send(kWillComPort);
        const QList<Loopback::Client::Read> reads = client.readUntil(kAgreed, 5000);
        ASSERT_FALSE(reads.isEmpty());
        EXPECT_GE(reads.first().atMs - start, 300 - kGrainMs);
        EXPECT_GE(reads.last().atMs - start, 400 - kGrainMs);
        EXPECT_EQ(Loopback::joined(reads), kOffers + kAgreed);

        const qint64 sent = clock.elapsed();
        client.send(setBaudRate(19200));
        const QByteArray answer = kLineState + setBaudRate(19200, 101);
        const QList<Loopback::Client::Read> answers = client.readUntil(answer, 5000);
        ASSERT_FALSE(answers.isEmpty());
        EXPECT_EQ(Loopback::joined(answers), answer);
        EXPECT_GE(answers.first().atMs - sent, 100 - kGrainMs);
    }
    EXPECT_EQ(server->connections(), 2);
    EXPECT_EQ(server->clientFaults(), QStringList());
}

TEST_F(Rfc2217TestServer, SilentServerSendsNothing)
{
    serve({.behaviour = Rfc2217Server::Behaviour::Silent});
    Loopback::Client client(server->port(), clock);
    ASSERT_TRUE(client.connected());
    client.send(kWillComPort + kPurge + bytes("5a5b92ff6c"));
    EXPECT_EQ(Loopback::joined(client.readUntil({}, 500)), QByteArray());
    EXPECT_FALSE(client.closedByServer());
    EXPECT_EQ(server->connections(), 1);
}

TEST_F(Rfc2217TestServer, SlowToTakeTheNextConnection)
{
    // The first connection is taken at once; the one after a close only 400 ms after
    // the close, though its connect completes at once.
    serve({.acceptDelayMs = 400});
    agreedClient().reset();
    const qint64 closed = clock.elapsed();
    Loopback::Client next(server->port(), clock);
    ASSERT_TRUE(next.connected());
    next.send(kWillComPort);
    const QList<Loopback::Client::Read> reads = next.readUntil(kAgreed, 5000);
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_GE(reads.first().atMs - closed, 400 - kGrainMs);
    EXPECT_EQ(Loopback::joined(reads), kOffers + kAgreed);
    EXPECT_EQ(server->connections(), 2);
}

TEST_F(Rfc2217TestServer, StaleBytesComeWithTheFirstPurgeAnswer)
{
    // The stale bytes (0xFF doubled) in the same read as the answer or in a read of their
    // own before it; the device's byte after the answer in the answer's read. The next
    // purge's answer comes alone.
    using Stale = Rfc2217Server::StaleSend;
    const QByteArray stale = bytes("88ff"), staleOnWire = bytes("88ffff");
    struct Case
    {
        Stale where;
        QByteArray after;
        QList<QByteArray> reads;
    };
    const QList<Case> cases = {
        {Stale::WithPurgeAnswer, {}, {kLineState + staleOnWire + kPurgeAnswer}},
        {Stale::WithPurgeAnswer,
         bytes("ff"),
         {kLineState + staleOnWire + kPurgeAnswer + bytes("ffff")}},
        {Stale::BeforePurgeAnswer, {}, {staleOnWire, kLineState + kPurgeAnswer}},
        {Stale::BeforePurgeAnswer,
         bytes("99"),
         {staleOnWire, kLineState + kPurgeAnswer + bytes("99")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.where));
        SCOPED_TRACE(c.after.toHex().toStdString());
        serve({.staleBytes = stale, .staleSend = c.where, .afterPurgeAnswer = c.after});
        std::unique_ptr<Loopback::Client> client = agreedClient();
        client->send(kPurge);
        QList<QByteArray> reads;
        for (const auto &r : client->readUntil(c.reads.last(), 5000))
            reads.append(r.bytes);
        EXPECT_EQ(reads, c.reads);
        client->send(kPurge);
        EXPECT_EQ(Loopback::joined(client->readUntil(kLineState + kPurgeAnswer, 5000)),
                  kLineState + kPurgeAnswer);
    }
}

TEST_F(Rfc2217TestServer, LateAnswerComesFirstInOrder)
{
    // The second SET-BAUDRATE of each connection is answered 300 ms after it came, the
    // third behind it; every rate is set, in order.
    serve({.lateBaudRate = 2, .lateAnswerMs = 300});
    const QList<quint32> rates = {9600, 19200, 38400};
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        std::unique_ptr<Loopback::Client> client = agreedClient();
        QByteArray commands, answers;
        for (const quint32 rate : rates) {
            commands.append(setBaudRate(rate));
            answers.append(kLineState + setBaudRate(rate, 101));
        }
        const qint64 sent = clock.elapsed();
        client->send(commands);
        const QList<Loopback::Client::Read> reads = client->readUntil(answers, 5000);
        EXPECT_EQ(Loopback::joined(reads), answers);
        ASSERT_FALSE(reads.isEmpty());
        EXPECT_GE(reads.last().atMs - sent, 300 - kGrainMs);
        const QByteArray first = kLineState + setBaudRate(9600, 101);
        EXPECT_EQ(reads.first().bytes, first) << "the first answer is not held";
    }
    EXPECT_EQ(server->ratesSet(), QList<int>({9600, 19200, 38400, 9600, 19200, 38400}));
}

TEST_F(Rfc2217TestServer, AnswersSetBaudRateAsItsOptionsSay)
{
    // Three SET-BAUDRATEs and a purge on each of two connections: answered twice, the
    // second left out (its rate set all the same), with four bytes more after the rate;
    // and stale bytes in front of the answer to the second purge of each connection.
    struct Case
    {
        const char *what;
        Rfc2217Server::Options options;
        QByteArray answers; // to 9600, 19200, 38400 and the purge
    };
    const QByteArray rate9600 = kLineState + setBaudRate(9600, 101);
    const QByteArray rate19200 = kLineState + setBaudRate(19200, 101);
    const QByteArray rate38400 = kLineState + setBaudRate(38400, 101);
    const QByteArray purged = kLineState + kPurgeAnswer;
    const QList<Case> cases = {
        {"answered twice",
         {.baudRateAnsweredTwice = true},
         rate9600 + bytes("fffa2c6500002580fff0") + rate19200 + bytes("fffa2c6500004b00fff0") +
             rate38400 + bytes("fffa2c6500009600fff0") + purged},
        {"the second left out", {.unansweredBaudRate = 2}, rate9600 + rate38400 + purged},
        {"four bytes more",
         {.longBaudRateAnswer = true},
         kLineState + bytes("fffa2c650000258000000000fff0") + kLineState +
             bytes("fffa2c6500004b0000000000fff0") + kLineState +
             bytes("fffa2c650000960000000000fff0") + purged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.options);
        for (int connection = 1; connection <= 2; ++connection) {
            SCOPED_TRACE(connection);
            std::unique_ptr<Loopback::Client> client = agreedClient();
            client->send(setBaudRate(9600) + setBaudRate(19200) + setBaudRate(38400) + kPurge);
            EXPECT_EQ(Loopback::joined(client->readUntil(c.answers, 5000)).toHex(),
                      c.answers.toHex());
        }
        EXPECT_EQ(server->ratesSet(), QList<int>({9600, 19200, 38400, 9600, 19200, 38400}));
        EXPECT_EQ(server->purgesAsked().size(), 2);
    }

    serve({.staleBytes = bytes("88"), .stalePurge = 2});
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        std::unique_ptr<Loopback::Client> client = agreedClient();
        const QByteArray answers = purged + kLineState + bytes("88") + kPurgeAnswer + purged;
        client->send(kPurge + kPurge + kPurge);
        EXPECT_EQ(Loopback::joined(client->readUntil(answers, 5000)).toHex(), answers.toHex());
    }
    EXPECT_EQ(server->purgesAsked().size(), 6);
}

TEST_F(Rfc2217TestServer, StopsReadingAfterItsShare)
{
    // It takes its 3400 bytes (the client's WILL among them) and not one more: of a
    // client's 256 KB written at once, what its small receive buffer does not hold stays
    // in the client's own send queue. One that reads again 500 ms after it stopped then
    // takes more, as much as its serial side (the pseudo-terminal nobody reads) holds.
    for (const int again : {0, 500}) {
        SCOPED_TRACE(again);
        serve({.stopReadingAfter = 3400, .readAgainAfterMs = again});
        std::unique_ptr<Loopback::Client> client = agreedClient();
        const qint64 written = client->sendWhatGoes(QByteArray(256 * 1024, '\x5a'));
        ASSERT_GT(written, 4 * Rfc2217Server::kSmallReceiveBuffer);
        const qint64 stopped = clock.elapsed();
        const qint64 end = stopped + 5000;
        while (server->bytesReceived() < 3400 && clock.elapsed() < end)
            client->readUntil({}, 10);
        client->readUntil({}, 200);
        EXPECT_EQ(server->bytesReceived(), 3400);
        const qint64 beyond = kWillComPort.size() + written - 3400;
        EXPECT_GE(client->sendQueue(), beyond - 2 * Rfc2217Server::kSmallReceiveBuffer);
        const qint64 more = 3400 + 4 * Rfc2217Server::kSmallReceiveBuffer;
        while (server->bytesReceived() < more && clock.elapsed() < stopped + 1500)
            client->readUntil({}, 10);
        if (again == 0)
            EXPECT_EQ(server->bytesReceived(), 3400);
        else
            EXPECT_GE(server->bytesReceived(), more);
    }
}

TEST_F(Rfc2217TestServer, FloodsOnceTheRequestHasGoneToTheDevice)
{
    // 8 MB of data after the request (0xFF doubled on the connection, as one on the
    // serial side), or after the first data byte; nothing before it.
    const QByteArray request = bytes("5a5b60ff9e");
    constexpr qint64 kFlood = 8 * 1024 * 1024;
    struct Case
    {
        QByteArray after;
        QByteArray before; // data that does not start the flood
    };
    const QList<Case> cases = {{request, bytes("5a5b0a")}, {{}, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after.toHex().toStdString());
        serve({.floodAfter = c.after, .floodBytes = kFlood});
        std::unique_ptr<Loopback::Client> client = agreedClient();
        if (!c.before.isEmpty()) {
            client->send(c.before);
            EXPECT_EQ(deviceReceived(c.before.size(), 1000), c.before);
            EXPECT_EQ(Loopback::joined(client->readUntil({}, 200)), QByteArray());
        }
        client->send(bytes("5a5b60ffff9e"));
        EXPECT_EQ(deviceReceived(request.size(), 1000).toHex(), request.toHex());
        qint64 flooded = 0;
        bool onlyFlood = true;
        const qint64 end = clock.elapsed() + 20000;
        while (flooded < kFlood && clock.elapsed() < end && !client->closedByServer()) {
            for (const Loopback::Client::Read &read : client->readUntil({}, 50)) {
                flooded += read.bytes.size();
                onlyFlood = onlyFlood && read.bytes.count('x') == read.bytes.size();
            }
        }
        EXPECT_EQ(flooded, kFlood);
        EXPECT_TRUE(onlyFlood);
        EXPECT_EQ(Loopback::joined(client->readUntil({}, 200)), QByteArray())
            << "more than was asked";
    }
}

TEST_F(Rfc2217TestServer, ClosesNewConnectionsWhileTheLastSessionEnds)
{
    // For 1000 ms after a session has ended, a new connection is closed before its first
    // byte; the first after that is served.
    serve({.closeNewForMs = 1000});
    agreedClient().reset();
    const qint64 ended = clock.elapsed();
    int refused = 0;
    for (;;) {
        Loopback::Client next(server->port(), clock);
        ASSERT_TRUE(next.connected());
        next.send(kWillComPort);
        const QByteArray got = Loopback::joined(next.readUntil(kAgreed, 3000));
        if (got == kOffers + kAgreed)
            break;
        EXPECT_EQ(got, QByteArray());
        EXPECT_TRUE(next.closedByServer());
        EXPECT_LT(clock.elapsed() - ended, 1000 + 500);
        ++refused;
        ASSERT_LT(refused, 100);
        QThread::msleep(100);
    }
    EXPECT_GE(clock.elapsed() - ended, 1000 - kGrainMs);
    EXPECT_GE(refused, 5);
    EXPECT_EQ(server->connections(), refused + 2);
}

TEST_F(Rfc2217TestServer, WritesALineAndCloses)
{
    // Before any offer, whatever the client sends; then the close.
    const QByteArray line = "Device open failure: Value or file not found\r\n";
    serve({.partingLine = line});
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        Loopback::Client client(server->port(), clock);
        ASSERT_TRUE(client.connected());
        client.send(kWillComPort);
        EXPECT_EQ(Loopback::joined(client.readUntil({}, 3000)), line);
        EXPECT_TRUE(client.closedByServer());
    }
    EXPECT_EQ(server->connections(), 2);
}

TEST_F(Rfc2217TestServer, SendsLateBytesAfterTheDevicesAnswer)
{
    // The device's 88, then 40 ms later the late bytes, for each answer.
    serve({.lateBytes = bytes("88ff"), .lateBytesMs = 40});
    std::unique_ptr<Loopback::Client> client = agreedClient();
    for (int answer = 1; answer <= 2; ++answer) {
        SCOPED_TRACE(answer);
        deviceSends(bytes("88"));
        const QList<Loopback::Client::Read> reads = client->readUntil(bytes("88ffff"), 3000);
        ASSERT_EQ(reads.size(), 2);
        EXPECT_EQ(reads[0].bytes, bytes("88"));
        EXPECT_EQ(reads[1].bytes, bytes("88ffff"));
        EXPECT_GE(reads[1].atMs - reads[0].atMs, 40 - kGrainMs);
        EXPECT_EQ(Loopback::joined(client->readUntil({}, 200)), QByteArray());
    }
}

TEST_F(Rfc2217TestServer, TransmitPurgeDropsWhatWasStillForTheDevice)
{
    // Data and a PURGE-DATA in one write: the server has the data for the device when it
    // carries the purge out. A purge of its receive buffer leaves the data; one of its
    // transmit buffer, or of both, throws it away. Each purge is recorded.
    struct Case
    {
        int value;
        QByteArray toDevice;
    };
    const QByteArray data(3000, '\x41');
    const QList<Case> cases = {{1, data}, {2, {}}, {3, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        serve({});
        std::unique_ptr<Loopback::Client> client = agreedClient();
        const QByteArray purge = bytes("fffa2c0c") + char(c.value) + bytes("fff0");
        const QByteArray answer = bytes("fffa2c70") + char(c.value) + bytes("fff0");
        client->send(data + purge);
        EXPECT_TRUE(Loopback::joined(client->readUntil(answer, 3000)).endsWith(answer));
        EXPECT_EQ(deviceReceived(c.toDevice.size() + 1, 300).size(), c.toDevice.size());
        EXPECT_EQ(server->purgesAsked(), QList<int>{c.value});
    }
}

} // namespace
