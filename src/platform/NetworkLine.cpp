#include "platform/NetworkLine.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <chrono>
#include <ctime>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// How long a drain waits for the connection to take more of the output.
constexpr int kHandOverStallMs = 1000;
// How long an orderly close waits for the connection to close.
constexpr int kCloseMs = 500;
// The most apart the answers to the open's purge and settings come from a server in line
// with the device's bytes, which answers each command as it reads it; one that takes its
// time over each (40 ms or more) lets replies overtake them. Their spacing is judged, not
// their delay, which the round trip and a busy machine add to.
constexpr qint64 kInLineNs = 20 * 1000000;
// How often a wait looks again at what the system still holds for the connection: it
// sends more as the server's window opens, which no event tells.
constexpr int kSystemLookMs = 5;
// How long the request to throw away what the server holds has to leave the machine
// before the connection is reset behind it.
constexpr int kPurgeLeavesMs = 200;

qint64 steadyNs()
{
    return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
}

int s_lastOpenBoundMs = 0;

} // namespace

NetworkLine::NetworkLine() = default;

NetworkLine::~NetworkLine()
{
    close();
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

int NetworkLine::open(const NetworkAddress &address, const LineSettings &settings,
                      std::optional<OpenUnreachable::Why> *why)
{
    close();
    m_openStartNs = steadyNs();
    m_opening = true;
    s_lastOpenBoundMs = 0;
    const auto fail = [this](int error) {
        dropConnection(false);
        close();
        return error;
    };

    allow(kConnectMs);
    const HostLookup::Result hosts = HostLookup::addressesOf(address.host, kConnectMs);
    if (hosts.outcome != HostLookup::Outcome::Found) {
        *why = hosts.outcome == HostLookup::Outcome::NoThread ? OpenUnreachable::Why::NoThread
                                                              : OpenUnreachable::Why::NameNotFound;
        return fail(ComError::NoSuchPort);
    }
    m_rfc2217 = address.rfc2217;
    for (;;) {
        const int error = connectAndSet(hosts.addresses, address.port, settings, why);
        if (error == ComError::None) {
            m_opening = false;
            return ComError::None;
        }
        if (!tryAgainAfter())
            return fail(error);
    }
}

int NetworkLine::connectAndSet(const QStringList &addresses, int port, const LineSettings &settings,
                               std::optional<OpenUnreachable::Why> *why)
{
    // Each address of the name in turn, each with its share of the time that is left,
    // until one takes the connection: a dead first address leaves time for the next.
    *why = OpenUnreachable::Why::NoAnswer;
    for (qsizetype i = 0; i < addresses.size() && !m_socket; ++i) {
        const int left = kConnectMs - int((steadyNs() - m_openStartNs) / 1000000);
        const int share = left / int(addresses.size() - i);
        if (share <= 0)
            break;
        connectTo(addresses[i], port, share, why);
    }
    if (!m_socket)
        return ComError::NoSuchPort;
    m_output.setNsPerChar(settings.nsPerChar());
    if (!m_rfc2217) {
        // Raw TCP: the server keeps its own settings, and every byte is the device's.
        // A server that closed the connection at once shows here when it already has.
        service();
        if (m_failure != ComError::None) {
            *why = OpenUnreachable::Why::Closed;
            return ComError::NoSuchPort;
        }
        return ComError::None;
    }
    return openRfc2217(settings, why);
}

bool NetworkLine::tryAgainAfter()
{
    // A server that closes a new connection before its first byte is still ending its
    // last session (one that runs an instance per connection lets go of the device): it
    // is tried again a moment later, within the time the open has to reach a server.
    // Any other failure, or a server that closes every connection, ends the open.
    const bool closedAtOnce = m_failure != ComError::None && m_closedByServer && m_received == 0;
    dropConnection(false);
    close();
    m_opening = true; // the close ends an open: this one goes on
    const int sinceOpen = int((steadyNs() - m_openStartNs) / 1000000);
    if (!closedAtOnce || sinceOpen + kRetryMs >= kConnectMs)
        return false;
    allow(kRetryMs);
    QThread::msleep(kRetryMs);
    return true;
}

bool NetworkLine::connectTo(const QString &host, int port, int ms,
                            std::optional<OpenUnreachable::Why> *why)
{
    auto socket = std::make_unique<QTcpSocket>();
    const qint64 began = steadyNs();
    socket->connectToHost(QHostAddress(host), quint16(port));
    allow(ms);
    if (socket->waitForConnected(ms)) {
        m_roundTrip.connected(host + QLatin1Char(':') + QString::number(port), steadyNs() - began);
        // Each request goes out as it is written, not held back to fill a packet.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket = std::move(socket);
        return true;
    }
    if (socket->error() == QAbstractSocket::ConnectionRefusedError)
        *why = OpenUnreachable::Why::Refused;
    socket->abort();
    return false;
}

int NetworkLine::openRfc2217(const LineSettings &settings, std::optional<OpenUnreachable::Why> *why)
{
    // A connection that drops during the open is a server that closed it.
    const auto closed = [&] {
        if (m_failure != ComError::None)
            *why = OpenUnreachable::Why::Closed;
        return m_failure != ComError::None;
    };
    // Bytes from before the open are dropped until the server has answered a command.
    // The client offers the option; its sub-negotiations wait for the server's DO.
    send(m_client.offer(), 0);
    // A server still ending its last session may take its time over its first byte.
    const int sinceOpen = int((steadyNs() - m_openStartNs) / 1000000);
    const bool spoke =
        waitFor([this] { return m_received > 0; }, kConnectMs + kFirstByteMs - sinceOpen);
    if (closed())
        return ComError::NoSuchPort;
    if (!spoke) {
        *why = OpenUnreachable::Why::NoAnswer;
        return ComError::NoSuchPort;
    }
    waitFor([this] { return m_client.agreed() || m_client.refused() || m_client.flooded(); },
            kAnswerMs);
    if (closed())
        return ComError::NoSuchPort;
    // A server without the option (or one that never says) sets no rate.
    if (!m_client.agreed())
        return ComError::BadRate;
    // A port starts empty: what the server's serial side still holds from an earlier
    // connection (a reply that came after it ended) may not pass for a reply. The purge
    // goes before the settings, and the server carries out its commands in order: what
    // comes once it has answered one of them is the device's and stays.
    sendPurge();
    const int error = setSettings(settings);
    // A server that answered the purge and the settings together keeps its answers in
    // line with the device's bytes: what comes before a later purge's answer came before
    // the purge.
    m_purgesInLine = error == ComError::None && m_purgeAnswerNs != 0 &&
                     m_lastAnswerNs - m_purgeAnswerNs <= kInLineNs;
    return closed() ? ComError::NoSuchPort : error;
}

void NetworkLine::dropConnection(bool orderly)
{
    if (!m_socket)
        return;
    // A working connection is closed in order, what is still to go sent first; one that
    // failed, or an open that failed, is dropped at once.
    if (orderly && m_failure == ComError::None &&
        m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(kCloseMs);
    }
    m_socket->abort();
    m_socket.reset();
}

void NetworkLine::resetConnection()
{
    if (!m_socket)
        return;
    // With a linger of no time the close resets the connection, and the system throws
    // away what it still holds for it.
    const qintptr fd = m_socket->socketDescriptor();
    const linger atOnce{1, 0};
    if (fd >= 0)
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
    m_socket->abort();
    m_socket.reset();
}

qint64 NetworkLine::unsent() const
{
    if (!m_socket)
        return 0;
    // The system's part: what it has not sent yet (not what it has sent and has yet to
    // see acknowledged, which a server acknowledges with its answer).
    int system = 0;
    const qintptr fd = m_socket->socketDescriptor();
    if (fd < 0 || ::ioctl(int(fd), SIOCOUTQNSD, &system) != 0)
        system = 0;
    return m_socket->bytesToWrite() + system;
}

void NetworkLine::close()
{
    if (!m_opening)
        m_arrivals.handOn(onRead, onNote);
    dropConnection(true);
    m_roundTrip.ended();
    m_in.clear();
    m_arrivals.clear();
    m_tookSinceClear = false;
    m_output.clear();
    m_failure = ComError::None;
    m_closedByServer = false;
    m_received = 0;
    m_client.reset();
    m_purgeSentNs = 0;
    m_purgeAnswerNs = 0;
    m_purgesInLine = false;
    m_opening = false;
}

void NetworkLine::noteDrop()
{
    if (!m_socket || m_failure != ComError::None ||
        m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    // The server closed the connection, or it broke: a line that hangs up.
    m_failure = ComError::ReadFailed;
    m_closedByServer = m_socket->error() == QAbstractSocket::RemoteHostClosedError;
}

void NetworkLine::service()
{
    if (!m_socket)
        return;
    // What the socket has read, then what the system holds for it; what is to go goes
    // once what came in has been taken (a write that finds the connection closed drops
    // the socket's input).
    const auto take = [this] {
        if (m_socket->bytesAvailable() > 0)
            received(m_socket->readAll());
        if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->waitForReadyRead(0))
            received(m_socket->readAll());
    };
    take();
    if (m_socket->bytesToWrite() > 0 && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->flush();
        take();
    }
    m_output.socketHolds(unsent(), steadyNs());
    noteDrop();
    if (!m_opening)
        m_arrivals.handOn(onRead, onNote);
}

void NetworkLine::sleepOn(int ms)
{
    // The socket's wait for input also hands it what is to go, as the connection takes it.
    if (m_socket && ms > 0 && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(ms);
    service();
}

bool NetworkLine::waitFor(const std::function<bool()> &done, int ms)
{
    allow(ms);
    QElapsedTimer timer;
    timer.start();
    service();
    // A connection that drops meanwhile ends the wait: nothing more will come.
    while (!done()) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0 || !m_socket || m_failure != ComError::None)
            return false;
        sleepOn(left);
    }
    return true;
}

