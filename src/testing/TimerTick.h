#pragma once

#include <QMetaObject>
#include <QTimer>

// One tick of a timer as its time-out delivers it: what is connected to the timer runs
// at once, whether the timer runs or not, without waiting for its interval.
inline void timerTick(QTimer *timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}
