#pragma once

#include <QBasicTimer>
#include <QObject>

// The timer control of a window: while it runs, its tick (timeout) comes once an
// interval, on the window's thread, when the event loop runs. It keeps its time by the
// tick count of Clock. A tick that is due while a handler holds the event loop comes
// once when the loop runs again, and the next one a whole interval after it: the
// intervals a handler held up are not made up by ticks in a row. (A repeating QTimer
// keeps to its first schedule instead, so after a hold-up its next tick may come at
// once.) As a QTimer's, a tick does not come again while its handler still runs.
class TimerControl : public QObject
{
    Q_OBJECT
public:
    explicit TimerControl(QObject *parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(int ms);
    bool isActive() const { return m_active; }
    // Starts the count of an interval from now, also when it already runs.
    void start();
    void stop();
    // Milliseconds by the clock to the next tick, 0 when it is due; -1 when stopped.
    int remainingTime() const;

    // Hands out the tick when the clock says it is due. The control's own wake-up in the
    // event loop calls it; a test on the virtual clock, whose time the wake-up's real
    // time does not follow, calls it where the event loop would.
    void tickIfDue();

signals:
    void timeout();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void wakeIn(int ms);

    QBasicTimer m_wake;
    int m_interval = 0;
    bool m_active = false;
    bool m_ticking = false;
    quint32 m_due = 0;
};