void NetworkLine::received(const QByteArray &bytes)
{
    m_received += bytes.size();
    if (!m_rfc2217)
        return deliver(bytes);
    // A purge whose answer has not come within kAnswerMs holds up the device's bytes no
    // longer: the server has left it out (an answer is waited for that long everywhere).
    if (m_client.dropping() && m_purgeSentNs != 0 &&
        steadyNs() - m_purgeSentNs >= qint64(kAnswerMs) * 1000000)
        m_client.stopDropping();
    // The device's bytes go to the input queue in the order they came among the Telnet
    // commands, those the client keeps; the options are the codec's to answer.
    using Kind = Rfc2217Client::Event::Kind;
    for (const Rfc2217Client::Event &event : m_client.decode(bytes)) {
        if (event.kind == Kind::Data)
            deliver(event.bytes);
        else if (event.kind == Kind::Answer)
            answered(event.code);
        else
            m_arrivals.note(event.text);
    }
    send(m_client.takeOutput(), 0);
}

void NetworkLine::deliver(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    m_roundTrip.deviceBytes(steadyNs(), m_output.lineFreeNs());
    m_in.append(data);
    m_arrivals.read(data);
}

void NetworkLine::send(const QByteArray &bytes, qint64 device)
{
    if (!m_socket || bytes.isEmpty())
        return;
    m_output.given(bytes.size(), device);
    m_socket->write(bytes);
}

