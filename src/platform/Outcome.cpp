/*
 * Shows each of an outcome's messages in order, then returns whether it was done.
 */
#include "platform/Outcome.h"

bool showOutcome(const Outcome &outcome)
{
    for (const Message &m : outcome.messages)
        messages().show(m);
    return outcome.done;
}
