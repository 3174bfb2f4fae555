/*
 * Runs the SaveFiles functions with TEMVANE_HOME pointing at a fresh temporary directory that
 * contains a savefiles folder. The variable is removed after each test. bytesOf reads a written
 * file's raw bytes back for comparison.
 */
#include "core/settings/SaveFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SaveFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TEMVANE_HOME", home.path().toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    }
    void TearDown() override { qunsetenv("TEMVANE_HOME"); }
    QByteArray bytesOf(const QString &name)
    {
        QFile f(home.filePath(QStringLiteral("savefiles/") + name));
        // A file that cannot be opened gives the marker "<missing>", which tells an absent file
        // apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir home;
};

TEST_F(SaveFiles, WriteByName)
{
    ASSERT_TRUE(Write_SaveFile(QStringLiteral("BTL"), QStringLiteral("3")));
    EXPECT_EQ(bytesOf("BTL.TXT"), "3");
    // An empty text writes nothing and keeps the file.
    EXPECT_TRUE(Write_SaveFile(QStringLiteral("BTL"), QString()));
    EXPECT_EQ(bytesOf("BTL.TXT"), "3");
    EXPECT_TRUE(Write_SaveFile(QStringLiteral("NEW"), QString()));
    EXPECT_EQ(bytesOf("NEW.TXT"), "<missing>");
}

TEST_F(SaveFiles, ReadJoinsLinesWithoutTheLastLineEnd)
{
    ASSERT_TRUE(writeSettingsFile(QStringLiteral("Fszk_Gdd.TXT"), QStringLiteral("a\r\nb\r\n")));
    // The file written as Fszk_Gdd.TXT is read back under a lower-case name, and its trailing CR
    // LF is dropped.
    EXPECT_EQ(Read_SaveFile(QStringLiteral("fszk_gdd")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(Read_SaveFile(QStringLiteral("none")), QString());
}

TEST_F(SaveFiles, NumbersOutsideTheirRangeCountAsMissing)
{
    // The range is 0 to 7. "8" and "-1" fall outside it, "2.5" and "x" are not whole numbers, and
    // the empty file has no number. " 7\r\n" is trimmed to 7.
    const QList<QPair<QString, std::optional<int>>> cases = {
        {"3", 3},
        {" 7\r\n", 7},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"8", std::nullopt},
        {"-1", std::nullopt},
        {"2.5", std::nullopt},
    };
    for (const auto &[content, value] : cases) {
        // Each case writes over the same BTL.TXT before reading it.
        writeSettingsFile(QStringLiteral("BTL.TXT"), content);
        EXPECT_EQ(readSettingsNumber(QStringLiteral("BTL.TXT"), 0, 7), value)
            << content.toStdString();
    }
    EXPECT_EQ(readSettingsNumber(QStringLiteral("NONE.TXT"), 0, 7), std::nullopt);
}

} // namespace
