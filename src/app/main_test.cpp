// The program as it is started from a terminal: the built executable, run without a
// display (as over ssh, or before X starts) or on a platform chosen for it.
#include "TemvaneIdentity.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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
        // --help answers whatever else the command line holds: what would be refused,
        // an answering option given a value among it.
        {{QStringLiteral("--version=x"), QStringLiteral("--help")}, {}},
        {{QStringLiteral("--help"), QStringLiteral("-v=")}, QStringLiteral("offscreen")},
        {{QStringLiteral("--help=1"), QStringLiteral("-h")}, {}},
        {{QStringLiteral("--no-such-option"), QStringLiteral("--help")}, {}},
        {{QStringLiteral("ports.txt"), QStringLiteral("-h")}, {}},
        {{QStringLiteral("--port"), QStringLiteral("COM99=x"), QStringLiteral("--help")}, {}},
        {{QStringLiteral("--log"), QStringLiteral("/no/such/folder/line.log"),
          QStringLiteral("--help")},
         {}},
        {{QStringLiteral("--help"), QStringLiteral("--log")}, {}},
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

// A window system that cannot start, a platform Qt does not have or a display that does
// not answer, is told in one line naming it, with exit code 1, as a missing display is.
TEST(CommandLine, AWindowSystemThatCannotStartIsToldInOneLine)
{
    struct Case
    {
        QStringList arguments;
        QString platform; // QT_QPA_PLATFORM
        QString named;    // what the line names
    };
    const QList<Case> cases = {
        {{QStringLiteral("-platform"), QStringLiteral("bogus")}, {}, QStringLiteral("\"bogus\"")},
        {{QStringLiteral("--font-tool")}, QStringLiteral("bogus"), QStringLiteral("\"bogus\"")},
        // No DISPLAY: the X11 platform finds no display to connect to.
        {{}, QStringLiteral("xcb"), QStringLiteral("\"xcb\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            (c.arguments.join(QLatin1Char(' ')) + QLatin1Char(' ') + c.platform).toStdString());
        const ProgramRun run = runProgram(c.arguments, c.platform);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral(TEMVANE_PROGRAM ": the window system ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
    }
}

// A log that nobody reads, a FIFO without a reader, is refused as any log that cannot be
// opened: at once, in one line, with exit code 2.
TEST(CommandLine, ALogThatNobodyReadsIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("line.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &platform : {QString(), QStringLiteral("offscreen")}) {
        SCOPED_TRACE(platform.toStdString());
        const ProgramRun run = runProgram({QStringLiteral("--log"), fifo}, platform);
        ASSERT_EQ(run.status, QProcess::NormalExit) << "the program waited for a reader";
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(fifo)) << run.err.toStdString();
    }
}

// Once a platform is chosen the window system opens as before, and an option the
// program does not know is refused before any window.
TEST(CommandLine, UnknownOptionRefusedOnAPlatform)
{
    const ProgramRun run =
        runProgram({QStringLiteral("--no-such-option")}, QStringLiteral("offscreen"));
    ASSERT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Unknown option 'no-such-option'.")))
        << run.err.toStdString();
}

// What the program cannot use is refused by one rule, with or without a display: one
// line on standard error naming it, exit code 2, no window.
TEST(CommandLine, WhatCannotBeUsedIsRefusedInOneLine)
{
    struct Case
    {
        QStringList arguments;
        QString named; // what the line names
    };
    const QList<Case> cases = {
        {{QStringLiteral("--no-such-option")}, QStringLiteral("no-such-option")},
        {{QStringLiteral("-x")}, QStringLiteral("'x'")},
        {{QStringLiteral("--font-tool"), QStringLiteral("--fonttool")}, QStringLiteral("fonttool")},
        // An argument that is no option, also after "--".
        {{QStringLiteral("ports.txt")}, QStringLiteral("ports.txt")},
        {{QStringLiteral("--font-tool"), QStringLiteral("--"), QStringLiteral("COM3")},
         QStringLiteral("COM3")},
        // An option without its value, or with one it does not take.
        {{QStringLiteral("--log")}, QStringLiteral("--log")},
        {{QStringLiteral("--font-tool"), QStringLiteral("--port")}, QStringLiteral("--port")},
        {{QStringLiteral("-platform")}, QStringLiteral("-platform")},
        {{QStringLiteral("--font-tool=yes")}, QStringLiteral("--font-tool")},
        // Also those that answer whatever else is given.
        {{QStringLiteral("--version=x")}, QStringLiteral("--version")},
        {{QStringLiteral("--help=1")}, QStringLiteral("--help")},
        {{QStringLiteral("-v=")}, QStringLiteral("-v")},
        {{QStringLiteral("--font-tool"), QStringLiteral("-h=x"), QStringLiteral("--version")},
         QStringLiteral("-h")},
        // One line whatever the argument holds.
        {{QStringLiteral("a\nb")}, QStringLiteral("a?b")},
    };
    for (const QString &platform : {QString(), QStringLiteral("offscreen")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(
                (platform + QLatin1Char(' ') + c.arguments.join(QLatin1Char(' '))).toStdString());
            const ProgramRun run = runProgram(c.arguments, platform);
            ASSERT_EQ(run.status, QProcess::NormalExit);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.startsWith(QStringLiteral(TEMVANE_PROGRAM ": ")))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.endsWith(QLatin1Char('\n')));
            EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QStringLiteral("display"))) << run.err.toStdString();
        }
    }
}

