#pragma once

#include "port/PortAccess.h"

#include <QString>

class ComLink;

// The port held open for one sequence over a link's transport: made, it opens the port
// (Open_Com: an open port is left alone, a failure has been shown); gone, it closes it
// (Close_Com: 100 ms pause, close, 5 ms pause) when it is still the guard's to close, on
// every path out of the sequence. When the open failed nothing is closed. While it
// lives it hands the sequence the transport; nothing else reaches it.
class PortSession
{
public:
    // How the guard takes the port: as it is (an open port is left alone), or afresh:
    // closed first (Close_Com with its pauses, whether it was open or not), the receive
    // threshold put at 1, then opened; or by the sequence, a rate search or sweep that
    // goes from rate to rate (nextRate): the guard then opens nothing when it is made
    // and closes nothing before the first nextRate.
    enum class Take { AsItIs, Afresh, BySequence };

    explicit PortSession(PortAccess port, Take take = Take::AsItIs);
    ~PortSession();
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

    // The port opened (or was open already) and the guard will close it.
    bool isOpen() const { return m_open; }
    // The transport of the port this guard holds, for the sequence run under it: valid
    // while the guard lives, and written to only while isOpen().
    ComLink &transport() const { return m_link; }
    // Close_Com now (before a report that follows the close, or a rate change); the
    // guard then closes nothing more. Does nothing when it is not open.
    void close();
    // What the guard closes at the end after a reopen whose open failed: nothing, or the
    // port as after a successful open (Close_Com with its pauses).
    enum class AtEnd { CloseIfOpened, CloseAlways };
    // Open_Com again after close(); the guard closes it again at the end when the port
    // opened, or in any case with CloseAlways (then isOpen() says so too).
    void reopen(AtEnd atEnd = AtEnd::CloseIfOpened);
    // Close_Com, the new settings and Open_Com again, between a rate change's two
    // acknowledgements (ComLink::reopenAt: a line that keeps its connection across the
    // change stays open). The guard then closes the port at its end, as after
    // reopen(AtEnd::CloseAlways), unless the settings text was refused: the port is then
    // closed, and the error (not shown) returned.
    int reopenAt(const QString &settings);
    // Whether nextRate closes the port before it switches the rate: always (Close_Com
    // with its pauses, open or not), or only when it is open.
    enum class CloseFirst { Always, IfOpen };
    // The next rate of a sequence that went from rate to rate: the port closed as
    // closeFirst says, switched to `settings` ("9600,N,8,1"), then opened (Open_Com).
    // True when it is open at the new rate; false when the serial control refused the
    // settings or the open, after its error has been shown. From the first nextRate on,
    // the guard closes the port at its end (and close() closes it), open or not, with
    // Close_Com's pauses, unless the sequence leaves it open.
    bool nextRate(const QString &settings, CloseFirst closeFirst);
    // The guard leaves the port as it is at its end, open or closed: for a sequence
    // that keeps the port open after it (a timer that looks at the port on each tick
    // and keeps it open between ticks). close() still closes it.
    void leaveOpen() { m_leaveOpen = true; }
    // The guard closes the port at its end only when it opened it: a port that was
    // open when the guard was made stays open (the probe list, which its callers run
    // with the port open or closed). close() still closes it.
    void leaveAsFound()
    {
        if (m_wasOpen)
            m_leaveOpen = true;
    }

private:
    ComLink &m_link;
    bool m_wasOpen = false;
    bool m_open = false;
    bool m_leaveOpen = false;
};
