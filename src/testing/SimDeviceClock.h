#pragma once

#include "platform/Clock.h"
#include "testing/SimDevice.h"

#include <QThread>
#include <cstdint>
#include <mutex>

// The tick count of real time, less the time the simulated device was behind: it had
// bytes of the program's to take, or a reply whose time had come, and had not got to
// them yet, its thread waiting for a core on a busy machine. The program's waits then
// count what the device does (its reply delay, a late or trickling reply, its silence,
// a paced line) and not how busy the machine is: a reply the device sends at once meets
// the read-back's wait of 50 ms whatever else runs. Pauses take real time, as on the
// system clock. Installs itself while it lives; watch() names the device (a fresh one
// for each case), nullptr none.
class SimDeviceClock : public Clock
{
public:
    SimDeviceClock() { setClock(this); }
    ~SimDeviceClock() override { setClock(nullptr); }
    SimDeviceClock(const SimDeviceClock &) = delete;
    SimDeviceClock &operator=(const SimDeviceClock &) = delete;

    void watch(const SimDevice *device)
    {
        std::lock_guard lock(m_mutex);
        m_device = device;
        m_wasBehind = false;
    }

    quint32 tickCount() override
    {
        std::lock_guard lock(m_mutex);
        const std::int64_t now = SimDevice::monotonicNs();
        const bool behind = m_device && m_device->behind(now);
        // Only the time between two looks that both found the device behind is its
        // delay: a look that finds it so for the first time cannot tell since when.
        if (behind && m_wasBehind)
            m_heldNs += now - m_lastNs;
        m_wasBehind = behind;
        m_lastNs = now;
        return quint32((now - m_startNs - m_heldNs) / 1'000'000);
    }
    void sleep(quint32 ms) override { QThread::msleep(ms); }

private:
    std::mutex m_mutex;
    const SimDevice *m_device = nullptr;
    const std::int64_t m_startNs = SimDevice::monotonicNs();
    std::int64_t m_lastNs = m_startNs;
    std::int64_t m_heldNs = 0;
    bool m_wasBehind = false;
};
