// temvane --log FILE through the built executable: --help lists it, and a FILE that
// cannot be opened ends the program before any window, with or without a platform.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LineLog, HelpListsTheOption)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the display variables and QT_QPA_PLATFORM removed the child has no display, so a zero
    // exit shows that --help is answered without one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TEMVANE_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput())
                    .contains(QStringLiteral("--log <FILE>")));
}

TEST(LineLog, UnwritableFileEndsTheProgramBeforeAnyWindow)
{
    // The empty entry runs with no platform set at all and the second on offscreen, so the refusal
    // is checked with and without a platform.
    for (const char *platform : {"", "offscreen"}) {
        SCOPED_TRACE(platform);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (*platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        QTemporaryDir home;
        env.insert(QStringLiteral("TEMVANE_HOME"), home.path());
        QProcess program;
        program.setProcessEnvironment(env);
        // The folder no-such-folder is never made in the fresh home, so the log file cannot be
        // opened.
        program.start(
            QStringLiteral(TEMVANE_EXE),
            {QStringLiteral("--log"), home.filePath(QStringLiteral("no-such-folder/line.log"))});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 2);
        const QStringList err = QString::fromUtf8(program.readAllStandardError())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Standard error must hold exactly one non-empty line, the refusal naming the path; on
        // failure every line shows, joined by '|'.
        ASSERT_EQ(err.size(), 1) << err.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(err[0].contains(QStringLiteral("no-such-folder/line.log")));
    }
}

} // namespace
