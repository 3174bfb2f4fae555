#include "testing/Rfc2217Server.h"

#include "platform/Rfc2217Setting.h"
#include "platform/TelnetCodec.h"
#include "testing/Flood.h"
#include "testing/Loopback.h"
#include "testing/TermiosRates.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Telnet;
using namespace ComPort;

// The server's options: it does echo, the suppressed go-ahead, binary transmission and
// COM-PORT-OPTION, lets the client do binary transmission, and agrees to the client's
// COM-PORT-OPTION in its own time (after what it had to do before).
const QList<TelnetCodec::OptionRule> kPolicy = {
    {TRANSMIT_BINARY, true, true},
    {ECHO_OPTION, false, true},
    {SUPPRESS_GO_AHEAD, false, true},
    {COM_PORT_OPTION, true, true, true},
};

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct Rfc2217Server::State
{
    std::mutex mutex;
    std::thread thread;
    int listener = -1;
    int wake[2] = {-1, -1};
    bool running = false;
    QString error;
    int connections = 0;
    QList<int> rates;
    QStringList faults;
    qint64 received = 0;
    QList<int> purgesAsked;

    // One client's connection.
    int client = -1;
    int serial = -1;
    QByteArray toSerial;
    QByteArray toClient;
    TelnetCodec telnet{kPolicy};
    bool comPortAgreeing = false; // the client's WILL came: its DO is on the way
    // Commands carried out and answered once due, in order.
    struct Pending
    {
        std::int64_t dueMs;
        QByteArray command;    // empty: the DO of COM-PORT-OPTION and its first notification
        bool verbatim = false; // command holds bytes that go to the client as they are
    };
    std::deque<Pending> pending;
    std::int64_t lastDueMs = 0;
    // The settings of the serial side (its rate as the pseudo-terminal has it).
    LineSettings line;
    // Nothing goes to the client before then (a server late at each connection), and no
    // connection is accepted before then (a server slow to take the next one).
    std::int64_t sendFromMs = 0;
    std::int64_t acceptFromMs = 0;
    // This connection's SET-BAUDRATE commands so far, those carried out, and its
    // PURGE-DATA commands so far.
    int baudRates = 0;
    int baudRatesDone = 0;
    int purges = 0;
    // How this connection parts from the client: the bytes read from it (a server that
    // stops reading), the flood, the line it gets before the close, and when the late
    // bytes after the device's answer are due (-1 none). No new connection is served
    // before closeNewUntilMs (an instance per connection still ending).
    qint64 taken = 0;
    std::int64_t stoppedAtMs = -1;
    Flood flood{{}, 0};
    bool parting = false;
    std::int64_t lateDueMs = -1;
    std::int64_t closeNewUntilMs = 0;

    void sendSub(unsigned char code, const QByteArray &value)
    {
        toClient.append(TelnetCodec::comPort(code, value));
    }
    // Hands what is ready for the client to the connection, when it may go.
    void flushToClient()
    {
        if (client < 0 || toClient.isEmpty() || nowMs() < sendFromMs)
            return;
        const ssize_t n =
            ::send(client, toClient.constData(), size_t(toClient.size()), MSG_NOSIGNAL);
        if (n > 0)
            toClient.remove(0, qsizetype(n));
        if (parting && toClient.isEmpty())
            ::shutdown(client, SHUT_WR);
    }
    // What the serial side has brought so far, for the client: a server reads it as it
    // comes, so what came before a command's turn was read before the command was carried
    // out, however late this thread got round to either.
    void readSerial(const Options &options)
    {
        char buffer[4096];
        ssize_t n = 0;
        while (serial >= 0 && (n = ::read(serial, buffer, sizeof buffer)) > 0) {
            toClient.append(TelnetCodec::encodeData(QByteArray(buffer, qsizetype(n))));
            answered(options);
        }
    }
    // What the client sent before it went still goes to the line, as the serial side
    // takes it; a line that takes nothing for a minute, or the server's stop, ends it.
    void drainToSerial()
    {
        while (serial >= 0 && !toSerial.isEmpty()) {
            const ssize_t n = ::write(serial, toSerial.constData(), size_t(toSerial.size()));
            if (n > 0) {
                toSerial.remove(0, qsizetype(n));
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
            pollfd fds[2] = {{serial, POLLOUT, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, 60000) <= 0 || fds[1].revents)
                return;
        }
    }
    void fault(const QString &what)
    {
        std::lock_guard lock(mutex);
        faults.append(what);
    }
    void dropClient()
    {
        if (client >= 0)
            ::close(client);
        baudRates = baudRatesDone = purges = 0;
        if (serial >= 0)
            ::close(serial);
        client = serial = -1;
        toSerial.clear();
        toClient.clear();
        pending.clear();
        telnet.reset();
        comPortAgreeing = false;
        forgetParting();
    }
    void forgetParting()
    {
        taken = 0;
        stoppedAtMs = -1;
        flood.reset();
        parting = false;
        lateDueMs = -1;
    }
    // Sets the serial side to the settings (its rate only when termios has it).
    void setLine(const LineSettings &settings)
    {
        termios t{};
        if (serial < 0 || tcgetattr(serial, &t) != 0)
            return;
        cfmakeraw(&t);
        if (const speed_t speed = termiosSpeedOf(settings.rate); speed != B0) {
            cfsetispeed(&t, speed);
            cfsetospeed(&t, speed);
        }
        t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB);
        t.c_cflag |= CLOCAL | CREAD;
        const int bits = settings.dataBits;
        t.c_cflag |= bits == 5 ? CS5 : bits == 6 ? CS6 : bits == 7 ? CS7 : CS8;
        if (settings.parity == LineSettings::Parity::Odd)
            t.c_cflag |= PARENB | PARODD;
        else if (settings.parity == LineSettings::Parity::Even)
            t.c_cflag |= PARENB;
        if (settings.stopBits == LineSettings::StopBits::Two)
            t.c_cflag |= CSTOPB;
        tcsetattr(serial, TCSANOW, &t);
        line = settings;
        line.rate = currentRate();
    }
    int currentRate() const
    {
        termios t{};
        if (serial < 0 || tcgetattr(serial, &t) != 0)
            return 0;
        return termiosRateOf(cfgetospeed(&t));
    }

    void accept(const QString &device, const Options &options)
    {
        const Behaviour behaviour = options.behaviour;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        {
            std::lock_guard lock(mutex);
            ++connections;
        }
        dropClient(); // a new client takes the line from the one before
        if (partsAtAccept(fd, options))
            return;
        if (behaviour == Behaviour::CloseAtAccept) {
            ::close(fd);
            return;
        }
        client = fd;
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
        // Its answers are paced from its first byte on.
        sendFromMs = lastDueMs = nowMs() + options.firstByteDelayMs;
        if (behaviour == Behaviour::Flood || behaviour == Behaviour::Silent)
            return;
        serial =
            ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // At 9600, the other settings as the last client left them.
        LineSettings fresh = line;
        fresh.rate = 9600;
        setLine(fresh);
        // Its own offers, before the client has said anything.
        toClient.append(telnet.request(WILL, ECHO_OPTION));
        toClient.append(telnet.request(WILL, SUPPRESS_GO_AHEAD));
        toClient.append(telnet.request(DO, TRANSMIT_BINARY));
        toClient.append(telnet.request(WILL, COM_PORT_OPTION));
    }

    // An instance per connection still ending closes the new connection at once; one
    // whose device is missing writes its line, and closes once it has gone.
    bool partsAtAccept(int fd, const Options &options)
    {
        if (nowMs() < closeNewUntilMs) {
            ::close(fd);
            return true;
        }
        if (options.partingLine.isEmpty())
            return false;
        client = fd;
        ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
        parting = true;
        sendFromMs = nowMs();
        toClient = options.partingLine;
        return true;
    }

    // What the server reads of the connection at most now: nothing more once a server
    // that stops reading has taken its share, until it reads again.
    size_t readRoom(const Options &options, size_t buffer) const
    {
        if (options.stopReadingAfter <= 0 || readsAgain(options))
            return buffer;
        return size_t(qBound<qint64>(0, options.stopReadingAfter - taken, qint64(buffer)));
    }
    bool readsAgain(const Options &options) const
    {
        return options.readAgainAfterMs > 0 && stoppedAtMs >= 0 &&
               nowMs() >= stoppedAtMs + options.readAgainAfterMs;
    }
    void took(ssize_t n, const Options &options)
    {
        taken += n;
        if (options.stopReadingAfter > 0 && taken >= options.stopReadingAfter && stoppedAtMs < 0)
            stoppedAtMs = nowMs();
        std::lock_guard lock(mutex);
        received += n;
    }

    // The device's answer has gone to the client: the late bytes follow it.
    void answered(const Options &options)
    {
        if (!options.lateBytes.isEmpty() && lateDueMs < 0)
            lateDueMs = nowMs() + options.lateBytesMs;
    }
    void sendLateBytes(const Options &options)
    {
        if (lateDueMs < 0 || nowMs() < lateDueMs)
            return;
        lateDueMs = -1;
        toClient.append(TelnetCodec::encodeData(options.lateBytes));
    }

    // The codec has answered the option as the policy says; the client's offer of
    // COM-PORT-OPTION is agreed once what came before it has been carried out.
    void option(unsigned char verb, unsigned char opt, int delayMs)
    {
        if (opt != COM_PORT_OPTION)
            return;
        if (verb == WILL && !comPortAgreeing && !telnet.peerDoes(opt)) {
            comPortAgreeing = true;
            queue({}, delayMs);
        } else if (verb == WONT) {
            comPortAgreeing = false;
        }
    }

    // A COM-PORT-OPTION command of the client's, carried out in its turn.
    void comPortCommand(unsigned char code, const QByteArray &value, const Options &options)
    {
        if (!telnet.peerDoes(COM_PORT_OPTION))
            return fault(
                QStringLiteral("COM-PORT-OPTION sub-negotiation %1 before DO").arg(int(code)));
        int delayMs = options.answerDelayMs;
        if (code == SET_BAUDRATE && ++baudRates == options.lateBaudRate)
            delayMs = options.lateAnswerMs;
        queue(char(code) + value, delayMs);
    }

    // One thing at a time: each is carried out delayMs after it came, or after the one
    // before it was carried out when that is later. What came in one read came at one
    // moment, so a server that takes no time answers it in one send.
    std::int64_t readAtMs = 0;
    void queue(const QByteArray &command, int delayMs)
    {
        const std::int64_t after = pending.empty() ? lastDueMs : pending.back().dueMs;
        const std::int64_t due = qMax(readAtMs, after) + delayMs;
        pending.push_back({due, command});
        lastDueMs = due;
    }

    void carryOut(const QByteArray &command, const Options &options)
    {
        if (command.isEmpty()) {
            comPortAgreeing = false;
            const QByteArray agreed = telnet.agree(COM_PORT_OPTION);
            if (agreed.isEmpty())
                return; // withdrawn meanwhile
            toClient.append(agreed);
            // The modem lines: none of them up.
            sendSub(SERVER_OFFSET + NOTIFY_MODEMSTATE, QByteArray(1, '\0'));
            return;
        }
        const unsigned char code = static_cast<unsigned char>(command[0]);
        const QByteArray value = command.mid(1);
        QByteArray answer = value;
        switch (code) {
        case SET_BAUDRATE:
            if (value.size() != 4)
                return fault(QStringLiteral("SET-BAUDRATE of %1 bytes").arg(value.size()));
            [[fallthrough]];
        case SET_DATASIZE:
        case SET_PARITY:
        case SET_STOPSIZE:
            if (!carryOutSetting(*Rfc2217Setting::of(code), value, options, &answer))
                return; // left unanswered
            break;
        case PURGE_DATA:
            if (!value.startsWith(char(PURGE_RECEIVE)))
                toSerial.clear(); // what it held for the device goes too
            if (serial >= 0)
                tcflush(serial, value.startsWith('\x01')   ? TCIFLUSH
                                : value.startsWith('\x02') ? TCOFLUSH
                                                           : TCIOFLUSH);
            if (++purges == options.stalePurge)
                return answerStalePurge(answer, options);
            break;
        case SET_CONTROL:
        case SET_LINESTATE_MASK:
        case SET_MODEMSTATE_MASK:
            break;
        case FLOWCONTROL_SUSPEND:
        case FLOWCONTROL_RESUME:
            return; // no answer
        default:
            return fault(QStringLiteral("unknown COM-PORT-OPTION command %1").arg(int(code)));
        }
        // A notification may come at any time: here, in front of the answer (the
        // transmit registers empty).
        sendSub(SERVER_OFFSET + NOTIFY_LINESTATE, QByteArray(1, char(0x60)));
        sendSub(static_cast<unsigned char>(SERVER_OFFSET + code), answer);
        if (code == SET_BAUDRATE && options.baudRateAnsweredTwice)
            sendSub(static_cast<unsigned char>(SERVER_OFFSET + code), answer);
    }

    // A setting read from its value and set when the serial side can have it (a rate of
    // termios, no mark or space parity, no 1.5 stop bits); the answer is the value it then
    // has. False when the answer is to be left out.
    bool carryOutSetting(const Rfc2217Setting &row, const QByteArray &value, const Options &options,
                         QByteArray *answer)
    {
        line.rate = currentRate();
        LineSettings wanted = line;
        if (row.read(value, &wanted) &&
            (row.code != SET_BAUDRATE || termiosSpeedOf(wanted.rate) != B0) &&
            wanted.parity <= LineSettings::Parity::Even &&
            wanted.stopBits != LineSettings::StopBits::OneAndHalf) {
            setLine(wanted);
            if (row.code == SET_BAUDRATE) {
                std::lock_guard lock(mutex);
                rates.append(wanted.rate);
            }
        }
        *answer = row.valueOf(line);
        if (row.code != SET_BAUDRATE)
            return true;
        if (options.longBaudRateAnswer)
            answer->append(QByteArray(4, '\0'));
        return ++baudRatesDone != options.unansweredBaudRate;
    }

    // The answer to the connection's stalePurge-th PURGE-DATA, with the bytes the serial
    // side held from before (the purge came too late for them) and the device's bytes that
    // followed the purge.
    void answerStalePurge(const QByteArray &value, const Options &options)
    {
        const QByteArray notification =
            TelnetCodec::comPort(SERVER_OFFSET + NOTIFY_LINESTATE, QByteArray(1, char(0x60)));
        const QByteArray answer = TelnetCodec::comPort(SERVER_OFFSET + PURGE_DATA, value);
        const QByteArray after = TelnetCodec::encodeData(options.afterPurgeAnswer);
        if (options.staleBytes.isEmpty() || options.staleSend == StaleSend::WithPurgeAnswer) {
            toClient.append(notification + TelnetCodec::encodeData(options.staleBytes) + answer +
                            after);
            return;
        }
        // The stale bytes in a send of their own, and the answer a moment later.
        flushToClient();
        toClient.append(TelnetCodec::encodeData(options.staleBytes));
        flushToClient();
        pending.push_front({nowMs() + kStaleApartMs, notification + answer + after, true});
    }

    void fromClient(const QByteArray &bytes, const Options &options)
    {
        readAtMs = nowMs();
        using Kind = TelnetCodec::Event::Kind;
        for (const TelnetCodec::Event &e : telnet.decode(bytes)) {
            switch (e.kind) {
            case Kind::Data:
                toSerial.append(e.bytes);
                flood.saw(e.bytes);
                break;
            case Kind::Option:
                option(e.verb, e.option, options.answerDelayMs);
                break;
            case Kind::ComPort:
                if (e.code == PURGE_DATA) {
                    std::lock_guard lock(mutex);
                    purgesAsked.append(e.bytes.isEmpty() ? -1 : int(quint8(e.bytes[0])));
                }
                comPortCommand(e.code, e.bytes, options);
                break;
            case Kind::Subnegotiation:
                if (e.option == COM_PORT_OPTION)
                    fault(QStringLiteral("an empty COM-PORT-OPTION sub-negotiation"));
                break;
            case Kind::Overlong:
                fault(QStringLiteral("a sub-negotiation of option %1 longer than %2 bytes")
                          .arg(int(e.option))
                          .arg(TelnetCodec::kMaxSubnegotiation));
                break;
            case Kind::BadEnd:
                fault(QStringLiteral("sub-negotiation ended by %1, not SE").arg(int(e.verb)));
                break;
            case Kind::Command:
                break; // NOP, AYT and the like: nothing to do
            }
        }
        // The codec's answers to the client's options.
        toClient.append(telnet.takeOutput());
    }

    void run(const QString &device, Options options)
    {
        char buffer[4096];
        flood = Flood(options.floodAfter, options.floodBytes);
        for (;;) {
            readSerial(options);
            sendLateBytes(options);
            const std::int64_t now = nowMs();
            while (!pending.empty() && pending.front().dueMs <= now) {
                const Pending next = pending.front();
                pending.pop_front();
                if (next.verbatim)
                    toClient.append(next.command);
                else
                    carryOut(next.command, options);
            }
            if (options.behaviour == Behaviour::Flood && client >= 0)
                toClient = QByteArray(sizeof buffer, 'x');
            toClient.append(flood.next(toClient.size()));
            // Woken for the next command due, the first byte of a late connection and
            // the accept of a delayed one.
            std::int64_t wakeAt = pending.empty() ? -1 : pending.front().dueMs;
            const bool sendNow = now >= sendFromMs;
            if (client >= 0 && !toClient.isEmpty() && !sendNow)
                wakeAt = wakeAt < 0 ? sendFromMs : qMin(wakeAt, sendFromMs);
            const bool acceptNow = now >= acceptFromMs;
            if (!acceptNow)
                wakeAt = wakeAt < 0 ? acceptFromMs : qMin(wakeAt, acceptFromMs);
            if (lateDueMs >= 0)
                wakeAt = wakeAt < 0 ? lateDueMs : qMin(wakeAt, lateDueMs);
            if (client >= 0 && stoppedAtMs >= 0 && options.readAgainAfterMs > 0) {
                const std::int64_t again = stoppedAtMs + options.readAgainAfterMs;
                if (again > now)
                    wakeAt = wakeAt < 0 ? again : qMin(wakeAt, again);
            }
            const int timeout = wakeAt < 0 ? -1 : int(qMax<std::int64_t>(0, wakeAt - now));
            pollfd fds[4] = {{wake[0], POLLIN, 0},
                             {acceptNow ? listener : -1, POLLIN, 0},
                             {-1, 0, 0},
                             {-1, 0, 0}};
            if (client >= 0) {
                fds[2].fd = client;
                // The client's bytes wait in its socket while the serial side is behind.
                const bool reads = toSerial.size() < 4096 && readRoom(options, 1) > 0;
                fds[2].events = short((reads ? POLLIN : 0) |
                                      (toClient.isEmpty() || !sendNow ? 0 : POLLOUT));
            }
            if (serial >= 0) {
                fds[3].fd = serial;
                fds[3].events = short(POLLIN | (toSerial.isEmpty() ? 0 : POLLOUT));
            }
            if (::poll(fds, 4, timeout) < 0)
                continue;
            if (fds[0].revents)
                break;
            // A client that has gone is seen before the next one is taken, so that the
            // next waits while the session before it ends.
            if (client >= 0 && fds[2].fd == client) {
                if (fds[2].revents & POLLOUT)
                    flushToClient();
                if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n =
                        ::recv(client, buffer, readRoom(options, sizeof buffer), 0);
                    if (n <= 0) {
                        drainToSerial();
                        dropClient();
                        // The next connection waits while this session ends.
                        acceptFromMs = nowMs() + options.acceptDelayMs;
                        closeNewUntilMs = nowMs() + options.closeNewForMs;
                        continue;
                    }
                    took(n, options);
                    if (options.behaviour == Behaviour::Serve && !parting)
                        fromClient(QByteArray(buffer, qsizetype(n)), options);
                }
            }
            if ((fds[1].revents & POLLIN) && nowMs() >= acceptFromMs)
                accept(device, options);
            if (serial >= 0 && fds[3].fd == serial) {
                if ((fds[3].revents & POLLOUT) && !toSerial.isEmpty()) {
                    const ssize_t n =
                        ::write(serial, toSerial.constData(), size_t(toSerial.size()));
                    if (n > 0)
                        toSerial.remove(0, qsizetype(n));
                }
                if (fds[3].revents & POLLIN) {
                    const ssize_t n = ::read(serial, buffer, sizeof buffer);
                    if (n > 0) {
                        toClient.append(TelnetCodec::encodeData(QByteArray(buffer, qsizetype(n))));
                        answered(options);
                    }
                }
            }
            // What is ready to go to the client goes at once.
            flushToClient();
        }
        dropClient();
    }
};

