/*
 * Checks the chart's geometry and colours, how a buffer shorter than a glyph is drawn, the saved
 * file's format, and that the old file survives a failed write. Also checks where ZK16x.c is
 * written and what Command15 shows.
 */
#include "operations/fonttool/ChartSources.h"
#include "testing/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ZkChart, PlacesAndColours)
{
    EXPECT_EQ(chartPlace(0), QPoint(28, 28));
    EXPECT_EQ(chartPlace(15), QPoint(388, 28));
    EXPECT_EQ(chartPlace(16), QPoint(28, 52));
    EXPECT_EQ(chartPlace(226), QPoint(76, 364));
    EXPECT_EQ(chartPlace(322), QPoint(76, 508));

    // Glyph 131 has its top-left dot; glyph 226 its bottom-right one.
    QByteArray zkBuf(227 * 48, '\0');
    // 0x80 in the first byte of glyph 131 is its top-left dot. Position 131 draws it in black, and
    // position 227 (227 - 96 = 131) draws it in blue.
    zkBuf[131 * 48] = char(0x80);
    // 0x01 in byte 47 is the rightmost bit of row 23's second byte, the dot at offset (15, 23). It
    // appears at positions 226 and 322 = 226 + 96.
    zkBuf[226 * 48 + 47] = char(0x01);
    const QImage chart = zkChart(zkBuf, QImage());
    EXPECT_GE(chart.width(), 404);
    EXPECT_GE(chart.height(), 532);
    EXPECT_EQ(chart.pixel(chartPlace(131)), qRgb(0, 0, 0));
    EXPECT_EQ(chart.pixel(chartPlace(227)), qRgb(0, 0, 255)); // glyph 131 again, blue
    EXPECT_EQ(chart.pixel(chartPlace(226) + QPoint(15, 23)), qRgb(0, 0, 0));
    EXPECT_EQ(chart.pixel(chartPlace(322) + QPoint(15, 23)), qRgb(0, 0, 255));
    // Glyph 0 is all zero, so its origin keeps the white fill.
    EXPECT_EQ(chart.pixel(chartPlace(0)), qRgb(255, 255, 255));
}

TEST(ZkChart, ShortBufferDrawsWholeRowsOnlyAndKeepsTheBackground)
{
    QImage background(50, 50, QImage::Format_RGB32);
    background.fill(qRgb(10, 20, 30));
    QByteArray zkBuf(5, char(0xFF)); // rows 0 and 1 of glyph 0, half of row 2
    const QImage chart = zkChart(zkBuf, background);
    // Row 1 of glyph 0 is black. Row 2 lies only half in the buffer, so it keeps the background.
    // (100, 100) lies past the 50 x 50 background, and no glyph is drawn there.
    EXPECT_EQ(chart.pixel(28, 29), qRgb(0, 0, 0));
    EXPECT_EQ(chart.pixel(28, 30), qRgb(10, 20, 30));
    EXPECT_EQ(chart.pixel(100, 100), qRgb(255, 255, 255));
}

TEST(ZkChart, SavedAsBitmapOrRefusedWithoutBuffer)
{
    QTemporaryDir dir;
    QImage chart;
    Outcome outcome = saveZkChart(dir.path(), QByteArray(), QImage(), chart);
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_EQ(outcome.messages[0].text, QString::fromUtf8(kNoFontBuffer));

    outcome = saveZkChart(dir.path(), QByteArray(48, char(0xFF)), QImage(), chart);
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.messages.isEmpty());
    const QString path = dir.filePath(QString::fromUtf8(kChartFile));
    QImageReader reader(path);
    // The format is read from the content, so the file is a bitmap despite its extension.
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.read().pixel(28, 28), qRgb(0, 0, 0));
}

TEST(ZkChart, AFullDiskKeepsTheOldChartAndSaysSo)
{
    QTemporaryDir dir;
    QImage chart;
    ASSERT_TRUE(saveZkChart(dir.path(), QByteArray(48, char(0xFF)), QImage(), chart).done);
    const QString path = dir.filePath(QString::fromUtf8(kChartFile));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    Outcome outcome;
    {
        // Room for all of the picture but its last byte.
        const FileSizeLimit full(rlim_t(earlier.size() - 1));
        ASSERT_TRUE(full.ok());
        // A chart of the same size gives a file of the same length, so the limit cuts this write
        // one byte short.
        outcome = saveZkChart(dir.path(), QByteArray(96, char(0x55)), QImage(), chart);
    }
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages[0].text.contains(QDir::toNativeSeparators(path)))
        << outcome.messages[0].text.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    // Hidden files are listed too, so no partial or temporary file may remain beside the chart.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromUtf8(kChartFile)});
}

TEST(Zk16xFromBuffer, WritesIntoMyRamOrNamesTheMissingFolder)
{
    QTemporaryDir root;
    // The program folder is a subfolder of the root, and the test then creates myRAm next to it in
    // the root, spelled in mixed case.
    const QString program = root.filePath("bin");
    QDir().mkpath(program);
    Outcome outcome = writeZk16xFromBuffer(program, QByteArray(48, '\0'), "01");
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages[0].text.contains("myRam"));

    QDir().mkpath(root.filePath("myRAm"));
    outcome = writeZk16xFromBuffer(program, QByteArray(48, '\0'), "01");
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.messages[0].text, "ok");
    QFile f(root.filePath("myRAm/ZK16x.c"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With the set "01" and 48 bytes, the second line ends at index 47 and is labelled with
    // character 1 and 47 / 32 = 1.
    EXPECT_TRUE(f.readAll().endsWith("//1[1]\r\n};"));
}

TEST(Command15, ShowsTheDigits)
{
    EXPECT_EQ(command15Message().text, "234238901");
}
