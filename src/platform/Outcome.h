#pragma once

#include "platform/MessageBox.h"

#include <QList>

// What a routine without a window reports to the window that ran it: whether it did its
// job, and the message boxes to show, in order. The routine opens no box itself; its
// window shows them (showOutcome) at the point where the boxes belong.
struct Outcome
{
    bool done = false;
    QList<Message> messages;
};

// Shows the outcome's boxes one after the other; returns whether it was done.
bool showOutcome(const Outcome &outcome);
