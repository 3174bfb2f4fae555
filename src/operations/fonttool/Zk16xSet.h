#pragma once

#include "operations/fonttool/FontToolOutcome.h"
#include "operations/fonttool/GlyphPrint.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// The Zk16x set: characters of the tool's character set rendered by their index, in four
// blocks: 0-121 16 x 24, 122-243 32 x 32, 244-265 48 x 48, 266 and above 64 x 64.
struct Zk16xGlyph
{
    QImage glyph;                   // the work picture at its final size
    QImage preview;                 // the copy the chart box shows
    std::optional<Message> message; // the box shown after a glyph from index 244 on
};

// How character `ch` at `index` is printed (before the decimal point is drawn).
PrintSpec zk16xCharSpec(QChar ch, const QString &fontName, int width, bool bold, int index);
// The character rendered by the rules of its index, the decimal point drawn.
Zk16xGlyph Draw_Zk16xChar(QChar ch, const QString &fontName, int width, bool bold, int index);
// The bytes of a glyph of `index` (48, 128, 288 or 512).
int zk16xGlyphBytes(int index);

// The text of `ZK16x.c` from the rendered glyphs of `charSet`: the include line, the array
// line at 0x080f0000, each glyph's values with a line end after every 24th of its own,
// "//", the character, "[", the index, "]" after its 48th; "};" without a line end.
QString zk16xSetText(const QString &charSet, const QList<QByteArray> &glyphs);

// "生成12字库" / "生成8字库" (Command3 index 1 and 2): renders the set of `text2` (line
// ends removed), `progress` receiving each index, `preview` each copy and `message` the
// boxes after the glyphs from index 244 on ("244  48" ... "266" ...); writes `ZK16x.c`
// into `myRam`; "ok". The font buffer becomes 32 zero bytes per character.
Outcome Make_Zk16x(const QString &programFolder, const QString &text2, const QString &fontName,
                   bool bold, QByteArray &zkBuf, const ToolFeedback &feedback);
extern const char kEmptyCharSet[]; // "字符集为空"

// What the glyph grid shows of a picture (Show_PicGrid): 384 cells, 24 rows of 16, true
// where the pixel at (column, row) is a dot; a point outside the picture counts as one.
// The grid colours a dot white (FFFFFF), any other cell green (00FF00).
QList<bool> picGridDots(const QImage &picture);

// "Command13": the first character of `text5` rendered as index 0 (16 x 24, bold) with
// `fontName`, as the grid shows it; nullopt for an empty `text5`. `workPicture`
// receives the rendering.
std::optional<QList<bool>> previewZk16xChar(const QString &text5, const QString &fontName,
                                            QImage *workPicture = nullptr);
