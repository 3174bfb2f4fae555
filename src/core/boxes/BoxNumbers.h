#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Numbers typed into the window's boxes, as the frames carry them. A box's text becomes
// a signed 16-bit whole number, a fraction going to the nearest whole number and a half
// to the even neighbour (2.5 gives 2, 3.5 gives 4). A byte field carries that number
// unchanged, 0 to 255; a 16-bit field carries 0 to 32767, high byte first (the number
// divided by 256, then the remainder).
//
// A value without a form in its field (an empty box, a text that is not a number, a
// negative number, one too large for the field) is refused before anything is sent:
// with the sender's own limit message where it has one, else with kBadInput.

// The message of a refused value that its sender has no message of its own for.
extern const char kBadInput[]; // "输入的参数非法！"

// The box's text as a whole number, a half rounded to the even neighbour (2.5 gives 2);
// nothing for an empty text or a text that is not a finite number. Blanks around the
// number are allowed, as are a sign, a fraction and an exponent. The fields below
// check its range.
std::optional<double> boxRounded(const QString &text);

// The box's text as a signed 16-bit whole number; nothing for an empty text, a text
// that is not a number, or a number outside -32768 to 32767 once rounded. Blanks
// around the number are allowed, as are a sign, a fraction and an exponent.
std::optional<std::int16_t> boxInteger(const QString &text);

// The box's text as the byte of a byte field (0 to 255).
std::optional<std::uint8_t> byteField(const QString &text);

// The box's number for a 16-bit field (0 to 32767).
std::optional<std::uint16_t> wordField(const QString &text);

// The two bytes of a 16-bit field, high byte first.
QByteArray wordBytes(std::uint16_t value);

// Whether the box holds a number that fits a byte field and is at most `limit` (the
// common form of the senders' limit checks: "above the limit" and "no byte form" are
// refused alike).
bool byteUpTo(const QString &text, int limit);
// The same for a 16-bit field.
bool wordUpTo(const QString &text, int limit);
