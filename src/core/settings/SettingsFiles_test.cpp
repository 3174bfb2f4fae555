#include "core/settings/SettingsFiles.h"

#include "platform/TextFile.h"
#include "testing/LargeFiles.h"
#include "testing/ProgramFolderFixture.h"

#include <QFileInfo>

// The settings files as the Windows program writes and reads them, and the files too
// large to read: refused with one message, never written over by the program's own
// stand-ins.

namespace {

class Settings : public ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        QDir(home.path()).mkpath(QStringLiteral("savefiles"));
        settings.showRefusal = [this](const Message &m) { refusals.append(m); };
    }
    // What every read gives when its file is missing (or refused).
    void expectWhatMissingFilesGive()
    {
        EXPECT_EQ(settings.startPort(19), 1);
        EXPECT_EQ(settings.startRate(), 3);
        EXPECT_EQ(settings.readSendMode(7), std::nullopt);
        EXPECT_EQ(settings.readSendTarget(), 0);
        EXPECT_EQ(settings.readPicChar(QStringLiteral("默认图文")), QStringLiteral("默认图文"));
        EXPECT_EQ(settings.readCaption(QStringLiteral("默认字幕")), QStringLiteral("默认字幕"));
        EXPECT_EQ(settings.readDeviceList(), std::nullopt);
        EXPECT_EQ(settings.readProgramTitle(), std::nullopt);
    }
    QByteArray programFileBytes(const QString &name) const
    {
        QFile file(home.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
    }

    SettingsFiles settings;
    QList<Message> refusals;
};

