// temvane --port COMn=DEVICE through the built executable: a bad value (a port the list
// does not hold included) is refused in one line with exit code 2 before any window,
// with or without a display; a good one opens the device as COMn for the run.
#include "testing/SimDevice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment environment(const QTemporaryDir &home, const QString &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (int port = 1; port <= 18; ++port)
        env.remove(QStringLiteral("TEMVANE_COM%1").arg(port));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("TEMVANE_HOME"), home.path());
    return env;
}

TEST(PortOption, BadValuesAreRefusedBeforeAnyWindow)
{
    const QStringList bad = {
        QStringLiteral("COM0=/dev/ttyUSB0"),
        QStringLiteral("COM256=/dev/ttyUSB0"),
        // The list ends at COM18: a higher port could never be chosen.
        QStringLiteral("COM19=/dev/ttyUSB0"),
        QStringLiteral("COM255=/dev/ttyUSB0"),
        QStringLiteral("COM3"),
        QStringLiteral("COM3="),
        QStringLiteral("=/dev/ttyUSB0"),
        QStringLiteral("/dev/ttyUSB0"),
        QStringLiteral("LPT1=/dev/ttyUSB0"),
        QStringLiteral("COMx=/dev/ttyUSB0"),
        QStringLiteral("COM3=/dev/tty\x01S0"),
        QStringLiteral("COM3=/dev/ttyS0\x7f"),
        QStringLiteral("#COM3=/dev/ttyS0"),
        QString(), // "--port" as the last argument
    };
    for (const QString &platform : {QString(), QStringLiteral("offscreen")}) {
        for (const QString &value : bad) {
            SCOPED_TRACE((platform + QLatin1Char(' ') + value).toStdString());
            QTemporaryDir home;
            QProcess program;
            program.setProcessEnvironment(environment(home, platform));
            QStringList arguments = {QStringLiteral("--port=COM1=/dev/ttyS0"),
                                     QStringLiteral("--port")};
            if (!value.isNull())
                arguments << value;
            program.start(QStringLiteral(TEMVANE_EXE), arguments);
            ASSERT_TRUE(program.waitForFinished(20000));
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 2);
            const QString err = QString::fromUtf8(program.readAllStandardError());
            EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
            EXPECT_TRUE(err.endsWith(QLatin1Char('\n')));
            EXPECT_TRUE(err.contains(QStringLiteral("--port"))) << err.toStdString();
            EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
            // No window came up: start-up would have made savefiles.
            EXPECT_FALSE(QDir(home.filePath(QStringLiteral("savefiles"))).exists());
        }
    }
}

TEST(PortOption, HelpListsIt)
{
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(environment(home, {}));
    program.start(QStringLiteral(TEMVANE_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("--port <COMn=DEVICE>"))) << out.toStdString();
    // Both forms of a network address, and the ports it can name.
    for (const char *text : {"tcp://HOST:PORT", "rfc2217://HOST:PORT", "1 to 18"})
        EXPECT_TRUE(out.contains(QLatin1String(text))) << text;
}

// The stored port COM2 given on the command line: the start-up's test open reaches the
// simulated device, over a ports.txt that maps COM2 elsewhere.
TEST(PortOption, StartUpOpensThePortGiven)
{
    SimDevice sim;
    ASSERT_TRUE(sim.isRunning()) << sim.error().toStdString();
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    QFile com(home.filePath(QStringLiteral("savefiles/COM.TXT")));
    ASSERT_TRUE(com.open(QIODevice::WriteOnly));
    com.write("2");
    com.close();
    QFile ports(home.filePath(QStringLiteral("ports.txt")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    ports.write("COM2=" + home.filePath(QStringLiteral("ttyUSB7")).toUtf8() + "\n");
    ports.close();

    QProcess program;
    program.setProcessEnvironment(environment(home, QStringLiteral("offscreen")));
    program.start(QStringLiteral(TEMVANE_EXE),
                  {QStringLiteral("--port"), QStringLiteral("COM2=") + sim.slavePath()});
    ASSERT_TRUE(program.waitForStarted(20000));
    EXPECT_TRUE(sim.waitForCloses(1));
    program.kill();
    program.waitForFinished(20000);
}

// TEMVANE_COMn names its device as --port and ports.txt do: blanks around it do not
// count and a name that is not a whole path is taken in /dev, so the start-up's test
// open of the stored port COM2 reaches the simulated device.
TEST(PortOption, StartUpOpensTheEnvironmentsDeviceAsNamed)
{
    SimDevice sim;
    ASSERT_TRUE(sim.isRunning()) << sim.error().toStdString();
    const QString slave = sim.slavePath();
    ASSERT_TRUE(slave.startsWith(QStringLiteral("/dev/"))) << slave.toStdString();
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    QFile com(home.filePath(QStringLiteral("savefiles/COM.TXT")));
    ASSERT_TRUE(com.open(QIODevice::WriteOnly));
    com.write("2");
    com.close();

    QProcessEnvironment env = environment(home, QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TEMVANE_COM2"),
               QStringLiteral(" \t") + slave.mid(int(qstrlen("/dev/"))) + QStringLiteral("  "));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TEMVANE_EXE), QStringList{});
    ASSERT_TRUE(program.waitForStarted(20000));
    EXPECT_TRUE(sim.waitForCloses(1));
    program.kill();
    program.waitForFinished(20000);
}

} // namespace
