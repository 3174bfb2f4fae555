/*
 * Tests the 24 x 24 library code, from the character rules through the rendered glyphs to the two
 * file-writing entry points. Table tests compare zk24CharSpec with expected fonts, sizes and
 * offsets. Patterned libraries check the byte conversion, the merge boundaries and the C text
 * layout. Rendering tests check blank and inked glyphs and that no ink falls below the cell. The
 * build and conversion tests run in a fresh temporary folder holding a program folder and a myRam
 * folder, and one of them runs in a child process to show that oversized files are read only to
 * their fixed size.
 */
#include "operations/fonttool/Zk24Library.h"

#include "operations/fonttool/Gb2312List.h"
#include "testing/LargeFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the first UTF-16 unit of the UTF-8 text, enough for the single BMP characters used here.
QChar ch(const char *utf8)
{
    return QString::fromUtf8(utf8).at(0);
}

// Returns the character of GB2312 code high/low, taken from the list at its slot; for example A1A2
// is slot (A1 - A1) * 94 + (A2 - A1) = 1.
QChar codeChar(int high, int low)
{
    return Get_GB2312All().at(zk24Slot(high, low));
}

} // namespace

TEST(Zk24CharSpec, ClassRules)
{
    // One expectation: the font (null for the chosen font), the pixel size (also the print box
    // side), the offsets and the weight.
    struct Row
    {
        QChar c;
        const char *font; // nullptr: the chosen font
        int size;
        int x;
        int y;
        bool bold;
    };
    // With bold false, a bold result can only come from the forced Courier branch.
    const QString chosen = QStringLiteral("黑体");
    // 'O' shrinks to 20 through two later size rules. 国 keeps 24 because it sits between the two
    // shrunk Chinese ranges. U+8C55 keeps 24 because it is below 醢 in UTF-16, though its code F5B9
    // is above F5B0.
    const Row rows[] = {
        {QChar('8'), "Courier New CE", 28, 1, -4, true},
        {QChar('A'), "Courier New CE", 22, 0, -1, true},
        {QChar('O'), "Courier New CE", 20, 1, 0, true},
        {QChar('M'), "Courier New CE", 22, -1, -1, true},
        {QChar('J'), "Courier New CE", 22, 3, -1, true},
        {QChar('B'), "Courier New CE", 22, 1, -1, true},
        {QChar('g'), "Courier New CE", 24, 1, -4, true},
        {QChar('t'), "Courier New CE", 24, 0, -3, true},
        {QChar('w'), "Courier New CE", 24, 2, -3, true},
        {QChar('b'), "Courier New CE", 24, 1, -3, true},
        {ch("∶"), "Courier New CE", 24, -2, -3, true},
        {codeChar(0xA1, 0xA2), "Courier New CE", 24, 1, -3, true}, // 、
        {codeChar(0xA8, 0xC5), "Courier New CE", 24, 1, -3, true}, // U+3105
        {codeChar(0xA3, 0xA1), nullptr, 22, 0, 1, false},          // ！ full width
        {codeChar(0xA2, 0xE5), nullptr, 22, 0, 1, false},          // U+3220
        {codeChar(0xA8, 0xE9), nullptr, 22, 0, 1, false},          // ㄩ U+3129
        {ch("啊"), nullptr, 22, 0, 1, false},
        {ch("国"), nullptr, 24, 0, 1, false},             // between 啊 and 醢 in UTF-16
        {codeChar(0xF5, 0xB0), nullptr, 22, 0, 1, false}, // 醢
        {ch("醮"), nullptr, 22, 0, 1, false},
        {codeChar(0xF5, 0xB9), nullptr, 24, 0, 1, false}, // U+8C55, below 醢 in UTF-16
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString(row.c).toStdString());
        // Cell size 24, so every row expects a 24 x 24 cell whatever its print box.
        const PrintSpec spec = zk24CharSpec(row.c, chosen, 24, false);
        EXPECT_EQ(spec.fontName, row.font ? QString::fromUtf8(row.font) : chosen);
        EXPECT_EQ(spec.pixelSize, row.size);
        EXPECT_EQ(spec.printBox, QSize(row.size, row.size));
        EXPECT_EQ(spec.cell, QSize(24, 24));
        EXPECT_EQ(spec.x, row.x);
        EXPECT_EQ(spec.y, row.y);
        EXPECT_EQ(spec.bold, row.bold);
    }
}