TEST_F(Settings, WritesEachFileInItsFormat)
{
    const StaticParams params{5, QStringLiteral("5"), QStringLiteral("150"), 0, 6};
    ASSERT_TRUE(settings.writePort(3));
    ASSERT_TRUE(settings.writeRate(7));
    ASSERT_TRUE(settings.writeSendMode(5));
    ASSERT_TRUE(settings.writeStaticParams(StaticParamsFile::AtExit, params));
    ASSERT_TRUE(settings.writeStaticParams(StaticParamsFile::Large, params));
    ASSERT_TRUE(settings.writeStaticParams(StaticParamsFile::Small, {}));
    ASSERT_TRUE(settings.writePicChar(QStringLiteral("图文\r\n2")));
    ASSERT_TRUE(settings.writeCaption(3, QStringLiteral("静止")));
    ASSERT_TRUE(settings.writeScrollParams(QByteArray::fromHex("02005501060a14083f0112")));
    const QList<DzMEntry> entries = {{"5", "门口", true}, {"12", "", false}};
    ASSERT_TRUE(settings.writeDeviceList(entries));
    ASSERT_TRUE(settings.writeTicks(entries));

    const QList<QPair<QString, QByteArray>> files = {
        {"COM.TXT", "3"},
        {"BTL.TXT", "7"},
        {"end_fs_mode.txt", "5"},
        {"jz_char_cs.txt", "5\r\n5\r\n150\r\n0\r\n6"},
        {"jz_zkda_cs.txt", "5\r\n5\r\n150\r\n0\r\n6\r\n"},
        {"jz_zkxia_cs.txt", "-1\r\n\r\n\r\n-1\r\n-1\r\n"},
        {"pic_char.txt", encodeCp936(QStringLiteral("图文\r\n2"))},
        {"Fszk_jzx.TXT", encodeCp936(QStringLiteral("静止"))},
        {"GDCS.txt", "02005501060A14083F0112"},
        {"Lv1Checked.TXT", "10"},
    };
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(readSavefile(name), bytes) << name.toStdString();
    EXPECT_EQ(programFileBytes(QStringLiteral("data.txt")),
              encodeCp936(QStringLiteral("5\r\n门口\r\n12\r\n\r\n")));

    // An empty caption text writes nothing and keeps the file.
    EXPECT_TRUE(settings.writeCaption(3, QString()));
    EXPECT_EQ(readSavefile("Fszk_jzx.TXT"), encodeCp936(QStringLiteral("静止")));
    EXPECT_TRUE(settings.writeCaption(1, QString()));
    EXPECT_EQ(readSavefile("Fszk_Gdx.TXT"), "<missing>");
    // An empty picture-text is an empty file.
    EXPECT_TRUE(settings.writePicChar(QString()));
    EXPECT_EQ(readSavefile("pic_char.txt"), "");
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(Settings, ReadsFilesTheWindowsProgramWrote)
{
    // Names in any case, texts in GBK with CR LF, a line end after the last line or not.
    writeSavefile("com.txt", "18\r\n");
    writeSavefile("Btl.Txt", " 4");
    writeSavefile("END_FS_MODE.TXT", "6");
    writeSavefile("gb_dl_dz.TXT", "2");
    writeSavefile("PIC_CHAR.TXT", encodeCp936(QStringLiteral("第一行\r\n第二行\r\n")));
    writeSavefile("fszk_gdd.txt", "a\nb\r\n");
    writeSavefile("lv1checked.txt", "011\r\n");
    QFile data(home.filePath(QStringLiteral("DATA.TXT")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(encodeCp936(QStringLiteral("1\r\n一号\r\n2\r\n二号\r\n")));
    data.close();
    QFile title(home.filePath(QStringLiteral("softwarename.txt")));
    ASSERT_TRUE(title.open(QIODevice::WriteOnly));
    title.write(encodeCp936(QStringLiteral("演播室\r\nsecond")));
    title.close();

    EXPECT_EQ(settings.startPort(19), 18);
    EXPECT_EQ(settings.startRate(), 4);
    EXPECT_EQ(settings.readSendMode(7), 6);
    EXPECT_EQ(settings.readSendTarget(), 2);
    EXPECT_EQ(settings.readPicChar(QStringLiteral("默认")), QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(settings.readCaption(QStringLiteral("默认")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(settings.readDeviceList(),
              (QList<DzMEntry>{{"1", "一号", false}, {"2", "二号", true}}));
    EXPECT_EQ(settings.readProgramTitle(), QStringLiteral("演播室"));
    // Read, not rewritten.
    EXPECT_EQ(readSavefile("com.txt"), "18\r\n");
    EXPECT_EQ(readSavefile("Btl.Txt"), " 4");
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(Settings, MissingOrUnusableFilesGiveTheirDefaults)
{
    // Nothing there: the stand-ins, and the port and rate defaults written.
    EXPECT_EQ(settings.readRate(), std::nullopt);
    EXPECT_EQ(readSavefile("BTL.TXT"), "<missing>");
    expectWhatMissingFilesGive();
    EXPECT_EQ(readSavefile("COM.TXT"), "1");
    EXPECT_EQ(readSavefile("BTL.TXT"), "3");

    // A number outside its range counts as missing.
    const QList<QPair<QByteArray, std::optional<int>>> rates = {
        {"3", 3},
        {" 7\r\n", 7},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"8", std::nullopt},
        {"-1", std::nullopt},
        {"2.5", std::nullopt},
    };
    for (const auto &[content, value] : rates) {
        writeSavefile("BTL.TXT", content);
        EXPECT_EQ(settings.readRate(), value) << content.toStdString();
    }
    writeSavefile("COM.TXT", "19");
    EXPECT_EQ(settings.startPort(19), 1);
    EXPECT_EQ(readSavefile("COM.TXT"), "1");

    // The send target: broadcast unless the file holds 0 to 2; nothing for 3 or more.
    const QList<QPair<QByteArray, std::optional<int>>> targets = {
        {"1", 1}, {"", 0}, {"x", 0}, {"-4", 0}, {"3", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto &[content, value] : targets) {
        writeSavefile("Gb_Dl_Dz.txt", content);
        EXPECT_EQ(settings.readSendTarget(), value) << content.toStdString();
    }
    // An empty text is its stand-in.
    writeSavefile("pic_char.TXT", "\r\n");
    EXPECT_EQ(settings.readPicChar(QStringLiteral("默认")), QStringLiteral("默认"));
    EXPECT_TRUE(refusals.isEmpty());
}

// Every file that is read, each just past its bound: refused by its size with one
// message that names it, read as missing, and kept by the program's own writes.
TEST_F(Settings, FilesPastTheirBoundAreRefusedAndKept)
{
    struct Case
    {
        const char *name;
        bool besideProgram;
        qint64 bound;
    };
    const Case cases[] = {
        {"COM.TXT", false, kSettingsFileBytes},
        {"BTL.TXT", false, kSettingsFileBytes},
        {"end_fs_mode.txt", false, kSettingsFileBytes},
        {"Gb_Dl_Dz.txt", false, kSettingsFileBytes},
        {"pic_char.TXT", false, kCaptionFileBytes},
        {"Fszk_Gdd.TXT", false, kCaptionFileBytes},
        {"data.txt", true, kDeviceListBytes},
        {"SoFtwareName.TXT", true, kSettingsFileBytes},
    };
    QStringList paths;
    for (const Case &c : cases) {
        const QString path = c.besideProgram ? home.filePath(QString::fromLatin1(c.name))
                                             : savefilesPath(QString::fromLatin1(c.name));
        ASSERT_TRUE(makeSparseFile(path, "2\r\n", c.bound + 1));
        paths.append(path);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        expectWhatMissingFilesGive();
    }
    // Told once per file, however often it is read.
    ASSERT_EQ(refusals.size(), int(std::size(cases)));
    for (int i = 0; i < refusals.size(); ++i) {
        EXPECT_EQ(refusals[i].text, fileTooLargeMessage(paths[i], cases[i].bound).text);
        EXPECT_TRUE(refusals[i].text.contains(QDir::toNativeSeparators(paths[i])));
        EXPECT_EQ(refusals[i].icon, MsgIcon::Exclamation);
    }
    EXPECT_TRUE(refusals[4].text.contains(QStringLiteral("256 KB")));
    EXPECT_TRUE(refusals[0].text.contains(QStringLiteral("4 MB")));

    // The program's own writes keep them: the defaults, the start-up send mode, the
    // stand-in texts unchanged.
    EXPECT_TRUE(settings.writeSendMode(5));
    EXPECT_TRUE(settings.writePicChar(QStringLiteral("默认图文")));
    EXPECT_TRUE(settings.writeCaption(0, QStringLiteral("默认字幕")));
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(QFileInfo(paths[i]).size(), cases[i].bound + 1) << cases[i].name;

    // What the operator changed or chose replaces them.
    EXPECT_TRUE(settings.writePicChar(QStringLiteral("新的图文")));
    EXPECT_EQ(readSavefile("pic_char.TXT"), encodeCp936(QStringLiteral("新的图文")));
    EXPECT_TRUE(settings.writePort(1));
    EXPECT_EQ(readSavefile("COM.TXT"), "1");
    EXPECT_EQ(settings.readPort(19), 1);
    EXPECT_EQ(refusals.size(), int(std::size(cases)));
}

} // namespace
