#include "platform/NetworkLine.h"

#include "platform/SerialControl.h"

#include <QElapsedTimer>
#include <QHash>

#include <gensio/gensio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// RFC 2217's parity values.
enum : unsigned { ParityNone = 1, ParityOdd = 2, ParityEven = 3, ParityMark = 4, ParitySpace = 5 };

// The line settings of a settings text: rate, data bits, parity and stop bits in
// RFC 2217's values.
struct LineSettings
{
    unsigned rate = 0;
    unsigned dataBits = 8;
    unsigned parity = ParityNone;
    unsigned stopBits = 1;
    // The time of one character on the line: start bit, data, parity, stop bits.
    double nsPerChar() const
    {
        const double bits = 1.0 + dataBits + (parity == ParityNone ? 0.0 : 1.0) +
                            (stopBits == 1   ? 1.0
                             : stopBits == 2 ? 2.0
                                             : 1.5);
        return bits * 1e9 / double(rate);
    }
};
int parseSettings(const QString &settings, LineSettings &line)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    line.rate = unsigned(SerialControl::rateOfSettings(settings));
    if (line.rate == 0)
        return ComError::BadRate;
    if (parts.size() > 1) {
        const QString p = parts[1].trimmed().toUpper();
        static const QHash<QString, unsigned> parities = {{QStringLiteral("N"), ParityNone},
                                                          {QStringLiteral("O"), ParityOdd},
                                                          {QStringLiteral("E"), ParityEven},
                                                          {QStringLiteral("M"), ParityMark},
                                                          {QStringLiteral("S"), ParitySpace}};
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

namespace {

// Telnet (RFC 854) and the options this client knows.
constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr unsigned char OptBinary = 0, OptSuppressGoAhead = 3, OptComPort = 44;

// RFC 2217's commands of a client; the server answers each with its code + 100.
// 6 to 9 come from the server as notifications (line and modem state, flow control).
constexpr unsigned char CmdSetBaudRate = 1, CmdSetDataSize = 2, CmdSetParity = 3,
                        CmdSetStopSize = 4, CmdPurgeData = 12;
constexpr unsigned char PurgeReceiveBuffer = 1;
constexpr unsigned char kAnswerBase = 100;

// A server that has sent this much before answering anything is not a server that
// follows RFC 2217 (it floods the connection): the open ends at once.
constexpr qint64 kMostBeforeAnswer = 65536;

// How long a drain waits for the connection to take more of the output.
constexpr int kHandOverStallMs = 1000;
// How long an orderly close waits for gensio to close the connection.
constexpr int kCloseMs = 500;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int s_lastOpenBoundMs = 0;
NetworkLine::LookUp s_lookUp;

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
                if (line->m_failure == ComError::None) {
                    line->m_failure = ComError::ReadFailed;
                    line->m_closedByServer = err == GE_REMCLOSE;
                }
                gensio_set_read_callback_enable(line->m_io, false);
                gensio_set_write_callback_enable(line->m_io, false);
            } else if (buf && buflen && *buflen) {
                line->received(buf, qsizetype(*buflen));
            }
            line->wake();
            return 0;
        case GENSIO_EVENT_WRITE_READY:
            line->flushOut();
            line->wake();
            return 0;
        default:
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

NetworkLine::NetworkLine() : m_waiter(std::make_unique<Waiter>()) {}

NetworkLine::~NetworkLine()
{
    close();
}

void NetworkLine::setLookUp(LookUp lookUp)
{
    s_lookUp = std::move(lookUp);
}

int NetworkLine::lastOpenBoundMs()
{
    return s_lastOpenBoundMs;
}

void NetworkLine::allow(int ms)
{
    if (!m_opening)
        return;
    const int bound = int((steadyNs() - m_openStartNs) / 1000000) + qMax(ms, 0);
    s_lastOpenBoundMs = qMax(s_lastOpenBoundMs, bound);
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

bool NetworkLine::waitFor(const std::function<bool()> &done, int ms)
{
    allow(ms);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0)
            return false;
        service(left);
    }
    return true;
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
    m_openStartNs = steadyNs();
    m_opening = true;
    s_lastOpenBoundMs = 0;
    const auto left = [this] { return kOpenMs - int((steadyNs() - m_openStartNs) / 1000000); };
    const auto fail = [this](int error) {
        dropConnection(false);
        close();
        m_opening = false;
        return error;
    };

    allow(kOpenMs);
    const QStringList hosts =
        s_lookUp ? s_lookUp(address.host, kOpenMs) : lookUp(address.host, kOpenMs);
    if (hosts.isEmpty()) {
        *why = OpenUnreachable::Why::NameNotFound;
        return fail(ComError::NoSuchPort);
    }
    m_rfc2217 = address.rfc2217;
    m_waiter->waiter = gensio_os_funcs_alloc_waiter(o);
    if (!m_waiter->waiter)
        return fail(ComError::Unavailable);
    // Each address of the name in turn, each with its share of the time that is left,
    // until one takes the connection: a dead first address leaves time for the next.
    *why = OpenUnreachable::Why::NoAnswer;
    for (qsizetype i = 0; i < hosts.size() && !m_io; ++i) {
        const int share = left() / int(hosts.size() - i);
        if (share <= 0)
            break;
        connectTo(hosts[i], address.port, share, why);
    }
    if (!m_io)
        return fail(ComError::NoSuchPort);
    gensio_set_read_callback_enable(m_io, true);
    m_failure = ComError::None;
    for (unsigned &held : m_held)
        held = 0;
    m_nsPerChar = line.nsPerChar();
    m_lineFreeNs = 0;
    m_in.clear();
    m_tookSinceClear = false;
    if (!m_rfc2217) {
        // Raw TCP: the server keeps its own settings, and every byte is the device's.
        // A server that closed the connection at once shows here when it already has.
        m_keepInput = true;
        service(0);
        if (m_failure != ComError::None) {
            *why = OpenUnreachable::Why::Closed;
            return fail(ComError::NoSuchPort);
        }
        m_opening = false;
        return ComError::None;
    }
    m_keepInput = false;
    m_droppedBeforeAnswer = 0;
    if (const int error = negotiate(left(), why); error != ComError::None)
        return fail(error);
    // A port starts empty: what the server's serial side still holds from an earlier
    // connection (a reply that came after it ended) may not pass for a reply. The purge
    // goes before the settings, and the server carries out its commands in order: what
    // comes once it has answered one of them is the device's and stays.
    sendComPort(CmdPurgeData, QByteArray(1, char(PurgeReceiveBuffer)));
    const int error = applySettings(settings, left());
    if (m_failure != ComError::None) {
        *why = OpenUnreachable::Why::Closed;
        return fail(ComError::NoSuchPort);
    }
    if (error != ComError::None)
        return fail(error);
    m_opening = false;
    return ComError::None;
}

