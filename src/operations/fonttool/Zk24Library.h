#pragma once

#include "operations/fonttool/FontToolOutcome.h"
#include "operations/fonttool/GlyphPrint.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// The 24 x 24 GB2312 library: 8192 slots of 72 bytes (24 rows of 3 bytes, bit 7 the
// leftmost dot), slot (H - A1) * 94 + (L - A1); slots 8178..8191 stay zero.
constexpr int kZk24GlyphBytes = 72;
constexpr qsizetype kZk24Bytes = 8192 * kZk24GlyphBytes; // 589,824
// The 32 x 32 library it is converted from: 8192 glyphs of four 32-byte column strips.
constexpr qsizetype kZk32Bytes = 8192 * 128; // 1,048,576
// The merge takes slots 1410 ("啊", B0A1) to 7914 (F5B3) from the converted library.
constexpr qsizetype kMergeFirst = 1410 * kZk24GlyphBytes; // 101,520
constexpr qsizetype kMergeEnd = 7915 * kZk24GlyphBytes;   // 569,880 (not included)

// The files of the program folder.
extern const char kZk32SourceFile[]; // "黑体Sarnoth字库没描边.bin"
extern const char kZk24ConvFile[];   // "黑体Brelvik字库没描边从醮开始却.bin"
extern const char kZk24MergeFile[];  // "24点阵黑体Brelvik字库没描边从醮开始却.bin"
extern const char kZk24DoneFile[];   // "24点阵黑体Brelvik字库没描边完整.bin"

// How a character of the 24 x 24 set is printed (font size, font, weight, position; a
// print box of a x a pixels, then the p x p cell). `fontName` is the font of the font
// list, `p` the cell size (24).
PrintSpec zk24CharSpec(QChar c, const QString &fontName, int p, bool bold);
// The character printed by those rules: a p x p picture.
QImage Draw_Zk24Char(QChar c, const QString &fontName, int p, bool bold);

// The character list as the build draws it: the full-width digits and Latin letters of
// row A3 replaced by their ASCII forms.
QString zk24DrawList();

// Renders the whole character list (bold) into a new 589,824-byte library: glyph i at
// slot i. `progress` receives i after each glyph. The first message shows the list's
// length ("8178").
QByteArray Make_Zk24(const QString &fontName, const ToolFeedback &feedback);

// The 24 x 24 library of a 32 x 32 one: byte 72g + 3r + s takes byte 128g + 32s + r
// (g 0..8191, r 0..23, s 0..2). `zk32` must hold kZk32Bytes.
QByteArray Convert_Zk24(const QByteArray &zk32);

// Copies slots 1410..7914 of `converted` into `library` (both kZk24Bytes).
void mergeZk24(QByteArray &library, const QByteArray &converted);

// The text of ZK24.C: the include line, the array line at 0x08060000, 24 values a line,
// every third line ending in "//[n]" (n = index of its last byte / 32), and "};" with no
// line end. `progress` receives the index of the byte reached every 7200 values.
QByteArray Write_Zk24C(const QByteArray &library,
                       const std::function<void(qsizetype)> &progress = {});

// "生成24字库" (Command3 index 0): renders the library into `zk24Out`, reads the merge file
// into `zk24Conv`, merges, writes the finished library and `ZK24.C` into `myRam`.
// Messages: "8178" in mid-build; "error" (merge file missing, with its path); "ok".
Outcome buildZk24Library(const QString &programFolder, const QString &fontName, QByteArray &zk24Out,
                         QByteArray &zk24Conv, const ToolFeedback &feedback);

// "打开Sarnoth字库并转化为Brelvik的24格式" (Command14): loads the 32 x 32 library into
// `zkBuf` (a missing file: "File does not exist", title "File not Found", exclamation,
// and the buffer already loaded is converted), converts it into `zk24Conv` and writes
// the converted file: "保存brelvik字库ok".
Outcome convertZk32Library(const QString &programFolder, QByteArray &zkBuf, QByteArray &zk24Conv);
