#include "testing/DelayLink.h"

#include "testing/Loopback.h"

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What one side has sent and the link holds, read no further while it holds this much
// (the other side does not read): the sender then waits on its own connection.
constexpr std::size_t kMostHeld = 1 << 20;

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void setNoDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// One way of a connection: the chunks read from one side, each due at the other side
// the link's delay after it came; an empty chunk with `close` is the close.
struct Way
{
    struct Chunk
    {
        std::int64_t dueNs;
        QByteArray bytes;
        bool close = false;
    };
    std::deque<Chunk> chunks;
    std::size_t held = 0;
    bool readEnded = false; // the close (or a reset) came from the sending side
    bool done = false;      // the close reached the other side (or it cannot take more)

    bool wantsRead() const { return !readEnded && held < kMostHeld; }
    std::int64_t nextDueNs() const { return chunks.empty() ? -1 : chunks.front().dueNs; }
};

struct Connection
{
    int client = -1;
    int target = -1;
    std::int64_t connectDueNs = 0;
    bool connecting = true;
    Way up;   // client to target
    Way down; // target to client
};

} // namespace

struct DelayLink::State
{
    std::thread thread;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::atomic<bool> running = false;
    std::atomic<int> connections = 0;
    QString error; // written before the thread starts
    int targetPort = 0;
    std::int64_t delayNs = 0;
    std::list<Connection> open;

    void run();
    void accept();
    // Reads what a side has for the other, or its close.
    void readFrom(int fd, Way &way);
    // Hands the other side what is due for it; true when it took all that is due.
    bool deliver(Way &way, int to, bool *blocked);
    void connectTarget(Connection &c);
    void drop(Connection &c);
};

DelayLink::DelayLink(int targetPort, int delayMs) : m_targetPort(targetPort), m_delayMs(delayMs) {}

DelayLink::~DelayLink()
{
    stop();
}

QString DelayLink::error() const
{
    return m_state ? m_state->error : QString();
}

int DelayLink::connections() const
{
    return m_state ? m_state->connections.load() : 0;
}

QString DelayLink::addressFor(const QString &targetAddress) const
{
    QUrl url(targetAddress);
    url.setPort(m_port);
    return url.toString();
}

bool DelayLink::start()
{
    stop();
    m_state = std::make_unique<State>();
    State &s = *m_state;
    s.targetPort = m_targetPort;
    s.delayNs = std::int64_t(m_delayMs) * 1'000'000;
    s.listener = Loopback::listen(m_port, 16);
    const int port = s.listener >= 0 ? Loopback::portOf(s.listener) : 0;
    if (port == 0 || ::pipe(s.wake) != 0) {
        s.error = QStringLiteral("the link cannot listen: %1")
                      .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_port = port;
    setNonBlocking(s.listener);
    s.running = true;
    s.thread = std::thread([&s] { s.run(); });
    return true;
}

void DelayLink::stop()
{
    if (!m_state)
        return;
    State &s = *m_state;
    if (s.thread.joinable()) {
        s.running = false;
        const char wake = 0;
        [[maybe_unused]] const ssize_t n = ::write(s.wake[1], &wake, 1);
        s.thread.join();
    }
    for (Connection &c : s.open)
        s.drop(c);
    s.open.clear();
    for (const int fd : {s.listener, s.wake[0], s.wake[1]})
        if (fd >= 0)
            ::close(fd);
    m_state.reset();
}

void DelayLink::State::drop(Connection &c)
{
    for (const int fd : {c.client, c.target})
        if (fd >= 0)
            ::close(fd);
    c.client = c.target = -1;
}

void DelayLink::State::accept()
{
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        setNonBlocking(client);
        setNoDelay(client);
        Connection c;
        c.client = client;
        c.connectDueNs = nowNs() + delayNs;
        open.push_back(std::move(c));
        ++connections;
    }
}

void DelayLink::State::connectTarget(Connection &c)
{
    c.connecting = false;
    // On the loopback address the connect completes (or is refused) at once.
    c.target = Loopback::connectTo(targetPort);
    if (c.target < 0) {
        // The refusal goes back to the client as a close, after its time on the way.
        c.up.readEnded = c.up.done = true;
        c.up.chunks.clear();
        c.down.readEnded = true;
        c.down.chunks.push_back({nowNs() + delayNs, {}, true});
        return;
    }
    setNonBlocking(c.target);
    setNoDelay(c.target);
}

