#pragma once

#include <QtGlobal>
#include <deque>

// The output queue of a network line, which is a serial line with a server in between:
// the device's bytes among those given to the socket (with the Telnet commands and the
// doubled 0xFF of RFC 2217), those that have not left the machine yet (the socket and
// the system still hold them), and the time the ones that have left still have on the
// server's serial side, each at the settings it left at. Times are steady nanoseconds,
// given by the caller.
class OutputQueue
{
public:
    void clear();
    // The time of one character at the port's settings, for the bytes handed over from
    // now on.
    void setNsPerChar(double ns) { m_nsPerChar = ns; }

    // Bytes given to the socket, `device` of them the device's: all of them, or none, or
    // one of two (a doubled 0xFF).
    void given(qint64 bytes, qint64 device);
    // The socket and the system still hold `unsent` of the bytes given to the socket at
    // `nowNs`: the others have left the machine. A count above an earlier one changes
    // nothing (what has left stays gone).
    void socketHolds(qint64 unsent, qint64 nowNs);

    // Bytes given to the socket that have not been seen to leave the machine yet (only
    // those can the socket and the system still hold).
    qint64 notLeft() const { return m_given - m_taken; }

    // The device's bytes not yet taken by the connection, and those taken that the
    // serial side is still sending at nowNs: never more than were given.
    qint64 queued(qint64 nowNs);
    // When the serial side has sent everything taken so far.
    qint64 lineFreeNs() const { return m_lineFreeNs; }

private:
    struct Run
    {
        qint64 bytes;
        qint64 device;
    };
    std::deque<Run> m_unsent;
    qint64 m_unsentDevice = 0;
    qint64 m_given = 0;
    qint64 m_taken = 0;
    struct Batch
    {
        qint64 endNs;
        qint64 bytes;
        double nsPerChar;
    };
    std::deque<Batch> m_onLine;
    qint64 m_lineFreeNs = 0;
    double m_nsPerChar = 0;
};
