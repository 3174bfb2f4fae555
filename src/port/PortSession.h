#pragma once

class ComLink;

// The port held open for one sequence over a ComLink: made, it opens the port (Open_Com:
// an open port is left alone, a failure has been shown); gone, it closes it (Close_Com:
// 100 ms pause, close, 5 ms pause) when it is still the guard's to close, on every path
// out of the sequence. When the open failed nothing is closed.
class PortSession
{
public:
    explicit PortSession(ComLink &link);
    ~PortSession();
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

    // The port opened (or was open already) and the guard will close it.
    bool isOpen() const { return m_open; }
    // Close_Com now (before a report that follows the close, or a rate change); the
    // guard then closes nothing more. Does nothing when it is not open.
    void close();
    // What the guard closes at the end after a reopen whose open failed: nothing, or the
    // port as after a successful open (Close_Com with its pauses).
    enum class AtEnd { CloseIfOpened, CloseAlways };
    // Open_Com again after close(); the guard closes it again at the end when the port
    // opened, or in any case with CloseAlways (then isOpen() says so too).
    void reopen(AtEnd atEnd = AtEnd::CloseIfOpened);

private:
    ComLink &m_link;
    bool m_open = false;
};
