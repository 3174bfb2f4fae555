#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The bits of the glyph editor: cell colours, bytes to bits and bit strings to bytes.

// Colours of the glyph grid cells as the window controls take them (00BBGGRR).
namespace GridColour {
constexpr std::uint32_t Cyan = 0xFFFF00;  // a set dot (shown, or painted with "绿")
constexpr std::uint32_t Black = 0x000000; // a clear dot
constexpr std::uint32_t White = 0xFFFFFF; // a dot of a rendered preview
constexpr std::uint32_t Green = 0x00FF00; // no dot in a rendered preview
} // namespace GridColour

// A read-back pixel is a dot when its colour value, taken as a signed 32-bit number,
// is below this (a point outside the picture reads as -1).
constexpr std::int32_t kDotThreshold = 0xD96000;

// Element k is bit k of the byte (element 7 the most significant).
std::array<bool, 8> byteBits(std::uint8_t byte);

// A string of eight bit characters to a byte, the first character bit 7: "x" counts as
// "1" and "-" is dropped first, so 11001100 and 1100xx00 give CC and 1010-0101 gives
// A5. Any other character is a 0 bit, and missing characters are 0 bits.
std::uint8_t Sh1(const QString &Xx);
