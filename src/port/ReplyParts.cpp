/*
 * Serves each part from the kept bytes plus the newly read input and keeps any surplus for the
 * next part; a failed part or the last part empties both stores.
 */
#include "port/ReplyParts.h"

#include "core/link/Frames.h"
#include "port/ComLink.h"

bool ReplyParts::more() const
{
    return !m_kept.isEmpty() || m_link.InBufferCount() > 0;
}

void ReplyParts::discard()
{
    m_kept.clear();
    m_link.clearInBuffer();
}

QString ReplyParts::read(int n, int ms, bool last)
{
    n = qMax(n, 0);
    // When the wait fails, RxBuf stays as n zero bytes.
    m_link.RxBuf = QByteArray(n, '\0');
    QString result;
    const bool done = m_link.waitGap(n, ms, int(m_kept.size()), last);
    if (done) {
        const QByteArray bytes = m_kept + m_link.Input();
        m_link.RxBuf = bytes.left(n);
        m_kept = last ? QByteArray() : bytes.mid(n);
        result = hexString(m_link.RxBuf);
    }
    if (!done || last)
        discard();
    return result;
}
