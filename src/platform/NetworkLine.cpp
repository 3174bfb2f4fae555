#include "platform/NetworkLine.h"

#include "platform/SerialControl.h"

#include <QElapsedTimer>
#include <QHash>

#include <gensio/gensio.h>
#include <gensio/sergensio.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>

namespace {

// One OS handler for the whole program, made at the first network open.
struct gensio_os_funcs *osFuncs()
{
    static struct gensio_os_funcs *o = [] {
        // A write to a connection that the server has just closed must fail as a write,
        // not end the program with SIGPIPE.
        struct sigaction previous
        {
        };
        if (sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
        struct gensio_os_funcs *funcs = nullptr;
        // No wake signal: gensio is driven from one thread, inside its waits.
        if (gensio_default_os_hnd(0, &funcs) != 0)
            return static_cast<struct gensio_os_funcs *>(nullptr);
        return funcs;
    }();
    return o;
}

gensio_time timeOf(int ms)
{
    ms = qMax(ms, 0);
    return gensio_time{ms / 1000, int32_t(ms % 1000) * 1000000};
}

// The line settings of a settings text: rate, data bits, parity and stop bits in
// sergensio's values; nullopt for a part it does not know.
struct LineSettings
{
    unsigned rate = 0;
    unsigned dataBits = 8;
    unsigned parity = SERGENSIO_PARITY_NONE;
    unsigned stopBits = 1;
};
int parseSettings(const QString &settings, LineSettings &line)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    line.rate = unsigned(SerialControl::rateOfSettings(settings));
    if (line.rate == 0)
        return ComError::BadRate;
    if (parts.size() > 1) {
        const QString p = parts[1].trimmed().toUpper();
        static const QHash<QString, unsigned> parities = {
            {QStringLiteral("N"), SERGENSIO_PARITY_NONE}, {QStringLiteral("O"), SERGENSIO_PARITY_ODD},
            {QStringLiteral("E"), SERGENSIO_PARITY_EVEN}, {QStringLiteral("M"), SERGENSIO_PARITY_MARK},
            {QStringLiteral("S"), SERGENSIO_PARITY_SPACE}};
        if (!parities.contains(p))
            return ComError::SetStateFailed;
        line.parity = parities.value(p);
    }
    if (parts.size() > 2) {
        bool ok = false;
        line.dataBits = parts[2].trimmed().toUInt(&ok);
        if (!ok || line.dataBits < 5 || line.dataBits > 8)
            return ComError::BadByteSize;
    }
    if (parts.size() > 3) {
        const QString s = parts[3].trimmed();
        // RFC 2217's values: 1 one stop bit, 2 two, 3 one and a half.
        if (s == QLatin1String("1"))
            line.stopBits = 1;
        else if (s == QLatin1String("2"))
            line.stopBits = 2;
        else if (s == QLatin1String("1.5"))
            line.stopBits = 3;
        else
            return ComError::SetStateFailed;
    }
    return ComError::None;
}

// The outcome of a name lookup that runs on a thread of its own, so that a name server
// that does not answer cannot hold the open past its time.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QStringList addresses; // numeric, in getaddrinfo's order
};

// Looks the host up within ms: its addresses, none when the name is not found in time.
QStringList lookUp(const QString &host, int ms)
{
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name = host.toUtf8()] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        QStringList addresses;
        if (getaddrinfo(name.constData(), nullptr, &hints, &found) == 0) {
            for (const addrinfo *a = found; a; a = a->ai_next) {
                char text[NI_MAXHOST] = {};
                if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0,
                                NI_NUMERICHOST) == 0 &&
                    !addresses.contains(QString::fromLatin1(text)))
                    addresses.append(QString::fromLatin1(text));
            }
            freeaddrinfo(found);
        }
        std::lock_guard lock(lookup->mutex);
        lookup->addresses = addresses;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    lookup->done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return lookup->finished; });
    return lookup->finished ? lookup->addresses : QStringList();
}

} // namespace

struct NetworkLine::Waiter
{
    struct gensio_waiter *waiter = nullptr;
};

