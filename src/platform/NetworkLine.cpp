#include "platform/NetworkLine.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// The client's options, a row an option (RFC 855): it takes binary transmission and the
// suppressed go-ahead both ways; it offers COM-PORT-OPTION itself and refuses the server's
// own offer of it; everything else, ECHO above all (which would send the program's own
// bytes back as the device's), it refuses both ways.
const QList<TelnetCodec::OptionRule> kClientOptions = {
    {Telnet::TRANSMIT_BINARY, true, true},
    {Telnet::SUPPRESS_GO_AHEAD, true, true},
    {Telnet::COM_PORT_OPTION, false, true},
};

// A server that has sent this much before answering anything is not a server that
// follows RFC 2217 (it floods the connection): the open ends at once.
constexpr qint64 kMostBeforeAnswer = 65536;

// How long a drain waits for the connection to take more of the output.
constexpr int kHandOverStallMs = 1000;
// How long an orderly close waits for the connection to close.
constexpr int kCloseMs = 500;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int s_lastOpenBoundMs = 0;

// The settings as RFC 2217 sends them: SET-BAUDRATE (four bytes, high first),
// SET-DATASIZE, SET-PARITY, SET-STOPSIZE, each with the error number of its refusal.
struct SettingRow
{
    unsigned char code;
    int refused;
};
constexpr std::array<SettingRow, 4> kSettingRows{{
    {ComPort::SET_BAUDRATE, ComError::BadRate},
    {ComPort::SET_DATASIZE, ComError::BadByteSize},
    {ComPort::SET_PARITY, ComError::SetStateFailed},
    {ComPort::SET_STOPSIZE, ComError::SetStateFailed},
}};

std::array<QByteArray, 4> wireValues(const LineSettings &settings)
{
    QByteArray rate(4, '\0');
    for (int b = 0; b < 4; ++b)
        rate[b] = char((quint32(settings.rate) >> (24 - 8 * b)) & 0xff);
    // RFC 2217's values: parity NONE 1, ODD 2, EVEN 3, MARK 4, SPACE 5; stop bits 1 one,
    // 2 two, 3 one and a half.
    const int parity = 1 + int(settings.parity);
    const int stop = settings.stopBits == LineSettings::StopBits::One   ? 1
                     : settings.stopBits == LineSettings::StopBits::Two ? 2
                                                                        : 3;
    return {rate, QByteArray(1, char(settings.dataBits)), QByteArray(1, char(parity)),
            QByteArray(1, char(stop))};
}

} // namespace

NetworkLine::NetworkLine() : m_codec(kClientOptions) {}

NetworkLine::~NetworkLine()
{
    close();
}

