#pragma once

#include "platform/ArrivalLog.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The input queue of a network line: the device's bytes as they came, kMostBytes of them
// at most. The device's replies are bytes; a server that floods the line cannot grow the
// program: what comes past the bound is dropped and counted, and once the queue is taken
// or emptied one note says how much went.
//
// It also holds what is yet to go to the line log (ArrivalLog), in the order it came: the
// bytes kept, and those the line read and does not keep (what an RFC 2217 server sent
// before its answer to a command, which came from before it), with a note of why; and the
// text the server sent last, which is what it said before it closed the connection.
class InputQueue
{
public:
    static constexpr qsizetype kMostBytes = 4 * 1024 * 1024;
    // The server's last text is shown cut to this many characters.
    static constexpr qsizetype kMostText = 80;

    // A new connection: nothing held, nothing counted, no text.
    void reset();

    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    bool full() const { return m_bytes.size() >= kMostBytes; }

    // The device's bytes: kept as far as there is room, the rest dropped and counted.
    void add(const QByteArray &bytes);
    // Bytes read that are not the device's for this queue: logged as read, with a note
    // that they were dropped and `why` ("from before the server's first answer").
    void drop(const QByteArray &bytes, const QString &why);
    // A note of the line's for the log, in its place among the bytes.
    void note(const QString &text);

    // Takes the queue whole, and empties it.
    QByteArray takeAll();
    void clear();

    // The printable text at the end of what came (the bytes kept and dropped alike) when
    // it ends a line (CR or LF, blanks after it aside), its blanks and line ends made
    // single spaces, cut to kMostText characters ("…" for the rest): what a server says
    // as it closes the connection. Empty when what came last is no line of text (a
    // device's reply, whose bytes may well be letters).
    QString lastText() const;

    // What is held for the log, in order, to the functions that are set.
    void handOn(const std::function<void(const QByteArray &bytes)> &onRead,
                const std::function<void(const QString &text)> &onNote);

private:
    void noteDropped();
    void noteOverflow();
    void sawText(const QByteArray &bytes);

    QByteArray m_bytes;
    ArrivalLog m_arrivals;
    qint64 m_overflow = 0;     // dropped past the bound since the queue was last emptied
    qint64 m_dropped = 0;      // dropped by drop() and not yet noted
    qint64 m_droppedLogged = 0; // of those, logged as read
    QString m_droppedWhy;
    QByteArray m_text;         // the text at the end of what came, its first bytes
    bool m_textCut = false;
    char m_textEnd = 0;        // its last byte other than a blank
};
