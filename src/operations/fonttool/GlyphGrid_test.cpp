/*
 * Tests the bit helpers and the glyph grid: Sh1 and byteBits as inverses, painting a glyph from
 * the buffer and stopping at its end, writing a glyph back with only cyan as a dot, and filling
 * all 24 rows from a picture, with points outside it read as dots.
 */
#include "operations/fonttool/GlyphBits.h"
#include "operations/fonttool/GlyphGrid.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

constexpr auto Cyan = GridColour::Cyan;
constexpr auto Black = GridColour::Black;

TEST(GlyphBits, Sh1ReadsEightBitCharactersFirstOneMostSignificant)
{
    const QList<QPair<const char *, int>> cases = {
        {"11001100", 0xCC}, {"1100xx00", 0xCC}, {"1010-0101", 0xA5}, {"00000001", 0x01},
        {"10000000", 0x80}, {"11111111", 0xFF}, {"xxxxxxxx", 0xFF},  {"00000000", 0x00},
    };
    for (const auto &[text, byte] : cases)
        EXPECT_EQ(Sh1(QString::fromLatin1(text)), byte) << text;
}

TEST(GlyphBits, ByteBitsElementKIsBitK)
{
    const std::array<bool, 8> expected{false, false, true, true, false, false, true, true};
    EXPECT_EQ(byteBits(204), expected);
    for (int byte = 0; byte < 256; ++byte) {
        QString text;
        const auto bits = byteBits(std::uint8_t(byte));
        for (int k = 7; k >= 0; --k)
            text.append(bits[k] ? QLatin1Char('1') : QLatin1Char('0'));
        ASSERT_EQ(Sh1(text), byte) << "the two are each other's inverse";
    }
}

// A buffer of `glyphs` glyphs, glyph g's byte i being g * 32 + i (mod 256).
QByteArray countingBuffer(int size)
{
    // Byte i holds i mod 256, so every byte of a 96-byte buffer is distinct.
    QByteArray buf(size, '\0');
    for (int i = 0; i < size; ++i)
        buf[i] = char(i);
    return buf;
}

TEST(GlyphGrid, ShowsARowLeftmostColumnInBit7)
{
    QByteArray buf(64, '\0');
    // Row 0 of glyph 1 is bytes 32 and 33; 80 sets column 0 and 01 sets column 15.
    buf[32] = char(0x80); // glyph 1, row 0: first and last column
    buf[33] = char(0x01);
    GlyphGrid grid;
    for (int i = 0; i < GlyphGrid::kCells; ++i)
        grid.setCell(i, GridColour::Green);
    // Starting from all green shows which cells showGlyph paints and which it leaves.
    EXPECT_EQ(grid.showGlyph(buf, 1), 16);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(grid.cell(c), c == 0 || c == 15 ? Cyan : Black) << c;
    // Cells 16 to 255 are rows 1 to 15, all zero bytes, so all black.
    for (int i = 16; i < 256; ++i)
        ASSERT_EQ(grid.cell(i), Black) << i;
    for (int i = 256; i < GlyphGrid::kCells; ++i)
        ASSERT_EQ(grid.cell(i), GridColour::Green) << "rows 16 to 23 are not touched";
}

TEST(GlyphGrid, ShowStopsAtTheBufferEndKeepingWhatItPainted)
{
    // 100 bytes: 3 whole glyphs; glyph 3 has bytes 96 to 99, rows 0 and 1.
    const QByteArray buf(100, char(0xFF));
    // Glyph 3 has only 2 rows; glyph 4, a negative glyph and a far glyph have none; glyph 2 is
    // whole.
    const QList<QPair<qint64, int>> cases = {{3, 2}, {4, 0}, {-1, 0}, {2, 16}, {1LL << 40, 0}};
    for (const auto &[n, rows] : cases) {
        GlyphGrid grid;
        EXPECT_EQ(grid.showGlyph(buf, n), rows) << n;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(grid.cell(i), i < 16 * rows ? Cyan : Black) << n << " cell " << i;
    }
}

TEST(GlyphGrid, WriteBackChangesOnlyItsGlyphAndCountsOnlyCyan)
{
    const QByteArray original = countingBuffer(96);
    QByteArray buf = original;
    GlyphGrid grid;
    grid.showGlyph(buf, 0);
    grid.setCell(0, Black);              // row 0 byte 0 was 00: stays 00
    grid.setCell(17, Cyan);              // row 1, column 1: byte 2 (02) gets bit 6
    grid.setCell(31, GridColour::White); // row 1, column 15 (byte 3 = 03, bit 0) is no dot
    // The grid painted from glyph 0 is saved into glyph 1, so glyph 1 becomes glyph 0's bytes with
    // the edits and glyphs 0 and 2 stay the same.
    ASSERT_TRUE(grid.saveGlyph(buf, 1));
    QByteArray expected = original;
    QByteArray glyph0 = original.left(32);
    // Byte 2: 02 | 40 = 42; byte 3: 03 loses bit 0 and becomes 02.
    glyph0[2] = char(0x42);
    glyph0[3] = char(0x02);
    expected.replace(32, 32, glyph0);
    EXPECT_EQ(buf.toHex(), expected.toHex());

    // Outside the buffer nothing changes.
    for (qint64 n : {-1LL, 3LL, 1LL << 40}) {
        // Each refused save must leave the copy byte for byte equal to the buffer.
        QByteArray copy = buf;
        EXPECT_FALSE(grid.saveGlyph(copy, n)) << n;
        EXPECT_EQ(copy, buf);
    }
    QByteArray none;
    EXPECT_FALSE(grid.saveGlyph(none, 0));
}

TEST(GlyphGrid, PicturePreviewIsWhiteAndGreenAndWritesBackAsZeros)
{
    QImage picture(16, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(3, 2, qRgb(0, 0, 0));
    picture.setPixel(4, 2, qRgb(0xFF, 0xFF, 0xD8)); // blue D8: value D8FFFF, below D96000
    picture.setPixel(5, 2, qRgb(0x00, 0x60, 0xD9)); // value exactly D96000: no dot
    GlyphGrid grid;
    grid.showPicture(picture);
    for (int i = 0; i < GlyphGrid::kCells; ++i) {
        // Rows 20 to 23 lie outside the 20-row picture and read as -1, so they are dots (cells 320
        // and up).
        const bool dot = i == 16 * 2 + 3 || i == 16 * 2 + 4 || i >= 16 * 20;
        ASSERT_EQ(grid.cell(i), dot ? GridColour::White : GridColour::Green) << i;
    }
    // x = 16 is one past the last column.
    EXPECT_EQ(GlyphGrid::pointColour(picture, 16, 0), -1);
    EXPECT_EQ(GlyphGrid::pointColour(QImage(), 0, 0), -1);

    QByteArray buf(32, char(0xFF));
    ASSERT_TRUE(grid.saveGlyph(buf, 0));
    // Preview cells are white or green, never cyan, so every saved bit is 0.
    EXPECT_EQ(buf, QByteArray(32, '\0'));

    // A whole 16 × 24 picture reaches the hidden rows too: one dot in the last row.
    QImage whole(16, 24, QImage::Format_RGB32);
    whole.fill(Qt::white);
    // Row 23, column 2: cell 16 × 23 + 2 = 370, a hidden row.
    whole.setPixel(2, 23, qRgb(0, 0, 0));
    grid.showPicture(whole);
    for (int i = 0; i < GlyphGrid::kCells; ++i)
        ASSERT_EQ(grid.cell(i), i == 16 * 23 + 2 ? GridColour::White : GridColour::Green) << i;
}

} // namespace
