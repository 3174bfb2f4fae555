#pragma once

#include <functional>

// "Process pending events": paints, timer ticks and port notifications run, but no
// mouse click, key press or close request; those wait until the handler has
// returned, so no click starts a second transaction inside one.
void processPendingEvents();

// True while a handler processes pending events: something reached from there (a
// timer, a port notification) runs inside that handler, which has not finished.
bool processingPendingEvents();

// Runs `hook` at the start of every processPendingEvents (nullptr: none). For tests
// that make something happen at each point where a handler processes events.
void setPendingEventsHook(std::function<void()> hook);
