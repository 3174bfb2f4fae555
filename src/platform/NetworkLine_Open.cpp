#include "platform/NetworkLine.h"

#include <QThread>

// The open of a network line: the server's name looked up, its addresses tried in turn
// within kConnectMs, a server that closed the connection at once tried again, and over
// rfc2217 the option agreed, the server's input purged and the line set.

namespace {

// The most apart the answers to the open's purge and settings come from a server in line
// with the device's bytes, which answers each command as it reads it; one that takes its
// time over each (40 ms or more) lets replies overtake them. Their spacing is judged, not
// their delay, which the round trip and a busy machine add to.
constexpr qint64 kInLineNs = 20 * 1000000;

constexpr auto steadyNs = &NetworkConnection::steadyNs;

int s_lastOpenBoundMs = 0;

} // namespace

int NetworkLine::lastOpenBoundMs()
{
    return s_lastOpenBoundMs;
}

void NetworkLine::allow(int ms)
{
    if (!m_opening)
        return;
    const int bound = int((steadyNs() - m_openStartNs) / 1000000) + qMax(ms, 0);
    s_lastOpenBoundMs = qMax(s_lastOpenBoundMs, bound);
}

int NetworkLine::open(const NetworkAddress &address, const LineSettings &settings,
                      std::optional<OpenUnreachable::Why> *why)
{
    close();
    m_openStartNs = steadyNs();
    m_opening = true;
    m_partingText.clear();
    s_lastOpenBoundMs = 0;
    const auto fail = [this](int error) {
        m_connection.close(false);
        close();
        return error;
    };

    allow(kConnectMs);
    const HostLookup::Result hosts = HostLookup::addressesOf(address.host, kConnectMs);
    if (hosts.outcome != HostLookup::Outcome::Found) {
        *why = hosts.outcome == HostLookup::Outcome::NoThread ? OpenUnreachable::Why::NoThread
                                                              : OpenUnreachable::Why::NameNotFound;
        return fail(ComError::NoSuchPort);
    }
    m_rfc2217 = address.rfc2217;
    for (;;) {
        const int error = connectAndSet(hosts.addresses, address.port, settings, why);
        if (error == ComError::None) {
            m_opening = false;
            return ComError::None;
        }
        if (!tryAgainAfter())
            return fail(error);
    }
}

int NetworkLine::connectAndSet(const QStringList &addresses, int port, const LineSettings &settings,
                               std::optional<OpenUnreachable::Why> *why)
{
    const qint64 deadlineNs = m_openStartNs + qint64(kConnectMs) * 1000000;
    allow(int((deadlineNs - steadyNs()) / 1000000));
    if (!m_connection.connectToAny(addresses, port, deadlineNs, why))
        return ComError::NoSuchPort;
    m_roundTrip.connected(m_connection.server(), m_connection.handshakeNs());
    m_output.setNsPerChar(settings.nsPerChar());
    if (!m_rfc2217) {
        // Raw TCP: the server keeps its own settings, and every byte is the device's.
        // A server that closed the connection at once shows here when it already has.
        service();
        if (m_failure != ComError::None) {
            *why = OpenUnreachable::Why::Closed;
            return ComError::NoSuchPort;
        }
        return ComError::None;
    }
    return openRfc2217(settings, why);
}

bool NetworkLine::tryAgainAfter()
{
    // A server that closes a new connection before its first byte is still ending its
    // last session (one that runs an instance per connection lets go of the device): it
    // is tried again a moment later, within the time the open has to reach a server.
    // Any other failure, or a server that closes every connection, ends the open.
    const bool closedAtOnce = m_failure != ComError::None && m_connection.closedAtOnce();
    m_connection.close(false);
    close();
    m_opening = true; // the close ends an open: this one goes on
    const int sinceOpen = int((steadyNs() - m_openStartNs) / 1000000);
    if (!closedAtOnce || sinceOpen + kRetryMs >= kConnectMs)
        return false;
    allow(kRetryMs);
    QThread::msleep(kRetryMs);
    return true;
}

int NetworkLine::openRfc2217(const LineSettings &settings, std::optional<OpenUnreachable::Why> *why)
{
    // A connection that drops during the open is a server that closed it.
    const auto closed = [&] {
        if (m_failure != ComError::None)
            *why = OpenUnreachable::Why::Closed;
        return m_failure != ComError::None;
    };
    // Bytes from before the open are dropped until the server has answered a command.
    // The client offers the option; its sub-negotiations wait for the server's DO.
    send(m_client.offer(), 0);
    // A server still ending its last session may take its time over its first byte.
    const int sinceOpen = int((steadyNs() - m_openStartNs) / 1000000);
    const bool spoke = waitFor([this] { return m_connection.bytesRead() > 0; },
                               kConnectMs + kFirstByteMs - sinceOpen);
    if (closed())
        return ComError::NoSuchPort;
    if (!spoke) {
        *why = OpenUnreachable::Why::NoAnswer;
        return ComError::NoSuchPort;
    }
    waitFor([this] { return m_client.agreed() || m_client.refused() || m_client.flooded(); },
            kAnswerMs);
    if (closed())
        return ComError::NoSuchPort;
    // A server without the option (or one that never says) sets no rate.
    if (!m_client.agreed())
        return ComError::BadRate;
    // A port starts empty: what the server's serial side still holds from an earlier
    // connection (a reply that came after it ended) may not pass for a reply. The purge
    // goes before the settings, and the server carries out its commands in order: what
    // comes once it has answered one of them is the device's and stays.
    sendPurge();
    const int error = setSettings(settings);
    // A server that answered the purge and the settings together keeps its answers in
    // line with the device's bytes: what comes before a later purge's answer came before
    // the purge.
    m_purgesInLine = error == ComError::None && m_purgeAnswerNs != 0 &&
                     m_lastAnswerNs - m_purgeAnswerNs <= kInLineNs;
    return closed() ? ComError::NoSuchPort : error;
}
