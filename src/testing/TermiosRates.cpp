/*
 * Maps rates in bits per second to termios speed constants and back, searching one table in order
 * either way; a value missing from the table gives B0 or 0.
 */
#include "testing/TermiosRates.h"

#include <array>

namespace {

struct SpeedRow
{
    speed_t speed;
    int rate;
};

// For example, 9600 gives B9600, while 14400 has no row and gives B0.
constexpr std::array<SpeedRow, 20> kSpeeds{{
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
}};

} // namespace

speed_t termiosSpeedOf(int rate)
{
    for (const SpeedRow &row : kSpeeds)
        if (row.rate == rate)
            return row.speed;
    return B0;
}

int termiosRateOf(speed_t speed)
{
    for (const SpeedRow &row : kSpeeds)
        if (row.speed == speed)
            return row.rate;
    return 0;
}
