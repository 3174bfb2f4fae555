#include "platform/NetworkLine.h"

#include <QElapsedTimer>

#include <chrono>
#include <ctime>

namespace {

// How long a drain waits for the connection to take more of the output.
constexpr int kHandOverStallMs = 1000;
// How often a wait looks again at what the system still holds for the connection: it
// sends more as the server's window opens, which no event tells.
constexpr int kSystemLookMs = 5;
// How long the request to throw away what the server holds has to leave the machine
// before the connection is reset behind it.
constexpr int kPurgeLeavesMs = 200;
// What has come in is taken a slice at a time, each decoded before the next is read, for
// this long at most at one look at the line: a server that sends faster than the line
// decodes holds up a wait no longer than that.
constexpr qint64 kIntakeNs = 20 * 1000000;
// While the input queue is full, the connection is looked at once in this while, for a
// slice: what comes then is dropped, and meanwhile the system holds the server back.
constexpr qint64 kFullLookNs = 10 * 1000000;

constexpr auto steadyNs = &NetworkConnection::steadyNs;

} // namespace

NetworkLine::NetworkLine() = default;

NetworkLine::~NetworkLine()
{
    close();
}

void NetworkLine::close()
{
    // What came while the port was open is read before the connection ends, so that the
    // log holds it (a device's answer that came twice, or late); what a failed open read
    // goes to the log too.
    if (!m_opening && m_connection.up())
        service();
    m_input.clear();
    m_input.handOn(onRead, onNote);
    m_connection.close(true);
    m_roundTrip.ended();
    m_input.reset();
    m_tookSinceClear = false;
    m_fullLookNs = 0;
    m_output.clear();
    m_failure = ComError::None;
    m_closedByServer = false;
    m_client.reset();
    m_purgeSentNs = 0;
    m_purgeAnswerNs = 0;
    m_purgesInLine = false;
    m_opening = false;
}

void NetworkLine::noteDrop()
{
    if (!m_connection.exists() || m_failure != ComError::None || m_connection.up())
        return;
    // The server closed the connection, or it broke: a line that hangs up. What it said
    // last, as text, is kept for the operator.
    m_failure = ComError::ReadFailed;
    m_closedByServer = m_connection.closedByServer();
    m_partingText = m_input.lastText();
}

void NetworkLine::service()
{
    if (!m_connection.exists())
        return;
    // What has come in, then what is to go, once what came in has been taken (a write
    // that finds the connection closed drops the socket's input).
    takeIn();
    if (m_connection.socketHolds() > 0) {
        m_connection.flush();
        takeIn();
    }
    if (m_output.notLeft() > 0)
        m_output.socketHolds(m_connection.unsent(), steadyNs());
    noteDrop();
    handOn();
}

void NetworkLine::takeIn()
{
    const qint64 startNs = steadyNs();
    if (m_input.full()) {
        if (startNs - m_fullLookNs < kFullLookNs)
            return;
        m_fullLookNs = startNs;
    }
    // What the socket holds, then what the system has for it: taken again while a take
    // fills a slice (the system may hold more), until the queue is full or the look has
    // taken its time.
    for (;;) {
        QByteArray slice = m_connection.read();
        if (slice.isEmpty()) {
            if (!m_connection.takeMore())
                return;
            slice = m_connection.read();
            if (slice.size() < NetworkConnection::kSliceBytes)
                return received(slice);
        }
        received(slice);
        if (m_input.full() || steadyNs() - startNs >= kIntakeNs)
            return;
    }
}

void NetworkLine::handOn()
{
    if (!m_opening)
        m_input.handOn(onRead, onNote);
}

void NetworkLine::sleepOn(int ms)
{
    // The socket's wait for input also hands it what is to go, as the connection takes it.
    // While the input queue is full the connection is not looked at until its time.
    if (ms > 0 && m_connection.up()) {
        if (!m_input.full()) {
            m_connection.waitForInput(ms);
        } else {
            const qint64 untilNs = qMin(m_fullLookNs + kFullLookNs, steadyNs() + qint64(ms) * 1000000);
            const timespec at{time_t(untilNs / 1000000000), long(untilNs % 1000000000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        }
    }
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
        if (left <= 0 || !m_connection.exists() || m_failure != ComError::None)
            return false;
        sleepOn(left);
    }
    return true;
}

void NetworkLine::received(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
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
        else if (event.kind == Kind::Dropped)
            m_input.drop(event.bytes, event.text);
        else if (event.kind == Kind::Answer)
            answered(event.code);
        else
            m_input.note(event.text);
    }
    send(m_client.takeOutput(), 0);
}