bool NetworkLine::connectTo(const QString &host, int port, int ms,
                            std::optional<OpenUnreachable::Why> *why)
{
    const QString spec = QStringLiteral("tcp(nodelay),%1,%2").arg(host).arg(port);
    m_opened = false;
    m_openErr = 0;
    *why = OpenUnreachable::Why::NoAnswer;
    if (str_to_gensio(spec.toUtf8().constData(), osFuncs(), &Callbacks::event, this, &m_io) != 0) {
        m_io = nullptr;
        return false;
    }
    if (gensio_open(m_io, &Callbacks::opened, this) == 0 &&
        waitFor([this] { return m_opened; }, ms) && m_openErr == 0)
        return true;
    if (m_opened && m_openErr == GE_CONNREFUSE)
        *why = OpenUnreachable::Why::Refused;
    dropConnection(false);
    return false;
}

int NetworkLine::negotiate(int ms, std::optional<OpenUnreachable::Why> *why)
{
    // The client offers the option; its sub-negotiations wait for the server's DO.
    for (int i = 0; i < 256; ++i)
        m_usOn[i] = m_himOn[i] = m_usAsked[i] = false;
    m_comPortRefused = false;
    m_read = Read::Data;
    sendCommand(WILL, OptComPort);
    m_usAsked[OptComPort] = true;
    waitFor(
        [this] {
            return m_failure != ComError::None || m_usOn[OptComPort] || m_comPortRefused ||
                   m_droppedBeforeAnswer > kMostBeforeAnswer;
        },
        ms);
    if (m_failure != ComError::None) {
        *why = OpenUnreachable::Why::Closed;
        return ComError::NoSuchPort;
    }
    // A server without the option (or one that never says) sets no rate.
    return m_usOn[OptComPort] ? ComError::None : ComError::BadRate;
}

