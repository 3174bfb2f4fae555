#pragma once

class ComLink;

// The serial port of a link, as a part that runs a sequence on it holds it: it opens,
// writes and reads nothing itself. Only a port guard made from it (PortSession, or the
// Transaction that holds one) opens the port, and the guard hands the sequence the
// transport for as long as it lives; the transport's own open and close are private to
// the guard and the link window. The owner of the transport gives its ComLink.
//
// A function that opens and closes the port itself takes a PortAccess; one that runs
// under its caller's guard takes the guard's transport (ComLink &). A transport never
// becomes a port handle by itself: its owner says so, PortAccess(link).
class PortAccess
{
public:
    explicit PortAccess(ComLink &link) : m_link(&link) {}

private:
    friend class PortSession;
    ComLink *m_link;
};
