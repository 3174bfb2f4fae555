#pragma once

#include <QObject>
#include <functional>

class QEvent;

// Hands the events of one object to a function before the object sees them, for the
// events that have no signal (a mouse button released, the focus lost). The hook is a
// child of the watched object and lives as long as it does.
class EventHook : public QObject
{
public:
    using Handler = std::function<void(QEvent *event)>;

    static void install(QObject *watched, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EventHook(QObject *watched, Handler handler);

    Handler m_handler;
};
