#include "port/ComLink.h"

#include "core/link/Frames.h"
#include "platform/Clock.h"
#include "platform/Events.h"

#include <cmath>
#include <cstdlib>

namespace {

quint32 elapsedSince(quint32 start)
{
    // The tick count wraps; the difference is taken without sign, as a distance.
    const qint64 d = qint64(timeGetTime()) - qint64(start);
    return quint32(std::llabs(d));
}

} // namespace

void ComLink::Open_Com()
{
    if (m_comm.PortOpen())
        return;
    if (const int error = m_comm.setPortOpen(true); error != 0) {
        showError(error);
        return;
    }
    m_dropShown = 0;
    Sleep(5);
}

int ComLink::Open_ComErr()
{
    if (m_comm.PortOpen())
        return 0;
    const int error = m_comm.setPortOpen(true);
    if (error != 0)
        showError(error);
    else
        m_dropShown = 0;
    return error;
}

int ComLink::closeWithPauses()
{
    Sleep(100);
    return closeThenPause();
}

int ComLink::closeThenPause()
{
    const int failure = m_comm.failure();
    m_comm.setPortOpen(false);
    Sleep(5);
    return failure;
}

void ComLink::tellDrop(int failure)
{
    if (failure != ComError::None && m_comm.lineDropped())
        showError(failure);
}

void ComLink::Close_Com()
{
    tellDrop(closeWithPauses());
}

int ComLink::reopenAt(const QString &settings)
{
    if (m_comm.PortOpen() && m_comm.keepsConnection()) {
        // A new connection would take about three round trips, and the device's answer
        // at the new rate, sent meanwhile, would be lost: the connection stays, its input
        // emptied as the close and the open would leave it, and the server's serial side
        // goes over to the new rate at once.
        Sleep(100);
        m_comm.dropInput();
        if (m_comm.setSettings(settings) == ComError::None) {
            Sleep(5);
            return ComError::None;
        }
        // Not taken on the connection: the port is closed and opened anew at them.
        tellDrop(closeThenPause());
    } else {
        Close_Com();
    }
    if (const int error = m_comm.setSettings(settings))
        return error;
    Open_Com();
    return ComError::None;
}

void ComLink::closeAtSessionEnd()
{
    if (!m_comm.PortOpen())
        return;
    m_comm.clearOutBuffer();
    closeWithPauses();
}

void ComLink::showError(int error)
{
    if (error != ComError::None && error == m_dropShown)
        return;
    // A line that dropped keeps its drop after the close, until the next open.
    if (error != ComError::None && m_comm.lineDropped() &&
        (error == m_comm.failure() || !m_comm.PortOpen()))
        m_dropShown = error;
    if (showComErr)
        showComErr(error);
}

void ComLink::Wait_TxEnd()
{
    processPendingEvents();
    // Judged by the whole count: a write longer than OutBufferCount's 32767 is still
    // leaving while that count stands at its top.
    qint64 queued = m_comm.outputQueued();
    quint32 lastLeft = timeGetTime(); // when a byte was last seen leaving
    while (queued != 0) {
        if (m_comm.failure() != ComError::None)
            return; // a port that has failed never drains
        const quint32 still = elapsedSince(lastLeft);
        if (still >= kDrainStallMs)
            return; // nothing leaves the port: give up, the reply wait fails
        m_comm.waitForOutput(int(qMin<quint32>(kDrainStallMs - still, 20)));
        processPendingEvents();
        const qint64 now = m_comm.outputQueued();
        if (now < queued)
            lastLeft = timeGetTime();
        queued = now;
    }
    if (m_comm.failure() == ComError::None)
        m_comm.drain();
}

QString ComLink::Get_RxHex(int n, int ms)
{
    RxBuf = QByteArray(qMax(n, 0), '\0');
    QString result;
    if (waitGap(n, ms, 0, true)) {
        RxBuf = m_comm.Input();
        result = hexString(RxBuf.left(n));
    }
    m_comm.clearInBuffer();
    return result;
}

