#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// An Ethernet-to-serial server of the tests' own, written from RFC 854 (Telnet) and
// RFC 2217 (the Com Port Control Option), beside ser2net: on a free port of the loopback
// address, its serial side a device of the test's (the simulated device's
// pseudo-terminal), which it opens when a client connects and closes when the client
// goes, as ser2net does. It reads and writes Telnet through the codec the network line
// uses (TelnetCodec), with an option policy of its own; ser2net, written apart, stays the
// check of both from outside.
//
// It behaves as an independent server may, not as ser2net does: at the accept it offers
// options of its own (WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO BINARY, WILL COM-PORT-OPTION);
// it agrees to COM-PORT-OPTION with DO only when the client asks (WILL) and then sends a
// NOTIFY-MODEMSTATE before anything else; it puts a NOTIFY-LINESTATE in front of each
// answer; and it carries out each command (the rate set on the pseudo-terminal, a purge)
// and answers it with its code + 100 at its own pace: one at a time, each a delay after
// the one before. Data goes both ways at once, 0xFF doubled on the connection (IAC IAC).
// A COM-PORT-OPTION sub-negotiation that comes before its DO is not answered, and is
// counted as a fault of the client.
//
// Other behaviours stand for broken servers: one that closes each connection as soon as
// it has accepted it, one that sends data without end from the accept, and one that
// accepts and never sends a byte (it reads what comes and throws it away).
//
// Options stand for servers that work but take their time, hand on stale bytes or answer
// otherwise, each as such a server was seen doing: late at each connection, slow to take
// a connection after the one before has closed, bytes held from before a PURGE-DATA sent
// with its answer, one answer late, SET-BAUDRATE answered twice, one left unanswered,
// and its answer longer than the command's value.
//
// More options stand for servers that part with a client in their own way: one that
// stops reading, one that floods the client while it waits for a reply, one that runs
// an instance per connection and closes new connections while the last one lets go of
// the device, one that writes a line and closes (its device missing), and a device that
// answers twice.
class Rfc2217Server
{
public:
    enum class Behaviour { Serve, CloseAtAccept, Flood, Silent };
    // Where the stale bytes go: in the same send() as the answer to the first PURGE-DATA,
    // just in front of the answer (so a client reads them with it), or in a send of
    // their own kStaleApartMs before it (so a client reads them apart).
    enum class StaleSend { WithPurgeAnswer, BeforePurgeAnswer };
    static constexpr int kStaleApartMs = 20;
    struct Options
    {
        Behaviour behaviour = Behaviour::Serve;
        // How long the server takes over each command and its DO, one after the other.
        int answerDelayMs = 0;
        // Late at each connection: its first byte (its offers) goes this long after the
        // accept, and the first of its answers answerDelayMs after that.
        int firstByteDelayMs = 0;
        // Slow to take a new connection: once a client's connection has closed, the
        // server calls accept() only this long after, its previous session still
        // ending. The next client's connect completes meanwhile (the kernel takes it
        // into the listen backlog); its first byte comes late.
        int acceptDelayMs = 0;
        // Bytes the serial side received before the connection (the device answered
        // after the last client went), sent at each connection with the answer to its
        // stalePurge-th PURGE-DATA (1 the first, the open's) as staleSend says; and
        // afterPurgeAnswer, the device's own, right after that answer in the same send
        // (0xFF doubled in both, as data). A later purge's stale bytes stand for a late
        // answer to a request before it.
        QByteArray staleBytes{};
        StaleSend staleSend = StaleSend::WithPurgeAnswer;
        QByteArray afterPurgeAnswer{};
        int stalePurge = 1;
        // A late answer: the k-th SET-BAUDRATE of a connection (1 the first; 0 none) is
        // carried out and answered only lateAnswerMs after it came; the answers to the
        // commands after it follow it, in order.
        int lateBaudRate = 0;
        int lateAnswerMs = 0;
        // Answers each SET-BAUDRATE twice, the second a spare.
        bool baudRateAnsweredTwice = false;
        // Leaves the k-th SET-BAUDRATE of a connection (1 the first; 0 none) unanswered,
        // though it sets the rate.
        int unansweredBaudRate = 0;
        // Answers SET-BAUDRATE with four more bytes after the rate (00 00 00 00), as
        // sredird does.
        bool longBaudRateAnswer = false;

        // Stops reading: it takes this many bytes of each connection (Telnet's among
        // them) and then reads nothing more, its receive buffer kSmallReceiveBuffer, so
        // what a client writes after them stays in the client's own send queue. 0 reads
        // all. With readAgainAfterMs, it reads again that long after it stopped (its
        // serial side was held up for a while).
        int stopReadingAfter = 0;
        int readAgainAfterMs = 0;
        // Floods during a reply wait: once it has passed floodAfter on to the device
        // (empty: the first data byte of a connection), it sends floodBytes bytes of data
        // as fast as the client takes them, holding no more than a chunk of them.
        QByteArray floodAfter{};
        qint64 floodBytes = 0;
        // An instance per connection: for this long after a session has ended, each new
        // connection is closed at once, before its first byte, as the last instance is
        // still letting go of the device.
        int closeNewForMs = 0;
        // Its device missing: it writes this line at each accept, before anything else,
        // and closes the connection.
        QByteArray partingLine{};
        // A doubled or late answer: these bytes go to the client, as data, lateBytesMs
        // after the device's answer (its first bytes since the last of them).
        QByteArray lateBytes{};
        int lateBytesMs = 40;
    };
    // The receive buffer of a server that stops reading.
    static constexpr int kSmallReceiveBuffer = 1024;

    explicit Rfc2217Server(QString serialDevice);
    Rfc2217Server(QString serialDevice, Options options);
    ~Rfc2217Server();
    Rfc2217Server(const Rfc2217Server &) = delete;
    Rfc2217Server &operator=(const Rfc2217Server &) = delete;

    // Starts listening (again on the same port after stop()); false with error() when
    // it could not.
    bool start();
    // Drops the client and stops listening.
    void stop();
    bool running() const;
    QString error() const;

    int port() const { return m_port; }
    // "rfc2217://127.0.0.1:PORT".
    QString address() const;

    // What clients did: connections accepted, rates set by SET-BAUDRATE (in order), and
    // what they did against the RFCs (empty for a good client).
    int connections() const;
    QList<int> ratesSet() const;
    QStringList clientFaults() const;
    // Bytes read from clients' connections (Telnet's included), and the value of each
    // PURGE-DATA they sent, in order.
    qint64 bytesReceived() const;
    QList<int> purgesAsked() const;

private:
    struct State;
    QString m_device;
    Options m_options;
    int m_port = 0;
    std::unique_ptr<State> m_state;
};
