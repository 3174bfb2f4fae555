#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <atomic>
#include <functional>
#include <thread>

// The sockets of the network tests on the loopback address, in one place: the servers
// that behave as a server in the field may (one that never says a word, one that takes
// everything, one that gives no answer to a connect, a port where nothing listens), a
// client on a raw socket that sees the bytes of each read and when they came, and the
// listening socket and the connect that the tests' own servers are built on. Each is
// closed with its object; a socket that could not be made leaves port() 0 or
// connected() false, which the test asserts on before it goes on.
class Loopback
{
public:
    // The address every socket here is on.
    static constexpr const char *kAddress = "127.0.0.1";

    // A port of 127.0.0.1 that nothing listens on now: a connection to it is refused,
    // and a server may take it. 0 where none could be found.
    static int freePort();
    // A socket listening on address:port (port 0: a free one), closed on exec and with
    // its address reusable at once; a receive buffer given is set before the listen, so
    // that each connection takes it and its window with it. -1 where it cannot listen.
    static int listen(int port, int backlog, int receiveBuffer = 0, const char *address = kAddress);
    // The port a socket is bound to; 0 where unknown.
    static int portOf(int socket);
    // A socket connected to address:port, closed on exec; -1 where the connect failed
    // (on the loopback address it completes, or is refused, at once).
    static int connectTo(int port, const char *address = kAddress);

    // A socket that listens and never accepts: the system completes each connection
    // from its queue, so a client is connected to a server that never says a word. With
    // a receive buffer given, a client's bytes beyond what it holds stay in the client's
    // own send queue, as with a server that has stopped reading; acceptAndRead() then
    // shows what reached the server.
    class QuietListener
    {
    public:
        explicit QuietListener(int receiveBuffer = 0);
        ~QuietListener();
        QuietListener(const QuietListener &) = delete;
        QuietListener &operator=(const QuietListener &) = delete;
        int port() const { return m_port; }

        // Takes the first connection at last and reads it until its end, or for ms: the
        // bytes, and whether it ended with a reset (rather than in order, or not at all).
        QByteArray acceptAndRead(int ms, bool *reset);

    private:
        int m_socket = -1;
        int m_port = 0;
    };

    // A socket that listens with its queue of connections full: a connect to it gets no
    // answer at all, as from a server that is switched off, without leaving the loopback
    // address. On a free port of 127.0.0.1, or on this port of another loopback address.
    class FullListener
    {
    public:
        explicit FullListener(const char *address = kAddress, int port = 0);
        ~FullListener();
        FullListener(const FullListener &) = delete;
        FullListener &operator=(const FullListener &) = delete;
        int port() const { return m_port; }

    private:
        int m_socket = -1;
        int m_fillers[3] = {-1, -1, -1};
        int m_port = 0;
    };

    // A raw TCP server that takes one connection and reads everything, as a server whose
    // serial side is fast, until the client closes or the sink ends.
    class Sink
    {
    public:
        Sink();
        ~Sink();
        Sink(const Sink &) = delete;
        Sink &operator=(const Sink &) = delete;
        int port() const { return m_port; }

    private:
        int m_socket = -1;
        int m_port = 0;
        std::atomic<int> m_client = -1;
        std::thread m_thread;
    };

    // A client on a raw socket of its own, connected at its making; the reads it makes
    // are timed on the clock given to it.
    class Client
    {
    public:
        struct Read
        {
            qint64 atMs; // since the clock given to the client
            QByteArray bytes;
        };

        Client(int port, const QElapsedTimer &clock);
        ~Client();
        Client(const Client &) = delete;
        Client &operator=(const Client &) = delete;
        bool connected() const { return m_socket >= 0; }

        // Writes all of `data`, as long as that takes (the test fails where it cannot).
        void send(const QByteArray &data);
        // Writes as much of `data` as the system takes now; how much it took.
        qint64 sendWhatGoes(const QByteArray &data);
        // What the system still holds of the client's writes, not yet taken by the server.
        int sendQueue() const;
        // Ends the client's side of the connection: the server reads its end.
        void shutdownWrite();

        // The reads until what came since the call ends with `until` (never, when it is
        // empty), the server closes, or ms pass.
        QList<Read> readUntil(const QByteArray &until, int ms);
        // The reads while `more` holds for what came since the call, until the server
        // closes or ms pass.
        QList<Read> readWhile(const std::function<bool(const QByteArray &all)> &more, int ms);
        // The server has closed the connection, and when that was seen (-1 not yet).
        bool closedByServer() const { return m_closedAtMs >= 0; }
        qint64 closedAtMs() const { return m_closedAtMs; }

    private:
        const QElapsedTimer &m_clock;
        int m_socket = -1;
        qint64 m_closedAtMs = -1;
    };

    // All that the reads brought, in order.
    static QByteArray joined(const QList<Client::Read> &reads);
};