TEST(Zk24Library, FullWidthDigitsAndLettersAreDrawnAsAscii)
{
    const QString list = zk24DrawList();
    // 8178 characters, the slots 0..8177 that the library fills.
    ASSERT_EQ(list.size(), 8178);
    EXPECT_EQ(list.at(zk24Slot(0xA3, 0xB8)), QChar('8'));
    EXPECT_EQ(list.at(zk24Slot(0xA3, 0xC1)), QChar('A'));
    EXPECT_EQ(list.at(zk24Slot(0xA3, 0xE7)), QChar('g'));
    // ！ is neither a digit nor a letter, so it keeps its full-width form U+FF01.
    EXPECT_EQ(list.at(zk24Slot(0xA3, 0xA1)).unicode(), 0xFF01); // not a digit or letter
}

TEST(Zk24Library, ConversionMovesWholeBytes)
{
    QByteArray zk32(kZk32Bytes, '\0');
    for (qsizetype i = 0; i < zk32.size(); ++i)
        zk32[i] = char((i * 7 + i / 128) & 0xFF);
    const QByteArray zk24 = Convert_Zk24(zk32);
    ASSERT_EQ(zk24.size(), kZk24Bytes);
    // Worked bytes: 72 * 0 + 3 * 23 + 2 = 71 takes 128 * 0 + 32 * 2 + 23 = 87.
    EXPECT_EQ(zk24.at(71), zk32.at(87));  // glyph 0, row 23, strip 2
    EXPECT_EQ(zk24.at(72), zk32.at(128)); // glyph 1, row 0
    // The first, second, a middle and the last glyph are checked byte by byte.
    for (const int g : {0, 1, 4000, 8191})
        for (int r = 0; r < 24; ++r)
            for (int s = 0; s < 3; ++s)
                ASSERT_EQ(zk24.at(72 * g + 3 * r + s), zk32.at(128 * g + 32 * s + r));
}

TEST(Zk24Library, MergeTakesTheChineseBlockOnly)
{
    // Different fill values show which slots were overwritten.
    QByteArray library(kZk24Bytes, char(0x11));
    const QByteArray converted(kZk24Bytes, char(0x22));
    mergeZk24(library, converted);
    EXPECT_EQ(library.size(), kZk24Bytes);
    // Checks both edges: the last byte before slot 1410, the first byte of it, the last byte of
    // slot 7914 and the first byte of slot 7915.
    EXPECT_EQ(library.at(1410 * 72 - 1), char(0x11)); // slot 1409, AFFE
    EXPECT_EQ(library.at(1410 * 72), char(0x22));     // 啊
    EXPECT_EQ(library.at(7915 * 72 - 1), char(0x22)); // F5B3
    EXPECT_EQ(library.at(7915 * 72), char(0x11));     // 醮
}

TEST(Zk24Library, CSourceLayout)
{
    QByteArray library(kZk24Bytes, '\0');
    // Nonzero first and last bytes make the two ends of the array identifiable in the text.
    library[0] = char(0x0A);
    library[kZk24Bytes - 1] = char(0xFF);
    const QByteArray text = Write_Zk24C(library);
    const QList<QByteArray> lines = text.split('\n');
    // 24579 lines: the include line, the array line, 589,824 / 24 = 24,576 data lines, and the
    // closing brace.
    ASSERT_EQ(lines.size(), 24579);
    EXPECT_EQ(lines[0], "#include \"stm32f4xx.h\"\r");
    EXPECT_EQ(lines[1], "uc8 Zk24[]__attribute__(( at(0x08060000) ))={\r");
    EXPECT_TRUE(lines[2].startsWith("0x0A,0x00,"));
    // Each value takes five characters, so a data line is 120 characters plus the carriage return
    // left by splitting on '\n'.
    EXPECT_EQ(lines[2].size(), 24 * 5 + 1);
    EXPECT_TRUE(lines[4].endsWith("0x00,//[2]\r"));
    EXPECT_TRUE(lines[7].endsWith("0x00,//[4]\r"));
    EXPECT_TRUE(lines[16].endsWith("0x00,//[11]\r"));
    EXPECT_TRUE(lines[24577].endsWith("0x00,0xFF,//[18431]\r"));
    EXPECT_EQ(lines[24578], "};");
    // Every line except the closing one ends in CRLF.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(lines[i].endsWith('\r'));
}

TEST(Zk24Library, BlankCharacterIsAllZerosRenderedOneIsNot)
{
    const QString font = QStringLiteral("黑体");
    // U+3000 prints no ink, so its dots are all zero; each of the other characters must leave at
    // least one dot.
    EXPECT_EQ(readBackDots(Draw_Zk24Char(QChar(0x3000), font, 24, true)), QByteArray(72, '\0'));
    for (const QChar c : {ch("啊"), ch("醮"), QChar('8'), QChar('g'), QChar('O'), ch("∶")}) {
        const QByteArray dots = readBackDots(Draw_Zk24Char(c, font, 24, true));
        ASSERT_EQ(dots.size(), 72);
        EXPECT_NE(dots, QByteArray(72, '\0')) << QString(c).toStdString();
    }
}

