#include "platform/TextFile.h"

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
    EXPECT_EQ(readFirstLine(pathNoCase(dir.path(), QStringLiteral("Pic_Char.TXT"))),
              QStringLiteral("图文"));
    EXPECT_FALSE(readAnsiFile(dir.filePath(QStringLiteral("none.txt"))).has_value());
    // A write that cannot happen keeps the old file whole.
    EXPECT_FALSE(writeAnsiFile(dir.filePath(QStringLiteral("no/such/folder.txt")), "x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pic_char.txt"});
}

} // namespace
