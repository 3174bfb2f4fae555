#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A device that the user may not read or write, and the group that owns it (empty when
// it could not be looked up).
struct NoAccess
{
    QString device;
    QString group;
};

// A network server that the last open could not reach (8002): its address as the
// port's device names it, and what happened; for a server that closed the connection, the
// text it sent last (its parting words, printable, cut to about 80 characters), if any.
struct OpenUnreachable
{
    QString address;
    // NoThread: the system would start no thread to look the server's name up.
    enum class Why { Refused, NoAnswer, NameNotFound, Closed, NoThread } why = Why::NoAnswer;
    QString partingText{};
};

// The network server of an open port whose connection dropped (8020): its address as
// the port's device names it, whether the server closed it (or it broke), and the text
// the server sent last, if any (as for OpenUnreachable).
struct LineDropped
{
    QString address;
    bool closedByServer = true;
    QString partingText{};
};

// A library that the last open needed and could not load (8010): the network backend or
// a library under it; the system's reason names the file.
struct MissingLibrary
{
    QString reason;
};

// The serial communications control of the main window (MSComm1): the members the
// program drives, as a small interface with a real backend and a fake for tests.
//
// Members that the control refuses report one of its error numbers (8002 the port
// does not exist, 8005 another program holds it, 8018 the port is not open ...);
// 0 means done. Show_ComErr turns the number into the operator's message.
class SerialControl
{
public:
    virtual ~SerialControl() = default;

    // Port number n of COMn. Changing it while the port is open is refused (8000).
    virtual int CommPort() const = 0;
    virtual int setCommPort(int port) = 0;

    // "9600,N,8,1": the rate, then parity, data bits and stop bits. A new rate takes
    // effect at once, also on an open port.
    virtual QString Settings() const = 0;
    virtual int setSettings(const QString &settings) = 0;

    virtual bool PortOpen() const = 0;
    virtual int setPortOpen(bool open) = 0;

    // Bytes waiting in the input queue; clearInBuffer() is "InBufferCount = 0".
    virtual int InBufferCount() = 0;
    virtual void clearInBuffer() = 0;
    // Throws away what is queued for sending and has not left yet ("OutBufferCount = 0"):
    // a close that follows does not wait for it to go.
    virtual void clearOutBuffer() = 0;
    // Bytes queued for sending that have not left the PC yet: at most 32767, as the
    // control's count is a 16-bit integer.
    virtual int OutBufferCount() = 0;
    // The same bytes however many they are, for the drain's reckoning: a write longer
    // than OutBufferCount can count shows whether it is still leaving only here.
    virtual qint64 outputQueued() = 0;
    // Takes the whole input queue (binary input, InputLen 0).
    virtual QByteArray Input() = 0;
    // Queues the bytes for sending, as one write.
    virtual int Output(const QByteArray &bytes) = 0;

    // Blocking waits that stand in for the polling loops of the old control, so a
    // waiting reader never spins a core: return once the input queue holds more than
    // `count` bytes, or after ms milliseconds.
    virtual void waitForInput(int count, int ms) = 0;
    // Returns once the output queue has shrunk, or after ms milliseconds.
    virtual void waitForOutput(int ms) = 0;
    // Waits until the last queued byte has left the line (the end of a drain).
    virtual void drain() = 0;

    // The error the open port has failed with: 8002 the device is gone (an adapter
    // pulled out), 8020 the line refused a read or a write (a line hung up); 0 while it
    // works. It stays until the port is closed; the port is not opened again by it.
    virtual int failure() const = 0;

    // How much later than over a wire the answer to a request comes back on the open
    // line, in ms: a network line's round trip to its server as the line measures it
    // (RoundTrip.h); 0 for a serial device and while the port is closed. The reply
    // readers add it to their wait for a reply's first byte.
    virtual int roundTripMs() { return 0; }
    // Whether a rate set on the port reaches the line, by the device the port names
    // (open or not): false for a network server in raw TCP (tcp://), whose serial side
    // keeps the rate it was set to by hand, whatever the program sets.
    virtual bool followsRate() const { return true; }
    // Whether the open port keeps its line's connection across a change of its rate: a
    // network server over rfc2217, whose serial side takes the new rate on the open
    // connection, where a close and an open make a new connection (the connect and the
    // server's negotiation, a round trip each). False for a serial device, a server in
    // raw TCP and a closed port.
    virtual bool keepsConnection() const { return false; }
    // Empties the input queue as an open leaves it, asking nothing of the line's far end:
    // "InBufferCount = 0" over rfc2217 may ask the server to purge its own queue too, and
    // what the server sends before its answer is then dropped.
    virtual void dropInput() { clearInBuffer(); }

    // The last open failed with 8005 because the user may not read or write the port's
    // device: the device and its group. Nothing after any other outcome of an open.
    virtual std::optional<NoAccess> openNoAccess() const = 0;
    // The last open failed with 8002 because the port's device is a network server that
    // could not be reached: its address and why. Nothing after any other outcome.
    virtual std::optional<OpenUnreachable> openUnreachable() const { return std::nullopt; }
    // The port failed with 8020 because the connection to its network server dropped:
    // the address and how. Kept after the close, until the next open.
    virtual std::optional<LineDropped> lineDropped() const { return std::nullopt; }
    // The last open failed with 8010 because a library it needed could not be loaded:
    // the system's reason. Nothing after any other outcome.
    virtual std::optional<MissingLibrary> openMissingLibrary() const { return std::nullopt; }

    // Properties the program sets and nothing else reads.
    int InputMode() const { return m_inputMode; }
    void setInputMode(int mode) { m_inputMode = mode; }
    int InputLen() const { return m_inputLen; }
    void setInputLen(int len) { m_inputLen = len; }
    int RThreshold() const { return m_rThreshold; }
    void setRThreshold(int threshold) { m_rThreshold = threshold; }

    // The rate of a settings text ("19200,N,8,1" gives 19200), 0 when it has none.
    static int rateOfSettings(const QString &settings);

private:
    int m_inputMode = 0;
    int m_inputLen = 0;
    int m_rThreshold = 0;
};

// Error numbers of the serial control that the backends raise.
namespace ComError {
constexpr int None = 0;
constexpr int PortOpened = 8000;     // operation not valid while the port is opened
constexpr int NoSuchPort = 8002;     // the port does not exist
constexpr int PortHeld = 8005;       // another program holds the port
constexpr int BadDevice = 8006;      // the device identifier is invalid or unsupported
constexpr int BadRate = 8007;        // the rate is unsupported
constexpr int BadByteSize = 8008;    // the specified byte size is invalid
constexpr int Unavailable = 8010;    // the hardware is not available
constexpr int AlreadyOpen = 8013;    // the device is already open
constexpr int SetStateFailed = 8015; // could not set comm state
constexpr int NotOpen = 8018;        // operation valid only while the port is open
constexpr int DeviceBusy = 8019;
constexpr int ReadFailed = 8020; // error reading or writing the comm device
} // namespace ComError
