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

// The frames of the test menu's items, to the current target (DbMode); `option` is the
// option pair's byte. Coordinates and lines are high byte first where they are 16-bit.

// The clock position: x0 (byte), y0 (16-bit), x1 (byte), y1 (16-bit), option.
QByteArray clockPosFrame(std::uint8_t dbMode, std::uint8_t x0, std::uint16_t y0, std::uint8_t x1,
                         std::uint16_t y1, std::uint8_t option);
// The clock mode: the mode, option.
QByteArray clockModeFrame(std::uint8_t dbMode, std::uint8_t mode, std::uint8_t option);
// The block clear or fill: x0, x1 (bytes), y0, y1 (16-bit), option.
QByteArray blockFillFrame(std::uint8_t dbMode, std::uint8_t x0, std::uint8_t x1, std::uint16_t y0,
                          std::uint16_t y1, std::uint8_t option);
// The scan-line clear or fill, and the scan-line brightness: y0, y1, option.
QByteArray lineFillFrame(std::uint8_t dbMode, std::uint16_t y0, std::uint16_t y1,
                         std::uint8_t option);
QByteArray lineBrightFrame(std::uint8_t dbMode, std::uint16_t y0, std::uint16_t y1,
                           std::uint8_t option);
// Points and lines: x0, y0, x1, y1 (16-bit each), option.
QByteArray pointLineFrame(std::uint8_t dbMode, std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                          std::uint16_t y1, std::uint8_t option);
// The 24x24 characters at x, y: the GB2312 code bytes follow the position.
QByteArray char24Frame(std::uint8_t dbMode, std::uint16_t x, std::uint16_t y,
                       const QByteArray &codes);
// A character test (command 62, 64, 65 or 66) at x, y with the glyph codes 0 ... count-1.
QByteArray charTestFrame(std::uint8_t cmd, std::uint8_t dbMode, std::uint16_t x, std::uint16_t y,
                         int count);
// The capture recall: a number 0 to 3 and the option; from 4 on, FF 01 (no recall at
// power-up).
QByteArray callJpFrame(std::uint8_t dbMode, int number, std::uint8_t option);
// The second capture recall: the number, the guard pair, the option.
QByteArray callJp6BFrame(std::uint8_t dbMode, std::uint8_t number, std::uint8_t option);
