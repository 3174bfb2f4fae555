/*
 * Turns a symbol glyph number into print settings through a first-match rule table, prints it with
 * printGlyph, then draws fixed marks over the result: a decimal point for a single digit at
 * numbers 10-19 and two colon dots at 20-29. symbolGridDots reads the finished picture into 384
 * grid cells, and symbolForGrid chains both steps with bold off.
 */
#include "operations/fonttool/SymbolGlyph.h"

#include <array>

namespace {

const char kQiHei[] = "汉仪旗黑-55S";
const char kHeiTi[] = "黑体";
const char kArial[] = "Arial";

// The rules by glyph number, first match wins; `chosen` takes the caller's font and bold.
struct SymbolRule
{
    int first;
    int last;
    const char *font; // nullptr: the caller's font
    bool followsBold;
    int size;
    int x;
    int y;
};

constexpr int kMin = -0x7FFFFFFF - 1;
constexpr int kMax = 0x7FFFFFFF;
// Order decides: single-number rows come before the wider ranges that also hold them, so 39 prints
// at x 6 while 40 falls to the kMin-83 row at x 1, and 121 and 129 come before 113-130. The two
// end bounds leave no int unmatched.
const std::array<SymbolRule, 14> kRules{{
    {39, 39, kArial, false, 22, 6, -3},
    {42, 42, kArial, false, 22, 0, -3},
    {68, 68, kArial, false, 20, 0, -3},
    {78, 78, kArial, false, 18, 0, -3},
    {83, 83, kArial, false, 22, -1, -3},
    {kMin, 83, kArial, false, 22, 1, -3},
    {109, 110, kHeiTi, false, 22, 2, 0},
    {84, 108, kHeiTi, false, 18, -1, 0},
    {111, 112, kHeiTi, false, 18, -1, 0},
    {121, 121, kHeiTi, false, 16, 1, 0},
    {129, 129, kHeiTi, false, 18, -1, 0},
    {113, 130, kHeiTi, false, 18, 1, 0},
    {131, 226, kQiHei, true, 16, 1, 0},
    {227, kMax, nullptr, true, 24, 1, 0}, // 30 from (1, -3) for "汉仪旗黑-55S"
}};

void setBlack(QImage &picture, int x, int y)
{
    if (picture.rect().contains(x, y))
        picture.setPixel(x, y, qRgb(0, 0, 0));
}

void setWhite(QImage &picture, int x, int y)
{
    if (picture.rect().contains(x, y))
        picture.setPixel(x, y, qRgb(255, 255, 255));
}

} // namespace

PrintSpec symbolSpec(const QString &text, const QString &fontName, bool bold, int index)
{
    PrintSpec spec;
    spec.text = text;
    for (const SymbolRule &rule : kRules) {
        if (index < rule.first || index > rule.last)
            continue;
        spec.fontName = rule.font ? QString::fromUtf8(rule.font) : fontName;
        spec.bold = rule.followsBold && bold;
        spec.pixelSize = rule.size;
        spec.x = rule.x;
        spec.y = rule.y;
        // Only the caller-font rule can reach this; a kQiHei caller gets size 30 at y -3, keeping
        // x 1.
        if (!rule.font && fontName == QString::fromUtf8(kQiHei)) {
            spec.pixelSize = 30;
            spec.y = -3;
        }
        break;
    }
    spec.printBox = QSize(spec.pixelSize, spec.pixelSize);
    // The cell goes by number and the box by size: a 22-pixel print is clipped to 22 x 22, then
    // cut to the 16-wide cell.
    spec.cell = index < 227 ? QSize(16, 24) : QSize(24, 24);
    return spec;
}

QImage Draw_ZkSymbol(const QString &text, const QString &fontName, bool bold, int index)
{
    QImage glyph = printGlyph(symbolSpec(text, fontName, bold, index));
    const bool digit = text.size() == 1 && text.at(0) >= QChar('0') && text.at(0) <= QChar('9');
    // Column 12 is blackened, then whitened together with column 11 when 11 is already dark
    // (colour value below 0xD90000); columns 13-14 of rows 13-15 always end black.
    if (index >= 10 && index <= 19 && digit) {
        for (int row = 13; row <= 15; ++row) {
            setBlack(glyph, 12, row);
            if (colourValue(glyph.pixel(11, row)) < 0xD90000) {
                setWhite(glyph, 11, row);
                setWhite(glyph, 12, row);
            }
            setBlack(glyph, 13, row);
            setBlack(glyph, 14, row);
        }
    }
    if (index >= 20 && index <= 29)
        for (const int row : {3, 4, 5, 10, 11, 12}) {
            setBlack(glyph, 14, row);
            setBlack(glyph, 15, row);
        }
    return glyph;
}

QList<bool> symbolGridDots(const QImage &glyph)
{
    // Cells start false, so rows or columns that a smaller picture lacks read as no dot.
    QList<bool> cells(384, false);
    const int rows = qMin(glyph.height(), 24);
    const int columns = qMin(glyph.width(), 16);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells[16 * r + c] = isDot(glyph.pixel(c, r));
    return cells;
}

QList<bool> symbolForGrid(const QString &text4, const QString &fontName, int glyphNumber)
{
    return symbolGridDots(Draw_ZkSymbol(text4, fontName, false, glyphNumber));
}
