/*
 * Checks symbolSpec row by row with bold asked for, then the marks Draw_ZkSymbol adds and what the
 * grid reads back.
 */
#include "operations/fonttool/SymbolGlyph.h"

#include <gtest/gtest.h>

TEST(SymbolGlyph, RulesByNumber)
{
    struct Row
    {
        int index;
        const char *fontName;
        const char *font; // nullptr: fontName
        bool bold;        // with bold asked for
        int size, x, y;
        QSize cell;
    };
    const QSize narrow(16, 24), wide(24, 24);
    // -5 shows that negative numbers fall to the kMin row; only 131 and 230 keep bold, as only
    // their rules follow it; the two 230 rows differ by the caller font alone.
    const Row rows[] = {
        {0, "F", "Arial", false, 22, 1, -3, narrow},
        {-5, "F", "Arial", false, 22, 1, -3, narrow},
        {39, "F", "Arial", false, 22, 6, -3, narrow},
        {68, "F", "Arial", false, 20, 0, -3, narrow},
        {78, "F", "Arial", false, 18, 0, -3, narrow},
        {83, "F", "Arial", false, 22, -1, -3, narrow},
        {84, "F", "黑体", false, 18, -1, 0, narrow},
        {110, "F", "黑体", false, 22, 2, 0, narrow},
        {112, "F", "黑体", false, 18, -1, 0, narrow},
        {121, "F", "黑体", false, 16, 1, 0, narrow},
        {129, "F", "黑体", false, 18, -1, 0, narrow},
        {130, "F", "黑体", false, 18, 1, 0, narrow},
        {131, "F", "汉仪旗黑-55S", true, 16, 1, 0, narrow},
        {230, "汉仪旗黑-55S", nullptr, true, 30, 1, -3, wide},
        {230, "F", nullptr, true, 24, 1, 0, wide},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        const QString fontName = QString::fromUtf8(row.fontName);
        const PrintSpec spec = symbolSpec("E", fontName, true, row.index);
        EXPECT_EQ(spec.fontName, row.font ? QString::fromUtf8(row.font) : fontName);
        EXPECT_EQ(spec.bold, row.bold);
        EXPECT_EQ(spec.pixelSize, row.size);
        EXPECT_EQ(spec.x, row.x);
        EXPECT_EQ(spec.y, row.y);
        EXPECT_EQ(spec.cell, row.cell);
    }
}

TEST(SymbolGlyph, PointColonAndGrid)
{
    const QImage two = Draw_ZkSymbol("2", "Arial", false, 12);
    // A space is not a digit, so at 12 no point is drawn and (14, 14) stays white.
    const QImage blank = Draw_ZkSymbol(" ", "Arial", false, 12); // not a digit: no point
    for (int row = 13; row <= 15; ++row) {
        EXPECT_EQ(two.pixel(13, row), qRgb(0, 0, 0));
        EXPECT_EQ(two.pixel(14, row), qRgb(0, 0, 0));
    }
    EXPECT_EQ(blank.pixel(14, 14), qRgb(255, 255, 255));
    // Number 25 gets its colon dots even with a blank text.
    const QImage colon = Draw_ZkSymbol(" ", "Arial", false, 25);
    for (const int row : {3, 4, 5, 10, 11, 12})
        EXPECT_EQ(colon.pixel(15, row), qRgb(0, 0, 0));

    // A blank print leaves every cell false.
    EXPECT_EQ(symbolForGrid(" ", "Arial", 0), QList<bool>(384, false));
    const QList<bool> e = symbolForGrid("E", "Arial", 0);
    EXPECT_EQ(e.size(), 384);
    EXPECT_TRUE(e.contains(true));
    // A 24-wide glyph shows its left 16 columns and runs past no cell.
    QImage wide(24, 24, QImage::Format_RGB32);
    wide.fill(Qt::black);
    // Black is a dot in every pixel, and the grid reads only columns 0-15 of the 24.
    EXPECT_EQ(symbolGridDots(wide), QList<bool>(384, true));
}
