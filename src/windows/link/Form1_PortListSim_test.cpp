#include "main/CommandLine.h"
#include "platform/ComPortPath.h"
#include "testing/DeviceNameRecorder.h"
#include "testing/FakeSerialDevices.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <unistd.h>

// The port list and the command line through the real serial backend, against the
// simulated device: a device typed in the list, a port given with --port, a link whose
// device goes away and comes back, and a device name with a NUL in ports.txt.

namespace {

class PortListSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // No environment: the list, the file or the command line names the device.
        qunsetenv("TEMVANE_COM1");
    }
    void TearDown() override
    {
        setCommandLinePorts({});
        DeviceFixture::TearDown();
    }
    QComboBox *list() const { return ctl<QComboBox>("Combo1"); }
    void writePorts(const QByteArray &text) const
    {
        writeProgramFile(QStringLiteral("ports.txt"), text);
    }
    // "重启": one request, answered 88 by the device.
    void restart() { ctl<QPushButton>("Command26")->click(); }
    // The lock files Qt's serial port makes for a device, in the folders it makes them.
    static QStringList lockFilesOf(const QString &device)
    {
        QString name = device;
        if (name.startsWith(QLatin1String("/dev/")))
            name.remove(0, 5);
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        QStringList found;
        for (const char *folder : {"/var/lock", "/run/lock", "/tmp"}) {
            const QString path = QString::fromLatin1(folder) + QStringLiteral("/LCK..") + name;
            if (QFileInfo(path).exists())
                found << path;
        }
        return found;
    }

    FakeSerialDevices present;
    DeviceNameRecorder names;
};

TEST_F(PortListSim, TypedDeviceReachesTheDevice)
{
    writeSavefile("COM.TXT", "0");
    form->Form_Load();
    messages.clear();
    ctl<QPushButton>("Command11(0)")->click();
    list()->hidePopup();
    names.answers = {sim->slavePath()};
    setListIndex(list(), list()->findText(QStringLiteral("其它设备…")));
    ASSERT_TRUE(sim->waitForCloses(1)); // the choice's test open
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(list()->currentIndex(), 1);
    EXPECT_EQ(readSavefile("COM.TXT"), "1");
    sim->clearRecords();
    restart();
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b6aff94"});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
}

// temvane --port COM3=<the device>: the port opens it for the run, over ports.txt.
TEST_F(PortListSim, PortOnTheCommandLineReachesTheDevice)
{
    writePorts("COM3=" + home.filePath(QStringLiteral("ttyUSB7")).toUtf8() + "\n");
    writeSavefile("COM.TXT", "3");
    const QByteArray port = "COM3=" + sim->slavePath().toLocal8Bit();
    QByteArrayList arguments = {"temvane", "--port", port, "-platform", "offscreen"};
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    int argc = int(argv.size());
    CommandLine options;
    ASSERT_EQ(options.answerBeforeWindows(argc, argv.data()), std::nullopt);
    setCommandLinePorts(options.ports());

    form->Form_Load();
    ASSERT_TRUE(sim->waitForCloses(1)); // the start-up's test open
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(list()->itemData(3, Qt::ToolTipRole).toString(),
              QStringLiteral("打开 ") + sim->slavePath() + QStringLiteral("（--port）"));
    sim->clearRecords();
    restart();
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b6aff94"});
}

// A port mapped to a link: the device behind it goes away between two sends and comes
// back on another node, the link made again; the next send reaches it, no pick, no
// restart, and no lock is left behind.
TEST_F(PortListSim, DeviceThatComesBack)
{
    const QString link = home.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K1ABC"));
    ASSERT_TRUE(QFile::link(sim->slavePath(), link));
    writePorts("COM3=" + link.toUtf8() + "\n");
    writeSavefile("COM.TXT", "3");
    startUp();
    restart();
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b6aff94"});

    // Pulled out: the device and its link are gone. Plugged in again: a new node.
    ASSERT_TRUE(QFile::remove(link));
    sim.reset();
    sim = std::make_unique<SimDevice>();
    ASSERT_TRUE(sim->isRunning());
    ASSERT_TRUE(QFile::link(sim->slavePath(), link));
    restart();
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b6aff94"});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(list()->currentIndex(), 3);
    EXPECT_EQ(lockFilesOf(link), QStringList());
}

// A NUL inside the device of a line of ports.txt: the line is passed over. (Opened as
// named, the port opened the device cut at the NUL but could never remove its lock, so
// every later open said "串口COM2已被其它程序占用" and the lock outlived the program.)
TEST_F(PortListSim, DeviceWithANulInsideIsPassedOver)
{
    const QByteArray line = "COM2=" + sim->slavePath().toUtf8() + QByteArray("\0junk", 5) + "\n";
    writePorts(line);
    writeSavefile("COM.TXT", "0");
    form->Form_Load();
    messages.clear();
    EXPECT_EQ(comPortPath(2), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(list()->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("打开 /dev/ttyS1"));

    setListIndex(list(), 2);
    restart();
    restart();
    EXPECT_EQ(sim->opens(), 0) << "the device of the line was opened";
    EXPECT_EQ(messages.countContaining(QStringLiteral("串口COM2已被其它程序占用")), 0)
        << messages.texts().join('\n').toStdString();
    const QStringList locks = lockFilesOf(sim->slavePath());
    EXPECT_EQ(locks, QStringList());
    for (const QString &lock : locks) // left by a run before the fix
        ::unlink(QFile::encodeName(lock).constData());
}

} // namespace
