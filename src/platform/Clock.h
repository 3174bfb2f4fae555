#pragma once

#include <QtGlobal>

// The tick count and the pauses (timeGetTime and Sleep). Tests put a virtual clock in
// place of the system one, so a 3000 ms time-out costs them nothing.
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual quint32 tickCount() = 0;
    virtual void sleep(quint32 ms) = 0;
};

// The clock in use; the system clock unless a test has set another.
Clock &currentClock();
// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void setClock(Clock *clock);

inline quint32 timeGetTime()
{
    return currentClock().tickCount();
}
inline void Sleep(quint32 ms)
{
    currentClock().sleep(ms);
}
