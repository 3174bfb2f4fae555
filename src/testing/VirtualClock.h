#pragma once

#include "platform/Clock.h"

// A clock that moves only when the program pauses or waits: a 3000 ms time-out takes
// no real time. Installs itself while it lives.
class VirtualClock : public Clock
{
public:
    VirtualClock() { setClock(this); }
    ~VirtualClock() override { setClock(nullptr); }

    quint32 tickCount() override { return m_now; }
    void sleep(quint32 ms) override
    {
        m_now += ms;
        m_slept += ms;
    }

    void advance(quint32 ms) { m_now += ms; }
    void advanceTo(quint32 t)
    {
        if (t > m_now)
            m_now = t;
    }
    quint32 now() const { return m_now; }
    // Total of all pauses taken with Sleep.
    quint32 slept() const { return m_slept; }

private:
    quint32 m_now = 100000;
    quint32 m_slept = 0;
};
