#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QPushButton>

// Port list entries mapped to devices by the program folder's ports.txt, through the real
// serial backend: the simulated device's pseudo-terminal as COM3, a device that does not
// exist, and the environment over the file.

namespace {

class PortMapSim : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // No environment: the mapping file names the device.
        qunsetenv("TEMVANE_COM1");
    }
    void TearDown() override
    {
        qunsetenv("TEMVANE_COM3");
        DeviceFixture::TearDown();
    }
    void writePorts(const QByteArray &text) const
    {
        QFile file(home.filePath(QStringLiteral("ports.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The start-up, with what it showed kept; the device forgets the port test.
    void startUpShowing(int closes = 1)
    {
        form->Form_Load();
        if (closes > 0) {
            ASSERT_TRUE(sim->waitForCloses(closes));
        }
        sim->clearRecords();
    }
};

TEST_F(PortMapSim, MappedEntryReachesTheDevice)
{
    writePorts("# the adapter on the bench\r\nCOM3=" + sim->slavePath().toUtf8() + "\r\n");
    writeSavefile("COM.TXT", "3");
    startUpShowing(); // the port test opened and closed the device
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(comm->CommPort(), 3);
    EXPECT_EQ(ctl<QComboBox>("Combo1")->itemData(3, Qt::ToolTipRole).toString(),
              QStringLiteral("打开 ") + sim->slavePath() + QStringLiteral("（ports.txt）"));

    ctl<QPushButton>("Command26")->click(); // "重启"
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b6aff94"});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PortMapSim, MappedDeviceThatDoesNotExistFailsAtItsFirstUse)
{
    const QByteArray missing = home.filePath(QStringLiteral("ttyUSB7")).toUtf8();
    writePorts("COM2=" + missing + "\n");
    writeSavefile("COM.TXT", "0");
    startUpShowing(0); // no port chosen: nothing is opened, nothing is said of the file
    EXPECT_TRUE(messages.shown.isEmpty());

    setListIndex(ctl<QComboBox>("Combo1"), 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("该串口不存在！")});
    EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), 0);
    EXPECT_EQ(readSavefile("COM.TXT"), "0");
}

TEST_F(PortMapSim, EnvironmentWinsOverTheFile)
{
    writePorts("COM3=" + home.filePath(QStringLiteral("ttyUSB7")).toUtf8() + "\n");
    qputenv("TEMVANE_COM3", sim->slavePath().toLocal8Bit());
    writeSavefile("COM.TXT", "3");
    startUpShowing();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(ctl<QComboBox>("Combo1")->itemData(3, Qt::ToolTipRole).toString(),
              QStringLiteral("打开 ") + sim->slavePath() + QStringLiteral("（TEMVANE_COM3）"));
    ctl<QPushButton>("Command26")->click();
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b6aff94"});
}

} // namespace