void NetworkLine::deliver(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    m_roundTrip.deviceBytes(steadyNs(), m_output.lineFreeNs());
    m_input.add(data);
}

void NetworkLine::send(const QByteArray &bytes, qint64 device)
{
    if (!m_connection.exists() || bytes.isEmpty())
        return;
    m_output.given(bytes.size(), device);
    m_connection.write(bytes);
}

int NetworkLine::setSettings(const LineSettings &settings)
{
    if (!m_connection.exists())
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
        if (left <= 0 || !m_connection.exists())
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
    return int(qMin<qsizetype>(m_input.size(), 32767));
}

QByteArray NetworkLine::takeAll()
{
    service();
    QByteArray bytes = m_input.takeAll();
    if (!bytes.isEmpty())
        m_tookSinceClear = true;
    handOn();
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
    const bool cleanRead = m_input.isEmpty() && m_tookSinceClear;
    m_input.clear();
    m_tookSinceClear = false;
    handOn();
    if (!cleanRead && m_connection.exists() && m_rfc2217 && m_client.agreed() &&
        m_failure == ComError::None)
        sendPurge();
}

void NetworkLine::dropInput()
{
    service();
    m_input.clear();
    m_tookSinceClear = false;
    handOn();
}

qint64 NetworkLine::queued()
{
    service();
    return m_output.queued(steadyNs());
}

int NetworkLine::write(const QByteArray &bytes)
{
    if (!m_connection.exists())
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
    waitFor([&] { return m_input.size() > count; }, ms);
}

void NetworkLine::sleepUntil(qint64 deadlineNs)
{
    // On the connection in whole milliseconds, the last part of a millisecond asleep to
    // the moment; what comes in meanwhile is taken either way.
    while (m_connection.exists() && m_failure == ComError::None) {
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
    if (!m_connection.exists() || m_failure != ComError::None || ms <= 0)
        return;
    service();
    if (m_connection.socketHolds() > 0) {
        m_connection.waitForHandOver(ms);
        service();
        return;
    }
    if (m_connection.unsent() > 0) {
        sleepOn(qMin(ms, kSystemLookMs));
        return;
    }
    sleepUntil(qMin(m_output.lineFreeNs(), steadyNs() + qint64(ms) * 1000000));
}

void NetworkLine::drain()
{
    // First everything to the connection, as long as it keeps taking bytes...
    service();
    while (m_connection.exists() && m_failure == ComError::None && m_connection.socketHolds() > 0) {
        const qint64 before = m_connection.socketHolds();
        m_connection.waitForHandOver(kHandOverStallMs);
        service();
        if (m_connection.socketHolds() >= before)
            return;
    }
    // ...then out of the machine, as long as the server keeps taking them...
    QElapsedTimer still;
    still.start();
    for (qint64 held = m_connection.unsent(); held > 0;) {
        if (!m_connection.exists() || m_failure != ComError::None ||
            still.elapsed() >= kHandOverStallMs)
            return;
        sleepOn(kSystemLookMs);
        const qint64 now = m_connection.unsent();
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
    m_connection.reset();
    m_output.clear();
}

void NetworkLine::purgeServerOutput()
{
    // The request goes behind what the system has already taken, which the server reads
    // first: it is sent once the socket holds nothing more of the device's (what it
    // holds is thrown away, never sent). The server is not waited for: it reads what
    // came before a reset.
    if (!m_connection.exists() || !m_rfc2217 || m_failure != ComError::None || !m_client.agreed() ||
        m_connection.socketHolds() > 0)
        return;
    send(m_client.purgeTransmit(), 0);
    m_connection.flush();
    QElapsedTimer timer;
    timer.start();
    while (m_connection.exists() && m_failure == ComError::None && m_connection.unsent() > 0 &&
           timer.elapsed() < kPurgeLeavesMs)
        sleepOn(kSystemLookMs);
}
