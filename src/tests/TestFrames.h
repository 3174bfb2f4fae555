#pragma once

#include <QByteArray>
#include <QDateTime>
#include <cstdint>

// The frames of the device test functions that are more than a command and its
// parameters for the current target (those the senders build with testFrame).

// A decimal value 0 to 99 as the byte whose two hexadecimal digits are its digits.
std::uint8_t bcd(int value);

// The clock write, always to all devices: 5A 5B 6F FF, year (last two digits), month,
// day, weekday (Monday 1 ... Sunday 7), hour, minute, second, all BCD but the
// weekday, then the XOR.
QByteArray clockFrame(const QDateTime &now);

// One test coordinate, always to all devices: 5A 5B 84 FF, which (0 X0 ... 3 Y1), the
// value high byte first, the option byte, XOR.
QByteArray setTestXYFrame(std::uint8_t which, std::uint16_t value, std::uint8_t option);

// The address code write, always to all devices: 5A 5B 91 FF, the guard pair, the
// address, XOR.
QByteArray setDzMFrame(std::uint8_t address);

// The glyph codes 0, 1, ... count-1 of the character tests, a byte each.
QByteArray glyphCodes(int count);

// The character overlay test, address-first to all devices: 5A 5B FF E6, the start
// position, 2n, the n codes start ... start+n-1 high byte first, then the XOR of the
// bytes after the four-byte head.
QByteArray charRunFrame(std::uint8_t position, std::uint16_t start, int count);

// The video source or internal screen colour, address-first to the send target:
// 5A 5B address 14 source count; no checksum.
QByteArray videoColorFrame(std::uint8_t address, std::uint8_t source, std::uint8_t count);
