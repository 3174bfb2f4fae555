/*
 * Builds the Zk16x font file: each character of a set is printed by the rules of its index, read
 * back as a dot bitmap and written out as C array text. blockOf finds an index's large block, or
 * none for the 16 x 24 rules below 122; zk16xCharSpec turns that into print settings;
 * Draw_Zk16xChar prints, draws the decimal point and picks the preview and message; zk16xSetText
 * lays out the bytes. Make_Zk16x runs this chain over the whole set, and previewZk16xChar with
 * picGridDots show index 0 on the grid.
 */
#include "operations/fonttool/Zk16xSet.h"

#include "operations/fonttool/CArrayText.h"
#include "platform/TextFile.h"

#include <array>

const char kEmptyCharSet[] = "字符集为空";

namespace {

const char kQiHei[] = "汉仪旗黑-55S";
const char kHeiTi[] = "黑体";

// A block of the large sizes: the indexes `first` to `last`, its font (nullptr: the
// chosen one), size, picture, the place of its decimal point (on indexes pointFirst to
// pointLast, whatever the character) and the box it shows after each glyph.
struct Block
{
    int first;
    int last;
    const char *font;
    int pixelSize;
    int picture;
    bool raiseG;        // "g": current Y = -10
    int colonX, colonY; // "∶" (0, 0: no adjustment)
    int minusX;         // "﹣" (0: no adjustment)
    int pointFirst, pointLast;
    int pointLeft, pointRight, pointTop, pointBottom;
    enum { NoBox, IndexAnd48, IndexOnly } box;
};

constexpr int kMax = 0x7FFFFFFF;
// A point range of 1 to 0 matches no index, so those blocks draw no point; zero colon and minus
// offsets keep the usual position.
const std::array<Block, 9> kBlocks{{
    {122, 141, nullptr, 40, 32, false, 0, 0, 0, 132, 141, 24, 27, 25, 29, Block::NoBox},
    {142, 193, nullptr, 34, 32, true, 0, 0, 0, 1, 0, 0, 0, 0, 0, Block::NoBox},
    {194, 227, kQiHei, 34, 32, true, 0, 0, 0, 1, 0, 0, 0, 0, 0, Block::NoBox},
    {228, 243, kHeiTi, 34, 32, true, 0, 0, 0, 1, 0, 0, 0, 0, 0, Block::NoBox},
    {244, 265, nullptr, 56, 48, false, -18, -4, -14, 254, 263, 32, 37, 38, 44, Block::IndexAnd48},
    {266, 285, nullptr, 72, 64, false, -22, -3, -16, 276, 285, 40, 47, 50, 58, Block::IndexOnly},
    {286, 337, nullptr, 66, 64, false, -22, -3, -16, 1, 0, 0, 0, 0, 0, Block::IndexOnly},
    {338, 371, kQiHei, 66, 64, false, -22, -3, -16, 1, 0, 0, 0, 0, 0, Block::IndexOnly},
    {372, kMax, kHeiTi, 66, 64, false, -22, -3, -16, 1, 0, 0, 0, 0, 0, Block::IndexOnly},
}};

const Block *blockOf(int index)
{
    for (const Block &b : kBlocks)
        if (index >= b.first && index <= b.last)
            return &b;
    // Indexes below 122, negatives included, fall here.
    return nullptr; // the 16 x 24 block
}

// Character adjustments of the 16 x 24 block, each setting a value outright.
struct Adjust
{
    char16_t ch;
    std::optional<int> x;
    std::optional<int> y;
};
const std::array<Adjust, 10> kSmallAdjusts{{
    {u'(', std::nullopt, -1},
    {u'→', 2, std::nullopt},
    {u'℃', -1, std::nullopt},
    {u'←', -1, std::nullopt},
    {u'↑', std::nullopt, -1},
    {u'↓', std::nullopt, 3},
    {u'▲', 0, std::nullopt},
    {u'△', 0, std::nullopt},
    {u'＋', 0, std::nullopt},
    {u'…', -1, std::nullopt},
}};

bool isDigit(QChar ch)
{
    return ch >= QChar('0') && ch <= QChar('9');
}

void fill(QImage &picture, int left, int right, int top, int bottom, QRgb colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (picture.rect().contains(x, y))
                picture.setPixel(x, y, colour);
}

} // namespace

