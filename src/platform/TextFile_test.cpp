#include "platform/TextFile.h"

#include "testing/FileSizeLimit.h"
#include "testing/LargeFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextFile, LineEndsOfEveryKind)
{
    const QList<QPair<QString, QStringList>> cases = {
        {"a\r\nb\r\n", {"a", "b"}},     {"a\nb", {"a", "b"}},     {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, {"a\r\n\r\n", {"a", ""}}, {"", {}},
    };
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(splitLines(text), lines) << text.toStdString();
}

TEST(TextFile, CodePage936BothWays)
{
    EXPECT_EQ(encodeCp936(QStringLiteral("中文A")).toHex(), QByteArray("d6d0cec441"));
    EXPECT_EQ(decodeCp936(QByteArray::fromHex("d6d0cec4")), QStringLiteral("中文"));
    // What the code page cannot hold becomes "?".
    EXPECT_EQ(encodeCp936(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("?"));
}

TEST(TextFile, WholeFileWritesAndCaseBlindNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pic_char.txt"));
    ASSERT_TRUE(writeAnsiFile(path, QStringLiteral("图文\r\n2")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), encodeCp936(QStringLiteral("图文\r\n2")));
    EXPECT_EQ(pathNoCase(dir.path(), QStringLiteral("PIC_CHAR.TXT")), path);
    const FileBytes read =
        readFileWithin(pathNoCase(dir.path(), QStringLiteral("Pic_Char.TXT")), kSettingsFileBytes);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(splitLines(decodeCp936(read.bytes)).first(), QStringLiteral("图文"));
    EXPECT_EQ(readFileWithin(dir.filePath(QStringLiteral("none.txt")), kSettingsFileBytes).status,
              ReadStatus::Missing);
    // A write that cannot happen keeps the old file whole.
    EXPECT_FALSE(writeAnsiFile(dir.filePath(QStringLiteral("no/such/folder.txt")), "x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pic_char.txt"});
}

TEST(TextFile, AFullDiskKeepsTheOldFileWhole)
{
    // A file-size limit makes the writes fail as a full disk does: a text that only fills
    // the write buffer (it fails at the flush), and one longer than the buffer, written
    // in part before the disk is full.
    struct Case
    {
        qsizetype size;
        rlim_t room; // bytes the "disk" takes
    };
    const QList<Case> cases = {{1, 0}, {100, 10}, {200 * 1024, 0}, {200 * 1024, 70 * 1024}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("COM.TXT"));
        ASSERT_TRUE(writeAnsiFile(path, QStringLiteral("1")));
        {
            const FileSizeLimit full(c.room);
            ASSERT_TRUE(full.ok());
            EXPECT_FALSE(writeWholeFile(path, QByteArray(c.size, '2')));
            EXPECT_FALSE(writeAnsiFile(path, QString(c.size, QLatin1Char('3'))));
        }
        const FileBytes kept = readFileWithin(path, kSettingsFileBytes);
        ASSERT_EQ(kept.status, ReadStatus::Ok);
        EXPECT_EQ(kept.bytes, QByteArray("1"));
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"COM.TXT"});
        // With room again, the same write goes through.
        EXPECT_TRUE(writeWholeFile(path, QByteArray(c.size, '2')));
        EXPECT_EQ(readFileWithin(path, kSettingsFileBytes).bytes, QByteArray(c.size, '2'));
    }
}

TEST(TextFile, ReadsNoMoreThanTheBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BTL.TXT"));
    const qint64 huge = qint64(5) << 30; // far more than the test may hold

    struct Case
    {
        qint64 size;
        qint64 bound;
        bool whole; // the bounded read gives the file
    };
    const Case cases[] = {
        {3, 3, true},
        {4, 3, false},
        {kSettingsFileBytes, kSettingsFileBytes, true},
        {kSettingsFileBytes + 1, kSettingsFileBytes, false},
        {huge, kSettingsFileBytes, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(makeSparseFile(path, "5\r\n", c.size));
        const auto start = readFileStart(path, c.bound);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->size(), qMin(c.size, c.bound));
        EXPECT_TRUE(start->startsWith("5\r\n"));
        // A file past the bound is refused by its size, and nothing of it is read.
        const FileBytes read = readFileWithin(path, c.bound);
        EXPECT_EQ(read.status, c.whole ? ReadStatus::Ok : ReadStatus::TooLarge);
        EXPECT_EQ(read.bytes.isEmpty(), !c.whole);
        if (c.whole)
            EXPECT_EQ(splitLines(decodeCp936(read.bytes)).first(), QStringLiteral("5"));
    }
    // The head of a huge file, as the font library download takes it.
    ASSERT_TRUE(makeSparseFile(path, "5\r\n", huge));
    EXPECT_EQ(readFileStart(path, 208896)->size(), 208896);
    EXPECT_FALSE(readFileStart(dir.filePath(QStringLiteral("none.bin")), 10).has_value());
}

} // namespace
