#include "testing/FakeSerialControl.h"

#include <algorithm>

int FakeSerialControl::setCommPort(int port)
{
    if (m_open)
        return ComError::PortOpened;
    if (const int error = m_portErrors.value(port, 0))
        return error;
    m_commPort = port;
    return ComError::None;
}

int FakeSerialControl::setSettings(const QString &settings)
{
    if (rateOfSettings(settings) == 0)
        return ComError::BadRate;
    m_settings = settings;
    return ComError::None;
}

int FakeSerialControl::setPortOpen(bool open)
{
    if (open == m_open)
        return open ? ComError::AlreadyOpen : ComError::None;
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
    } else {
        m_open = false;
        m_stuck = 0;
        ++closes;
    }
    return ComError::None;
}

void FakeSerialControl::deliverAt(quint32 at, const QByteArray &bytes)
{
    m_pending.append({at, bytes});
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

int FakeSerialControl::OutBufferCount()
{
    if (!m_open)
        return 0;
    if (m_vanished)
        return m_stuck;
    const int left = m_backlog;
    m_backlog = qMax(0, m_backlog - 1);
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
    QList<Chunk> chunks;
    if (!m_scripted.isEmpty())
        chunks = m_scripted.takeFirst();
    else if (m_responder)
        chunks = m_responder(bytes, m_settings);
    for (const Chunk &chunk : chunks)
        deliverAt(now + chunk.delayMs, chunk.bytes);
    return ComError::None;
}

void FakeSerialControl::waitForInput(int count, int ms)
{
    deliverDue();
    if (ms <= 0 || (m_open && m_input.size() > count))
        return;
    const quint32 end = m_clock.now() + quint32(ms);
    // Jump to the next arrival inside the window, or to its end.
    if (m_open && !m_pending.isEmpty() && m_pending.first().at <= end) {
        m_clock.advanceTo(m_pending.first().at);
        deliverDue();
        return;
    }
    m_clock.advanceTo(end);
    deliverDue();
}

void FakeSerialControl::waitForOutput(int ms)
{
    m_clock.advance(quint32(qMax(ms, 1)));
}

QByteArray FakeSerialControl::written() const
{
    QByteArray all;
    for (const Write &w : writes)
        all.append(w.bytes);
    return all;
}