struct NetworkLine::Callbacks
{
    static int event(struct gensio *, void *user, int event, int err, unsigned char *buf,
                     gensiods *buflen, const char *const *)
    {
        auto *line = static_cast<NetworkLine *>(user);
        switch (event) {
        case GENSIO_EVENT_READ:
            if (err) {
                // The server closed the connection, or it broke: a line that hangs up.
                if (line->m_failure == ComError::None)
                    line->m_failure = ComError::ReadFailed;
                gensio_set_read_callback_enable(line->m_io, false);
                gensio_set_write_callback_enable(line->m_io, false);
            } else if (buf && buflen && *buflen) {
                const QByteArray bytes(reinterpret_cast<const char *>(buf), qsizetype(*buflen));
                line->m_in.append(bytes);
                if (line->onRead)
                    line->onRead(bytes);
            }
            line->wake();
            return 0;
        case GENSIO_EVENT_WRITE_READY:
            line->flushOut();
            line->wake();
            return 0;
        default:
            // Modem and line state, flow control and the like: not used.
            return GE_NOTSUP;
        }
    }
    static void opened(struct gensio *, int err, void *user)
    {
        auto *line = static_cast<NetworkLine *>(user);
        line->m_opened = true;
        line->m_openErr = err;
        line->wake();
    }
    static void closed(struct gensio *, void *user)
    {
        auto *line = static_cast<NetworkLine *>(user);
        line->m_closed = true;
        line->wake();
    }
};

namespace {

// The acknowledgement of one setting; the generation tells a late answer to an earlier
// request from the answer awaited.
struct SettingAnswer
{
    NetworkLine *line;
    int index;
    int generation;
};

} // namespace

NetworkLine::NetworkLine() : m_waiter(std::make_unique<Waiter>()) {}

NetworkLine::~NetworkLine()
{
    close();
}

void NetworkLine::wake()
{
    if (m_waiting && m_waiter->waiter)
        gensio_os_funcs_wake(osFuncs(), m_waiter->waiter);
}

void NetworkLine::service(int ms)
{
    struct gensio_os_funcs *o = osFuncs();
    if (!o || !m_waiter->waiter)
        return;
    gensio_time timeout = timeOf(ms);
    m_waiting = true;
    gensio_os_funcs_wait(o, m_waiter->waiter, 1, &timeout);
    m_waiting = false;
}

int NetworkLine::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0)
            return GE_TIMEDOUT;
        service(left);
    }
    return 0;
}

int NetworkLine::open(const NetworkAddress &address, const QString &settings,
                      std::optional<OpenUnreachable::Why> *why)
{
    close();
    LineSettings line;
    if (const int error = parseSettings(settings, line); error != ComError::None)
        return error;
    struct gensio_os_funcs *o = osFuncs();
    if (!o)
        return ComError::Unavailable;
    QElapsedTimer timer;
    timer.start();

    const QStringList hosts = lookUp(address.host, kOpenMs);
    if (hosts.isEmpty()) {
        *why = OpenUnreachable::Why::NameNotFound;
        return ComError::NoSuchPort;
    }
    m_rfc2217 = address.rfc2217;
    m_waiter->waiter = gensio_os_funcs_alloc_waiter(o);
    if (!m_waiter->waiter)
        return ComError::Unavailable;
    // Each address of the name in turn, until one takes the connection or the time is up.
    for (const QString &host : hosts) {
        const int left = kOpenMs - int(timer.elapsed());
        if (left <= 0)
            break;
        if (connectTo(host, address.port, left, why))
            break;
    }
    if (!m_io) {
        close();
        return ComError::NoSuchPort;
    }
    gensio_set_read_callback_enable(m_io, true);
    m_failure = ComError::None;
    for (unsigned &held : m_held)
        held = 0;
    // A port starts empty: what the server's serial side still holds from an earlier
    // connection (a reply that came after it ended) may not pass for a reply. The purge
    // goes before the settings, so a device that answers only once the server is at its
    // rate is not purged; what came before the settings' answers is dropped here.
    if (m_rfc2217) {
        if (struct sergensio *sio = gensio_to_sergensio(m_io))
            sergensio_flush(sio, SERGENSIO_FLUSH_RCV_BUFFER);
    }
    // The answers get what is left of the open's time, and a little more so that a
    // connection made late still has its round trip; the open stays within 3 s.
    if (const int error = applySettings(settings, kOpenMs + 400 - int(timer.elapsed()));
        error != ComError::None) {
        close();
        return error;
    }
    m_in.clear();
    m_tookSinceClear = false;
    return ComError::None;
}

