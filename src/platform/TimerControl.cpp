#include "platform/TimerControl.h"

#include "platform/Clock.h"

#include <QPointer>
#include <QTimerEvent>

TimerControl::TimerControl(QObject *parent) : QObject(parent) {}

void TimerControl::setInterval(int ms)
{
    m_interval = qMax(0, ms);
    if (m_active)
        start();
}

void TimerControl::start()
{
    m_active = true;
    m_due = timeGetTime() + quint32(m_interval);
    wakeIn(m_interval);
}

void TimerControl::stop()
{
    m_active = false;
    m_wake.stop();
}

int TimerControl::remainingTime() const
{
    if (!m_active)
        return -1;
    return qMax(0, qint32(m_due - timeGetTime()));
}

void TimerControl::tickIfDue()
{
    if (!m_active || m_ticking)
        return;
    const quint32 now = timeGetTime();
    if (qint32(m_due - now) > 0) {
        wakeIn(int(m_due - now));
        return;
    }
    // However late this tick is, the next one is a whole interval away.
    m_due = now + quint32(m_interval);
    wakeIn(m_interval);
    const QPointer<TimerControl> alive(this);
    m_ticking = true;
    emit timeout();
    if (alive)
        m_ticking = false;
}

void TimerControl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_wake.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    tickIfDue();
}

void TimerControl::wakeIn(int ms)
{
    // Precise: a coarse timer may wake up to a twentieth of the interval early or late.
    m_wake.start(ms, Qt::PreciseTimer, this);
}