int NetworkLine::setSettings(const LineSettings &settings)
{
    if (!m_socket)
        return ComError::NotOpen;
    // The server's serial side sends at the port's settings from now on (over tcp the
    // user has set the server to them).
    m_output.setNsPerChar(settings.nsPerChar());
    if (!m_rfc2217)
        return ComError::None;
    if (m_failure != ComError::None)
        return m_failure;
    if (!m_client.agreed())
        return ComError::BadRate;
    const QByteArray commands = m_client.setSettings(settings);
    if (!commands.isEmpty())
        m_roundTrip.asked(steadyNs());
    send(commands, 0);
    // Each answer has kAnswerMs after the one before; a connection that drops meanwhile
    // ends the wait, as its answers will not come.
    m_lastAnswerNs = steadyNs();
    while (!m_client.settingsAnswered() && m_failure == ComError::None && !m_client.flooded()) {
        const int left = kAnswerMs - int((steadyNs() - m_lastAnswerNs) / 1000000);
        if (left <= 0 || !m_socket)
            break;
        allow(left);
        sleepOn(left);
    }
    const int error = m_client.settingsOutcome();
    if (m_failure != ComError::None)
        return m_failure;
    return error;
}

void NetworkLine::sendPurge()
{
    m_roundTrip.asked(steadyNs());
    send(m_client.purge(m_purgesInLine), 0);
    m_purgeSentNs = steadyNs();
}

void NetworkLine::answered(unsigned char code)
{
    m_lastAnswerNs = steadyNs();
    m_roundTrip.answered(m_lastAnswerNs);
    // The answer to the open's purge (the first), against which the open judges whether
    // the server answers in line with the device's bytes.
    if (code == ComPort::PURGE_DATA && m_purgeAnswerNs == 0)
        m_purgeAnswerNs = m_lastAnswerNs;
}

int NetworkLine::available()
{
    service();
    return int(qMin<qsizetype>(m_in.size(), 32767));
}

QByteArray NetworkLine::takeAll()
{
    service();
    QByteArray bytes;
    bytes.swap(m_in);
    if (!bytes.isEmpty())
        m_tookSinceClear = true;
    return bytes;
}