bool NetworkLine::connectTo(const QString &host, int port, int ms,
                            std::optional<OpenUnreachable::Why> *why)
{
    const QString spec = (m_rfc2217 ? QStringLiteral("telnet(rfc2217),tcp(nodelay),%1,%2")
                                    : QStringLiteral("tcp(nodelay),%1,%2"))
                             .arg(host)
                             .arg(port);
    m_opened = false;
    m_openErr = 0;
    *why = OpenUnreachable::Why::NoAnswer;
    if (str_to_gensio(spec.toUtf8().constData(), osFuncs(), &Callbacks::event, this, &m_io) !=
        0) {
        m_io = nullptr;
        return false;
    }
    if (gensio_open(m_io, &Callbacks::opened, this) == 0 &&
        waitFor([this] { return m_opened; }, ms) == 0 && m_openErr == 0)
        return true;
    if (m_opened && m_openErr == GE_CONNREFUSE)
        *why = OpenUnreachable::Why::Refused;
    dropConnection();
    return false;
}

void NetworkLine::dropConnection()
{
    if (m_io) {
        // A connection still being made is dropped at once; an open one is closed.
        m_closed = false;
        if (m_opened && m_openErr == 0 && gensio_close(m_io, &Callbacks::closed, this) == 0)
            waitFor([this] { return m_closed; }, 1000);
        gensio_free(m_io);
        m_io = nullptr;
        m_opened = false;
    }
}

void NetworkLine::close()
{
    struct gensio_os_funcs *o = osFuncs();
    dropConnection();
    if (m_waiter->waiter) {
        gensio_os_funcs_free_waiter(o, m_waiter->waiter);
        m_waiter->waiter = nullptr;
    }
    ++m_generation;
    m_in.clear();
    m_out.clear();
    m_failure = ComError::None;
}

int NetworkLine::setSettings(const QString &settings)
{
    if (!m_io)
        return ComError::NotOpen;
    return applySettings(settings, kSettingsMs);
}

int NetworkLine::applySettings(const QString &settings, int ms)
{
    LineSettings line;
    if (const int error = parseSettings(settings, line); error != ComError::None)
        return error;
    if (!m_rfc2217)
        return ComError::None; // raw TCP: the server keeps its own settings
    if (m_failure != ComError::None)
        return m_failure;
    struct sergensio *sio = gensio_to_sergensio(m_io);
    if (!sio)
        return ComError::SetStateFailed;
    using Setter = int (*)(struct sergensio *, unsigned, sergensio_done, void *);
    const Setter setters[4] = {sergensio_baud, sergensio_datasize, sergensio_parity,
                               sergensio_stopbits};
    const unsigned wanted[4] = {line.rate, line.dataBits, line.parity, line.stopBits};
    static const sergensio_done answered = [](struct sergensio *, int err, unsigned value,
                                              void *data) {
        auto *answer = static_cast<SettingAnswer *>(data);
        NetworkLine *owner = answer->line;
        if (answer->generation == owner->m_generation) {
            Request &request = owner->m_requests[answer->index];
            request.done = true;
            request.err = err;
            request.value = value;
            owner->wake();
        }
        delete answer;
    };
    ++m_generation;
    bool asked[4] = {false, false, false, false};
    // All the changed settings go out at once; the answers come back in one round trip.
    for (int i = 0; i < 4; ++i) {
        if (m_held[i] == wanted[i])
            continue;
        m_requests[i] = Request{};
        auto *answer = new SettingAnswer{this, i, m_generation};
        if (setters[i](sio, wanted[i], answered, answer) != 0) {
            delete answer;
            return i == 0 ? ComError::BadRate : ComError::SetStateFailed;
        }
        asked[i] = true;
    }
    const auto allAnswered = [&] {
        for (int i = 0; i < 4; ++i)
            if (asked[i] && !m_requests[i].done)
                return false;
        return true;
    };
    // A connection that drops meanwhile ends the wait: its answers will not come.
    const auto answeredOrDropped = [&] { return m_failure != ComError::None || allAnswered(); };
    const bool inTime = waitFor(answeredOrDropped, ms) == 0;
    if (m_failure != ComError::None)
        return m_failure;
    for (int i = 0; i < 4; ++i) {
        if (!asked[i])
            continue;
        const Request &r = m_requests[i];
        // A server that keeps another value than the one asked for has refused it.
        if (!inTime || !r.done || r.err != 0 || r.value != wanted[i]) {
            m_held[i] = 0;
            if (i == 0)
                return ComError::BadRate;
            return i == 1 ? ComError::BadByteSize : ComError::SetStateFailed;
        }
        m_held[i] = wanted[i];
    }
    return ComError::None;
}

