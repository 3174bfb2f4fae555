#include "platform/OutputQueue.h"

#include <cmath>

void OutputQueue::clear()
{
    *this = OutputQueue();
}

void OutputQueue::given(qint64 bytes, qint64 device)
{
    if (bytes <= 0)
        return;
    // Runs of the device's bytes as they are go together.
    if (device == bytes && !m_unsent.empty() && m_unsent.back().bytes == m_unsent.back().device) {
        m_unsent.back().bytes += bytes;
        m_unsent.back().device += device;
    } else {
        m_unsent.push_back({bytes, device});
    }
    m_unsentDevice += device;
    m_given += bytes;
}

void OutputQueue::socketHolds(qint64 unsent, qint64 nowNs)
{
    qint64 taken = m_given - unsent - m_taken;
    if (taken <= 0)
        return;
    m_taken += taken;
    qint64 device = 0;
    while (taken > 0 && !m_unsent.empty()) {
        Run &run = m_unsent.front();
        if (taken >= run.bytes) {
            device += run.device;
            taken -= run.bytes;
            m_unsent.pop_front();
            continue;
        }
        // Part of a run: of the device's bytes as they are, as many as went; of a doubled
        // 0xFF or a command, nothing of the device's until the rest has gone too.
        if (run.bytes == run.device) {
            device += taken;
            run.device -= taken;
        }
        run.bytes -= taken;
        taken = 0;
    }
    if (device == 0)
        return;
    // They start on the serial side once those before them have gone.
    m_unsentDevice -= device;
    const qint64 start = qMax(m_lineFreeNs, nowNs);
    m_lineFreeNs = start + qint64(std::llround(double(device) * m_nsPerChar));
    m_onLine.push_back({m_lineFreeNs, device, m_nsPerChar});
}

qint64 OutputQueue::queued(qint64 nowNs)
{
    while (!m_onLine.empty() && m_onLine.front().endNs <= nowNs)
        m_onLine.pop_front();
    qint64 onLine = 0;
    for (const Batch &batch : m_onLine) {
        const double left = double(batch.endNs - nowNs);
        onLine += batch.nsPerChar > 0
                      ? qMin(batch.bytes, qint64(std::ceil(left / batch.nsPerChar)))
                      : 0;
    }
    return m_unsentDevice + onLine;
}
