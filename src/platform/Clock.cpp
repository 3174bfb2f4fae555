/*
 * Keeps the system clock as a function-local static; setClock() lets a caller-owned clock take its
 * place until it is reset to null.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class SystemClock : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    // Cut to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
    quint32 tickCount() override { return static_cast<quint32>(m_timer.elapsed()); }
    void sleep(quint32 ms) override { QThread::msleep(ms); }

private:
    QElapsedTimer m_timer;
};

Clock *g_clock = nullptr;

} // namespace

Clock &currentClock()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void setClock(Clock *clock)
{
    g_clock = clock;
}
