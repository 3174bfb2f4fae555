#pragma once

// The system clock in place of the clock in use while it lives, adding up the pauses the
// program takes (Sleep): a download's own pauses, for its budget beside its wire time.

#include "platform/Clock.h"

// The goal of a whole download against its wire time plus its pauses: within 1.01 at the
// program's default rate, 9600, and below, where the wire time is long; within 1.05 above,
// where the opening of the line and each request's round trip weigh more.
inline double wholeDownloadGoal(int rate)
{
    return rate <= 9600 ? 1.01 : 1.05;
}

class PauseCount : public Clock
{
public:
    PauseCount() : m_system(currentClock()) { setClock(this); }
    ~PauseCount() override { setClock(nullptr); }
    PauseCount(const PauseCount &) = delete;
    PauseCount &operator=(const PauseCount &) = delete;

    quint32 tickCount() override { return m_system.tickCount(); }
    void sleep(quint32 ms) override
    {
        m_paused += ms;
        m_system.sleep(ms);
    }
    quint32 paused() const { return m_paused; }

private:
    Clock &m_system;
    quint32 m_paused = 0;
};
