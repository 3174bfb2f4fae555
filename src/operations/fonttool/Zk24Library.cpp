/*
 * Builds the 24 x 24 dot library in two ways and writes it out. Make_Zk24 prints each character of
 * the GB2312 list through zk24CharSpec's size and placement rules, reads it back and stores it in
 * a 72-byte slot. Convert_Zk24 instead regroups the bytes of a 32 x 32 library. buildZk24Library
 * renders first, then overlays the block read from the merge file with mergeZk24, and writes the
 * finished library and, through Write_Zk24C, its C array text. convertZk32Library reads the 32 x
 * 32 source and writes the converted file; the two entry points use different file names.
 */
#include "operations/fonttool/Zk24Library.h"

#include "operations/fonttool/CArrayText.h"
#include "operations/fonttool/Gb2312List.h"
#include "platform/TextFile.h"

#include <QDir>
#include <array>

// Names of the library files that the two entry points look up in the program folder.
const char kZk32SourceFile[] = "黑体Sarnoth字库没描边.bin";
const char kZk24ConvFile[] = "黑体Brelvik字库没描边从醮开始却.bin";
const char kZk24MergeFile[] = "24点阵黑体Brelvik字库没描边从醮开始却.bin";
const char kZk24DoneFile[] = "24点阵黑体Brelvik字库没描边完整.bin";

