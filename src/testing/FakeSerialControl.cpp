/*
 * Simulates a serial port in virtual time for tests. Writes are recorded, and their replies are
 * kept as pending arrivals sorted by time; each read or wait first moves the arrivals that are due
 * into the input buffer. When paced, each byte holds the line for charNs(): m_queued counts the
 * bytes not yet gone, and m_lineNs marks how far the line has carried them. carry() runs before
 * anything that changes the rate, pacing, stall limit or queue, so that time already passed is
 * settled under the old state. Replies are timed from when a write's last byte leaves, and closing
 * or clearing output discards replies to writes not yet sent whole.
 */
#include "testing/FakeSerialControl.h"

#include <algorithm>

int FakeSerialControl::setCommPort(int port)
{
    if (m_open)
        return ComError::PortOpened;
    // A port with no entry maps to 0, so only ports given an error through failCommPort fail here.
    if (const int error = m_portErrors.value(port, 0))
        return error;
    m_commPort = port;
    return ComError::None;
}

int FakeSerialControl::setSettings(const QString &settings)
{
    if (rateOfSettings(settings) == 0)
        return ComError::BadRate;
    carry(); // what has gone so far went at the old rate
    m_settings = settings;
    // The new settings are already stored when this refusal is returned, and no "settings" step is
    // recorded for them.
    if (m_open && m_openSettingsError != 0)
        return m_openSettingsError;
    steps.append({m_clock.now(), QStringLiteral("settings ") + settings});
    return ComError::None;
}

void FakeSerialControl::setPaced(bool paced)
{
    carry();
    m_paced = paced;
}

void FakeSerialControl::stallOutputAfter(qint64 bytes)
{
    carry();
    m_carryLeft = bytes;
}

qint64 FakeSerialControl::charNs() const
{
    // Ten bits per byte: at 9600 a byte takes 10,000,000,000 / 9600 = 1,041,666 ns, and qMax keeps
    // a rate of 0 from dividing by zero.
    return 10'000'000'000LL / qMax(rateOfSettings(m_settings), 1);
}

void FakeSerialControl::carry()
{
    const qint64 nowNs = qint64(m_clock.now()) * 1'000'000;
    if (m_paced && m_queued > 0 && m_carryLeft != 0) {
        // Only whole bytes leave, and m_lineNs moves by exactly their time, so a partly carried
        // byte keeps its elapsed fraction for the next call.
        qint64 gone = qMin((nowNs - m_lineNs) / charNs(), m_queued);
        if (m_carryLeft > 0)
            gone = qMin(gone, m_carryLeft);
        m_queued -= gone;
        if (m_carryLeft > 0)
            m_carryLeft -= gone;
        m_lineNs += gone * charNs();
    }
    // An idle or held line starts the next byte when it is free to.
    if (!m_paced || m_queued == 0 || m_carryLeft == 0)
        m_lineNs = nowNs;
}

int FakeSerialControl::setPortOpen(bool open)
{
    if (open == m_open)
        return open ? ComError::AlreadyOpen : ComError::None;
    // What has come until now came while the port was as it was: a closed port loses it.
    deliverDue();
    if (open) {
        m_noAccess.reset();
        if (m_vanished)
            return ComError::NoSuchPort;
        if (const int error = m_openErrors.value(m_commPort, 0)) {
            if (m_accessRefusals.contains(m_commPort))
                m_noAccess = m_accessRefusals.value(m_commPort);
            return error;
        }
        m_open = true;
        ++opens;
        m_input.clear();
        steps.append({m_clock.now(), QStringLiteral("open")});
    } else {
        carry();
        droppedAtClose += m_queued;
        m_queued = 0;
        // The device never read those writes whole: it answers none of them.
        m_pending.removeIf([this](const Pending &p) { return p.sentAt > m_clock.now(); });
        m_open = false;
        m_stuck = 0;
        ++closes;
        steps.append({m_clock.now(), QStringLiteral("close")});
    }
    return ComError::None;
}

void FakeSerialControl::deliverAt(quint32 at, const QByteArray &bytes)
{
    schedule({at, bytes});
}

void FakeSerialControl::schedule(const Pending &pending)
{
    m_pending.append(pending);
    // stable_sort keeps arrivals with equal times in the order they were scheduled.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const Pending &a, const Pending &b) { return a.at < b.at; });
}

void FakeSerialControl::deliverDue()
{
    while (!m_pending.isEmpty() && m_pending.first().at <= m_clock.now()) {
        const Pending p = m_pending.takeFirst();
        if (m_open && !m_vanished)
            m_input.append(p.bytes);
    }
}

