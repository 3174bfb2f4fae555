#pragma once

#include "platform/HostLookup.h"
#include "platform/LineSettings.h"
#include "platform/NetworkAddress.h"
#include "platform/OutputQueue.h"
#include "platform/RoundTrip.h"
#include "platform/SerialControl.h"
#include "platform/TelnetCodec.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// The line to a server: a QTcpSocket; over rfc2217 with the Telnet (RFC 854) and Com Port
// Control (RFC 2217) client of this class. Everything runs on the caller's thread, without
// an event loop: the socket's own blocking waits sleep on the connection, and whatever
// has come in is taken whenever a queue is looked at.
//
// A network line is a serial line with a server in between: the output queue holds the
// bytes not yet handed to the connection and those the server's serial side has not
// had the time to send at the port's settings, so a drain ends where it ends on a port.
class NetworkLine
{
public:
    NetworkLine();
    ~NetworkLine();
    NetworkLine(const NetworkLine &) = delete;
    NetworkLine &operator=(const NetworkLine &) = delete;

    // The open's waits. The server is reached within kConnectMs: the name looked up,
    // then each of its addresses in turn with its share of what is left. A connected
    // rfc2217 server has until kConnectMs + kFirstByteMs after the open began for its
    // first byte, at least kFirstByteMs after the connection (a server still ending its
    // last session takes a new one late), then kAnswerMs for each answer after the one
    // before: the agreement to the option, the answers to the settings. A silent server
    // fails the open at 6.4 s, which leaves the failure its report within 6.5 s.
    static constexpr int kConnectMs = 2400;
    static constexpr int kFirstByteMs = 4000;
    static constexpr int kAnswerMs = 3500;

    // Connects and sets the line; returns the serial control's error number: 8002 when
    // the server cannot be reached, says nothing or closes the connection (why in *why),
    // 8007 when it refuses the rate or does not speak RFC 2217, 8008 / 8015 for the other
    // settings.
    int open(const NetworkAddress &address, const LineSettings &settings,
             std::optional<OpenUnreachable::Why> *why);
    void close();
    // New settings: over rfc2217 sent to the server's serial side at once (each answer
    // waited for kAnswerMs); over tcp they time the line.
    int setSettings(const LineSettings &settings);

    // Bytes in the input queue (what has come in taken first).
    int available();
    QByteArray takeAll();
    // Empties the input queue, and asks the server to purge its own (left out after a
    // reply taken whole with nothing behind it).
    void purgeInput();
    // The device's bytes not yet handed to the connection, and those handed over that the
    // server's serial side is still sending: never more than were written.
    qint64 queued();
    int write(const QByteArray &bytes);
    void waitForInput(int count, int ms);
    // Returns once the connection has taken more of the output, or the server's serial
    // side has sent it all, or after ms.
    void waitForOutput(int ms);
    // Returns once every byte has been handed over and has had its time on the server's
    // serial side, to the microsecond (asleep on the connection meanwhile).
    void drain();
    // 8020 once the connection has dropped; 0 while it works.
    int failure() const { return m_failure; }
    // Once failure() is 8020: whether the server closed the connection (rather than
    // the connection breaking).
    bool closedByServer() const { return m_closedByServer; }
    // How much later than over a wire an answer comes back (RoundTrip::allowanceMs).
    int roundTripMs() const { return m_roundTrip.allowanceMs(); }

    // How a host's name becomes its addresses (HostLookup::setLookUp).
    using LookUp = HostLookup::LookUp;
    static void setLookUp(LookUp lookUp);

    // The longest the last open could have taken, by the time-outs it gave its waits
    // (ms from its start): within 3 s when the server cannot be reached (kConnectMs),
    // within 6.5 s when it is connected and says nothing (kConnectMs + kFirstByteMs);
    // a server that answers has kAnswerMs more for each answer.
    static int lastOpenBoundMs();

    // Called with the device's bytes as they are read, from the first after the open
    // (those read during the open once it has returned, at the next look at the line).
    std::function<void(const QByteArray &bytes)> onRead;

private:
    int openRfc2217(const LineSettings &settings, std::optional<OpenUnreachable::Why> *why);
    // One connection attempt to a numeric address within ms; false with the reason.
    bool connectTo(const QString &host, int port, int ms, std::optional<OpenUnreachable::Why> *why);
    void dropConnection(bool orderly);
    // Takes what the connection has for us: notes a drop, decodes what came in, accounts
    // for what it has taken of the output.
    void service();
    // Sleeps on the connection for up to ms (less when it has something), then services it.
    void sleepOn(int ms);
    // Sleeps on the connection until the moment (steady ns), servicing it.
    void sleepUntil(qint64 deadlineNs);
    // Services the connection until done() or ms pass; false when the time ran out.
    bool waitFor(const std::function<bool()> &done, int ms);
    void noteDrop();
    void received(const QByteArray &bytes);
    // A COM-PORT-OPTION sub-negotiation from the server: an answer, or a notification.
    void receivedComPort(unsigned char code, const QByteArray &value);
    // The device's bytes, to the input queue (dropped before the open's first answer).
    void deliver(const QByteArray &data);
    void logArrivals();
    // Queues bytes for the connection (they go at the next look at it): `device` of them
    // the device's.
    void send(const QByteArray &bytes, qint64 device);
    // Sends a COM-PORT-OPTION command; its ticket, the number of commands of its code
    // sent before it, which is the number of its answer.
    int sendComPort(unsigned char code, const QByteArray &value);
    // Sends the settings that differ from those the server holds and waits for their
    // answers, each for kAnswerMs after the one before.
    int applySettings(const LineSettings &settings);
    // Records that the open allows a wait of ms from now.
    void allow(int ms);

    std::unique_ptr<QTcpSocket> m_socket;
    bool m_rfc2217 = false;
    int m_failure = 0;
    bool m_closedByServer = false;
    bool m_opening = false;
    qint64 m_openStartNs = 0;

    // The input queue, and the part of it not yet handed to onRead.
    QByteArray m_in;
    QByteArray m_unlogged;
    bool m_tookSinceClear = false; // takeAll() has returned bytes since the last purge
    // Bytes from the server are the device's once the server has answered a command of
    // this connection, the first of which is the open's purge (at once over tcp): those
    // before are what it held from before the open, and are dropped.
    bool m_keepInput = true;
    qint64 m_droppedBeforeAnswer = 0;
    qint64 m_received = 0; // bytes from the server since the connection was made

    OutputQueue m_output;
    // The connection's round trip, fed with the times of the connect, of each answer to
    // a command and of the device's bytes after each request.
    RoundTrip m_roundTrip;

    // Telnet and RFC 2217's rules, over rfc2217.
    TelnetCodec m_codec;
    // RFC 2217 commands of each code (their answers come in order): how many were sent,
    // how many answered, and the answers of those waited for, by ticket.
    struct Commands
    {
        int sent = 0;
        int answered = 0;
        QMap<int, QByteArray> answers;
        QList<int> awaited;
    };
    Commands m_commands[13];
    qint64 m_lastAnswerNs = 0;
    // The values of SET-BAUDRATE, SET-DATASIZE, SET-PARITY and SET-STOPSIZE the server
    // acknowledged (none at the open).
    QByteArray m_held[4];
};
