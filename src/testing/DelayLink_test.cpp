#include "testing/DelayLink.h"

#include "testing/Loopback.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The delaying link as a client on a raw socket and a target behind it see it: what goes
// through comes the link's delay later, in order, and so do the connection and its close.

namespace {

constexpr int kDelayMs = 40;
// Both clocks count whole milliseconds.
constexpr int kGrainMs = 2;
// Far more than anything here takes, on a machine however busy.
constexpr int kPatienceMs = 5000;

// Reads from the client until `count` bytes came or the connection closed, within the
// test's patience: the bytes, and when the first and the last of them came (or the
// close), on the client's clock.
struct Arrival
{
    QByteArray bytes;
    qint64 firstMs = -1;
    qint64 lastMs = -1;
    bool closed = false;
};
Arrival readFrom(Loopback::Client &client, qsizetype count, const QElapsedTimer &clock)
{
    const QList<Loopback::Client::Read> reads =
        client.readWhile([count](const QByteArray &all) { return all.size() < count; },
                         int(qMax<qint64>(0, kPatienceMs * 2 - clock.elapsed())));
    Arrival a;
    a.bytes = Loopback::joined(reads);
    if (!reads.isEmpty()) {
        a.firstMs = reads.first().atMs;
        a.lastMs = reads.last().atMs;
    }
    a.closed = client.closedByServer();
    if (a.closed)
        a.lastMs = client.closedAtMs();
    return a;
}

// A target that takes one connection after the other and sends back what it reads; it
// closes its side once the client's close has come. When each connection came and when
// its close came, on the test's clock.
class EchoTarget
{
public:
    explicit EchoTarget(const QElapsedTimer &clock) : m_clock(clock)
    {
        m_listener = Loopback::listen(0, 4);
        if (m_listener >= 0)
            m_port = Loopback::portOf(m_listener);
        m_thread = std::thread([this] { run(); });
    }
    ~EchoTarget()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    qint64 acceptedMs(int k) const { return m_accepted[k].load(); }
    qint64 closedMs(int k) const { return m_closed[k].load(); }

private:
    void run()
    {
        for (int k = 0; k < 2 && !m_stop; ++k) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            m_accepted[k] = m_clock.elapsed();
            for (;;) {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                ::send(fd, buffer, size_t(n), MSG_NOSIGNAL);
            }
            m_closed[k] = m_clock.elapsed();
            ::close(fd);
        }
    }

    const QElapsedTimer &m_clock;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_accepted[2] = {-1, -1};
    std::atomic<qint64> m_closed[2] = {-1, -1};
};

TEST(DelayLink, CarriesEachConnectionItsDelayEachWayInOrder)
{
    QElapsedTimer clock;
    clock.start();
    EchoTarget target(clock);
    ASSERT_NE(target.port(), 0);
    DelayLink link(target.port(), kDelayMs);
    ASSERT_TRUE(link.start()) << link.error().toStdString();

    // Two connections one after the other, as the program opens one per transaction.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const qint64 connectedMs = clock.elapsed();
        Loopback::Client client(link.port(), clock);
        ASSERT_TRUE(client.connected());
        // Three chunks some milliseconds apart, the last a large one: back whole and in
        // order, the first no sooner than a round trip after it went.
        QByteArray sent;
        qint64 firstSentMs = -1;
        for (const QByteArray &chunk :
             {QByteArray("abc"), QByteArray("\xff\x00\x88", 3), QByteArray(200000, 'z')}) {
            if (firstSentMs < 0)
                firstSentMs = clock.elapsed();
            ASSERT_NO_FATAL_FAILURE(client.send(chunk));
            sent += chunk;
            ::usleep(5000);
        }
        const Arrival back = readFrom(client, sent.size(), clock);
        EXPECT_EQ(back.bytes.size(), sent.size());
        EXPECT_TRUE(back.bytes == sent) << "the bytes came back out of order";
        EXPECT_GE(back.firstMs - firstSentMs, 2 * kDelayMs - kGrainMs);
        EXPECT_LT(back.firstMs - firstSentMs, 2 * kDelayMs + kPatienceMs);
        // The connection reached the target a one-way delay after the connect.
        EXPECT_GE(target.acceptedMs(k) - connectedMs, kDelayMs - kGrainMs);

        // The close reaches the target a delay later, and its close comes back as one.
        const qint64 closingMs = clock.elapsed();
        client.shutdownWrite();
        const Arrival end = readFrom(client, 1, clock);
        EXPECT_TRUE(end.closed);
        EXPECT_TRUE(end.bytes.isEmpty());
        EXPECT_GE(target.closedMs(k) - closingMs, kDelayMs - kGrainMs);
        EXPECT_GE(end.lastMs - closingMs, 2 * kDelayMs - kGrainMs);
    }
    EXPECT_EQ(link.connections(), 2);
}

TEST(DelayLink, TargetThatRefusesClosesTheConnectionARoundTripLater)
{
    // Nothing listens on the target's port: the client's connect completes (the link
    // takes it), and its close comes once the refusal is back.
    QElapsedTimer clock;
    clock.start();
    DelayLink link(Loopback::freePort(), kDelayMs);
    ASSERT_TRUE(link.start()) << link.error().toStdString();
    const qint64 connectedMs = clock.elapsed();
    Loopback::Client client(link.port(), clock);
    ASSERT_TRUE(client.connected());
    const Arrival end = readFrom(client, 1, clock);
    EXPECT_TRUE(end.closed);
    EXPECT_TRUE(end.bytes.isEmpty());
    EXPECT_GE(end.lastMs - connectedMs, 2 * kDelayMs - kGrainMs);
}

} // namespace
