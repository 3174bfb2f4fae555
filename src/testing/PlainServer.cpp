/*
 * Runs a one-connection raw TCP test server on a background thread that start() launches and
 * stop() ends through a self-pipe. Each loop tops up the outgoing queue from Flood, polls the wake
 * pipe, the listener and the current client, then writes, reads within readRoom, accepts and
 * writes again. Only the thread touches the per-connection fields; the connections and received
 * counters are also read by callers, so they are changed only under the mutex.
 */
#include "testing/PlainServer.h"

#include "testing/Flood.h"
#include "testing/Loopback.h"

#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

struct PlainServer::State
{
    std::mutex mutex;
    std::thread thread;
    int listener = -1;
    int wake[2] = {-1, -1};
    int connections = 0;
    qint64 received = 0;

    // The connection: what is still to go to it, what has been read of it.
    int client = -1;
    QByteArray toClient;
    qint64 taken = 0;
    bool parting = false;

    // Closes the socket and resets every per-connection field, so the next accepted client starts
    // with an empty queue, no read count and no parting line.
    void dropClient()
    {
        if (client >= 0)
            ::close(client);
        client = -1;
        toClient.clear();
        taken = 0;
        parting = false;
    }

    void accept(const Options &options, Flood &flood)
    {
        // Non-blocking, so send and recv never stall the loop; if accept4 fails the current client
        // stays.
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // One connection at a time: the previous client is closed before the new one takes its
        // place.
        dropClient();
        flood.reset();
        client = fd;
        {
            std::lock_guard lock(mutex);
            ++connections;
        }
        if (!options.partingLine.isEmpty()) {
            parting = true;
            toClient = options.partingLine;
        }
    }

    // Reads are capped at what is left of the share. Example: stopReadingAfter 3400, taken 3000,
    // buffer 4096 gives 400; once taken reaches 3400 it gives 0.
    size_t readRoom(const Options &options, size_t buffer) const
    {
        if (options.stopReadingAfter <= 0)
            return buffer;
        return size_t(qBound<qint64>(0, options.stopReadingAfter - taken, qint64(buffer)));
    }

    void flushToClient()
    {
        if (client < 0 || toClient.isEmpty())
            return;
        const ssize_t n =
            ::send(client, toClient.constData(), size_t(toClient.size()), MSG_NOSIGNAL);
        // A partial send leaves the rest queued for the next POLLOUT.
        if (n > 0)
            toClient.remove(0, qsizetype(n));
        // The parting line gone, the server's side of the connection closes.
        if (parting && toClient.isEmpty())
            ::shutdown(client, SHUT_WR);
    }

    void run(const Options &options)
    {
        Flood flood(options.floodAfter, options.floodBytes);
        char buffer[4096];
        for (;;) {
            // Flood bytes are asked for only while a client is connected, given how much is still
            // queued.
            if (client >= 0)
                toClient.append(flood.next(toClient.size()));
            pollfd fds[3] = {{wake[0], POLLIN, 0}, {listener, POLLIN, 0}, {-1, 0, 0}};
            if (client >= 0) {
                fds[2].fd = client;
                // readRoom with a buffer of 1 is a probe: once the share is taken, input is no
                // longer polled, so the kernel buffers fill and the client's writes back up.
                fds[2].events = short((readRoom(options, 1) > 0 ? POLLIN : 0) |
                                      (toClient.isEmpty() ? 0 : POLLOUT));
            }
            // A failed poll, such as one interrupted by a signal, is simply retried.
            if (::poll(fds, 3, -1) < 0)
                continue;
            // stop() writes one byte to the pipe; any event on it ends the loop.
            if (fds[0].revents)
                break;
            if (fds[2].revents & POLLOUT)
                flushToClient();
            // Hang-ups and errors also go to recv, whose result of 0 or less drops the client.
            if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(client, buffer, readRoom(options, sizeof buffer), 0);
                if (n <= 0) {
                    dropClient();
                } else {
                    taken += n;
                    // Feeding the read bytes to Flood is what lets the flood begin once floodAfter
                    // has been seen.
                    flood.saw(QByteArray(buffer, qsizetype(n)));
                    std::lock_guard lock(mutex);
                    received += n;
                }
            }
            if (fds[1].revents & POLLIN)
                accept(options, flood);
            // Sends whatever this round queued, including a new connection's parting line, without
            // waiting for another poll.
            flushToClient();
        }
        dropClient();
    }
};

// The port is chosen at construction, so port() and address() are valid before start().
PlainServer::PlainServer(Options options)
    : m_options(std::move(options)), m_port(Loopback::freePort()),
      m_state(std::make_unique<State>())
{
}

PlainServer::~PlainServer()
{
    stop();
}

QString PlainServer::address() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_port);
}

bool PlainServer::start()
{
    // Stopping first makes start() repeatable.
    stop();
    State &s = *m_state;
    // Each connection takes the small receive buffer and its window with it.
    s.listener =
        Loopback::listen(m_port, 4, m_options.stopReadingAfter > 0 ? kSmallReceiveBuffer : 0);
    if (s.listener < 0 || ::pipe2(s.wake, O_CLOEXEC) != 0) {
        if (s.listener >= 0)
            ::close(s.listener);
        s.listener = -1;
        return false;
    }
    // The thread uses m_options and m_state until stop() joins it, which the destructor ensures.
    s.thread = std::thread([this] { m_state->run(m_options); });
    return true;
}

void PlainServer::stop()
{
    State &s = *m_state;
    // A listener of -1 means no thread is running.
    if (s.listener < 0)
        return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(s.wake[1], &byte, 1);
    // Joined before the descriptors it polls are closed.
    s.thread.join();
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    ::close(s.listener);
    s.listener = -1;
}

int PlainServer::connections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

qint64 PlainServer::bytesReceived() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}
