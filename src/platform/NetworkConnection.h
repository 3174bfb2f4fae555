#pragma once

#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTcpSocket;

// The TCP connection of a network line: Qt's QTcpSocket, on the caller's thread without
// an event loop. It is reached at the first of a host's addresses that takes it in time;
// what comes in is taken a slice at a time (the socket holds no more than kSliceBytes);
// what is to go goes out as it is written. It tells what the socket and the system still
// hold of the output, whether the connection has dropped and how, and ends in order, at
// once, or with a reset that throws away what the system still holds for it.
class NetworkConnection
{
public:
    static constexpr qsizetype kSliceBytes = 64 * 1024;

    // The clock of the deadlines given here and of the line's waits: steady nanoseconds.
    static qint64 steadyNs();

    NetworkConnection();
    ~NetworkConnection();
    NetworkConnection(const NetworkConnection &) = delete;
    NetworkConnection &operator=(const NetworkConnection &) = delete;

    // Connects to the first of the numeric addresses that takes the connection, each in
    // turn with its share of the time left until deadlineNs (steady ns): a dead first
    // address leaves time for the next. False, with *why set when a server refused it
    // (NoAnswer otherwise), when none did.
    bool connectToAny(const QStringList &addresses, int port, qint64 deadlineNs,
                      std::optional<OpenUnreachable::Why> *why);
    // The address that took the connection ("HOST:PORT"), and how long its handshake took.
    QString server() const { return m_server; }
    qint64 handshakeNs() const { return m_handshakeNs; }

    // There is a connection (working or dropped); it works.
    bool exists() const { return m_socket != nullptr; }
    bool up() const;
    // Once it no longer works: whether the server closed it (rather than it breaking),
    // and whether that was before the server's first byte.
    bool closedByServer() const;
    bool closedAtOnce() const { return !up() && closedByServer() && m_read == 0; }
    // Bytes read since the connection was made.
    qint64 bytesRead() const { return m_read; }

    // What the socket holds of what came in, a slice at most, and whether the system has
    // more for it (taken into the socket, a slice at most, without waiting).
    QByteArray read();
    bool takeMore();
    // Sleeps on the connection for up to ms until something comes in (the socket meanwhile
    // hands what is to go to the system); true when something did.
    bool waitForInput(int ms);
    // Until the socket has handed some of its output to the system, for up to ms.
    bool waitForHandOver(int ms);

    void write(const QByteArray &bytes);
    // Hands what the socket holds to the system, as far as it takes it.
    void flush();
    // Bytes the socket holds, not yet handed to the system; and those with what the system
    // has not sent yet (not what it has sent and awaits the acknowledgement of, which a
    // server gives with its answer).
    qint64 socketHolds() const;
    qint64 unsent() const;

    // Ends the connection: in order (what is still to go handed over first, waited for
    // kCloseMs at most) while it works, else at once.
    void close(bool orderly);
    // Ends it with a reset: what the socket and the system hold for it is never sent.
    void reset();

private:
    bool connectTo(const QString &host, int port, int ms, std::optional<OpenUnreachable::Why> *why);

    std::unique_ptr<QTcpSocket> m_socket;
    QString m_server;
    qint64 m_handshakeNs = 0;
    qint64 m_read = 0; // bytes read since the connection was made
};