void NetworkLine::purgeInput()
{
    service();
    // After a reply taken whole, with nothing behind it, the server holds nothing to
    // purge: the request is left out, as it costs the next request a round trip on a
    // server that delays its small packets. After anything else (no reply, a short or
    // long one, bytes nobody took) the server's receive buffer is purged too; nothing
    // waits for its answer.
    const bool cleanRead = m_in.isEmpty() && m_tookSinceClear;
    m_in.clear();
    m_tookSinceClear = false;
    if (!cleanRead && m_socket && m_rfc2217 && m_client.agreed() && m_failure == ComError::None)
        sendPurge();
}

void NetworkLine::dropInput()
{
    service();
    m_in.clear();
    m_tookSinceClear = false;
}

qint64 NetworkLine::queued()
{
    service();
    return m_output.queued(steadyNs());
}

int NetworkLine::write(const QByteArray &bytes)
{
    if (!m_socket)
        return ComError::NotOpen;
    if (m_failure != ComError::None)
        return m_failure;
    m_roundTrip.wrote();
    if (!m_rfc2217) {
        send(bytes, bytes.size());
    } else {
        // Data goes escaped: each 0xFF doubled, the two bytes on the connection one of
        // the device's.
        qsizetype from = 0;
        for (qsizetype i = 0; i <= bytes.size(); ++i) {
            if (i < bytes.size() && static_cast<unsigned char>(bytes[i]) != Telnet::IAC)
                continue;
            if (i > from)
                send(bytes.mid(from, i - from), i - from);
            if (i < bytes.size())
                send(Rfc2217Client::encodeData(bytes.mid(i, 1)), 1);
            from = i + 1;
        }
    }
    service();
    return m_failure;
}

void NetworkLine::waitForInput(int count, int ms)
{
    waitFor([&] { return m_in.size() > count; }, ms);
}

void NetworkLine::sleepUntil(qint64 deadlineNs)
{
    // On the connection in whole milliseconds, the last part of a millisecond asleep to
    // the moment; what comes in meanwhile is taken either way.
    while (m_socket && m_failure == ComError::None) {
        const qint64 left = deadlineNs - steadyNs();
        if (left <= 0)
            break;
        if (left >= 1000000) {
            sleepOn(int(left / 1000000));
            continue;
        }
        const timespec at{time_t(deadlineNs / 1000000000), long(deadlineNs % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        service();
    }
}

void NetworkLine::waitForOutput(int ms)
{
    if (!m_socket || m_failure != ComError::None || ms <= 0)
        return;
    service();
    if (m_socket->bytesToWrite() > 0) {
        m_socket->waitForBytesWritten(ms);
        service();
        return;
    }
    if (unsent() > 0) {
        sleepOn(qMin(ms, kSystemLookMs));
        return;
    }
    sleepUntil(qMin(m_output.lineFreeNs(), steadyNs() + qint64(ms) * 1000000));
}

void NetworkLine::drain()
{
    // First everything to the connection, as long as it keeps taking bytes...
    service();
    while (m_socket && m_failure == ComError::None && m_socket->bytesToWrite() > 0) {
        const qint64 before = m_socket->bytesToWrite();
        m_socket->waitForBytesWritten(kHandOverStallMs);
        service();
        if (m_socket && m_socket->bytesToWrite() >= before)
            return;
    }
    // ...then out of the machine, as long as the server keeps taking them...
    QElapsedTimer still;
    still.start();
    for (qint64 held = unsent(); held > 0;) {
        if (!m_socket || m_failure != ComError::None || still.elapsed() >= kHandOverStallMs)
            return;
        sleepOn(kSystemLookMs);
        const qint64 now = unsent();
        if (now < held)
            still.restart();
        held = now;
    }
    // ...then the time the server's serial side takes to send it.
    sleepUntil(m_output.lineFreeNs());
}

void NetworkLine::clearOutput()
{
    service();
    purgeServerOutput();
    resetConnection();
    m_output.clear();
}

void NetworkLine::purgeServerOutput()
{
    // The request goes behind what the system has already taken, which the server reads
    // first: it is sent once the socket holds nothing more of the device's (what it
    // holds is thrown away, never sent). The server is not waited for: it reads what
    // came before a reset.
    if (!m_socket || !m_rfc2217 || m_failure != ComError::None ||
        !m_client.agreed() || m_socket->bytesToWrite() > 0)
        return;
    send(m_client.purgeTransmit(), 0);
    m_socket->flush();
    QElapsedTimer timer;
    timer.start();
    while (m_socket && m_failure == ComError::None && unsent() > 0 &&
           timer.elapsed() < kPurgeLeavesMs)
        sleepOn(kSystemLookMs);
}
