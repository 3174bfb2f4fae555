#include "platform/ComPortPath.h"

#include "testing/LargeFiles.h"
#include "testing/ProgramFolderFixture.h"

#include <QFile>

// The device of each port list entry: the environment, then the program folder's port
// mapping file, then /dev/ttyS(n-1).

namespace {

TEST(PortMapFile, LinesItCanUseAndLinesItPassesOver)
{
    struct Case
    {
        const char *text;
        std::map<int, QString> devices;
    };
    const QList<Case> cases = {
        {"", {}},
        {"COM3=/dev/ttyUSB0", {{3, "/dev/ttyUSB0"}}},
        // Windows line ends, blanks, any case of "COM", a device named without /dev.
        {"com3 = /dev/ttyUSB0\r\nCom4=ttyACM0\r\n  COM18\t=\t/dev/ttyS9  \r\n",
         {{3, "/dev/ttyUSB0"}, {4, "/dev/ttyACM0"}, {18, "/dev/ttyS9"}}},
        {"COM5=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1ABC-if00-port0",
         {{5, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1ABC-if00-port0"}}},
        // A later line for the same port wins.
        {"COM2=/dev/ttyUSB0\nCOM2=/dev/ttyUSB1\n", {{2, "/dev/ttyUSB1"}}},
        // Comments, no port, a port out of range or not a number, no device, no "=".
        {"# COM1=/dev/ttyUSB0\n"
         "=/dev/ttyUSB0\nCOM=/dev/x\nCOM0=/dev/x\nCOM256=/dev/x\nCOM-1=/dev/x\nCOM+2=/dev/x\n"
         "COM 3=/dev/x\nCOMx=/dev/x\nLPT1=/dev/x\nCOM4=\nCOM5 /dev/ttyUSB0\n\n   \n"
         "COM6=/dev/ttyUSB6\n",
         {{6, "/dev/ttyUSB6"}}},
        // Bytes that are no text at all pass over too.
        {"\xff\xfe\x01garbage\x80\x81\nCOM7=/dev/ttyUSB7", {{7, "/dev/ttyUSB7"}}},
        {"COM255=/dev/ttyUSB9", {{255, "/dev/ttyUSB9"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePortMap(QByteArray(c.text)), c.devices);
    }
}

class PortDevices : public ProgramFolderFixture
{
protected:
    void TearDown() override
    {
        for (int port : {1, 3, 4})
            qunsetenv(("TEMVANE_COM" + QByteArray::number(port)).constData());
        ProgramFolderFixture::TearDown();
    }
    void writeMap(const QString &name, const QByteArray &text) const
    {
        QFile file(QDir(home.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(PortDevices, DefaultsWithoutAUsableMappingFile)
{
    // Missing, empty, or nothing in it that names a port: /dev/ttyS(n-1) for each.
    for (const QByteArray &text : {QByteArray("<missing>"), QByteArray(""),
                                   QByteArray("COM3\nttyUSB0\n#COM3=/dev/ttyUSB0\n")}) {
        SCOPED_TRACE(text.toStdString());
        if (text != "<missing>")
            writeMap(QStringLiteral("ports.txt"), text);
        const PortMap map = readPortMap();
        EXPECT_EQ(map.status, text == "<missing>" ? ReadStatus::Missing : ReadStatus::Ok);
        EXPECT_TRUE(map.devices.empty());
        EXPECT_EQ(comPortPath(1), QStringLiteral("/dev/ttyS0"));
        EXPECT_EQ(comPortPath(3), QStringLiteral("/dev/ttyS2"));
        EXPECT_EQ(comPortDevice(18, map).path, QStringLiteral("/dev/ttyS17"));
        EXPECT_EQ(comPortDevice(18, map).source, PortSource::Default);
    }
}

TEST_F(PortDevices, MappingFileThenEnvironment)
{
    // Named without regard to case, as the Windows program's files are.
    writeMap(QStringLiteral("PORTS.TXT"), "COM3=/dev/ttyUSB0\r\nCOM4=/dev/ttyUSB1\r\n");
    const PortMap map = readPortMap();
    EXPECT_EQ(map.status, ReadStatus::Ok);
    EXPECT_EQ(comPortPath(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(comPortDevice(3, map).source, PortSource::PortMap);
    EXPECT_EQ(comPortPath(1), QStringLiteral("/dev/ttyS0"));

    // The environment wins over the file.
    qputenv("TEMVANE_COM3", "/dev/pts/7");
    EXPECT_EQ(comPortPath(3), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(comPortDevice(3, map).source, PortSource::Environment);
    EXPECT_EQ(comPortPath(4), QStringLiteral("/dev/ttyUSB1"));
    // An empty variable names nothing.
    qputenv("TEMVANE_COM4", "");
    EXPECT_EQ(comPortPath(4), QStringLiteral("/dev/ttyUSB1"));
}

TEST_F(PortDevices, MappingFileOverItsBoundIsNotRead)
{
    const QString path = QDir(home.path()).filePath(QStringLiteral("ports.txt"));
    ASSERT_TRUE(makeSparseFile(path, "COM3=/dev/ttyUSB0\n", kSettingsFileBytes + 1));
    const PortMap map = readPortMap();
    EXPECT_EQ(map.status, ReadStatus::TooLarge);
    EXPECT_EQ(map.path, path);
    EXPECT_TRUE(map.devices.empty());
    EXPECT_EQ(comPortPath(3), QStringLiteral("/dev/ttyS2"));
}

} // namespace
