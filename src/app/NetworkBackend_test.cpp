// The built program maps the network backend and the libraries under it (Qt Network,
// Kerberos, the proxy library ...) only once a port opens a network address: a run on
// serial devices does without them. Its line log tells the open, the settings, the close and a failure.
#include "testing/Loopback.h"
#include "testing/SimDevice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program started offscreen in a fresh program folder, COM1 (the stored port) the
// device given, its line logged into the folder's line.log.
class StartedProgram
{
public:
    explicit StartedProgram(const QString &device)
    {
        QDir(m_home.path()).mkpath(QStringLiteral("savefiles"));
        QFile com(m_home.filePath(QStringLiteral("savefiles/COM.TXT")));
        if (com.open(QIODevice::WriteOnly))
            com.write("1");
        com.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        for (int port = 1; port <= 18; ++port)
            env.remove(QStringLiteral("TEMVANE_COM%1").arg(port));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TEMVANE_HOME"), m_home.path());
        m_program.setProcessEnvironment(env);
        m_program.start(QStringLiteral(TEMVANE_EXE),
                        {QStringLiteral("--port"), QStringLiteral("COM1=") + device,
                         QStringLiteral("--log"), logPath()});
        m_program.waitForStarted(20000);
    }
    ~StartedProgram()
    {
        m_program.kill();
        m_program.waitForFinished(20000);
    }
    QString logPath() const { return m_home.filePath(QStringLiteral("line.log")); }
    // The log's lines without their time, once a line ends with `last` (within 20 s).
    QStringList logUntil(const QString &last)
    {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        while (timer.elapsed() < 20000 && m_program.state() == QProcess::Running) {
            lines = logLines();
            if (!lines.isEmpty() && lines.last().endsWith(last))
                break;
            QThread::msleep(20);
        }
        return lines;
    }
    QStringList logLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.append(line.section(QLatin1Char(' '), 2));
        return lines;
    }
    // The file names of the shared objects the running program maps.
    QStringList mapped() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_program.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        for (const QString &line : QString::fromLatin1(maps.readAll()).split(QLatin1Char('\n'))) {
            const QString name = line.section(QLatin1Char('/'), -1);
            if (line.contains(QLatin1Char('/')) && name.contains(QLatin1String(".so")) &&
                !names.contains(name))
                names.append(name);
        }
        return names;
    }
    bool running() const { return m_program.state() == QProcess::Running; }

private:
    QTemporaryDir m_home;
    QProcess m_program;
};

// What the network backend brings: itself and the libraries under it.
QStringList networkLibraries(const QStringList &mapped)
{
    static const QRegularExpression network(QStringLiteral(
        "^(temvane-network\\.so|lib(Qt6Network|krb5|gssapi_krb5|k5crypto|krb5support|proxy|"
        "resolv|keyutils|com_err)\\.so)"));
    QStringList found;
    for (const QString &name : mapped)
        if (network.match(name).hasMatch())
            found.append(name);
    return found;
}

TEST(NetworkBackend, SerialPortsOnlyMapNoNetworkLibrary)
{
    SimDevice sim;
    ASSERT_TRUE(sim.isRunning()) << sim.error().toStdString();
    StartedProgram program(sim.slavePath());
    // The start-up's test open of COM1, through to its close.
    ASSERT_TRUE(sim.waitForCloses(1));
    const QStringList lines = program.logUntil(QStringLiteral(" CLOSE"));
    const QString line = QStringLiteral("COM1 ") + sim.slavePath() + QLatin1Char(' ');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), line + QStringLiteral("OPEN"));
    EXPECT_TRUE(lines.contains(line + QStringLiteral("SETTINGS 9600,N,8,1")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.last(), line + QStringLiteral("CLOSE"));
    ASSERT_TRUE(program.running());
    const QStringList mapped = program.mapped();
    // The maps read are the program's: Qt is in them.
    ASSERT_EQ(mapped.filter(QRegularExpression(QStringLiteral("^libQt6Core\\.so"))).size(), 1)
        << mapped.join(' ').toStdString();
    EXPECT_EQ(networkLibraries(mapped), QStringList());
}

TEST(NetworkBackend, FirstNetworkOpenLoadsIt)
{
    Loopback::QuietListener server;
    ASSERT_NE(server.port(), 0);
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(server.port());
    StartedProgram program(address);
    const QStringList lines = program.logUntil(QStringLiteral(" CLOSE"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("COM1 ") + address + QStringLiteral(" OPEN"));
    EXPECT_EQ(lines.last(), QStringLiteral("COM1 ") + address + QStringLiteral(" CLOSE"));
    ASSERT_TRUE(program.running());
    const QStringList network = networkLibraries(program.mapped());
    EXPECT_TRUE(network.contains(QStringLiteral("temvane-network.so"))) << network.join(' ').toStdString();
    EXPECT_EQ(network.filter(QRegularExpression(QStringLiteral("^libQt6Network\\.so"))).size(), 1)
        << network.join(' ').toStdString();
}

// The failed open of the start-up, with the operator's text for its number.
TEST(NetworkBackend, LogNamesAFailedOpenWithItsMessage)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB7"));
    StartedProgram program(device);
    const QStringList lines = program.logUntil(QStringLiteral("！"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("COM1 ") + device +
                                 QStringLiteral(" ERROR 8002 该串口不存在！")});
}

} // namespace
