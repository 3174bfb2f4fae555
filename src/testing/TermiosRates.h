#pragma once

#include <termios.h>

// The rates a pseudo-terminal's termios names (B50 to B921600), for the simulated device
// and the tests' own server, which read and set the rate of the device's line.

// The speed of a rate; B0 for a rate termios has no speed for (0 among them).
speed_t termiosSpeedOf(int rate);
// The rate of a speed; 0 for B0 and a speed of no rate.
int termiosRateOf(speed_t speed);