// The window system's own options pass to Qt, none is refused as unknown: those that
// --help-all lists (on a platform, where Qt adds them), and those of the widgets and of
// the X11 platform, which it does not list. Without a display the program then says
// that there is none. (-platform and -display choose where the window opens, so they
// are the ones that reach the window system.)
TEST(CommandLine, WindowSystemOptionsPassToQt)
{
    const ProgramRun all = runProgram({QStringLiteral("--help-all")}, QStringLiteral("offscreen"));
    ASSERT_EQ(all.status, QProcess::NormalExit);
    ASSERT_EQ(all.exitCode, 0);
    const ProgramRun own = runProgram({QStringLiteral("--help")});
    QList<QStringList> options;
    static const QRegularExpression optionLine(QStringLiteral("^  --([a-z-]+)( <[^>]+>)?"));
    for (const QString &line : all.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = optionLine.match(line);
        if (!m.hasMatch() || own.out.contains(QStringLiteral("--") + m.captured(1) + u' '))
            continue;
        QStringList arguments = {QLatin1Char('-') + m.captured(1)};
        if (m.hasCaptured(2))
            arguments << QStringLiteral("x");
        options << arguments;
    }
    ASSERT_GE(options.size(), 8) << all.out.toStdString(); // -platform, -reverse ...
    options << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")}
            << QStringList{QStringLiteral("-style=fusion")}
            << QStringList{QStringLiteral("--stylesheet"), QStringLiteral("a.qss")}
            << QStringList{QStringLiteral("-widgetcount")}
            << QStringList{QStringLiteral("-geometry"), QStringLiteral("640x480+0+0")}
            << QStringList{QStringLiteral("-title"), QStringLiteral("t")}
            << QStringList{QStringLiteral("-icon"), QStringLiteral("i")}
            << QStringList{QStringLiteral("-name"), QStringLiteral("n")}
            << QStringList{QStringLiteral("-visual"), QStringLiteral("33")}
            << QStringList{QStringLiteral("-nograb")} << QStringList{QStringLiteral("-dograb")}
            << QStringList{QStringLiteral("-testability")};
    for (const QStringList &arguments : std::as_const(options)) {
        if (arguments.first() == QLatin1String("-platform"))
            continue;
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = runProgram(arguments + QStringList{QStringLiteral("--font-tool")});
        ASSERT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("no display"))) << run.err.toStdString();
    }
}

} // namespace
