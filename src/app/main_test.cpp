// The program as it is started from a terminal: the built executable, run without a
// display (as over ssh, or before X starts) or on a platform chosen for it.
#include "TemvaneIdentity.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString out, err;
};

// Runs the program with the arguments; without a display and without a platform
// unless `platform` names one.
ProgramRun runProgram(const QStringList &arguments, const QString &platform = QString())
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("TEMVANE_HOME"), home.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TEMVANE_EXE), arguments);
    ProgramRun run;
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.status = program.exitStatus();
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    struct Case
    {
        QStringList arguments;
        QString platform;
    };
    const QList<Case> cases = {
        {{QStringLiteral("--help")}, {}},
        {{QStringLiteral("-h")}, {}},
        // Qt's own options do not stand in the way of the program's.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--help")}, {}},
        {{QStringLiteral("-reverse"), QStringLiteral("--help")}, {}},
        {{QStringLiteral("--help")}, QStringLiteral("offscreen")},
        {{QStringLiteral("--version")}, {}},
        {{QStringLiteral("-v")}, {}},
        {{QStringLiteral("--font-tool"), QStringLiteral("--version")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            (c.arguments.join(QLatin1Char(' ')) + QLatin1Char(' ') + c.platform).toStdString());
        const ProgramRun run = runProgram(c.arguments, c.platform);
        ASSERT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0);
        if (c.arguments.contains(QStringLiteral("--version")) ||
            c.arguments.contains(QStringLiteral("-v"))) {
            EXPECT_EQ(run.out, QStringLiteral(TEMVANE_PROGRAM " " TEMVANE_VERSION_TEXT "\n"));
        } else {
            EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: "))) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(QStringLiteral(TEMVANE_NAME "\n")));
            for (const char *option : {"-h, --help", "-v, --version", "--font-tool"})
                EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
        }
        EXPECT_FALSE(run.err.contains(QStringLiteral("display"))) << run.err.toStdString();
    }
}

TEST(CommandLine, NoDisplayIsToldInOneLine)
{
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("--font-tool")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = runProgram(arguments);
        ASSERT_EQ(run.status, QProcess::NormalExit);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QLatin1Char('\n')));
        EXPECT_TRUE(run.err.contains(QStringLiteral("no display"))) << run.err.toStdString();
    }
}

// Once a platform is chosen the window system opens as before, and an option the
// program does not know is refused before any window.
TEST(CommandLine, UnknownOptionRefusedOnAPlatform)
{
    const ProgramRun run =
        runProgram({QStringLiteral("--no-such-option")}, QStringLiteral("offscreen"));
    ASSERT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Unknown option 'no-such-option'.")))
        << run.err.toStdString();
}

} // namespace