void NetworkLine::dropConnection(bool orderly)
{
    if (!m_io)
        return;
    gensio_set_read_callback_enable(m_io, false);
    gensio_set_write_callback_enable(m_io, false);
    // A working connection is closed in order; a connection still being made, one that
    // failed or one that floods is dropped at once.
    m_closed = false;
    if (orderly && m_opened && m_openErr == 0 && m_failure == ComError::None &&
        gensio_close(m_io, &Callbacks::closed, this) == 0) {
        const bool opening = m_opening;
        m_opening = false;
        waitFor([this] { return m_closed; }, kCloseMs);
        m_opening = opening;
    }
    gensio_free(m_io);
    m_io = nullptr;
    m_opened = false;
}

void NetworkLine::close()
{
    struct gensio_os_funcs *o = osFuncs();
    dropConnection(true);
    if (m_waiter->waiter) {
        gensio_os_funcs_free_waiter(o, m_waiter->waiter);
        m_waiter->waiter = nullptr;
    }
    m_in.clear();
    m_out.clear();
    m_outDevice.clear();
    m_outDeviceCount = 0;
    m_lineFreeNs = 0;
    m_failure = ComError::None;
}

void NetworkLine::sendCommand(unsigned char verb, unsigned char option)
{
    const char command[3] = {char(IAC), char(verb), char(option)};
    m_out.append(command, 3);
    m_outDevice.append(3, '\0');
    flushOut();
}

void NetworkLine::sendComPort(unsigned char code, const QByteArray &value)
{
    QByteArray command;
    command.append(char(IAC)).append(char(SB)).append(char(OptComPort)).append(char(code));
    for (const char c : value) {
        command.append(c);
        if (static_cast<unsigned char>(c) == IAC)
            command.append(c);
    }
    command.append(char(IAC)).append(char(SE));
    m_out.append(command);
    m_outDevice.append(command.size(), '\0');
    flushOut();
}

void NetworkLine::received(const unsigned char *bytes, qsizetype count)
{
    QByteArray data;
    if (!m_rfc2217) {
        data = QByteArray(reinterpret_cast<const char *>(bytes), count);
    } else {
        data.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const unsigned char b = bytes[i];
            switch (m_read) {
            case Read::Data:
                if (b == IAC)
                    m_read = Read::Iac;
                else
                    data.append(char(b));
                break;
            case Read::Iac:
                if (b == IAC) {
                    data.append(char(b)); // a data byte 0xFF, doubled on the connection
                    m_read = Read::Data;
                } else if (b == SB) {
                    m_sub.clear();
                    m_read = Read::Sub;
                } else if (b >= WILL) {
                    m_verb = b;
                    m_read = Read::Option;
                } else {
                    m_read = Read::Data; // NOP, GA, data mark and the like
                }
                break;
            case Read::Option:
                receivedOption(m_verb, b);
                m_read = Read::Data;
                break;
            case Read::Sub:
                if (b == IAC)
                    m_read = Read::SubIac;
                else if (m_sub.size() < 256)
                    m_sub.append(char(b));
                break;
            case Read::SubIac:
                if (b == IAC) {
                    if (m_sub.size() < 256)
                        m_sub.append(char(b));
                    m_read = Read::Sub;
                } else {
                    // IAC SE ends it; anything else after IAC ends it as well.
                    receivedSubnegotiation();
                    m_read = Read::Data;
                }
                break;
            }
        }
    }
    deliver(data);
}

