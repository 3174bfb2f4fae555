/*
 * Keeps a network line's incoming bytes in a bounded buffer and feeds an ArrivalLog with what was
 * read and notes about it. add keeps bytes up to kMostBytes and counts the rest as overflow, which
 * is noted only when takeAll or clear empties the buffer. drop logs bytes as read, up to the same
 * bound, and counts them for one note per reason. That note is flushed before the next kept bytes,
 * note or hand-on, so the log stays in arrival order. Both pass their bytes through sawText, which
 * tracks the printable tail for lastText.
 */
#include "platform/InputQueue.h"

namespace {

// The server's last text is kept raw up to this many bytes: its blanks and line ends
// count for one when it is shown.
constexpr qsizetype kMostRawText = 4 * InputQueue::kMostText;

// Printable ASCII plus tab, CR and LF; any other byte, including any above 0x7e, ends the text.
bool isText(char c)
{
    return (c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\r' || c == '\n';
}

QString bytesDropped(qint64 count)
{
    return count == 1 ? QStringLiteral("1 byte dropped")
                      : QStringLiteral("%1 bytes dropped").arg(count);
}

} // namespace

void InputQueue::reset()
{
    m_bytes.clear();
    m_arrivals.clear();
    m_overflow = 0;
    m_dropped = 0;
    m_droppedLogged = 0;
    m_droppedWhy.clear();
    m_text.clear();
    m_textCut = false;
    m_textEnd = 0;
}

void InputQueue::add(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    sawText(bytes);
    noteDropped();
    // Clamped at zero, so a full queue keeps nothing. With 1 byte of room, "yyyy" keeps one y and
    // counts 3; a later "z" counts 1 more, so the note says 4.
    const qsizetype room = qMax<qsizetype>(kMostBytes - m_bytes.size(), 0);
    if (bytes.size() <= room) {
        m_bytes.append(bytes);
        m_arrivals.read(bytes);
        return;
    }
    const QByteArray kept = bytes.left(room);
    m_bytes.append(kept);
    m_arrivals.read(kept);
    m_overflow += bytes.size() - kept.size();
}

void InputQueue::drop(const QByteArray &bytes, const QString &why)
{
    if (bytes.isEmpty())
        return;
    sawText(bytes);
    // A new reason notes the earlier count first, so each note carries one reason.
    if (m_dropped > 0 && why != m_droppedWhy)
        noteDropped();
    // A server that sends without end before its answer is logged no further than the
    // queue's own bound.
    const qsizetype logged = qMin<qsizetype>(bytes.size(), qMax<qint64>(kMostBytes - m_droppedLogged, 0));
    m_arrivals.read(logged == bytes.size() ? bytes : bytes.left(logged));
    m_droppedLogged += logged;
    m_dropped += bytes.size();
    m_droppedWhy = why;
}

void InputQueue::note(const QString &text)
{
    noteDropped();
    m_arrivals.note(text);
}

QByteArray InputQueue::takeAll()
{
    noteOverflow();
    QByteArray bytes;
    bytes.swap(m_bytes);
    return bytes;
}

void InputQueue::clear()
{
    noteOverflow();
    m_bytes.clear();
}

QString InputQueue::lastText() const
{
    // Only text ending in CR or LF is a line; m_textEnd skips trailing blanks, so "bye\n " still
    // counts.
    if (m_textEnd != '\r' && m_textEnd != '\n')
        return {};
    QString text = QString::fromLatin1(m_text).simplified();
    if (m_textCut || text.size() > kMostText)
        text = text.left(kMostText) + QChar(0x2026);
    return text;
}

void InputQueue::handOn(const std::function<void(const QByteArray &bytes)> &onRead,
                        const std::function<void(const QString &text)> &onNote)
{
    noteDropped();
    m_arrivals.handOn(onRead, onNote);
}

void InputQueue::noteDropped()
{
    if (m_dropped == 0)
        return;
    QString text = bytesDropped(m_dropped) + QStringLiteral(", ") + m_droppedWhy;
    if (m_droppedLogged < m_dropped)
        text += QStringLiteral(" (the first %1 logged)").arg(m_droppedLogged);
    m_arrivals.note(text);
    m_dropped = 0;
    m_droppedLogged = 0;
}

void InputQueue::noteOverflow()
{
    if (m_overflow == 0)
        return;
    // Pending drop notes go first, keeping the log in arrival order.
    noteDropped();
    m_arrivals.note(bytesDropped(m_overflow) +
                    QStringLiteral(", past the %1 the input queue holds").arg(kMostBytes));
    m_overflow = 0;
}

void InputQueue::sawText(const QByteArray &bytes)
{
    // The text at the end of these bytes; a byte that is no text ends what came before.
    qsizetype from = bytes.size();
    while (from > 0 && isText(bytes[from - 1]))
        --from;
    // A non-text byte here starts a new text; bytes that are all text continue the text of earlier
    // reads.
    if (from > 0) {
        m_text.clear();
        m_textCut = false;
        m_textEnd = 0;
    }
    // Only the text run is scanned; a run of blanks alone leaves m_textEnd as it was (zero when a
    // new text began).
    for (qsizetype i = bytes.size(); i > from; --i) {
        if (bytes[i - 1] != ' ' && bytes[i - 1] != '\t') {
            m_textEnd = bytes[i - 1];
            break;
        }
    }
    const qsizetype run = bytes.size() - from;
    const qsizetype room = qMax<qsizetype>(kMostRawText - m_text.size(), 0);
    m_text.append(bytes.constData() + from, qMin(run, room));
    if (run > room)
        m_textCut = true;
}
