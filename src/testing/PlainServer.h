#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A raw TCP server of the tests' own with nothing behind it, on a free port of the
// loopback address, for the ways a raw server parts with its client that ser2net does not
// show: one that stops reading, one that floods the client, one that writes a line and
// closes (Loopback::QuietListener is the one that never says a word). One connection at a
// time: a new one takes the place of the one before.
class PlainServer
{
public:
    struct Options
    {
        // Takes this many bytes of each connection, then reads nothing more, its receive
        // buffer kSmallReceiveBuffer, so that what a client writes after them stays in
        // the client's own send queue. 0 reads all (and throws it away).
        int stopReadingAfter = 0;
        // Once it has read floodAfter (empty: a connection's first byte), sends
        // floodBytes bytes as fast as the client takes them.
        QByteArray floodAfter{};
        qint64 floodBytes = 0;
        // Writes this line at each accept, before anything else, and closes the
        // connection once it has gone.
        QByteArray partingLine{};
    };
    static constexpr int kSmallReceiveBuffer = 1024;

    explicit PlainServer(Options options);
    ~PlainServer();
    PlainServer(const PlainServer &) = delete;
    PlainServer &operator=(const PlainServer &) = delete;

    // Starts listening; false when it could not.
    bool start();
    void stop();

    int port() const { return m_port; }
    // "tcp://127.0.0.1:PORT".
    QString address() const;

    // Connections accepted, and the bytes read from them.
    int connections() const;
    qint64 bytesReceived() const;

private:
    struct State;
    Options m_options;
    int m_port = 0;
    std::unique_ptr<State> m_state;
};
