#include "platform/ProgramFolder.h"

#include "TemvaneIdentity.h"
#include "testing/ProgramFolderFixture.h"

#include <QCoreApplication>

// Where the program keeps its files: the build tree's executable folder, the folder of
// TEMVANE_HOME, or, installed, the user's data folder beside the shipped help texts.

namespace {

QString made(const QDir &root, const QString &folder)
{
    root.mkpath(folder);
    return root.filePath(folder);
}

TEST(ProgramFolder, InstalledIsTheLayoutBesideTheExecutable)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir r(root.path());
    made(r, QStringLiteral("usr/share/" TEMVANE_PROGRAM "/help"));
    made(r, QStringLiteral("opt/t/share/" TEMVANE_PROGRAM));
    made(r, QStringLiteral("build/src/share/" TEMVANE_PROGRAM));
    made(r, QStringLiteral("nohelp/share"));
    struct Case
    {
        const char *executableFolder;
        const char *share; // "" when not installed
    };
    const QList<Case> cases = {
        // A package unpacked under any root, and any prefix.
        {"usr/bin", "usr/share/" TEMVANE_PROGRAM},
        {"opt/t/bin", "opt/t/share/" TEMVANE_PROGRAM},
        {"usr/bin/", "usr/share/" TEMVANE_PROGRAM},
        // The build tree, even with a share folder beside it; a bin without the share, or
        // another folder beside the share.
        {"build/src/app", ""},
        {"nohelp/bin", ""},
        {"usr/sbin", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executableFolder);
        const QString folder = r.filePath(QString::fromLatin1(c.executableFolder));
        r.mkpath(folder);
        const QString share = *c.share ? r.filePath(QString::fromLatin1(c.share)) : QString();
        EXPECT_EQ(installedShareFolder(folder), share);
    }
    // The tests run from the build tree.
    EXPECT_EQ(installedShareFolder(), QString());
}

class Folders : public ProgramFolderFixture
{
protected:
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        ProgramFolderFixture::TearDown();
    }
};

TEST_F(Folders, ProgramFolderAndUserDataFolder)
{
    EXPECT_EQ(programFolder(), QDir::cleanPath(home.path()));
    qunsetenv("TEMVANE_HOME");
    // Not installed: the executable's folder, whatever the user's data folder is.
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    EXPECT_EQ(userDataFolder(), home.filePath(QStringLiteral("data/" TEMVANE_PROGRAM)));
}

TEST_F(Folders, ARelativeXdgDataHomeIsIgnored)
{
    // The base directory specification allows only absolute paths there; any other
    // value, like none, means ~/.local/share, wherever the program is started from.
    const QString standard = QDir::homePath() + QStringLiteral("/.local/share/" TEMVANE_PROGRAM);
    for (const char *value : {"data", "./data", "../data", "~/data", ""}) {
        SCOPED_TRACE(value);
        qputenv("XDG_DATA_HOME", value);
        EXPECT_EQ(userDataFolder(), standard);
    }
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(userDataFolder(), standard);
}

TEST_F(Folders, HelpTextsFromTheProgramFolderElseTheInstalledOnes)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    const auto write = [](const QString &folder, const QString &name) {
        QDir(folder).mkpath(QStringLiteral("help"));
        QFile file(QDir(folder).filePath(QStringLiteral("help/") + name));
        file.open(QIODevice::WriteOnly);
    };
    const QString own = home.filePath(QStringLiteral("help/other_readme.txt"));
    const QString shipped = share.filePath(QStringLiteral("help/other_readme.txt"));
    // Neither: where the program folder's would be, for "帮助文件未找到".
    EXPECT_EQ(helpFile(QStringLiteral("other_readme.txt"), share.path()), own);
    write(share.path(), QStringLiteral("other_readme.txt"));
    EXPECT_EQ(helpFile(QStringLiteral("other_readme.txt"), share.path()), shipped);
    EXPECT_EQ(helpFile(QStringLiteral("other_readme.txt"), QString()), own);
    // The user's own copy, whatever the case of its name, comes first.
    write(home.path(), QStringLiteral("OTHER_README.TXT"));
    EXPECT_EQ(helpFile(QStringLiteral("other_readme.txt"), share.path()),
              home.filePath(QStringLiteral("help/OTHER_README.TXT")));
}

TEST_F(Folders, ProgramFolderMadeAtTheFirstStart)
{
    const QString folder = home.filePath(QStringLiteral("data/" TEMVANE_PROGRAM));
    qputenv("TEMVANE_HOME", QFile::encodeName(folder));
    EXPECT_TRUE(makeProgramFolder());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    EXPECT_TRUE(makeProgramFolder());

    // Under a file, it cannot be made.
    QFile(home.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    qputenv("TEMVANE_HOME",
            QFile::encodeName(home.filePath(QStringLiteral("file/" TEMVANE_PROGRAM))));
    EXPECT_FALSE(makeProgramFolder());
}

} // namespace