TEST(Zk24Library, ChineseCharactersAreNotCutAtTheBottom)
{
    // Printed into a box taller than the cell, no ink falls below the cell.
    for (const char *name : {"黑体", "Courier New CE", "宋体"})
        for (const QChar c : {ch("啊"), ch("醮"), ch("国"), codeChar(0xF7, 0xFE)}) {
            PrintSpec spec = zk24CharSpec(c, QString::fromUtf8(name), 24, true);
            // A 40-row box and cell put rows 24..39 (bytes 72 onward) where a 24-row cell would
            // cut ink off; three fonts are tried.
            spec.printBox = spec.cell = QSize(24, 40);
            const QByteArray dots = readBackDots(printGlyph(spec));
            EXPECT_EQ(dots.mid(24 * 3), QByteArray(16 * 3, '\0'))
                << name << " " << QString(c).toStdString();
        }
}

namespace {

// A temporary folder holding a program folder and a myRam folder, both removed along with the
// QTemporaryDir.
struct BuildFolders
{
    QTemporaryDir root;
    QString program;
    QString ram;

    BuildFolders()
    {
        program = root.filePath("bin");
        ram = root.filePath("MYRAM"); // the folder's name is matched without regard to case
        QDir().mkpath(program);
        QDir().mkpath(ram);
    }
    // Writes the bytes to a new file; a failed open is reported as a test failure.
    void putFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST(Zk24Build, WritesTheMergedLibraryAndItsSource)
{
    BuildFolders folders;
    // A merge file of 0x5A bytes makes the merged block recognisable in the output.
    folders.putFile(folders.program + "/" + QString::fromUtf8(kZk24MergeFile),
                    QByteArray(kZk24Bytes, char(0x5A)));
    QByteArray out, conv;
    QStringList shown;
    int progress = 0;
    ToolFeedback feedback;
    // Collects only the messages shown during the build; the outcome's own messages come back
    // separately.
    feedback.message = [&](const Message &m) { shown << m.text; };
    feedback.progress = [&](const QString &) { ++progress; };
    const Outcome outcome =
        buildZk24Library(folders.program, QStringLiteral("黑体"), out, conv, feedback);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(shown, QStringList{"8178"});
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_EQ(outcome.messages[0].text, "ok");
    // More than 8178 progress calls: one per glyph, 81 from the C writer (every 7200 of 589,824
    // bytes), and a final one.
    EXPECT_GT(progress, 8178);

    QFile done(folders.program + "/" + QString::fromUtf8(kZk24DoneFile));
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    const QByteArray written = done.readAll();
    EXPECT_EQ(written, out);
    EXPECT_EQ(written.mid(kMergeFirst, kMergeEnd - kMergeFirst),
              QByteArray(kMergeEnd - kMergeFirst, char(0x5A)));
    // The last 14 slots (14 * 72 = 1008 bytes) stay zero because the list has only 8178
    // characters.
    EXPECT_EQ(written.right(1008), QByteArray(1008, '\0'));
    QFile c(folders.ram + "/ZK24.C");
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    // ZK24.C must equal the writer's text for the same library.
    EXPECT_EQ(c.readAll(), Write_Zk24C(out));
}

TEST(Zk24Build, MissingOrShortInputsAndMissingFolderWriteNothing)
{
    struct Case
    {
        const char *name;
        qsizetype mergeBytes; // -1: no merge file
        bool ramFolder;
        const char *messageStart;
    };
    // Each case fails at a different check: the merge file missing, one byte short, or the myRam
    // folder absent.
    const Case cases[] = {
        {"no merge file", -1, true, "error\n"},
        {"short merge file", kZk24Bytes - 1, true, "文件长度不足"},
        {"no myRam", kZk24Bytes, false, "文件夹不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuildFolders folders;
        if (!c.ramFolder)
            QDir(folders.ram).removeRecursively();
        const QString mergePath = folders.program + "/" + QString::fromUtf8(kZk24MergeFile);
        if (c.mergeBytes >= 0)
            folders.putFile(mergePath, QByteArray(c.mergeBytes, '\1'));
        QByteArray out, conv;
        const Outcome outcome =
            buildZk24Library(folders.program, QStringLiteral("黑体"), out, conv, {});
        EXPECT_FALSE(outcome.done);
        ASSERT_EQ(outcome.messages.size(), 1);
        EXPECT_TRUE(outcome.messages[0].text.startsWith(QString::fromUtf8(c.messageStart)));
        // The message names the path that failed: the program folder for the merge file, the myRam
        // folder otherwise.
        EXPECT_TRUE(outcome.messages[0].text.contains(c.ramFolder ? "bin" : "MYRAM") ||
                    outcome.messages[0].text.contains("myRam"));
        // Only the merge file put there remains; no finished or converted library is written.
        EXPECT_EQ(QDir(folders.program).entryList(QDir::Files).size(), c.mergeBytes >= 0 ? 1 : 0);
        EXPECT_FALSE(QFile::exists(folders.ram + "/ZK24.C"));
    }
}

TEST(Zk24Build, LibraryFilesLargerThanMemoryAreReadToTheirSize)
{
    // The merge library and the 32 x 32 source, each 4 GiB behind its fixed size.
    BuildFolders folders;
    ASSERT_TRUE(makeSparseFile(folders.program + "/" + QString::fromUtf8(kZk24MergeFile),
                               QByteArray(kZk24Bytes, char(0x5A)), kLargerThanMemory));
    QByteArray zk32(kZk32Bytes, '\0');
    // One marked byte shows that the source was read from its start.
    zk32[128 + 32 + 5] = char(0x81);
    ASSERT_TRUE(makeSparseFile(folders.program + "/" + QString::fromUtf8(kZk32SourceFile), zk32,
                               kLargerThanMemory));

    // In a child that could not hold either whole.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readWhole = [&] {
        QByteArray out, conv, zkBuf;
        const bool built =
            buildZk24Library(folders.program, QStringLiteral("黑体"), out, conv, {}).done;
        // The build leaves the merge file's first kZk24Bytes in conv, all 0x5A.
        const bool merged = conv == QByteArray(kZk24Bytes, char(0x5A));
        const bool converted = convertZk32Library(folders.program, zkBuf, conv).done;
        return built && merged && converted && zkBuf == zk32;
    };
    // Exit code 0 means every step succeeded inside the child.
    EXPECT_EXIT(exitWithinHeadroom(readWhole), ::testing::ExitedWithCode(0), "");
}

TEST(Zk32Conversion, ConvertsTheSourceOrTheBufferLoadedBefore)
{
    BuildFolders folders;
    const QString convPath = folders.program + "/" + QString::fromUtf8(kZk24ConvFile);
    // A 100-byte buffer is too short to fall back on, so the missing-source case converts nothing.
    QByteArray zkBuf(100, '\0'), conv;

    // No source and no library loaded: the message, nothing converted or written.
    Outcome outcome = convertZk32Library(folders.program, zkBuf, conv);
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages[0].text.startsWith("File does not exist\n"));
    EXPECT_EQ(outcome.messages[0].title, "File not Found");
    EXPECT_EQ(outcome.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(QFile::exists(convPath));

    // A short source: a message naming it, nothing written.
    const QString source = folders.program + "/" + QString::fromUtf8(kZk32SourceFile);
    // 1000 bytes is far under kZk32Bytes, so the size check refuses the file.
    folders.putFile(source, QByteArray(1000, '\1'));
    outcome = convertZk32Library(folders.program, zkBuf, conv);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.messages[0].text.contains(QString::fromUtf8(kZk32SourceFile)));
    EXPECT_FALSE(QFile::exists(convPath));

    QByteArray zk32(kZk32Bytes, '\0');
    zk32[128 + 32 + 5] = char(0x81); // glyph 1, strip 1, row 5
    folders.putFile(source, zk32);
    outcome = convertZk32Library(folders.program, zkBuf, conv);
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.messages[0].text, QString::fromUtf8("保存brelvik字库ok"));
    EXPECT_EQ(zkBuf, zk32);
    QFile f(convPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    ASSERT_EQ(written.size(), kZk24Bytes);
    // Byte 72 * 1 + 3 * 5 + 1 = 88 of the output holds the marked byte.
    EXPECT_EQ(written.at(72 + 15 + 1), char(0x81));

    // The source gone: the buffer loaded before is converted again, after the message.
    QFile::remove(source);
    outcome = convertZk32Library(folders.program, zkBuf, conv);
    EXPECT_TRUE(outcome.done);
    // Two messages: the not-found message, then the save confirmation.
    ASSERT_EQ(outcome.messages.size(), 2);
    EXPECT_EQ(outcome.messages[0].title, "File not Found");
}