void NetworkLine::deliver(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (!m_keepInput) {
        m_droppedBeforeAnswer += data.size();
        return;
    }
    m_in.append(data);
    if (onRead)
        onRead(data);
}

void NetworkLine::receivedOption(unsigned char verb, unsigned char option)
{
    // Each side answers a request that changes an option's state, and only that, so
    // no two sides loop (RFC 854). The client takes binary transmission and the
    // suppressed go-ahead; it refuses everything else the server offers (echo above
    // all, which would send the program's own bytes back as the device's). The
    // server's own COM-PORT-OPTION offer is refused without touching the client's.
    const bool welcome = option == OptBinary || option == OptSuppressGoAhead;
    switch (verb) {
    case WILL:
        if (!m_himOn[option]) {
            m_himOn[option] = welcome;
            sendCommand(welcome ? DO : DONT, option);
        }
        break;
    case WONT:
        if (m_himOn[option]) {
            m_himOn[option] = false;
            sendCommand(DONT, option);
        }
        break;
    case DO:
        if (!m_usOn[option]) {
            const bool will = welcome || option == OptComPort;
            m_usOn[option] = will;
            // The answer to an offer of ours is not answered again.
            if (!(will && m_usAsked[option]))
                sendCommand(will ? WILL : WONT, option);
        }
        m_usAsked[option] = false;
        break;
    case DONT:
        if (option == OptComPort && (m_usAsked[option] || m_usOn[option]))
            m_comPortRefused = true;
        if (m_usOn[option]) {
            m_usOn[option] = false;
            sendCommand(WONT, option);
        }
        m_usAsked[option] = false;
        break;
    }
    wake();
}

