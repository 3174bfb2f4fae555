#pragma once

// While a TimerHold lives, processPendingEvents holds timer ticks back as well as
// clicks and key presses: a long transfer still repaints the window, but no timer's
// handler (a running test's next frame, say) can put a request on the line in the
// middle of it. The held ticks come once the last hold is gone.
class TimerHold
{
public:
    TimerHold();
    ~TimerHold();
    TimerHold(const TimerHold &) = delete;
    TimerHold &operator=(const TimerHold &) = delete;

    // Whether any hold lives now.
    static bool active();
};
