#pragma once

#include "platform/LineSettings.h"

#include <QByteArray>
#include <array>

// One of the line settings RFC 2217 sets, as a row: its command (SET-BAUDRATE,
// SET-DATASIZE, SET-PARITY, SET-STOPSIZE), the length of its value, the value of a
// setting both ways and the serial control's error number when the server keeps another
// value than the one asked for. The client sends valueOf() and compares the server's
// answer with it; a server reads the command with read() and answers valueOf() of what
// it then holds.
struct Rfc2217Setting
{
    unsigned char code;
    qsizetype size; // of the value on the wire
    int refused;
    // The wire value of this setting of `settings`: the rate in four bytes, high first;
    // data bits 5 to 8; parity NONE 1, ODD 2, EVEN 3, MARK 4, SPACE 5; stop bits 1 one,
    // 2 two, 3 one and a half.
    QByteArray (*valueOf)(const LineSettings &settings);
    // The wire value (its first `size` bytes) into this setting of *settings; false, and
    // *settings as it was, when it names none: too short, out of the range above, or 0,
    // with which a client asks for the value the server holds.
    bool (*read)(const QByteArray &value, LineSettings *settings);

    // The row of a command code; null for a code that is not a setting.
    static const Rfc2217Setting *of(unsigned char code);
};

// The rows in the order the client sends them.
extern const std::array<Rfc2217Setting, 4> kRfc2217Settings;
