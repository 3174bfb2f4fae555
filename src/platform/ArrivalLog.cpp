/*
 * Hands held bytes and notes on in arrival order: each note's offset into the byte buffer splits
 * the bytes into runs, and each run goes out just before the note that followed it.
 */
#include "platform/ArrivalLog.h"

void ArrivalLog::handOn(const std::function<void(const QByteArray &bytes)> &onRead,
                        const std::function<void(const QString &text)> &onNote)
{
    const QByteArray bytes = std::exchange(m_bytes, QByteArray());
    qsizetype from = 0;
    for (const auto &[at, text] : std::exchange(m_notes, {})) {
        if (onRead && at > from)
            onRead(bytes.mid(from, at - from));
        if (onNote)
            onNote(text);
        from = at;
    }
    if (onRead && bytes.size() > from)
        onRead(bytes.mid(from));
}

void ArrivalLog::clear()
{
    m_bytes.clear();
    m_notes.clear();
}
