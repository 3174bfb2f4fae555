#include "platform/Events.h"

#include "platform/TimerHold.h"

#include <QCoreApplication>

void processPendingEvents()
{
    if (!QCoreApplication::instance())
        return;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    if (TimerHold::active())
        flags |= QEventLoop::X11ExcludeTimers;
    QCoreApplication::processEvents(flags);
}
