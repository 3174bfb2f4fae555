#pragma once

#include <QString>

#include <memory>

// A link that delays, as a VPN or a line to a remote site does: a TCP proxy on a free port
// of the loopback address that forwards each connection to a target port of the loopback
// address, each chunk delayMs after it came, both ways, in order. A connection reaches the
// target delayMs after the accept (as its first packet would), and a close (or a reset)
// reaches the other side delayMs after it came, behind everything sent before it. The
// client's connect itself completes at once: the system takes it, as it would on a machine
// next door, so a round trip of 2 × delayMs shows only in what goes through. Connections
// are carried side by side, each on its own, so a new one need not wait for the close of
// the last one to go through. Set in front of ser2net (Ser2Net) or the tests' own server
// (Rfc2217Server).
class DelayLink
{
public:
    DelayLink(int targetPort, int delayMs);
    ~DelayLink();
    DelayLink(const DelayLink &) = delete;
    DelayLink &operator=(const DelayLink &) = delete;

    // Starts listening; false with error() when it could not.
    bool start();
    // Drops every connection and stops listening.
    void stop();
    QString error() const;

    int port() const { return m_port; }
    // The link's address with the target's scheme: "rfc2217://127.0.0.1:PORT" for
    // "rfc2217://127.0.0.1:TARGET".
    QString addressFor(const QString &targetAddress) const;
    // Connections accepted so far.
    int connections() const;

private:
    struct State;
    int m_targetPort;
    int m_delayMs;
    int m_port = 0;
    std::unique_ptr<State> m_state;
};
