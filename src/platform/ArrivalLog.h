#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// What a line has read and what it noted, held until they are handed on in the order they
// came: a network line holds them while its open runs, so that the log's OPEN line comes
// before them.
class ArrivalLog
{
public:
    void read(const QByteArray &bytes) { m_bytes.append(bytes); }
    void note(const QString &text) { m_notes.append({m_bytes.size(), text}); }
    // Everything held, in order, to the functions that are set; nothing is held after.
    void handOn(const std::function<void(const QByteArray &bytes)> &onRead,
                const std::function<void(const QString &text)> &onNote);
    void clear();

private:
    QByteArray m_bytes;
    QList<std::pair<qsizetype, QString>> m_notes; // each at its place in m_bytes
};
