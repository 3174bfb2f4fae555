/*
 * Passes each event of the watched object to a handler without consuming it; the hook, parented to
 * that object, is deleted with it.
 */
#include "platform/EventHook.h"

EventHook::EventHook(QObject *watched, Handler handler)
    : QObject(watched), m_handler(std::move(handler))
{
}

void EventHook::install(QObject *watched, Handler handler)
{
    watched->installEventFilter(new EventHook(watched, std::move(handler)));
}

bool EventHook::eventFilter(QObject *watched, QEvent *event)
{
    m_handler(event);
    return QObject::eventFilter(watched, event);
}
