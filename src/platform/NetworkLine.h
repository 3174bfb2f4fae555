#pragma once

#include "platform/NetworkAddress.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct gensio;

// The line to a server: the connection is gensio's plain TCP; over rfc2217 the Telnet
// (RFC 854) and Com Port Control (RFC 2217) client is this class's own. Everything runs
// on the caller's thread: gensio's OS handler is serviced inside the waits and whenever
// a queue is looked at, so a reply that comes is taken at once and a waiting reader
// sleeps on the connection.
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

    // The open gives up after this long: the name looked up, connected, the options
    // agreed and the settings acknowledged (the close of a failed open waits for
    // nothing).
    static constexpr int kOpenMs = 2500;
    // How long a server has to acknowledge settings on an open line.
    static constexpr int kSettingsMs = 2000;

    // Connects and sets the line ("9600,N,8,1"); returns the serial control's error
    // number: 8002 when the server cannot be reached or closes the connection (why in
    // *why), 8007 when it refuses the rate or does not speak RFC 2217, 8008 / 8015 for
    // the other settings, 8006 for a malformed address.
    int open(const NetworkAddress &address, const QString &settings,
             std::optional<OpenUnreachable::Why> *why);
    void close();
    // New settings: over rfc2217 sent to the server's serial side at once; over tcp
    // they time the line.
    int setSettings(const QString &settings);

    // Bytes in the input queue (the connection serviced first).
    int available();
    QByteArray takeAll();
    // Empties the input queue, and asks the server to purge its own (left out after a
    // reply taken whole with nothing behind it).
    void purgeInput();
    // Bytes not yet handed to the connection, and those handed over that the server's
    // serial side is still sending at the port's rate.
    int queued() const;
    int write(const QByteArray &bytes);
    void waitForInput(int count, int ms);
    // Returns once the connection has taken more of the output, or the server's serial
    // side has sent it all, or after ms.
    void waitForOutput(int ms);
    // Returns once every byte has been handed over and has had its time on the server's
    // serial side (sleeping on the connection meanwhile).
    void drain();
    // 8020 once the connection has dropped; 0 while it works.
    int failure() const { return m_failure; }
    // Once failure() is 8020: whether the server closed the connection (rather than
    // the connection breaking).
    bool closedByServer() const { return m_closedByServer; }

    // How a host's name becomes its numeric addresses, in the order they are tried
    // (within ms; none when it is not found in time). The system's resolver unless
    // replaced (tests give a name several addresses); an empty function restores it.
    using LookUp = std::function<QStringList(const QString &host, int ms)>;
    static void setLookUp(LookUp lookUp);

    // The longest the last open could have taken, by the time-outs it gave its waits
    // (ms from its start): within 3 s, whatever the server does.
    static int lastOpenBoundMs();

    // Called with the bytes of every read from the connection (the device's bytes).
    std::function<void(const QByteArray &bytes)> onRead;

    // Called by gensio's callbacks.
    struct Callbacks;

private:
    void service(int ms);
    // Services the connection until done() or ms pass; false when the time ran out.
    bool waitFor(const std::function<bool()> &done, int ms);
    // One connection attempt to a numeric address within ms; false with the reason.
    bool connectTo(const QString &host, int port, int ms, std::optional<OpenUnreachable::Why> *why);
    // The Telnet options agreed within ms: ComError::None, or why not.
    int negotiate(int ms, std::optional<OpenUnreachable::Why> *why);
    void dropConnection(bool orderly);
    void flushOut();
    void wake();
    void received(const unsigned char *bytes, qsizetype count);
    void receivedOption(unsigned char verb, unsigned char option);
    // Takes a sub-negotiation; true when it was an answer to a command.
    bool receivedSubnegotiation();
    // The device's bytes, to the input queue (dropped before the open's first answer).
    void deliver(const QByteArray &data);
    void sendCommand(unsigned char verb, unsigned char option);
    void sendComPort(unsigned char code, const QByteArray &value);
    // Sends the settings that differ from those the server holds and waits for their
    // acknowledgement for ms.
    int applySettings(const QString &settings, int ms);
    // Records that the open allows a wait of ms from now.
    void allow(int ms);

    struct gensio *m_io = nullptr;
    bool m_rfc2217 = false;
    QByteArray m_in;
    // What goes to the connection: the device's bytes (0xFF doubled over rfc2217) and
    // Telnet commands; m_outDevice marks the bytes that are the device's, one char each.
    QByteArray m_out;
    QByteArray m_outDevice;
    int m_outDeviceCount = 0;
    // The server's serial side has sent everything handed over by then (steady ns).
    qint64 m_lineFreeNs = 0;
    double m_nsPerChar = 0;
    bool m_tookSinceClear = false; // takeAll() has returned bytes since the last purge
    int m_failure = 0;
    bool m_closedByServer = false;
    bool m_waiting = false;
    bool m_opened = false;
    int m_openErr = 0;
    bool m_closed = false;
    // Bytes from the server are the device's once the server has answered a command
    // sent after the purge of the open (at once over tcp); those before are dropped.
    bool m_keepInput = true;
    qint64 m_droppedBeforeAnswer = 0;

    // Telnet: where the reader is in a command, and the sub-negotiation so far.
    enum class Read { Data, Iac, Option, Sub, SubIac };
    Read m_read = Read::Data;
    unsigned char m_verb = 0;
    QByteArray m_sub;
    // Options in effect on each side, and the offers of ours not yet answered.
    bool m_usOn[256] = {};
    bool m_himOn[256] = {};
    bool m_usAsked[256] = {};
    bool m_comPortRefused = false;
    // The last answer to each RFC 2217 command (by its code), and how many came.
    QByteArray m_answers[13];
    int m_answerCount[13] = {};

    // The settings the server acknowledged: rate, data bits, parity, stop bits.
    unsigned m_held[4] = {0, 0, 0, 0};
    struct Waiter;
    std::unique_ptr<Waiter> m_waiter;
    qint64 m_openStartNs = 0;
    bool m_opening = false;
};
