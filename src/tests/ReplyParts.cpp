/*
 * Reads a reply in parts from the link's serial control. Bytes beyond what one read asked for stay
 * in m_kept for the next read. A failed read or the last read of a reply discards what is kept and
 * queued.
 */
#include "tests/ReplyParts.h"

#include "link/ComLink.h"
#include "link/Frames.h"
#include "platform/Clock.h"

#include <cstdlib>

namespace {

// The absolute difference keeps the span from going negative when the clock reads below start.
quint32 elapsedSince(quint32 start)
{
    const qint64 d = qint64(timeGetTime()) - qint64(start);
    return quint32(std::llabs(d));
}

} // namespace

void ReplyParts::discard()
{
    m_kept.clear();
    m_link.comm().clearInBuffer();
}

// A last read needs exactly n bytes, so a surplus waits out the window and fails. Example: n=2
// with 3 queued and last false gives RxBuf 2 bytes and m_kept 1.
QString ReplyParts::read(int n, int ms, bool last)
{
    SerialControl &comm = m_link.comm();
    n = qMax(n, 0);
    m_link.RxBuf = QByteArray(n, '\0');
    QString result;
    bool done = false;
    int seen = 0;
    quint32 windowStart = timeGetTime();
    for (;;) {
        const int queued = comm.InBufferCount();
        const int count = int(m_kept.size()) + queued;
        if (last ? count == n : count >= n) {
            QByteArray bytes = m_kept + (queued > 0 ? comm.Input() : QByteArray());
            m_link.RxBuf = bytes.left(n);
            m_kept = last ? QByteArray() : bytes.mid(n);
            result = hexString(m_link.RxBuf);
            done = true;
            break;
        }
        // Each new byte restarts the ms window, so the timeout bounds the gap between bytes, not
        // the whole reply.
        if (count > seen) {
            // One more byte seen: the gap window starts again.
            ++seen;
            windowStart = timeGetTime();
            continue;
        }
        const quint32 spent = elapsedSince(windowStart);
        if (spent > quint32(ms))
            break;
        // Waits at most the remaining window plus 1 ms.
        comm.waitForInput(queued, int(quint32(ms) - spent + 1));
    }
    if (!done || last)
        discard();
    return result;
}
