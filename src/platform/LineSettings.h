#pragma once

#include <QString>

// The line settings a settings text gives ("9600,N,8,1": the rate, then parity, data
// bits and stop bits; the fields after the rate may be left out), read once into one
// value that both kinds of line take: the serial device sets its port to it, the network
// line sends it to the server's serial side and times its bytes by it.
struct LineSettings
{
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, Two, OneAndHalf };

    int rate = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    // Reads a settings text into *settings; 0, or the serial control's error number for
    // the first field that is not one: 8007 the rate, 8015 the parity, 8008 the data bits
    // (5 to 8), 8015 the stop bits (1, 1.5 or 2). *settings is left as it was then.
    static int parse(const QString &text, LineSettings *settings);

    // The time of one character on the line: start bit, data bits, parity, stop bits.
    double nsPerChar() const;

    bool operator==(const LineSettings &) const = default;
};
