#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The font tool's frames, address-first and always to all devices.

// Clear the character display: 5A 5B FF E7, no checksum.
QByteArray clearCharsFrame();

// Show a run of 50 character codes from n: 5A 5B FF E6 00 64, the codes n ... n + 49
// high byte first, then the XOR of the bytes after the head.
constexpr int kCharRunCodes = 50;
constexpr int kLastCharRunStart = 65535 - (kCharRunCodes - 1); // 65486
QByteArray fontCharRunFrame(std::uint16_t n);

// A glyph number typed into the box, as a 32-bit whole number (a fraction to the
// nearest, a half to the even neighbour); nothing for a text that is no number or one
// outside the 32-bit range.
std::optional<std::int32_t> glyphNumber(const QString &text);

// The first code of a character run from the box: a glyph number from 0 to 65486, so
// that the last code of the run still fits 16 bits; nothing otherwise.
std::optional<std::uint16_t> charRunStart(const QString &text);

// A font library download: 51 blocks of 4096 bytes, each a 5-byte header 5A 5B FF 91 b
// and then bytes 4096 b ... 4096 b + 4095 of the file, with no checksum.
constexpr int kZkBlocks = 51;
constexpr int kZkBlockBytes = 4096;
constexpr int kZkDownloadBytes = kZkBlocks * kZkBlockBytes; // 208,896
QByteArray zkBlockHeader(std::uint8_t block);
// The data of block b; the file must hold it whole (see kZkDownloadBytes).
QByteArray zkBlockData(const QByteArray &file, int block);
