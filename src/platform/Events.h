#pragma once

// "Process pending events": paints, timer ticks and port notifications run, but no
// mouse click or key press, so no click starts a second transaction inside one.
void processPendingEvents();
