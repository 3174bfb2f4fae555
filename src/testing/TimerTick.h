#pragma once

#include "platform/Events.h"
#include "platform/TimerControl.h"
#include "platform/TimerHold.h"
#include "testing/VirtualClock.h"

#include <QMetaObject>
#include <QObject>

// One tick of a timer (a QTimer or a TimerControl) as its time-out delivers it: what is
// connected to the timer runs at once, whether the timer runs or not, without waiting
// for its interval.
inline void timerTick(QObject *timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}

// A timer control in virtual time, where its own wake-up, which comes in real time, does
// not: while this lives, every pass of pending events hands out the control's tick when
// the virtual clock says it is due, except while a TimerHold lives, as the event loop
// does at those passes.
class VirtualTicks
{
public:
    VirtualTicks(TimerControl *timer, VirtualClock &clock) : m_timer(timer), m_clock(clock)
    {
        setPendingEventsHook([timer] {
            if (!TimerHold::active())
                timer->tickIfDue();
        });
    }
    ~VirtualTicks() { setPendingEventsHook(nullptr); }
    VirtualTicks(const VirtualTicks &) = delete;
    VirtualTicks &operator=(const VirtualTicks &) = delete;

    // The event loop once the handlers have returned: the clock moves on to each tick
    // in turn until the control stops, or `most` ticks have come.
    void runUntilStopped(int most = 1000)
    {
        for (int i = 0; i < most && m_timer->isActive(); ++i) {
            m_clock.advance(quint32(m_timer->remainingTime()));
            m_timer->tickIfDue();
        }
    }

private:
    TimerControl *m_timer;
    VirtualClock &m_clock;
};