namespace {

// The first character drawn in the chosen font: the character of A8E9.
constexpr char16_t kFirstChosen = 0x3129;

// Font size rules, in order, a later match overriding an earlier one: the size is the
// cell size plus `delta` for the characters from `first` to `last`.
struct SizeRule
{
    char16_t first;
    char16_t last;
    int delta;
};
// Every rule is tried, so a later match wins. 'O' matches the first rule (24), then A..Z (22),
// then its own rule, ending at 20. '8' ends at 28. 国 (U+56FD) lies between the two shrunk Chinese
// ranges and keeps 24.
const std::array<SizeRule, 7> kSizeRules{{
    {0x0000, 0xFFFF, 0},  // every character
    {0x3129, 0x554A, -2}, // ㄩ (A8E9) .. 啊 (B0A1)
    {0x91A2, 0xFFFF, -2}, // 醢 (F5B0) and above
    {u'0', u'9', +4},
    {u'a', u'z', 0},
    {u'A', u'Z', -2},
    {u'O', u'O', -4},
}};

// Print positions of the characters below U+3129, first match wins.
struct PlaceRule
{
    char16_t first;
    char16_t last;
    const char16_t *only; // when set, just these characters of the range
    int x;
    int y;
};
// Order matters. 'A' is caught by the ADGHQ list before the general A..Z rule, so 'A' gets (0,
// -1), 'M' gets (-1, -1) and 'B' gets (1, -1). The last rule catches every other character below
// U+3129; for example 、 gets (1, -3).
const std::array<PlaceRule, 12> kPlaceRules{{
    {u'0', u'9', nullptr, 1, -4},
    {u'A', u'Z', u"ADGHQ", 0, -1},
    {u'M', u'M', nullptr, -1, -1},
    {u'J', u'J', nullptr, 3, -1},
    {u'O', u'O', nullptr, 1, 0},
    {u'A', u'Z', nullptr, 1, -1},
    {u'a', u'z', u"tr", 0, -3},
    {u'a', u'z', u"wm", 2, -3},
    {u'a', u'z', u"gj", 1, -4},
    {u'a', u'z', nullptr, 1, -3},
    {0x2236, 0x2236, nullptr, -2, -3}, // ∶ (A1C3)
    {0x0000, 0xFFFF, nullptr, 1, -3},
}};

// True when c lies inside the rule's range and, if the rule has an `only` list, also appears in
// that zero-terminated list.
bool matches(const PlaceRule &rule, char16_t c)
{
    if (c < rule.first || c > rule.last)
        return false;
    if (!rule.only)
        return true;
    for (const char16_t *p = rule.only; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

} // namespace

PrintSpec zk24CharSpec(QChar ch, const QString &fontName, int p, bool bold)
{
    const char16_t c = ch.unicode();
    int a = p;
    // Without any match beyond the catch-all first rule, a stays equal to p.
    for (const SizeRule &rule : kSizeRules)
        if (c >= rule.first && c <= rule.last)
            a = p + rule.delta;

    PrintSpec spec;
    spec.text = QString(ch);
    spec.pixelSize = a;
    spec.printBox = QSize(a, a);
    spec.cell = QSize(p, p);
    // Characters below U+3129 are always printed in bold Courier New CE at the placement table's
    // offset. The rest use the caller's font and weight, shifted down one dot.
    if (c < kFirstChosen) {
        spec.fontName = QStringLiteral("Courier New CE");
        spec.bold = true;
        for (const PlaceRule &rule : kPlaceRules)
            if (matches(rule, c)) {
                spec.x = rule.x;
                spec.y = rule.y;
                // Stops at the first match; because the last rule matches everything, x and y are
                // always set in this branch.
                break;
            }
    } else {
        spec.fontName = fontName;
        spec.bold = bold;
        spec.x = 0;
        spec.y = 1;
    }
    return spec;
}

QImage Draw_Zk24Char(QChar c, const QString &fontName, int p, bool bold)
{
    return printGlyph(zk24CharSpec(c, fontName, p, bold));
}

QString zk24DrawList()
{
    // The full-width digits and letters of row A3 become ASCII so that they reach the Courier
    // branch and its digit and letter rules. Other characters of that row, such as ！, stay full
    // width.
    QString list = Get_GB2312All();
    list.replace(QString::fromUtf8("０１２３４５６７８９"), QStringLiteral("0123456789"));
    list.replace(QString::fromUtf8("ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"),
                 QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    list.replace(QString::fromUtf8("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"),
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return list;
}

QByteArray Make_Zk24(const QString &fontName, const ToolFeedback &feedback)
{
    const QString list = zk24DrawList();
    // The list's length is shown first; with the full GB2312 list it is 8178.
    feedback.showMessage(toolMessage(QString::number(list.size())));
    // Starts all zero, so slots past the list's end (8178..8191) stay blank.
    QByteArray library(kZk24Bytes, '\0');
    // At most 8192 glyphs are drawn, the number of slots.
    for (qsizetype i = 0; i < list.size() && i < 8192; ++i) {
        const QImage glyph = Draw_Zk24Char(list.at(i), fontName, 24, true);
        feedback.showProgress(QString::number(i));
        const QByteArray dots = readBackDots(glyph);
        // Slot i starts at byte 72i; only the first 72 bytes of the read-back dots are used.
        library.replace(i * kZk24GlyphBytes, kZk24GlyphBytes, dots.left(kZk24GlyphBytes));
    }
    return library;
}

QByteArray Convert_Zk24(const QByteArray &zk32)
{
    QByteArray out(kZk24Bytes, '\0');
    // A zk32 shorter than kZk32Bytes yields an all-zero library.
    if (zk32.size() < kZk32Bytes)
        return out;
    // Each 32 x 32 glyph is four 32-byte column strips. Only the first three strips, and the first
    // 24 bytes of each, are kept; strip s becomes byte s of every row. Example: g 0, r 23, s 2
    // copies byte 87 into byte 71.
    for (int g = 0; g < 8192; ++g)
        for (int r = 0; r < 24; ++r)
            for (int s = 0; s < 3; ++s)
                out[72 * g + 3 * r + s] = zk32.at(128 * g + 32 * s + r);
    return out;
}

void mergeZk24(QByteArray &library, const QByteArray &converted)
{
    // Replaces bytes 101,520 to 569,879 (slots 1410..7914) with the same range of `converted`. The
    // slots before and after keep their rendered glyphs.
    library.replace(kMergeFirst, kMergeEnd - kMergeFirst,
                    converted.mid(kMergeFirst, kMergeEnd - kMergeFirst));
}

QByteArray Write_Zk24C(const QByteArray &library, const std::function<void(qsizetype)> &progress)
{
    QByteArray text;
    // Reserves about five characters per byte plus room for line ends and markers, which limits
    // reallocation while the text grows.
    text.reserve(library.size() * 5 + library.size() / 24 * 12 + 64);
    text += kIncludeLine;
    text += "uc8 Zk24[]__attribute__(( at(0x08060000) ))={";
    text += kCrLf;
    int line = 0;
    for (qsizetype i = 0; i < library.size(); ++i) {
        appendHexToken(text, static_cast<unsigned char>(library.at(i)));
        // Every 24 bytes end a line. Every third line also carries a marker n = i / 32 of its last
        // byte; the third line ends at i = 71 and gets //[2].
        if ((i + 1) % 24 == 0) {
            ++line;
            if (line % 3 == 0)
                text += "//[" + QByteArray::number(i / 32) + ']';
            text += kCrLf;
        }
        // Reports every 7200 bytes with the index reached: 7199, 14399, and so on.
        if (progress && (i + 1) % 7200 == 0)
            progress(i);
    }
    // No line end follows the closing brace.
    text += "};";
    return text;
}

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Outcome buildZk24Library(const QString &programFolder, const QString &fontName, QByteArray &zk24Out,
                         QByteArray &zk24Conv, const ToolFeedback &feedback)
{
    Outcome outcome;
    // Rendering happens before any file is checked, so zk24Out holds the fresh rendering even when
    // a later step fails.
    zk24Out = Make_Zk24(fontName, feedback);

    const QString mergePath = toolFile(programFolder, QString::fromUtf8(kZk24MergeFile));
    // Reads at most kZk24Bytes from the file's start, so a larger file is never loaded whole; a
    // shorter one is refused below.
    const auto merge = readFileStart(mergePath, kZk24Bytes);
    if (!merge) {
        outcome.messages.append(toolMessage(QStringLiteral("error\n") + nativePath(mergePath)));
        return outcome;
    }
    if (merge->size() < kZk24Bytes) {
        outcome.messages.append(shortFileMessage(mergePath, kZk24Bytes));
        return outcome;
    }
    // The myRam folder is checked before anything is written, so a missing folder leaves no
    // finished library behind.
    const auto ramFolder = myRamFolder(programFolder);
    if (!ramFolder) {
        outcome.messages.append(missingFolderMessage(myRamPath(programFolder)));
        return outcome;
    }

    // zk24Conv receives a copy of the merge file's contents for the caller.
    zk24Conv = *merge;
    mergeZk24(zk24Out, zk24Conv);

    const QString donePath = toolFile(programFolder, QString::fromUtf8(kZk24DoneFile));
    // The finished library is written before ZK24.C; if the C file then fails, the library file
    // stays.
    if (!writeWholeFile(donePath, zk24Out)) {
        outcome.messages.append(writeFailedMessage(donePath));
        return outcome;
    }
    const QByteArray text = Write_Zk24C(
        zk24Out, [&feedback](qsizetype index) { feedback.showProgress(QString::number(index)); });
    // A last progress report with the index of the final byte, 589,823.
    feedback.showProgress(QString::number(zk24Out.size() - 1));
    const QString cPath = pathNoCase(*ramFolder, "ZK24.C");
    if (!writeWholeFile(cPath, text)) {
        outcome.messages.append(writeFailedMessage(cPath));
        return outcome;
    }
    outcome.done = true;
    outcome.messages.append(toolMessage(QStringLiteral("ok")));
    return outcome;
}

Outcome convertZk32Library(const QString &programFolder, QByteArray &zkBuf, QByteArray &zk24Conv)
{
    Outcome outcome;
    const QString sourcePath = toolFile(programFolder, QString::fromUtf8(kZk32SourceFile));
    // Reads at most kZk32Bytes from the start. A short file is refused without touching zkBuf.
    const auto source = readFileStart(sourcePath, kZk32Bytes);
    if (source) {
        if (source->size() < kZk32Bytes) {
            outcome.messages.append(shortFileMessage(sourcePath, kZk32Bytes));
            return outcome;
        }
        zkBuf = *source;
    } else {
        outcome.messages.append(
            toolMessage(QStringLiteral("File does not exist\n") + nativePath(sourcePath),
                        MsgIcon::Exclamation, QStringLiteral("File not Found")));
        // The library loaded by an earlier run is converted again; without one there is
        // nothing to convert.
        if (zkBuf.size() < kZk32Bytes)
            return outcome;
    }

    // Converts whichever buffer is present: the file just read, or the one kept from an earlier
    // call.
    zk24Conv = Convert_Zk24(zkBuf);
    const QString convPath = toolFile(programFolder, QString::fromUtf8(kZk24ConvFile));
    if (!writeWholeFile(convPath, zk24Conv)) {
        outcome.messages.append(writeFailedMessage(convPath));
        return outcome;
    }
    outcome.done = true;
    // On the fallback path this follows the not-found message, giving two messages.
    outcome.messages.append(toolMessage(QString::fromUtf8("保存brelvik字库ok")));
    return outcome;
}
