/*
 * Converts between bytes and bits: byteBits splits a byte with bit k in element k, and Sh1 packs
 * eight bit characters with the first as bit 7, so feeding Sh1 elements 7 down to 0 gives back the
 * byte.
 */
#include "operations/fonttool/GlyphBits.h"

std::array<bool, 8> byteBits(std::uint8_t byte)
{
    std::array<bool, 8> bits{};
    for (int k = 0; k < 8; ++k)
        bits[k] = (byte >> k) & 1;
    return bits;
}

std::uint8_t Sh1(const QString &Xx)
{
    QString bits = Xx;
    // "x" becomes "1" before the dashes are removed, so "1010-0101" becomes "10100101" = A5.
    bits.replace(QLatin1Char('x'), QLatin1Char('1'));
    bits.remove(QLatin1Char('-'));
    std::uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
        // Shifting once for each of the 8 positions puts the first character in bit 7 even when
        // the string is shorter.
        byte = std::uint8_t(byte << 1);
        if (i < bits.size() && bits.at(i) == QLatin1Char('1'))
            byte |= 1;
    }
    return byte;
}
