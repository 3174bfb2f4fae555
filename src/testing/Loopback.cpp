/*
 * Test helpers over IPv4 loopback TCP, built on plain socket descriptors: a free-port finder, a
 * listener that accepts one client and reads it, a listener whose accept queue is kept full, a
 * sink that reads and discards, and a client that sends and timestamps what it reads. Each class
 * closes the descriptors it opened in its destructor. A Client stamps every chunk it reads with
 * the elapsed time of a clock the caller owns, so reads from several clients can be compared on
 * one timeline.
 */
#include "testing/Loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds an IPv4 address with the port in network byte order; port 0 lets the kernel choose one at
// bind.
sockaddr_in addressOf(const char *address, int port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    addr.sin_port = htons(quint16(port));
    return addr;
}

} // namespace

// Binds a socket to port 0 so the kernel picks a free port, reads that port back, then closes the
// socket; returns 0 if the bind fails.
int Loopback::freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = addressOf(kAddress, 0);
    const bool bound = ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    const int port = bound ? portOf(s) : 0;
    ::close(s);
    return port;
}

// Returns the listening descriptor, or -1 on failure. SO_REUSEADDR lets a port that was just
// closed be bound again; a receiveBuffer of 0 or less keeps the system's default size.
int Loopback::listen(int port, int backlog, int receiveBuffer, const char *address)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (receiveBuffer > 0)
        ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr = addressOf(address, port);
    if (::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(s, backlog) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Returns 0 when getsockname fails, the same value freePort returns on failure.
int Loopback::portOf(int socket)
{
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&addr), &size) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

int Loopback::connectTo(int port, const char *address)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = addressOf(address, port);
    if (::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

QByteArray Loopback::joined(const QList<Client::Read> &reads)
{
    QByteArray all;
    for (const Client::Read &read : reads)
        all.append(read.bytes);
    return all;
}

// --- QuietListener

Loopback::QuietListener::QuietListener(int receiveBuffer)
    : m_socket(Loopback::listen(0, 8, receiveBuffer)), m_port(m_socket >= 0 ? portOf(m_socket) : 0)
{
}

Loopback::QuietListener::~QuietListener()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// Blocks in accept until a client connects, then reads until the peer closes, recv fails, or ms
// has passed. reset is set only when recv fails with ECONNRESET, so a reset can be told apart from
// an orderly close (n == 0). A poll that times out goes back to the loop, where the timer check
// ends it.
QByteArray Loopback::QuietListener::acceptAndRead(int ms, bool *reset)
{
    *reset = false;
    QByteArray bytes;
    const int client = ::accept(m_socket, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    while (client >= 0 && timer.elapsed() < ms) {
        pollfd fd{client, POLLIN, 0};
        if (::poll(&fd, 1, int(ms - timer.elapsed())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            *reset = n < 0 && errno == ECONNRESET;
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    if (client >= 0)
        ::close(client);
    return bytes;
}

// --- FullListener

Loopback::FullListener::FullListener(const char *address, int port)
{
    // The fillers take the places of its queue, so that the next connect is not answered.
    m_socket = Loopback::listen(port, 0, 0, address);
    if (m_socket < 0)
        return;
    m_port = portOf(m_socket);
    sockaddr_in addr = addressOf(address, m_port);
    // The connects are non-blocking so they return at once; the sleep below gives their handshakes
    // time to finish before the constructor returns.
    for (int &filler : m_fillers) {
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    }
    ::usleep(100000);
}

Loopback::FullListener::~FullListener()
{
    for (const int filler : m_fillers)
        if (filler >= 0)
            ::close(filler);
    if (m_socket >= 0)
        ::close(m_socket);
}

// --- Sink

Loopback::Sink::Sink() : m_socket(Loopback::listen(0, 1))
{
    if (m_socket < 0)
        return;
    m_port = portOf(m_socket);
    // One client is accepted; its bytes are read and thrown away until end of file or an error.
    m_thread = std::thread([this] {
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            return;
        m_client = client;
        char buffer[4096];
        while (::read(client, buffer, sizeof buffer) > 0) {
        }
    });
}

Loopback::Sink::~Sink()
{
    if (m_socket < 0)
        return;
    // The accept, and the read of a client still connected, end here.
    ::shutdown(m_socket, SHUT_RDWR);
    const int client = m_client;
    if (client >= 0)
        ::shutdown(client, SHUT_RDWR);
    // The join comes after both shutdowns; otherwise the thread could stay blocked in accept or
    // read and the join would never return.
    m_thread.join();
    if (m_client >= 0)
        ::close(m_client);
    ::close(m_socket);
}

// --- Client

Loopback::Client::Client(int port, const QElapsedTimer &clock)
    : m_clock(clock), m_socket(connectTo(port))
{
}

Loopback::Client::~Client()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// Loops because send may take only part of the data. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. A failed ASSERT_GT returns from this function and leaves the
// rest unsent.
void Loopback::Client::send(const QByteArray &data)
{
    qsizetype at = 0;
    while (at < data.size()) {
        const ssize_t n =
            ::send(m_socket, data.constData() + at, size_t(data.size() - at), MSG_NOSIGNAL);
        ASSERT_GT(n, 0) << "the connection took " << at << " of " << data.size() << " bytes";
        at += n;
    }
}

// Sends without blocking and stops at the first send that would block or fails. It returns how
// many bytes the socket accepted, for example 0 when the buffers are already full.
qint64 Loopback::Client::sendWhatGoes(const QByteArray &data)
{
    qint64 sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(m_socket, data.constData() + sent, size_t(data.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            break;
        sent += n;
    }
    return sent;
}

// Bytes still held in the socket's send queue, or -1 if the ioctl fails.
int Loopback::Client::sendQueue() const
{
    int queued = 0;
    return ::ioctl(m_socket, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

void Loopback::Client::shutdownWrite()
{
    ::shutdown(m_socket, SHUT_WR);
}

// Reads until the accumulated bytes end with until; an empty until keeps reading for the whole ms.
QList<Loopback::Client::Read> Loopback::Client::readUntil(const QByteArray &until, int ms)
{
    return readWhile(
        [&until](const QByteArray &all) { return until.isEmpty() || !all.endsWith(until); }, ms);
}

QList<Loopback::Client::Read>
Loopback::Client::readWhile(const std::function<bool(const QByteArray &all)> &more, int ms)
{
    QList<Read> reads;
    QByteArray all;
    // The deadline is measured on the caller's clock. poll is given at least 1 ms, because a zero
    // or negative remainder would make it return at once or wait forever.
    const qint64 end = m_clock.elapsed() + ms;
    while (more(all) && m_clock.elapsed() < end) {
        pollfd fd{m_socket, POLLIN, 0};
        if (::poll(&fd, 1, int(qMax<qint64>(1, end - m_clock.elapsed()))) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            // Only the first close or error is recorded; later calls keep that time.
            if (m_closedAtMs < 0)
                m_closedAtMs = m_clock.elapsed();
            break;
        }
        // Each Read keeps the clock time at which its chunk arrived, next to the chunk's bytes.
        reads.append({m_clock.elapsed(), QByteArray(buffer, qsizetype(n))});
        all.append(buffer, qsizetype(n));
    }
    return reads;
}