int FakeSerialControl::InBufferCount()
{
    deliverDue();
    return m_open ? int(m_input.size()) : 0;
}

void FakeSerialControl::clearInBuffer()
{
    deliverDue();
    m_input.clear();
}

void FakeSerialControl::dropInput()
{
    deliverDue();
    m_input.clear();
    steps.append({m_clock.now(), QStringLiteral("input dropped")});
}

void FakeSerialControl::clearOutBuffer()
{
    if (!m_open)
        return;
    carry();
    clearedOutput += m_queued;
    m_queued = 0;
    // The device never read those writes whole: it answers none of them.
    m_pending.removeIf([this](const Pending &p) { return p.sentAt > m_clock.now(); });
}

int FakeSerialControl::OutBufferCount()
{
    // Clamped to 32767 for callers of the int count; outputQueued() gives the full figure.
    return int(qMin<qint64>(outputQueued(), 32767));
}

qint64 FakeSerialControl::outputQueued()
{
    if (!m_open)
        return 0;
    if (m_vanished)
        return m_stuck;
    carry();
    const qint64 left = m_queued + m_backlog;
    // Each look takes one backlog byte away, and that byte counts against a stall limit like a
    // byte carried.
    if (m_backlog > 0 && m_carryLeft != 0) {
        --m_backlog;
        if (m_carryLeft > 0)
            --m_carryLeft;
    }
    return left;
}

QByteArray FakeSerialControl::Input()
{
    deliverDue();
    const QByteArray all = m_input;
    m_input.clear();
    return all;
}

int FakeSerialControl::Output(const QByteArray &bytes)
{
    if (!m_open)
        return ComError::NotOpen;
    // m_writesLeft is -1 when no vanishing is set, so only a countdown that has reached 0 makes
    // the port vanish, at this write.
    if (m_writesLeft == 0) {
        m_vanished = true;
        m_pending.clear();
        m_input.clear();
    }
    if (m_vanished) {
        ++failedWrites;
        m_stuck += int(bytes.size());
        return m_vanishError;
    }
    if (m_writesLeft > 0)
        --m_writesLeft;
    const quint32 now = m_clock.now();
    writes.append({now, bytes, m_settings});
    // Unpaced, the bytes are gone at once; paced, once those before them and they
    // themselves have had their time on the line.
    quint32 sentAt = now;
    if (m_paced) {
        carry();
        m_queued += bytes.size();
        const qint64 endNs = m_lineNs + m_queued * charNs();
        // Rounded up to a whole ms: 10 bytes at 9600 on an idle line at time 0 end at 10,416,660
        // ns, so sentAt is 11.
        sentAt = quint32((endNs + 999'999) / 1'000'000);
    }
    QList<Chunk> chunks;
    if (!m_scripted.isEmpty())
        chunks = m_scripted.takeFirst();
    else if (m_responder)
        chunks = m_responder(bytes, m_settings);
    for (const Chunk &chunk : chunks)
        schedule({sentAt + chunk.delayMs, chunk.bytes, m_paced ? sentAt : 0});
    return ComError::None;
}

void FakeSerialControl::waitForInput(int count, int ms)
{
    deliverDue();
    // Returns at once when more than count bytes are already in.
    if (ms <= 0 || (m_open && m_input.size() > count))
        return;
    const quint32 end = m_clock.now() + quint32(ms);
    // Jump to the next arrival inside the window, or to its end.
    if (m_open && !m_pending.isEmpty() && m_pending.first().at <= end) {
        // Advances only to the first arrival; later ones in the window wait for another call.
        m_clock.advanceTo(m_pending.first().at);
        deliverDue();
        return;
    }
    m_clock.advanceTo(end);
    deliverDue();
}

void FakeSerialControl::waitForOutput(int ms)
{
    quint32 step = quint32(qMax(ms, 1));
    carry();
    if (m_paced && m_queued > 0 && m_carryLeft != 0) {
        // No further than the moment the queue has gone.
        const qint64 leftNs = m_lineNs + m_queued * charNs() - qint64(m_clock.now()) * 1'000'000;
        // Takes the ceiling of the time left, at least 1 ms, so the clock always moves.
        step = qMin(step, quint32(qMax<qint64>((leftNs + 999'999) / 1'000'000, 1)));
    }
    m_clock.advance(step);
}

QByteArray FakeSerialControl::written() const
{
    QByteArray all;
    for (const Write &w : writes)
        all.append(w.bytes);
    return all;
}
