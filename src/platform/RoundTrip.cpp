/*
 * Keeps two things. One is a table, shared across the process and guarded by a mutex, of the
 * estimate each server's last connection ended with. The other is a ring of the last kSamples
 * timings for each connection. connected() first stores the previous connection's estimate through
 * ended(), then seeds m_lastNs from the table. asked/answered and wrote/deviceBytes feed sample(),
 * and estimateNs() and allowanceMs() read the result.
 */
#include "platform/RoundTrip.h"

#include <QHash>

#include <algorithm>
#include <mutex>

namespace {

// Where the last connection to each server ended.
struct Kept
{
    std::mutex mutex;
    QHash<QString, qint64> estimates;
};

Kept &kept()
{
    // A function-local static, built once on first use and shared by every RoundTrip object.
    static Kept k;
    return k;
}

} // namespace

void RoundTrip::connected(const QString &server, qint64 handshakeNs)
{
    // Stores the estimate of a connection still open before m_server is replaced; does nothing
    // when none was.
    ended();
    m_server = server;
    m_handshakeNs = qMax<qint64>(handshakeNs, 0);
    {
        Kept &k = kept();
        std::lock_guard lock(k.mutex);
        m_lastNs = k.estimates.value(server, 0);
    }
    m_count = 0;
    m_askedNs = -1;
    m_awaitingReply = false;
    m_timeReply = false;
    m_heard = false;
    m_requests = 0;
}

void RoundTrip::ended()
{
    if (m_server.isEmpty())
        return;
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    k.estimates.insert(m_server, estimateNs());
    m_server.clear();
}

void RoundTrip::sample(qint64 ns)
{
    // A ring: with kSamples 8, the ninth sample (m_count 8) overwrites slot 0.
    m_samples[std::size_t(m_count % kSamples)] = ns;
    ++m_count;
}

void RoundTrip::asked(qint64 nowNs)
{
    if (m_askedNs < 0)
        m_askedNs = nowNs;
}

void RoundTrip::answered(qint64 nowNs)
{
    m_heard = true;
    if (m_askedNs < 0)
        return;
    sample(nowNs - m_askedNs);
    m_askedNs = -1;
}

void RoundTrip::wrote()
{
    // The request before it that had nothing after it may still be answered, late.
    m_timeReply = !m_awaitingReply;
    m_awaitingReply = true;
    ++m_requests;
}

void RoundTrip::deviceBytes(qint64 nowNs, qint64 requestLeftNs)
{
    m_heard = true;
    if (!m_awaitingReply)
        return;
    m_awaitingReply = false;
    // Bytes that come before the request has even left are not its answer.
    if (m_timeReply && nowNs > requestLeftNs)
        sample(nowNs - requestLeftNs);
}

qint64 RoundTrip::estimateNs() const
{
    if (m_count == 0)
        return qMax(m_handshakeNs, m_lastNs);
    // Only filled slots count, so the zeros of an unfilled array never win the minimum.
    const auto last = m_samples.begin() + qMin(m_count, kSamples);
    return qMax(m_handshakeNs, *std::min_element(m_samples.begin(), last));
}

int RoundTrip::allowanceMs() const
{
    // Rounds up: a sample of 80.2 ms is 80,200,000 ns, and adding 999,999 before dividing gives
    // 81.
    const qint64 ms = (estimateNs() + 999'999) / 1'000'000;
    const bool serverStarting = !m_heard && m_requests <= 1 && !m_server.isEmpty();
    return int(qMin<qint64>(ms, 1 << 30)) + (serverStarting ? kServerStartMs : 0);
}
