#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The round trip of a connection to a network server: how much later than over a wire
// the device's answer to a request comes back, the request's way to the server and the
// answer's way back. The program's reply windows are a device's answer times on a wire;
// over a network line each adds this allowance to its wait for the first byte.
//
// The network line feeds it with the times of what it sees (steady nanoseconds); it has
// no socket and no clock. Each sample is the round trip and then some:
// - the connect's handshake: the round trip to the machine that took the connection,
//   the server's own unless something relays it (a tunnel, a proxy), so never more than
//   the line's round trip: it is the least the allowance is;
// - an answer of the server to a command (RFC 2217): the round trip and the server's
//   time over the command;
// - a device's first byte after a request, timed from when the request has left the
//   server's serial side as the line reckons it: the round trip, the device's time and
//   the byte's own.
// The estimate is the smallest of the last kSamples of the last two kinds (the one
// nearest the line's own round trip: the others carry more of a server's or a device's
// time), and never less than the handshake. A new connection starts from the estimate
// the last connection to the same server ended with, until it has samples of its own.
//
// A server may open its serial side only once a connection has come (ser2net does, in
// raw TCP, for each connection), and the first request then waits for it: while the
// server has said nothing on the connection (no answer, no byte of the device), the
// allowance for the answer to its first request also holds kServerStartMs.
class RoundTrip
{
public:
    static constexpr int kSamples = 8;
    static constexpr int kServerStartMs = 150;

    // A new connection to `server` ("HOST:PORT"): its handshake took handshakeNs.
    void connected(const QString &server, qint64 handshakeNs);
    // The connection ends: its estimate is kept for the next one to the same server.
    void ended();

    // A command that the server answers went out, and an answer came. The first answer
    // after commands sent while none was waiting is timed from the first of them; the
    // answers to the others that went with it are not (they come in its shadow), nor is
    // an answer that nothing asked for.
    void asked(qint64 nowNs);
    void answered(qint64 nowNs);
    // A request of the device's bytes was written, and the device's bytes came at nowNs;
    // requestLeftNs is when the line reckons the bytes written so far have left the
    // server's serial side. Only the first bytes after a request are timed, and only
    // when the request before it had had bytes after it too (the first of a connection
    // had nothing before it): bytes after a request left unanswered may be the late
    // answer to that one, not this one's.
    void wrote();
    void deviceBytes(qint64 nowNs, qint64 requestLeftNs);

    // The estimate (0 before the first connection).
    qint64 estimateNs() const;
    // What a reply window adds to its wait for the first byte, in whole milliseconds
    // (rounded up), with kServerStartMs for the first request of a connection on which
    // the server has said nothing yet.
    int allowanceMs() const;

private:
    void sample(qint64 ns);

    QString m_server;
    qint64 m_handshakeNs = 0;
    qint64 m_lastNs = 0; // where the last connection to the server ended
    std::array<qint64, kSamples> m_samples{};
    int m_count = 0; // samples taken on this connection
    qint64 m_askedNs = -1;
    bool m_awaitingReply = false; // a request is written and no byte has come after it
    bool m_timeReply = false;     // the bytes after it are timed
    bool m_heard = false;         // the server has said something on this connection
    int m_requests = 0;           // requests written on this connection
};