bool ComLink::waitGap(int n, int ms, int held, bool exact)
{
    // Until the first byte, the window also holds the line's own round trip (0 on a
    // serial device): over a network line the request and its answer each have their
    // way to go.
    const quint32 roundTrip = quint32(qMax(m_comm.roundTripMs(), 0));
    int seen = 0;
    quint32 windowStart = timeGetTime();
    for (;;) {
        const int queued = m_comm.InBufferCount();
        const int count = held + queued;
        if (exact ? count == n : count >= n)
            return true;
        if (m_comm.failure() != ComError::None)
            return false; // the port has gone: nothing more comes
        if (count > seen) {
            // One more byte seen: the gap window starts again.
            ++seen;
            windowStart = timeGetTime();
            continue;
        }
        const quint32 window = quint32(ms) + (seen == 0 ? roundTrip : 0);
        const quint32 spent = elapsedSince(windowStart);
        if (spent > window)
            return false;
        // Nothing new yet: sleep on the port until a byte comes or the window ends.
        m_comm.waitForInput(queued, int(window - spent + 1));
    }
}

bool ComLink::Wait_RxBytes(int n, int ms)
{
    RxBuf = QByteArray(qMax(n, 0), '\0');
    // The window also holds the line's own round trip (0 on a serial device).
    const quint32 window = quint32(ms) + quint32(qMax(m_comm.roundTripMs(), 0));
    const quint32 start = timeGetTime();
    bool result = false;
    for (;;) {
        const int count = m_comm.InBufferCount();
        if (count >= n) {
            RxBuf = m_comm.Input();
            result = true;
            break;
        }
        processPendingEvents();
        const quint32 spent = elapsedSince(start);
        if (spent > window || m_comm.failure() != ComError::None)
            break;
        // Short waits, so the window keeps painting and ticking while it waits.
        m_comm.waitForInput(count, int(qMin<quint32>(window - spent + 1, 20)));
    }
    m_comm.clearInBuffer();
    return result;
}

QString ComLink::Get_RxHexPass(int n)
{
    m_comm.setRThreshold(0);
    RxBuf = QByteArray(qMax(n, 0), '\0');
    int last = m_comm.InBufferCount();
    for (int pass = 0; pass <= 5000; ++pass) {
        const int count = m_comm.InBufferCount();
        if (count >= n) {
            RxBuf = m_comm.Input();
            m_comm.clearInBuffer();
            return hexString(RxBuf.left(n));
        }
        if (count == last) {
            processPendingEvents();
            m_comm.waitForInput(count, 1);
        } else {
            last = count;
        }
    }
    return QStringLiteral("FF");
}

void ComLink::Fs_Data64(const QByteArray &data)
{
    Sleep(2);
    if (data.size() <= 64) {
        write(data);
    } else {
        qsizetype p = 0;
        while (data.size() - p > 64) {
            write(data.mid(p, 64));
            Sleep(2);
            p += 64;
        }
        write(data.mid(p));
    }
    Sleep(2);
}

int ComLink::write(const QByteArray &bytes)
{
    return m_comm.Output(bytes);
}

void ComLink::writeDrained(const QByteArray &bytes, InQueue inQueue, Slices slices)
{
    if (m_comm.failure() != ComError::None)
        return;
    if (inQueue == InQueue::Cleared)
        m_comm.clearInBuffer();
    if (slices == Slices::Of64)
        Fs_Data64(bytes);
    else
        write(bytes);
    Wait_TxEnd();
}

qint32 ComLink::CommTxTime(const QString &btl, int nByte)
{
    const double rate = SerialControl::rateOfSettings(btl);
    if (rate <= 0)
        return 0;
    // Rounded to the nearest whole number, halves to even.
    return qint32(std::nearbyint(nByte / (rate / 10.0) * 1000.0));
}
