#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <utility>

// A test server's flood of its client: it starts once the server has seen `after` go by
// (a request it passed on to the device, across any split; with `after` empty, the first
// byte), then gives out `bytes` bytes of 'x' a chunk at a time, as fast as the client
// takes them, so that hundreds of megabytes never sit in the server's memory.
class Flood
{
public:
    static constexpr qsizetype kChunk = 65536;

    Flood(QByteArray after, qint64 bytes) : m_after(std::move(after)), m_bytes(bytes) {}

    // For a new connection: not started, nothing given out.
    void reset()
    {
        m_seen.clear();
        m_started = false;
        m_left = 0;
    }
    // Bytes that went by.
    void saw(const QByteArray &bytes)
    {
        if (m_bytes <= 0 || m_started || bytes.isEmpty())
            return;
        m_seen.append(bytes);
        if (m_after.isEmpty() || m_seen.contains(m_after)) {
            m_started = true;
            m_left = m_bytes;
        }
        m_seen = m_seen.right(qMax<qsizetype>(m_after.size() - 1, 0));
    }
    // The next chunk to send, when the server holds fewer than a chunk's bytes for the
    // client: empty before the start and once all has gone.
    QByteArray next(qsizetype held)
    {
        if (m_left <= 0 || held >= kChunk)
            return {};
        const qsizetype size = qsizetype(qMin<qint64>(kChunk, m_left));
        m_left -= size;
        return QByteArray(size, 'x');
    }
    bool started() const { return m_started; }

private:
    QByteArray m_after;
    qint64 m_bytes;
    QByteArray m_seen;
    bool m_started = false;
    qint64 m_left = 0;
};
