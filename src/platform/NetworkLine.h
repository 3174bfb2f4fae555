#pragma once

#include "platform/HostLookup.h"
#include "platform/InputQueue.h"
#include "platform/LineSettings.h"
#include "platform/NetworkAddress.h"
#include "platform/NetworkConnection.h"
#include "platform/OutputQueue.h"
#include "platform/Rfc2217Client.h"
#include "platform/RoundTrip.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The line to a server: a connection (NetworkConnection, over QTcpSocket); over rfc2217
// with the Telnet (RFC 854) and Com Port Control (RFC 2217) client (Rfc2217Client), whose
// waits it keeps. Everything runs on the caller's thread, without an event loop: the
// socket's own blocking waits sleep on the connection, and whatever has come in is taken
// whenever a queue is looked at, a slice at a time, each decoded before the next is read.
//
// A network line is a serial line with a server in between: the output queue holds the
// bytes that have not left the machine (those the socket and the system still hold) and
// those the server's serial side has not had the time to send at the port's settings,
// so a drain ends where it ends on a port, and stops where it stops on one. The input
// queue (InputQueue) holds a few MiB at most: past that, what comes is dropped and
// counted, and the connection is looked at only now and then until there is room, so
// that a server that floods the line holds a wait up no longer than its time.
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
    // fails the open at 6.2 s, which leaves the failure its box within 6.5 s of the
    // operator's click (the steps before the open and the box itself take their part).
    // A server that closes a new connection before its first byte (one still ending its
    // last session) is tried again kRetryMs later, as long as the try begins within
    // kConnectMs; one that closes every connection fails within 3 s.
    static constexpr int kConnectMs = 2400;
    static constexpr int kFirstByteMs = 3800;
    static constexpr int kAnswerMs = 3500;
    static constexpr int kRetryMs = 250;

    // Connects and sets the line; returns the serial control's error number: 8002 when
    // the server cannot be reached, says nothing or closes the connection (why in *why),
    // 8007 when it refuses the rate or does not speak RFC 2217, 8008 / 8015 for the other
    // settings.
    int open(const NetworkAddress &address, const LineSettings &settings,
             std::optional<OpenUnreachable::Why> *why);
    void close();
    // New settings: over rfc2217 those that differ from what the server holds, sent to its
    // serial side at once (each answer waited for kAnswerMs after the one before); over
    // tcp they time the line.
    int setSettings(const LineSettings &settings);

    // Bytes in the input queue (what has come in taken first).
    int available();
    QByteArray takeAll();
    // Empties the input queue, and asks the server to purge its own (left out after a
    // reply taken whole with nothing behind it); what comes before its answer is dropped,
    // for kAnswerMs at most, from a server that answered the open's purge at once.
    void purgeInput();
    // Empties the input queue and asks the server for nothing: for a rate change on the
    // open connection, where the answer to a purge would drop what the device sends at
    // the new rate meanwhile.
    void dropInput();
    // The device's bytes that have not left the machine (the socket's and the system's
    // send queue), and those that have left that the server's serial side is still
    // sending: never more than were written.
    qint64 queued();
    int write(const QByteArray &bytes);
    void waitForInput(int count, int ms);
    // Returns once the connection has taken more of the output (or, while the system
    // holds some, a moment later), or the server's serial side has sent it all, or
    // after ms.
    void waitForOutput(int ms);
    // Returns once every byte has left the machine and has had its time on the server's
    // serial side, to the microsecond (asleep on the connection meanwhile).
    void drain();
    // Throws away what has not left the machine, and ends the connection without handing
    // it over: over rfc2217 the server is first asked to throw away what it still holds
    // for its serial side (PURGE-DATA of its transmit buffer). queued() is 0 after it;
    // the line is then as one whose connection has ended (a write fails with 8018).
    void clearOutput();
    // 8020 once the connection has dropped; 0 while it works.
    int failure() const { return m_failure; }
    // Once failure() is 8020: whether the server closed the connection (rather than
    // the connection breaking).
    bool closedByServer() const { return m_closedByServer; }
    // How much later than over a wire an answer comes back (RoundTrip::allowanceMs).
    int roundTripMs() const { return m_roundTrip.allowanceMs(); }

    // How a host's name becomes its addresses (HostLookup::setLookUp).
    using LookUp = HostLookup::LookUp;
    static void setLookUp(LookUp lookUp) { HostLookup::setLookUp(std::move(lookUp)); }

    // The longest the last open could have taken, by the time-outs it gave its waits
    // (ms from its start): within 3 s when the server cannot be reached (kConnectMs),
    // within 6.5 s when it is connected and says nothing (kConnectMs + kFirstByteMs);
    // a server that answers has kAnswerMs more for each answer.
    static int lastOpenBoundMs();

    // Once the connection has dropped (failure() 8020, or an open that failed as the
    // server closed the connection): the text the server sent last (InputQueue::lastText),
    // empty when it sent none. Kept after the close until the next open.
    QString partingText() const { return m_partingText; }

    // Called with the bytes as they are read, the device's and those dropped as from
    // before a command's answer: from the first after the open (those read during an
    // open that worked once it has returned, at the next look at the line; those of one
    // that failed before it returns), and what is read at the close.
    std::function<void(const QByteArray &bytes)> onRead;
    // Called with a note of what the server did for the line log, in its place among the
    // reads (SerialLine::onNote).
    std::function<void(const QString &text)> onNote;

