/*
 * Checks the font frames byte for byte against spaced hex text, the run frame's codes and XOR
 * checksum for several starts, the limits of glyph-number parsing and rounding, and the download
 * block header and data slices.
 */
#include "operations/fonttool/FontFrames.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    // Spaces are stripped so that frames can be written as spaced hex.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The 50 codes n ... n + 49 as hexadecimal text.
QByteArray codesHex(int n)
{
    QByteArray codes;
    for (int i = 0; i < 50; ++i)
        codes.append(char((n + i) / 256)).append(char((n + i) % 256));
    return codes.toHex();
}

TEST(FontFrames, ClearFrameIsFourBytes)
{
    EXPECT_EQ(clearCharsFrame(), hex("5A 5B FF E7"));
}

TEST(FontFrames, CharRunFrames)
{
    const QByteArray zero = fontCharRunFrame(0);
    // 6 head bytes + 50 codes × 2 + 1 checksum = 107.
    ASSERT_EQ(zero.size(), 107);
    EXPECT_EQ(zero.left(10), hex("5A 5B FF E6 00 64 00 00 00 01"));
    EXPECT_EQ(zero.right(5), hex("00 30 00 31 65"));

    for (const int n : {0, 300, 65486}) {
        const QByteArray frame = fontCharRunFrame(std::uint16_t(n));
        ASSERT_EQ(frame.size(), 107) << n;
        EXPECT_EQ(frame.left(6), hex("5A 5B FF E6 00 64")) << n;
        EXPECT_EQ(frame.mid(6, 100).toHex(), codesHex(n)) << n;
        std::uint8_t x = 0;
        // The XOR covers bytes 4 to 105: everything after 5A 5B FF E6, up to the last code's low
        // byte.
        for (int i = 4; i < 106; ++i)
            x ^= std::uint8_t(frame.at(i));
        EXPECT_EQ(std::uint8_t(frame.at(106)), x) << n;
    }
    // 300 = 01 2C, and the run's last code 349 = 01 5D.
    EXPECT_EQ(fontCharRunFrame(300).mid(6, 2), hex("01 2C"));
    EXPECT_EQ(fontCharRunFrame(300).mid(104, 2), hex("01 5D"));
    // 65486 = FF CE; its last code is 65535 = FF FF, the highest start whose run still fits.
    EXPECT_EQ(fontCharRunFrame(65486).mid(6, 2), hex("FF CE"));
    EXPECT_EQ(fontCharRunFrame(65486).mid(104, 2), hex("FF FF"));
}

TEST(FontFrames, CharRunStartTakesZeroTo65486)
{
    const QList<QPair<const char *, int>> taken = {{"0", 0},     {"300", 300}, {"65486", 65486},
                                                   {" 12 ", 12}, {"2.5", 2},   {"3.5", 4}};
    for (const auto &[text, n] : taken)
        EXPECT_EQ(charRunStart(QString::fromLatin1(text)), std::optional<std::uint16_t>(n)) << text;
    // "-0.6" rounds to -1, below 0; "1e12" is outside the 32-bit range.
    for (const char *text : {"-1", "65487", "abc", "", "1e12", "-0.6"})
        EXPECT_EQ(charRunStart(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(FontFrames, GlyphNumberIsA32BitWholeNumber)
{
    EXPECT_EQ(glyphNumber(QStringLiteral("2147483647")), 2147483647);
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    EXPECT_EQ(glyphNumber(QStringLiteral("-2147483648")), -2147483647 - 1);
    EXPECT_EQ(glyphNumber(QStringLiteral("2147483648")), std::nullopt);
    EXPECT_EQ(glyphNumber(QStringLiteral("x1")), std::nullopt);
    // -4.5 rounds to the even neighbour, -4.
    EXPECT_EQ(glyphNumber(QStringLiteral("-4.5")), -4);
}

TEST(FontFrames, DownloadBlocks)
{
    EXPECT_EQ(kZkDownloadBytes, 208896);
    EXPECT_EQ(zkBlockHeader(0), hex("5A 5B FF 91 00"));
    // Block 50 is 0x32.
    EXPECT_EQ(zkBlockHeader(50), hex("5A 5B FF 91 32"));
    QByteArray file(kZkDownloadBytes + 10, '\0');
    // Each byte holds its block number, so block b's data is 4096 copies of b; the 10 extra bytes
    // fall outside block 50.
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i / kZkBlockBytes);
    EXPECT_EQ(zkBlockData(file, 0), QByteArray(4096, char(0)));
    EXPECT_EQ(zkBlockData(file, 50), QByteArray(4096, char(50)));
}

} // namespace
