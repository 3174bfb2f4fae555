#pragma once

class ComLink;

// The serial port of a link, as a part that runs a sequence on it holds it: it opens,
// writes and reads nothing itself. Only a port guard made from it (PortSession, or the
// Transaction that holds one) opens the port, and the guard hands the sequence the
// transport for as long as it lives. The owner of the transport gives its ComLink.
class PortAccess
{
public:
    // A ComLink is the port of its own transport.
    PortAccess(ComLink &link) : m_link(&link) {} // NOLINT(google-explicit-constructor)

private:
    friend class PortSession;
    ComLink *m_link;
};
