#include "platform/TimerHold.h"

namespace {

// The window's work all runs on the GUI thread: a plain count is enough.
int g_holds = 0;

} // namespace

TimerHold::TimerHold()
{
    ++g_holds;
}

TimerHold::~TimerHold()
{
    --g_holds;
}

bool TimerHold::active()
{
    return g_holds > 0;
}