int NetworkLine::available()
{
    if (m_io && m_failure == ComError::None)
        service(0);
    return int(qMin<qsizetype>(m_in.size(), 32767));
}

QByteArray NetworkLine::takeAll()
{
    available();
    QByteArray bytes;
    bytes.swap(m_in);
    if (!bytes.isEmpty())
        m_tookSinceClear = true;
    return bytes;
}

void NetworkLine::purgeInput()
{
    available();
    // After a reply taken whole, with nothing behind it, the server holds nothing to
    // purge: the request is left out, as it costs the next request a round trip on a
    // server that delays its small packets. After anything else (no reply, a short or
    // long one, bytes nobody took) the server's receive buffer is purged too; a server
    // that does not know the request ignores it, and nothing waits for its answer.
    const bool cleanRead = m_in.isEmpty() && m_tookSinceClear;
    m_in.clear();
    m_tookSinceClear = false;
    if (!cleanRead && m_io && m_rfc2217 && m_failure == ComError::None) {
        if (struct sergensio *sio = gensio_to_sergensio(m_io))
            sergensio_flush(sio, SERGENSIO_FLUSH_RCV_BUFFER);
    }
}

void NetworkLine::flushOut()
{
    while (m_io && !m_out.isEmpty() && m_failure == ComError::None) {
        gensiods count = 0;
        const int err = gensio_write(m_io, &count, m_out.constData(), gensiods(m_out.size()),
                                     nullptr);
        if (err != 0) {
            m_failure = ComError::ReadFailed;
            break;
        }
        m_out.remove(0, qsizetype(count));
        if (count == 0)
            break;
    }
    // Told when the connection takes more; quiet once everything has gone.
    if (m_io && m_failure == ComError::None)
        gensio_set_write_callback_enable(m_io, !m_out.isEmpty());
}

int NetworkLine::write(const QByteArray &bytes)
{
    if (!m_io)
        return ComError::NotOpen;
    if (m_failure != ComError::None)
        return m_failure;
    m_out.append(bytes);
    flushOut();
    service(0);
    return m_failure;
}

void NetworkLine::waitForInput(int count, int ms)
{
    QElapsedTimer timer;
    timer.start();
    available();
    while (m_io && m_failure == ComError::None && m_in.size() <= count) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0)
            break;
        service(left);
    }
}

void NetworkLine::waitForOutput(int ms)
{
    if (!m_io || m_failure != ComError::None || ms <= 0)
        return;
    const qsizetype before = m_out.size();
    QElapsedTimer timer;
    timer.start();
    while (m_failure == ComError::None && !m_out.isEmpty() && m_out.size() >= before) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0)
            break;
        service(left);
    }
}

void NetworkLine::drain()
{
    // The bytes have gone once the connection has taken them all; the server's serial
    // side sends them on at its rate.
    QElapsedTimer timer;
    timer.start();
    while (m_io && m_failure == ComError::None && !m_out.isEmpty() && timer.elapsed() < 1000)
        service(int(1000 - timer.elapsed()));
}
