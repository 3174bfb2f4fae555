#include "platform/Events.h"

#include "platform/TimerHold.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace {
std::function<void()> &pendingEventsHook()
{
    static std::function<void()> hook;
    return hook;
}

int g_pendingDepth = 0; // processPendingEvents passes under way
} // namespace

void setPendingEventsHook(std::function<void()> hook)
{
    pendingEventsHook() = std::move(hook);
}

void processPendingEvents()
{
    if (const auto &hook = pendingEventsHook())
        hook();
    if (!QCoreApplication::instance())
        return;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    if (TimerHold::active())
        flags |= QEventLoop::X11ExcludeTimers;
    ++g_pendingDepth;
    QCoreApplication::processEvents(flags);
    --g_pendingDepth;
    // A click, key press or close request that came in during this pass stays queued
    // for later. The event loop hands such queued window events out only after a
    // wake-up, and this pass has used up the one that came with them: without a new
    // one they would wait for the next window event, and a close request of the
    // window manager, after which nothing else arrives, would be lost.
    if (auto *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

bool processingPendingEvents()
{
    return g_pendingDepth > 0;
}