PrintSpec zk16xCharSpec(QChar ch, const QString &fontName, int width, bool bold, int index)
{
    PrintSpec spec;
    spec.text = QString(ch);
    spec.bold = bold;
    spec.x = 1;
    const Block *block = blockOf(index);
    if (!block) {
        spec.fontName = index < 72    ? fontName
                        : index < 106 ? QString::fromUtf8(kQiHei)
                                      : QString::fromUtf8(kHeiTi);
        spec.y = -2;
        spec.pixelSize = 16;
        spec.printBox = QSize(16, 16);
        // With width 16 the cell is 16 x 24, while the print is clipped to its top 16 x 16.
        spec.cell = QSize(width, width + 8);
        if (ch == QChar('M') || ch == QChar('m') || ch == QChar('w'))
            spec.x = 0;
        if (index > 71)
            spec.y = 0;
        // Applied after the M/m/w and index rules, so a set value replaces theirs and nullopt
        // keeps it: ↓ at 75 gets y 0 from its index, then 3, keeping x 1.
        for (const Adjust &a : kSmallAdjusts)
            if (ch.unicode() == a.ch) {
                spec.x = a.x.value_or(spec.x);
                spec.y = a.y.value_or(spec.y);
            }
        // ＋ loses bold only in this block; at 213 it stays bold.
        if (ch.unicode() == u'＋')
            spec.bold = false;
        return spec;
    }
    spec.fontName = block->font ? QString::fromUtf8(block->font) : fontName;
    spec.pixelSize = block->pixelSize;
    spec.y = -6;
    // Box and cell are one square, so a large print is never cut afterwards.
    spec.printBox = spec.cell = QSize(block->picture, block->picture);
    if (block->raiseG && ch == QChar('g'))
        spec.y = -10;
    // 0x2236 is ∶ and 0xFE63 is ﹣: the colon takes both offsets, the minus only x and keeps y -6.
    if (block->colonX != 0 && ch.unicode() == 0x2236) {
        spec.x = block->colonX;
        spec.y = block->colonY;
    }
    if (block->minusX != 0 && ch.unicode() == 0xFE63)
        spec.x = block->minusX;
    return spec;
}

int zk16xGlyphBytes(int index)
{
    const Block *block = blockOf(index);
    const int side = block ? block->picture : 0;
    // 48 bytes for 16 x 24, otherwise side * side / 8: 32 gives 128, 48 gives 288, 64 gives 512.
    return block ? side * side / 8 : 48;
}

Zk16xGlyph Draw_Zk16xChar(QChar ch, const QString &fontName, int width, bool bold, int index)
{
    const PrintSpec spec = zk16xCharSpec(ch, fontName, width, bold, index);
    Zk16xGlyph out;
    out.glyph = printGlyph(spec);
    const Block *block = blockOf(index);
    if (!block) {
        // The copy is the 16 x 16 print, before the picture grows and gets its point.
        out.preview = out.glyph.copy(0, 0, spec.printBox.width(), spec.printBox.height());
        // The point is columns 10-11 of rows 9-11 in black with column 9 whitened beside it, drawn
        // only for a digit.
        if (index >= 10 && index <= 19 && isDigit(ch)) {
            fill(out.glyph, 9, 9, 9, 11, qRgb(255, 255, 255));
            fill(out.glyph, 10, 11, 9, 11, qRgb(0, 0, 0));
        }
        return out;
    }
    // Here the point goes by index alone: 135 fills columns 24-27, rows 25-29, whatever the
    // character.
    if (index >= block->pointFirst && index <= block->pointLast)
        fill(out.glyph, block->pointLeft, block->pointRight, block->pointTop, block->pointBottom,
             qRgb(0, 0, 0));
    out.preview = out.glyph;
    if (block->box == Block::IndexAnd48)
        out.message = toolMessage(QString::number(index) + QStringLiteral("  48"));
    else if (block->box == Block::IndexOnly)
        out.message = toolMessage(QString::number(index));
    return out;
}