void NetworkLine::setLookUp(LookUp lookUp)
{
    HostLookup::setLookUp(std::move(lookUp));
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
    const auto left = [this] {
        return kConnectMs - int((steadyNs() - m_openStartNs) / 1000000);
    };
    const auto fail = [this](int error) {
        dropConnection(false);
        close();
        m_opening = false;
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
    // Each address of the name in turn, each with its share of the time that is left,
    // until one takes the connection: a dead first address leaves time for the next.
    *why = OpenUnreachable::Why::NoAnswer;
    for (qsizetype i = 0; i < hosts.addresses.size() && !m_socket; ++i) {
        const int share = left() / int(hosts.addresses.size() - i);
        if (share <= 0)
            break;
        connectTo(hosts.addresses[i], address.port, share, why);
    }
    if (!m_socket)
        return fail(ComError::NoSuchPort);
    m_output.setNsPerChar(settings.nsPerChar());
    if (!m_rfc2217) {
        // Raw TCP: the server keeps its own settings, and every byte is the device's.
        // A server that closed the connection at once shows here when it already has.
        m_keepInput = true;
        service();
        if (m_failure != ComError::None) {
            *why = OpenUnreachable::Why::Closed;
            return fail(ComError::NoSuchPort);
        }
        m_opening = false;
        return ComError::None;
    }
    if (const int error = openRfc2217(settings, why); error != ComError::None)
        return fail(error);
    m_opening = false;
    return ComError::None;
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

int NetworkLine::openRfc2217(const LineSettings &settings,
                             std::optional<OpenUnreachable::Why> *why)
{
    // Bytes from before the open are dropped until the server has answered a command.
    m_keepInput = false;
    m_droppedBeforeAnswer = 0;
    // The client offers the option; its sub-negotiations wait for the server's DO.
    send(m_codec.request(Telnet::WILL, Telnet::COM_PORT_OPTION), 0);
    // A server still ending its last session may take its time over its first byte.
    const int sinceOpen = int((steadyNs() - m_openStartNs) / 1000000);
    const bool spoke =
        waitFor([this] { return m_received > 0; }, kConnectMs + kFirstByteMs - sinceOpen);
    if (m_failure != ComError::None) {
        *why = OpenUnreachable::Why::Closed;
        return ComError::NoSuchPort;
    }
    if (!spoke) {
        *why = OpenUnreachable::Why::NoAnswer;
        return ComError::NoSuchPort;
    }
    waitFor(
        [this] {
            return m_codec.weDo(Telnet::COM_PORT_OPTION) ||
                   m_codec.refused(Telnet::COM_PORT_OPTION) ||
                   m_droppedBeforeAnswer > kMostBeforeAnswer;
        },
        kAnswerMs);
    if (m_failure != ComError::None) {
        *why = OpenUnreachable::Why::Closed;
        return ComError::NoSuchPort;
    }
    // A server without the option (or one that never says) sets no rate.
    if (!m_codec.weDo(Telnet::COM_PORT_OPTION))
        return ComError::BadRate;
    // A port starts empty: what the server's serial side still holds from an earlier
    // connection (a reply that came after it ended) may not pass for a reply. The purge
    // goes before the settings, and the server carries out its commands in order: what
    // comes once it has answered one of them is the device's and stays.
    sendComPort(ComPort::PURGE_DATA, QByteArray(1, char(ComPort::PURGE_RECEIVE)));
    const int error = applySettings(settings);
    if (m_failure != ComError::None) {
        *why = OpenUnreachable::Why::Closed;
        return ComError::NoSuchPort;
    }
    return error;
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

void NetworkLine::close()
{
    if (!m_opening)
        logArrivals();
    dropConnection(true);
    m_roundTrip.ended();
    m_in.clear();
    m_unlogged.clear();
    m_tookSinceClear = false;
    m_output.clear();
    m_failure = ComError::None;
    m_closedByServer = false;
    m_keepInput = true;
    m_received = 0;
    m_codec.reset();
    for (Commands &commands : m_commands)
        commands = Commands();
    for (QByteArray &held : m_held)
        held.clear();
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
    m_output.socketHolds(m_socket->bytesToWrite(), steadyNs());
    noteDrop();
    if (!m_opening)
        logArrivals();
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
    if (!m_rfc2217) {
        deliver(bytes);
        return;
    }
    // The device's bytes go to the input queue in the order they came among the Telnet
    // commands: those before the server's first answer are dropped, those after it kept,
    // however the reads split them. The options are the codec's to answer.
    for (const TelnetCodec::Event &event : m_codec.decode(bytes)) {
        switch (event.kind) {
        case TelnetCodec::Event::Kind::Data:
            deliver(event.bytes);
            break;
        case TelnetCodec::Event::Kind::ComPort:
        case TelnetCodec::Event::Kind::Overlong:
            // An answer too long to keep still answers its command (with a value that is
            // not the one asked for).
            if (event.option == Telnet::COM_PORT_OPTION)
                receivedComPort(event.code, event.bytes);
            break;
        default:
            break; // another option's sub-negotiation, a two-byte command: nothing to do
        }
    }
    send(m_codec.takeOutput(), 0);
}

void NetworkLine::deliver(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (!m_keepInput) {
        m_droppedBeforeAnswer += data.size();
        return;
    }
    m_roundTrip.deviceBytes(steadyNs(), m_output.lineFreeNs());
    m_in.append(data);
    if (onRead)
        m_unlogged.append(data);
}

void NetworkLine::logArrivals()
{
    if (m_unlogged.isEmpty())
        return;
    const QByteArray bytes = std::exchange(m_unlogged, QByteArray());
    if (onRead)
        onRead(bytes);
}

void NetworkLine::receivedComPort(unsigned char code, const QByteArray &value)
{
    if (code < ComPort::SERVER_OFFSET || code > ComPort::SERVER_OFFSET + ComPort::PURGE_DATA)
        return; // a command of the server's own, which a client does not carry out
    // Notifications come at any time; they answer nothing.
    if (ComPort::isNotification(code))
        return;
    const unsigned command = code - ComPort::SERVER_OFFSET;
    // The server answers the commands of a code in the order they were sent: this is
    // the answer to the next of them not yet answered, also when its wait has ended.
    Commands &commands = m_commands[command];
    m_roundTrip.answered(steadyNs());
    const int ticket = commands.answered++;
    if (commands.awaited.contains(ticket))
        commands.answers.insert(ticket, value);
    m_lastAnswerNs = steadyNs();
    // The server has carried out a command sent after the open's purge.
    m_keepInput = true;
}

void NetworkLine::send(const QByteArray &bytes, qint64 device)
{
    if (!m_socket || bytes.isEmpty())
        return;
    m_output.given(bytes.size(), device);
    m_socket->write(bytes);
}

int NetworkLine::sendComPort(unsigned char code, const QByteArray &value)
{
    send(TelnetCodec::comPort(code, value), 0);
    m_roundTrip.asked(steadyNs());
    return m_commands[code].sent++;
}

int NetworkLine::setSettings(const LineSettings &settings)
{
    if (!m_socket)
        return ComError::NotOpen;
    return applySettings(settings);
}

int NetworkLine::applySettings(const LineSettings &settings)
{
    // The server's serial side sends at the port's settings from now on (over tcp the
    // user has set the server to them).
    m_output.setNsPerChar(settings.nsPerChar());
    if (!m_rfc2217)
        return ComError::None;
    if (m_failure != ComError::None)
        return m_failure;
    if (!m_codec.weDo(Telnet::COM_PORT_OPTION))
        return ComError::BadRate;
    const std::array<QByteArray, 4> wanted = wireValues(settings);
    // All the changed settings go out at once; the answers come back in one round trip
    // from a server that answers at once, and one after the other from one that takes
    // its time over each.
    std::array<int, 4> tickets{-1, -1, -1, -1};
    for (size_t i = 0; i < kSettingRows.size(); ++i) {
        if (m_held[i] == wanted[i])
            continue;
        Commands &commands = m_commands[kSettingRows[i].code];
        tickets[i] = commands.sent;
        commands.awaited.append(tickets[i]);
        sendComPort(kSettingRows[i].code, wanted[i]);
    }
    const auto answered = [&](size_t i) {
        return tickets[i] < 0 || m_commands[kSettingRows[i].code].answered > tickets[i];
    };
    // Each answer has kAnswerMs after the one before; a connection that drops meanwhile
    // ends the wait, as its answers will not come.
    m_lastAnswerNs = steadyNs();
    for (;;) {
        bool done = true;
        for (size_t i = 0; i < kSettingRows.size(); ++i)
            done = done && answered(i);
        if (done || m_failure != ComError::None || m_droppedBeforeAnswer > kMostBeforeAnswer)
            break;
        const int left = kAnswerMs - int((steadyNs() - m_lastAnswerNs) / 1000000);
        if (left <= 0 || !m_socket)
            break;
        allow(left);
        sleepOn(left);
    }
    int error = ComError::None;
    for (size_t i = 0; i < kSettingRows.size(); ++i) {
        if (tickets[i] < 0)
            continue;
        Commands &commands = m_commands[kSettingRows[i].code];
        const std::optional<QByteArray> answer =
            commands.answers.contains(tickets[i])
                ? std::optional<QByteArray>(commands.answers.take(tickets[i]))
                : std::nullopt;
        commands.awaited.removeOne(tickets[i]);
        // A server that keeps another value than the one asked for has refused it.
        if (answer == wanted[i]) {
            m_held[i] = wanted[i];
        } else {
            m_held[i].clear();
            if (error == ComError::None)
                error = kSettingRows[i].refused;
        }
    }
    if (m_failure != ComError::None)
        return m_failure;
    return error;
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
    if (!cleanRead && m_socket && m_rfc2217 && m_codec.weDo(Telnet::COM_PORT_OPTION) &&
        m_failure == ComError::None)
        sendComPort(ComPort::PURGE_DATA, QByteArray(1, char(ComPort::PURGE_RECEIVE)));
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
                send(TelnetCodec::encodeData(bytes.mid(i, 1)), 1);
            from = i + 1;
        }
    }
    service();
    return m_failure;
}

void NetworkLine::waitForInput(int count, int ms)
{
    QElapsedTimer timer;
    timer.start();
    service();
    while (m_socket && m_failure == ComError::None && m_in.size() <= count) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0)
            break;
        sleepOn(left);
    }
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
    // ...then the time the server's serial side takes to send it.
    sleepUntil(m_output.lineFreeNs());
}
