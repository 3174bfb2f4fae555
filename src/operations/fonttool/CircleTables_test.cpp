/*
 * Checks the 500-pixel circle's table, the size limits and their messages, and a whole run of the
 * series into a temporary program folder, including the line layout of the first and last files.
 */
#include "operations/fonttool/CircleTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CircleTables, FirstTableAndItsTrailer)
{
    const auto table = picTable(circlePicture(500));
    ASSERT_TRUE(std::holds_alternative<QByteArray>(table));
    const QByteArray bytes = std::get<QByteArray>(table);
    // 512 / 8 x 500 = 32000 bytes of dots, plus the three trailer bytes.
    ASSERT_EQ(bytes.size(), 32003);
    EXPECT_EQ(bytes.right(3), QByteArray::fromHex("4001F4"));
    EXPECT_NE(bytes.left(32000), QByteArray(32000, '\0'));
    EXPECT_EQ(bytes.left(64), QByteArray(64, '\0')); // rows 0 and 1 lie outside the circle
}

TEST(CircleTables, Limits)
{
    struct Row
    {
        QSize size;
        const char *message; // nullptr: within the limits
    };
    // 896 x 550 sits on every limit at once (492800 pixels) and must still pass. The last row is
    // over both limits and gets the width message, because the width is tested first.
    const Row rows[] = {
        {{896, 550}, nullptr},
        {{897, 10}, "图片的宽度不能大于896像素"},
        {{10, 551}, "图片的高度不能大于550线"},
        {{897, 551}, "图片的宽度不能大于896像素"},
    };
    for (const Row &row : rows) {
        QImage picture(row.size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const auto table = picTable(picture);
        if (!row.message) {
            EXPECT_TRUE(std::holds_alternative<QByteArray>(table));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Message>(table));
        EXPECT_EQ(std::get<Message>(table).text, QString::fromUtf8(row.message));
        EXPECT_EQ(std::get<Message>(table).title, QString());
    }
}

TEST(CircleTables, SeriesWritesSixtyOneFiles)
{
    QTemporaryDir dir;
    QStringList shown, progress;
    ToolFeedback feedback;
    feedback.message = [&](const Message &m) { shown << m.text; };
    feedback.progress = [&](const QString &t) { progress << t; };

    // No mypic: the folder is named, nothing is written.
    Outcome outcome = writeCircleTables(dir.path(), feedback);
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages[0].text.contains("mypic"));

    // The folder is created as "Mypic", and the series still finds it.
    QDir().mkpath(dir.filePath("Mypic"));
    shown.clear();
    outcome = writeCircleTables(dir.path(), feedback);
    ASSERT_TRUE(outcome.done);
    // No circle breaks a limit, so the only box shown is the program folder.
    EXPECT_EQ(shown, QStringList{QDir::toNativeSeparators(dir.path())});
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_EQ(outcome.messages[0].text, "651.103515625");
    EXPECT_EQ(progress.first(), "PicW=500   250");
    EXPECT_EQ(QDir(dir.filePath("Mypic")).entryList(QDir::Files).size(), 61);

    QFile pic0(dir.filePath("Mypic/pic0.H"));
    ASSERT_TRUE(pic0.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = pic0.readAll().split('\n');
    // 32003 values make 1142 full lines of 28 (31976 values) and a last line of 27, plus the
    // header line.
    ASSERT_EQ(lines.size(), 1 + 1142 + 1);
    EXPECT_EQ(lines[0], "uc8 pic1[]={\r");
    // 28 tokens of five characters, plus the CR left before the split LF.
    EXPECT_EQ(lines[1].size(), 28 * 5 + 1);
    EXPECT_TRUE(lines.last().endsWith("0x40,0x01,0xF4,};"));
    // 27 tokens and the closing "};", with no line end.
    EXPECT_EQ(lines.last().size(), 27 * 5 + 2);
    QFile pic60(dir.filePath("Mypic/pic60.H"));
    ASSERT_TRUE(pic60.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pic60.readAll().endsWith("0x04,0x00,0x14,};")); // 20 rows, read 32 wide
}