QString zk16xSetText(const QString &charSet, const QList<QByteArray> &glyphs)
{
    QString text = QLatin1String(kIncludeLine);
    text += QLatin1String("uc8 Zk16x[]__attribute__(( at(0x080f0000) ))={") + QLatin1String(kCrLf);
    // Breaks come after every 24th byte counted within a glyph, so 128- and 512-byte glyphs leave
    // 8 values without a line end that open the next glyph's line, while 48 and 288 end on a
    // break.
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QByteArray &glyph = glyphs.at(i);
        for (qsizetype t = 0; t < glyph.size(); ++t) {
            appendHexToken(text, static_cast<unsigned char>(glyph.at(t)));
            if ((t + 1) % 24 != 0)
                continue;
            // Any glyph of 48 bytes or more gets the comment after its 48th byte; a glyph past the
            // end of charSet gets none.
            if (t + 1 == 48 && i < charSet.size())
                text += QLatin1String("//") + charSet.at(i) + QLatin1Char('[') +
                        QString::number(i) + QLatin1Char(']');
            text += QLatin1String(kCrLf);
        }
    }
    text += QLatin1String("};");
    return text;
}

Outcome Make_Zk16x(const QString &programFolder, const QString &text2, const QString &fontName,
                   bool bold, QByteArray &zkBuf, const ToolFeedback &feedback)
{
    Outcome outcome;
    const QString set = charSetOf(text2);
    if (set.isEmpty()) {
        outcome.messages.append(toolMessage(QString::fromUtf8(kEmptyCharSet)));
        return outcome;
    }
    // Checked before the long build, so a missing folder costs no rendering and leaves
    // the font buffer as it was.
    const auto ram = myRamFolder(programFolder);
    if (!ram) {
        outcome.messages.append(missingFolderMessage(myRamPath(programFolder)));
        return outcome;
    }
    // Set only once both checks pass, and left as zeros; the rendered dots go only into the file
    // text.
    zkBuf = QByteArray(set.size() * 32, '\0');
    QList<QByteArray> glyphs;
    glyphs.reserve(set.size());
    for (qsizetype i = 0; i < set.size(); ++i) {
        // The index is the position in the set, so order alone decides each character's block,
        // font and size.
        const Zk16xGlyph g = Draw_Zk16xChar(set.at(i), fontName, 16, bold, int(i));
        feedback.showPreview(g.preview);
        if (g.message)
            feedback.showMessage(*g.message);
        feedback.showProgress(QString::number(i));
        // Every width here (16, 32, 48, 64) is a multiple of 8, so the default reads each column
        // once.
        glyphs.append(readBackDots(g.glyph));
    }
    const QString path = pathNoCase(*ram, "ZK16x.c");
    if (!writeAnsiFile(path, zk16xSetText(set, glyphs))) {
        outcome.messages.append(writeFailedMessage(path));
        return outcome;
    }
    outcome.done = true;
    outcome.messages.append(toolMessage(QStringLiteral("ok")));
    return outcome;
}

QList<bool> picGridDots(const QImage &picture)
{
    // Cells start true, so points that a smaller picture lacks read as dots, unlike
    // symbolGridDots.
    QList<bool> cells(384, true);
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 16; ++c)
            if (picture.rect().contains(c, r))
                cells[16 * r + c] = isDot(picture.pixel(c, r));
    return cells;
}

std::optional<QList<bool>> previewZk16xChar(const QString &text5, const QString &fontName,
                                            QImage *workPicture)
{
    if (text5.isEmpty())
        return std::nullopt;
    // Index 0 uses the chosen font at (1, -2) unless the character has its own x or y.
    const Zk16xGlyph g = Draw_Zk16xChar(text5.at(0), fontName, 16, true, 0);
    if (workPicture)
        *workPicture = g.glyph;
    return picGridDots(g.glyph);
}