void DelayLink::State::readFrom(int fd, Way &way)
{
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        way.chunks.push_back({nowNs() + delayNs, QByteArray(buffer, qsizetype(n))});
        way.held += std::size_t(n);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Closed, or reset: either goes on as a close behind what came before it.
    way.readEnded = true;
    way.chunks.push_back({nowNs() + delayNs, {}, true});
}

bool DelayLink::State::deliver(Way &way, int to, bool *blocked)
{
    const std::int64_t now = nowNs();
    while (!way.chunks.empty() && way.chunks.front().dueNs <= now) {
        Way::Chunk &chunk = way.chunks.front();
        if (chunk.close) {
            if (to >= 0)
                ::shutdown(to, SHUT_WR);
            way.done = true;
            way.chunks.clear();
            way.held = 0;
            return true;
        }
        const ssize_t n =
            ::send(to, chunk.bytes.constData(), size_t(chunk.bytes.size()), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            *blocked = true;
            return false;
        }
        if (n < 0) {
            // The other side is gone: nothing more reaches it.
            way.done = true;
            way.chunks.clear();
            way.held = 0;
            return true;
        }
        way.held -= std::size_t(n);
        if (n < chunk.bytes.size()) {
            chunk.bytes.remove(0, qsizetype(n));
            *blocked = true;
            return false;
        }
        way.chunks.pop_front();
    }
    return true;
}

void DelayLink::State::run()
{
    while (running) {
        const std::int64_t now = nowNs();
        // Connections whose time has come reach the target; what is due goes on.
        std::int64_t nextNs = -1;
        const auto soonest = [&nextNs](std::int64_t due) {
            if (due >= 0 && (nextNs < 0 || due < nextNs))
                nextNs = due;
        };
        std::vector<pollfd> fds;
        fds.push_back({listener, POLLIN, 0});
        fds.push_back({wake[0], POLLIN, 0});
        struct Watch
        {
            Connection *c;
            int fd;
            bool client;
        };
        std::vector<Watch> watched;
        for (auto it = open.begin(); it != open.end();) {
            Connection &c = *it;
            if (c.connecting && c.connectDueNs <= now)
                connectTarget(c);
            bool upBlocked = false;
            bool downBlocked = false;
            if (!c.connecting && !c.up.done)
                deliver(c.up, c.target, &upBlocked);
            if (!c.down.done)
                deliver(c.down, c.client, &downBlocked);
            if (c.up.done && c.down.done) {
                drop(c);
                it = open.erase(it);
                continue;
            }
            if (c.connecting)
                soonest(c.connectDueNs);
            if (!upBlocked && !c.connecting)
                soonest(c.up.nextDueNs());
            if (!downBlocked)
                soonest(c.down.nextDueNs());
            short clientEvents = c.up.wantsRead() ? POLLIN : 0;
            if (downBlocked)
                clientEvents |= POLLOUT;
            if (clientEvents) {
                fds.push_back({c.client, clientEvents, 0});
                watched.push_back({&c, c.client, true});
            }
            if (c.target >= 0) {
                short targetEvents = c.down.wantsRead() ? POLLIN : 0;
                if (upBlocked)
                    targetEvents |= POLLOUT;
                if (targetEvents) {
                    fds.push_back({c.target, targetEvents, 0});
                    watched.push_back({&c, c.target, false});
                }
            }
            ++it;
        }
        int timeoutMs = -1;
        if (nextNs >= 0)
            timeoutMs = int(qMax<std::int64_t>(0, (nextNs - nowNs() + 999'999) / 1'000'000));
        if (::poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            char drain[16];
            [[maybe_unused]] const ssize_t n = ::read(wake[0], drain, sizeof drain);
        }
        if (!running)
            break;
        if (fds[0].revents & POLLIN)
            accept();
        for (std::size_t i = 0; i < watched.size(); ++i) {
            const short events = fds[i + 2].revents;
            if (!(events & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Watch &w = watched[i];
            Way &way = w.client ? w.c->up : w.c->down;
            if (way.wantsRead())
                readFrom(w.fd, way);
        }
    }
}
