#include "testing/DelayLink.h"

#include "testing/Ser2Net.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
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

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(port));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads from fd until `count` bytes came or it closed: the bytes, and when the first and
// the last of them came (or the close), on `clock`.
struct Arrival
{
    QByteArray bytes;
    qint64 firstMs = -1;
    qint64 lastMs = -1;
    bool closed = false;
};
Arrival readFrom(int fd, qsizetype count, const QElapsedTimer &clock)
{
    Arrival a;
    while (a.bytes.size() < count && clock.elapsed() < kPatienceMs * 2) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            a.closed = true;
            a.lastMs = clock.elapsed();
            break;
        }
        if (a.firstMs < 0)
            a.firstMs = clock.elapsed();
        a.lastMs = clock.elapsed();
        a.bytes.append(buffer, qsizetype(n));
    }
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
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), size) == 0 &&
            ::listen(m_listener, 4) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &size) == 0)
            m_port = ntohs(addr.sin_port);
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
        const int fd = connectTo(link.port());
        ASSERT_GE(fd, 0);
        // Three chunks some milliseconds apart, the last a large one: back whole and in
        // order, the first no sooner than a round trip after it went.
        QByteArray sent;
        qint64 firstSentMs = -1;
        for (const QByteArray &chunk :
             {QByteArray("abc"), QByteArray("\xff\x00\x88", 3), QByteArray(200000, 'z')}) {
            if (firstSentMs < 0)
                firstSentMs = clock.elapsed();
            qsizetype at = 0;
            while (at < chunk.size()) {
                const ssize_t n =
                    ::send(fd, chunk.constData() + at, size_t(chunk.size() - at), MSG_NOSIGNAL);
                ASSERT_GT(n, 0);
                at += n;
            }
            sent += chunk;
            ::usleep(5000);
        }
        const Arrival back = readFrom(fd, sent.size(), clock);
        EXPECT_EQ(back.bytes.size(), sent.size());
        EXPECT_TRUE(back.bytes == sent) << "the bytes came back out of order";
        EXPECT_GE(back.firstMs - firstSentMs, 2 * kDelayMs - kGrainMs);
        EXPECT_LT(back.firstMs - firstSentMs, 2 * kDelayMs + kPatienceMs);
        // The connection reached the target a one-way delay after the connect.
        EXPECT_GE(target.acceptedMs(k) - connectedMs, kDelayMs - kGrainMs);

        // The close reaches the target a delay later, and its close comes back as one.
        const qint64 closingMs = clock.elapsed();
        ::shutdown(fd, SHUT_WR);
        const Arrival end = readFrom(fd, 1, clock);
        EXPECT_TRUE(end.closed);
        EXPECT_TRUE(end.bytes.isEmpty());
        EXPECT_GE(target.closedMs(k) - closingMs, kDelayMs - kGrainMs);
        EXPECT_GE(end.lastMs - closingMs, 2 * kDelayMs - kGrainMs);
        ::close(fd);
    }
    EXPECT_EQ(link.connections(), 2);
}

TEST(DelayLink, TargetThatRefusesClosesTheConnectionARoundTripLater)
{
    // Nothing listens on the target's port: the client's connect completes (the link
    // takes it), and its close comes once the refusal is back.
    QElapsedTimer clock;
    clock.start();
    DelayLink link(Ser2Net::freePort(), kDelayMs);
    ASSERT_TRUE(link.start()) << link.error().toStdString();
    const qint64 connectedMs = clock.elapsed();
    const int fd = connectTo(link.port());
    ASSERT_GE(fd, 0);
    const Arrival end = readFrom(fd, 1, clock);
    EXPECT_TRUE(end.closed);
    EXPECT_TRUE(end.bytes.isEmpty());
    EXPECT_GE(end.lastMs - connectedMs, 2 * kDelayMs - kGrainMs);
    ::close(fd);
}

} // namespace
