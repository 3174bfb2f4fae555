#pragma once

#include "platform/LineSettings.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// What a failed open of a line tells besides its error number: the device the user may
// not use (8005), or the network server that could not be reached (8002).
struct LineOpenFailure
{
    std::optional<NoAccess> noAccess;
    std::optional<OpenUnreachable> unreachable;
};

// One open line under the serial control: a serial device (SerialDeviceLine) or a
// network line to a server (the network backend). The serial control makes one at each
// open, chosen by the device's name, and drops it at the close; everything between goes
// to it. The members return the serial control's error numbers (0 done).
class SerialLine
{
public:
    virtual ~SerialLine() = default;

    // Opens the device at the settings with an empty input queue.
    virtual int open(const QString &device, const LineSettings &settings,
                     LineOpenFailure *failure) = 0;
    // New settings, in effect at once.
    virtual int setSettings(const LineSettings &settings) = 0;

    // The input queue: bytes waiting (at most 32767), emptying it, taking it whole.
    virtual int available() = 0;
    virtual void clearInput() = 0;
    virtual QByteArray takeAll() = 0;
    // Empties the input queue, asking nothing of a network server (SerialControl::dropInput).
    virtual void dropInput() { clearInput(); }
    // Bytes queued for sending that have not left yet, however many (the serial
    // control's OutBufferCount shows at most 32767 of them).
    virtual qint64 queued() = 0;
    // Queues the bytes as one write; the line's failure once it has failed.
    virtual int write(const QByteArray &bytes) = 0;
    // The serial control's blocking waits (SerialControl.h).
    virtual void waitForInput(int count, int ms) = 0;
    virtual void waitForOutput(int ms) = 0;
    virtual void drain() = 0;
    // The error the open line has failed with (8002, 8020); 0 while it works.
    virtual int failure() const = 0;
    // Once failure() is 8020 on a line to a network server: the server's address and
    // whether the server closed the connection. Nothing for a serial device.
    virtual std::optional<LineDropped> dropped() const { return std::nullopt; }
    // The serial control's roundTripMs(): 0 for a serial device.
    virtual int roundTripMs() { return 0; }

    // Throws away what is queued for sending and has not left yet. A serial device's
    // close waits in the driver until its output queue has gone (at 1200 baud a few
    // kilobytes take half a minute); a network line's close waits for nothing.
    virtual void clearOutput() {}

    // Called with the bytes the line has read, as they come in (for the line log): also
    // those it then drops (a network server's from before its answer to a command), and
    // those a failed open read, before the open returns.
    std::function<void(const QByteArray &bytes)> onRead;
    // Called with a note for the line log, in its place among the reads: something the
    // line saw that is neither the device's bytes nor a failure (a network server's answer
    // longer than asked for, what was dropped and why).
    std::function<void(const QString &text)> onNote;
};

// The network backend's entry (NetworkBackend.h), looked up by this name once the module
// is loaded: a new network line, owned by the caller.
extern "C" SerialLine *temvane_new_network_line();
inline constexpr char kNetworkLineEntry[] = "temvane_new_network_line";