Rfc2217Server::Rfc2217Server(QString serialDevice)
    : Rfc2217Server(std::move(serialDevice), Options{})
{
}

Rfc2217Server::Rfc2217Server(QString serialDevice, Options options)
    : m_device(std::move(serialDevice)), m_options(options), m_port(Loopback::freePort()),
      m_state(std::make_unique<State>())
{
}

Rfc2217Server::~Rfc2217Server()
{
    stop();
}

QString Rfc2217Server::address() const
{
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_port);
}

bool Rfc2217Server::start()
{
    stop();
    State &s = *m_state;
    // Each connection takes the small receive buffer and its window with it.
    s.listener =
        Loopback::listen(m_port, 4, m_options.stopReadingAfter > 0 ? kSmallReceiveBuffer : 0);
    if (s.listener < 0 || ::pipe2(s.wake, O_CLOEXEC) != 0) {
        s.error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(m_port);
        if (s.listener >= 0)
            ::close(s.listener);
        s.listener = -1;
        return false;
    }
    s.running = true;
    s.thread = std::thread([this] { m_state->run(m_device, m_options); });
    return true;
}

void Rfc2217Server::stop()
{
    State &s = *m_state;
    if (!s.running)
        return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(s.wake[1], &byte, 1);
    s.thread.join();
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    ::close(s.listener);
    s.listener = -1;
    s.running = false;
}

bool Rfc2217Server::running() const
{
    return m_state->running;
}

QString Rfc2217Server::error() const
{
    return m_state->error;
}

int Rfc2217Server::connections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

QList<int> Rfc2217Server::ratesSet() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->rates;
}

QStringList Rfc2217Server::clientFaults() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->faults;
}

qint64 Rfc2217Server::bytesReceived() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}

QList<int> Rfc2217Server::purgesAsked() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->purgesAsked;
}