private:
    int openRfc2217(const LineSettings &settings, std::optional<OpenUnreachable::Why> *why);
    // One try of the open: a connection to the first of the addresses that takes it
    // within what is left of kConnectMs, then the line set up on it.
    int connectAndSet(const QStringList &addresses, int port, const LineSettings &settings,
                      std::optional<OpenUnreachable::Why> *why);
    // After a try that failed: whether the server closed the connection before its first
    // byte and there is time for another try, which it then waits for.
    bool tryAgainAfter();
    // Over rfc2217, asks the server to throw away what it holds for its serial side, and
    // gives the request a moment to leave the machine.
    void purgeServerOutput();
    // Takes what the connection has for us: notes a drop, decodes what came in, accounts
    // for what it has taken of the output, hands on what is for the log.
    void service();
    // What has come in, a slice at a time, for kIntakeNs at most; while the input queue
    // is full, one slice once in kFullLookNs.
    void takeIn();
    // What the input queue holds for the log, to onRead and onNote (not during the open).
    void handOn();
    // Sleeps on the connection for up to ms (less when it has something), then services it.
    void sleepOn(int ms);
    // Sleeps on the connection until the moment (steady ns), servicing it.
    void sleepUntil(qint64 deadlineNs);
    // Services the connection until done() or ms pass; false when the time ran out.
    bool waitFor(const std::function<bool()> &done, int ms);
    void noteDrop();
    void received(const QByteArray &bytes);
    // The device's bytes, to the input queue.
    void deliver(const QByteArray &data);
    // Queues bytes for the connection (they go at the next look at it): `device` of them
    // the device's.
    void send(const QByteArray &bytes, qint64 device);
    void sendPurge();
    // The server's answer to a command of the code has come.
    void answered(unsigned char code);
    // Records that the open allows a wait of ms from now.
    void allow(int ms);

    NetworkConnection m_connection;
    bool m_rfc2217 = false;
    int m_failure = 0;
    bool m_closedByServer = false;
    QString m_partingText;
    bool m_opening = false;
    qint64 m_openStartNs = 0;

    InputQueue m_input;
    bool m_tookSinceClear = false; // takeAll() has returned bytes since the last purge
    qint64 m_fullLookNs = 0;       // when the full input queue last took a slice

    OutputQueue m_output;
    // The connection's round trip, fed with the times of the connect, of each answer to
    // a command and of the device's bytes after each request.
    RoundTrip m_roundTrip;

    // Telnet and RFC 2217, over rfc2217: the client, when the last answer came, and when
    // the last purge went (0 none), whose answer the device's bytes wait for no longer
    // than kAnswerMs.
    Rfc2217Client m_client;
    qint64 m_lastAnswerNs = 0;
    qint64 m_purgeSentNs = 0;
    // When the open's purge was answered (0 not yet), and whether the server answered it
    // and the open's settings together (judged at the end of the open): then what comes
    // before a later purge's answer came before the purge.
    qint64 m_purgeAnswerNs = 0;
    bool m_purgesInLine = false;
};
