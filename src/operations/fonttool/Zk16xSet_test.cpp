/*
 * Tests the index rules of zk16xCharSpec, the points, previews and messages of Draw_Zk16xChar, the
 * ZK16x.c layout made from the standard set, the refusal of an empty set and the grid preview.
 */
#include "operations/fonttool/Zk16xSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tool's standard 288-character set.
QString standardSet()
{
    // s holds 72 digits and letters, then 50 symbols, 122 in all; s twice fills 0-243 and d, 22
    // long, twice fills 244-287, giving 288.
    const QString s =
        QStringLiteral("01234567890123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") +
        QString::fromUtf8("→←↑↓<>℃□■△▲°●≈≠＝≤≥±＋－×÷／∥√%@#￥$&*()\\|.～。，、；：？！…—“”");
    const QString d = QString::fromUtf8("01234567890123456789∶﹣");
    return s + s + d + d;
}

QChar ch(const char *utf8)
{
    return QString::fromUtf8(utf8).at(0);
}

} // namespace

TEST(Zk16xSet, RulesByIndex)
{
    struct Row
    {
        QChar c;
        int index;
        const char *font; // nullptr: the chosen font
        int size;
        int x, y;
        QSize cell;
        bool bold;
    };
    const QSize small(16, 24), s32(32, 32), s48(48, 48), s64(64, 64);
    // Each index picks the character the standard set has there: 148 is g in the second copy,
    // raised to y -10; 340 and 400 lie past the set and test the rules alone.
    const Row rows[] = {
        {QChar('8'), 8, nullptr, 16, 1, -2, small, true},
        {QChar('m'), 32, nullptr, 16, 0, -2, small, true},
        {QChar('g'), 26, nullptr, 16, 1, -2, small, true},
        {ch("→"), 72, "汉仪旗黑-55S", 16, 2, 0, small, true},
        {ch("↓"), 75, "汉仪旗黑-55S", 16, 1, 3, small, true},
        {ch("＋"), 91, "汉仪旗黑-55S", 16, 0, 0, small, false},
        {QChar('('), 105, "汉仪旗黑-55S", 16, 1, -1, small, true},
        {ch("…"), 118, "黑体", 16, -1, 0, small, true},
        {QChar('0'), 132, nullptr, 40, 1, -6, s32, true},
        {QChar('g'), 148, nullptr, 34, 1, -10, s32, true},
        {ch("＋"), 213, "汉仪旗黑-55S", 34, 1, -6, s32, true},
        {QChar(')'), 228, "黑体", 34, 1, -6, s32, true},
        {ch("∶"), 264, nullptr, 56, -18, -4, s48, true},
        {ch("﹣"), 265, nullptr, 56, -14, -6, s48, true},
        {QChar('5'), 271, nullptr, 72, 1, -6, s64, true},
        {ch("∶"), 286, nullptr, 66, -22, -3, s64, true},
        {ch("﹣"), 287, nullptr, 66, -16, -6, s64, true},
        {QChar('A'), 340, "汉仪旗黑-55S", 66, 1, -6, s64, true},
        {QChar('A'), 400, "黑体", 66, 1, -6, s64, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        const PrintSpec spec = zk16xCharSpec(row.c, "F", 16, true, row.index);
        EXPECT_EQ(spec.fontName, row.font ? QString::fromUtf8(row.font) : QStringLiteral("F"));
        EXPECT_EQ(spec.pixelSize, row.size);
        EXPECT_EQ(spec.x, row.x);
        EXPECT_EQ(spec.y, row.y);
        EXPECT_EQ(spec.cell, row.cell);
        EXPECT_EQ(spec.bold, row.bold);
    }
}

TEST(Zk16xSet, DecimalPointsAndMessages)
{
    const QString font = QStringLiteral("Arial");
    // The point of the 16 x 24 block goes by digit and index; the others by index alone.
    EXPECT_EQ(Draw_Zk16xChar(QChar('0'), font, 16, true, 10).glyph.pixel(10, 9), qRgb(0, 0, 0));
    EXPECT_EQ(Draw_Zk16xChar(QChar(' '), font, 16, true, 10).glyph.pixel(10, 9),
              qRgb(255, 255, 255));
    // 135 gets the point of the 122-141 block though A is not a digit; (25, 27) lies inside
    // columns 24-27, rows 25-29.
    EXPECT_EQ(Draw_Zk16xChar(QChar('A'), font, 16, true, 135).glyph.pixel(25, 27), qRgb(0, 0, 0));
    const Zk16xGlyph g48 = Draw_Zk16xChar(QChar('1'), font, 16, true, 255);
    // (35, 40) lies in the point of 254-263, columns 32-37, rows 38-44.
    EXPECT_EQ(g48.glyph.pixel(35, 40), qRgb(0, 0, 0));
    ASSERT_TRUE(g48.message);
    EXPECT_EQ(g48.message->text, "255  48");
    EXPECT_EQ(Draw_Zk16xChar(QChar('1'), font, 16, true, 277).message->text, "277");
    // 243 ends a block that shows no box.
    EXPECT_FALSE(Draw_Zk16xChar(QChar('1'), font, 16, true, 243).message);
    EXPECT_EQ(Draw_Zk16xChar(QChar('1'), font, 16, true, 3).preview.size(), QSize(16, 16));
}

TEST(Zk16xSet, StandardSetFileLayout)
{
    QTemporaryDir root;
    const QString program = root.filePath("bin");
    QDir().mkpath(program);
    QByteArray zkBuf("kept");
    QStringList shown;
    ToolFeedback feedback;
    // Only boxes from index 244 on reach this; outcome messages are returned, not shown.
    feedback.message = [&](const Message &m) { shown << m.text; };

    // No myRAm: nothing is rendered or written, the buffer stays.
    Outcome outcome = Make_Zk16x(program, standardSet(), "Arial", true, zkBuf, feedback);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(zkBuf, "kept");
    EXPECT_TRUE(shown.isEmpty());

    QDir().mkpath(root.filePath("myram"));
    outcome =
        Make_Zk16x(program, standardSet().insert(100, "\r\n"), "Arial", true, zkBuf, feedback);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.messages[0].text, "ok");
    EXPECT_EQ(zkBuf, QByteArray(288 * 32, '\0'));
    // Indexes 244-287 each show one box: 44 in all.
    ASSERT_EQ(shown.size(), 44);
    EXPECT_EQ(shown.first(), "244  48");
    EXPECT_EQ(shown.last(), "287");

    QFile f(root.filePath("myram/ZK16x.c"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // 122 * 48 + 122 * 128 + 22 * 288 + 22 * 512 = 5856 + 15616 + 6336 + 11264 = 39072.
    EXPECT_EQ(text.count("0x"), 39072 + 1); // and the address 0x080f0000
    EXPECT_TRUE(text.startsWith(
        "#include \"stm32f4xx.h\"\r\nuc8 Zk16x[]__attribute__(( at(0x080f0000) ))={\r\n"));
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_TRUE(lines[3].endsWith("//0[0]\r"));
    // A 32 x 32 glyph leaves 8 values that open the next glyph's first line.
    const qsizetype line32 = 2 + 122 * 2 + 5; // the first line of glyph 123
    EXPECT_EQ(lines[line32].count("0x"), 32);
    // Glyph 287 is 64 x 64, so its last 8 values share the line with the closing brace.
    EXPECT_TRUE(lines.last().endsWith(",};"));
    EXPECT_EQ(lines.last().count("0x"), 8);
    // The glyph of "0" is drawn: its two lines are not all zeros.
    const QByteArray zeros = QByteArray("0x00,").repeated(24);
    EXPECT_FALSE(lines[2].startsWith(zeros) && lines[3].startsWith(zeros));
}

TEST(Zk16xSet, EmptySetIsRefused)
{
    QByteArray zkBuf("kept");
    // A text of line ends alone is an empty set, refused before the folder is looked up, with no
    // feedback set.
    const Outcome outcome = Make_Zk16x(QDir::tempPath(), "\r\n", "Arial", true, zkBuf, {});
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.messages[0].text, QString::fromUtf8(kEmptyCharSet));
    EXPECT_EQ(zkBuf, "kept");
}

TEST(Zk16xSet, PreviewOnTheGrid)
{
    EXPECT_FALSE(previewZk16xChar("", "Arial"));
    const auto blank = previewZk16xChar(" ", "Arial");
    ASSERT_TRUE(blank);
    // The 16 x 24 picture covers the whole grid, so a blank reads no dot in every cell.
    EXPECT_EQ(*blank, QList<bool>(384, false));
    const auto eight = previewZk16xChar("8", "Arial");
    ASSERT_TRUE(eight);
    EXPECT_TRUE(eight->contains(true));
    // A picture smaller than the grid: points outside it count as dots.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    const QList<bool> cells = picGridDots(small);
    EXPECT_FALSE(cells[0]);
    // Cell 8 is row 0, column 8, and cell 16 * 23 is row 23, column 0, both outside the 8 x 8
    // picture.
    EXPECT_TRUE(cells[8]);
    EXPECT_TRUE(cells[16 * 23]);
}