bool NetworkLine::receivedSubnegotiation()
{
    if (m_sub.size() < 2 || static_cast<unsigned char>(m_sub[0]) != OptComPort)
        return false;
    const unsigned code = static_cast<unsigned char>(m_sub[1]);
    if (code < kAnswerBase || code > kAnswerBase + CmdPurgeData)
        return false; // a command of the server's own, which a client does not carry out
    const unsigned command = code - kAnswerBase;
    // Notifications come at any time; they answer nothing.
    if (command >= 6 && command <= 9)
        return false;
    m_answers[command] = m_sub.mid(2);
    ++m_answerCount[command];
    // The server has carried out a command sent after the open's purge.
    m_keepInput = true;
    wake();
    return true;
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
    // The server's serial side sends at the port's settings from now on (over tcp the
    // user has set the server to them).
    m_nsPerChar = line.nsPerChar();
    if (!m_rfc2217)
        return ComError::None;
    if (m_failure != ComError::None)
        return m_failure;
    if (!m_usOn[OptComPort])
        return ComError::BadRate;
    const unsigned char codes[4] = {CmdSetBaudRate, CmdSetDataSize, CmdSetParity, CmdSetStopSize};
    const unsigned wanted[4] = {line.rate, line.dataBits, line.parity, line.stopBits};
    const auto valueOf = [](int i, unsigned value) {
        if (i != 0)
            return QByteArray(1, char(value));
        QByteArray bytes(4, '\0');
        for (int b = 0; b < 4; ++b)
            bytes[b] = char((value >> (24 - 8 * b)) & 0xff);
        return bytes;
    };
    bool asked[4] = {false, false, false, false};
    int before[4] = {0, 0, 0, 0};
    // All the changed settings go out at once; the answers come back in one round trip.
    for (int i = 0; i < 4; ++i) {
        if (m_held[i] == wanted[i])
            continue;
        before[i] = m_answerCount[codes[i]];
        sendComPort(codes[i], valueOf(i, wanted[i]));
        asked[i] = true;
    }
    const auto answered = [&](int i) { return m_answerCount[codes[i]] > before[i]; };
    // A connection that drops meanwhile ends the wait: its answers will not come.
    waitFor(
        [&] {
            if (m_failure != ComError::None || m_droppedBeforeAnswer > kMostBeforeAnswer)
                return true;
            for (int i = 0; i < 4; ++i)
                if (asked[i] && !answered(i))
                    return false;
            return true;
        },
        ms);
    if (m_failure != ComError::None)
        return m_failure;
    for (int i = 0; i < 4; ++i) {
        if (!asked[i])
            continue;
        // Each answer is the one to its command (its code + 100); a server that keeps
        // another value than the one asked for has refused it.
        if (!answered(i) || m_answers[codes[i]] != valueOf(i, wanted[i])) {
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
    // long one, bytes nobody took) the server's receive buffer is purged too; nothing
    // waits for its answer.
    const bool cleanRead = m_in.isEmpty() && m_tookSinceClear;
    m_in.clear();
    m_tookSinceClear = false;
    if (!cleanRead && m_io && m_rfc2217 && m_usOn[OptComPort] && m_failure == ComError::None)
        sendComPort(CmdPurgeData, QByteArray(1, char(PurgeReceiveBuffer)));
}

int NetworkLine::queued() const
{
    qint64 onLine = 0;
    if (m_nsPerChar > 0) {
        const qint64 left = m_lineFreeNs - steadyNs();
        if (left > 0)
            onLine = qint64(std::ceil(double(left) / m_nsPerChar));
    }
    return int(qMin<qint64>(m_outDeviceCount + onLine, 1 << 30));
}

void NetworkLine::flushOut()
{
    while (m_io && !m_out.isEmpty() && m_failure == ComError::None) {
        gensiods count = 0;
        const int err =
            gensio_write(m_io, &count, m_out.constData(), gensiods(m_out.size()), nullptr);
        if (err != 0) {
            m_failure = ComError::ReadFailed;
            m_closedByServer = err == GE_REMCLOSE;
            break;
        }
        if (count == 0)
            break;
        // The device's bytes handed over start on the server's serial side once those
        // before them have gone.
        const qsizetype taken = qsizetype(count);
        const int device =
            int(std::count(m_outDevice.constBegin(), m_outDevice.constBegin() + taken, '\1'));
        m_out.remove(0, taken);
        m_outDevice.remove(0, taken);
        if (device > 0) {
            m_outDeviceCount -= device;
            m_lineFreeNs = qMax(m_lineFreeNs, steadyNs()) + qint64(device * m_nsPerChar);
        }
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
    for (const char c : bytes) {
        m_out.append(c);
        m_outDevice.append('\1');
        if (m_rfc2217 && static_cast<unsigned char>(c) == IAC) {
            m_out.append(c);
            m_outDevice.append('\0');
        }
    }
    m_outDeviceCount += int(bytes.size());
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
    if (!m_out.isEmpty()) {
        const qsizetype before = m_out.size();
        waitFor([&] { return m_failure != ComError::None || m_out.size() < before; }, ms);
        return;
    }
    waitFor([this] { return m_failure != ComError::None || steadyNs() >= m_lineFreeNs; },
            int(qMin<qint64>(ms, (m_lineFreeNs - steadyNs()) / 1000000 + 1)));
}

void NetworkLine::drain()
{
    // First everything to the connection, as long as it keeps taking bytes...
    while (m_io && m_failure == ComError::None && !m_out.isEmpty()) {
        const qsizetype before = m_out.size();
        if (!waitFor([&] { return m_failure != ComError::None || m_out.size() < before; },
                     kHandOverStallMs))
            return;
    }
    // ...then the time the server's serial side takes to send it: asleep on the
    // connection, which is serviced meanwhile.
    while (m_io && m_failure == ComError::None) {
        const qint64 left = m_lineFreeNs - steadyNs();
        if (left <= 0)
            break;
        service(int(left / 1000000) + 1);
    }
}
