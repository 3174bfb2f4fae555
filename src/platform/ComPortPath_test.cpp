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
        // A network address is taken as it is, never in /dev.
        {"COM5=tcp://192.168.1.50:4001\nCOM6 = rfc2217://bench-server:2217\n",
         {{5, "tcp://192.168.1.50:4001"}, {6, "rfc2217://bench-server:2217"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePortMap(QByteArray(c.text)), c.devices);
    }
}

// A device name holding a control character would open one device and lock another
// (the system cuts the name at a NUL): such a line is passed over, the others kept.
TEST(PortMapFile, DeviceWithAControlCharacterIsPassedOver)
{
    for (const QByteArray &bad :
         {QByteArray("/dev/pts/3\0junk", 15), QByteArray("/dev/pts/3\x01"),
          QByteArray("/dev/pts\x7f/3"), QByteArray("/dev/pts/3\tx"), QByteArray("\x1b[2J")}) {
        SCOPED_TRACE(bad.toHex().toStdString());
        const QByteArray text = "COM1=/dev/ttyUSB1\r\nCOM2=" + bad + "\r\nCOM3=/dev/ttyUSB3\r\n";
        const std::map<int, QString> expected = {{1, "/dev/ttyUSB1"}, {3, "/dev/ttyUSB3"}};
        EXPECT_EQ(parsePortMap(text), expected);
    }
}

// "COMn=DEVICE", as the mapping file's lines and --port take it.
TEST(PortMapFile, PortLines)
{
    struct Case
    {
        QString line;
        int port; // 0: not a port line
        QString device;
    };
    const QList<Case> cases = {
        {"COM1=/dev/pts/4", 1, "/dev/pts/4"},
        {"com255=ttyUSB0", 255, "/dev/ttyUSB0"},
        {" COM7 = /dev/serial/by-id/usb-FTDI-if00-port0 ", 7,
         "/dev/serial/by-id/usb-FTDI-if00-port0"},
        {"COM2=tcp://[::1]:4001", 2, "tcp://[::1]:4001"},
        {"COM2=rfc2217://10.0.0.5:2217", 2, "rfc2217://10.0.0.5:2217"},
        {"COM0=/dev/x", 0, {}},
        {"COM256=/dev/x", 0, {}},
        {"COM3", 0, {}},
        {"COM3=", 0, {}},
        {"=/dev/x", 0, {}},
        {"/dev/ttyUSB0", 0, {}},
        {"#COM3=/dev/x", 0, {}},
        {QStringLiteral("COM3=/dev/x") + QChar(0) + QStringLiteral("y"), 0, {}},
        {QStringLiteral("COM3=/dev/x") + QChar(0x7f), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto parsed = parsePortLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.port != 0);
        if (parsed) {
            EXPECT_EQ(parsed->first, c.port);
            EXPECT_EQ(parsed->second, c.device);
        }
    }
}

class PortDevices : public ProgramFolderFixture
{
protected:
    void TearDown() override
    {
        for (int port : {1, 3, 4})
            qunsetenv(("TEMVANE_COM" + QByteArray::number(port)).constData());
        setCommandLinePorts({});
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
    // An empty variable names nothing, nor does one with a control character.
    qputenv("TEMVANE_COM4", "");
    EXPECT_EQ(comPortPath(4), QStringLiteral("/dev/ttyUSB1"));
    qputenv("TEMVANE_COM4", "/dev/pts/7\x01");
    EXPECT_EQ(comPortPath(4), QStringLiteral("/dev/ttyUSB1"));

    // The command line wins over both, for this run.
    setCommandLinePorts({{3, QStringLiteral("/dev/pts/8")}, {1, QStringLiteral("tcp://h:1")}});
    EXPECT_EQ(comPortPath(3), QStringLiteral("/dev/pts/8"));
    EXPECT_EQ(comPortDevice(3, map).source, PortSource::CommandLine);
    EXPECT_EQ(comPortPath(1), QStringLiteral("tcp://h:1"));
    EXPECT_EQ(comPortPath(4), QStringLiteral("/dev/ttyUSB1"));
}

// The environment names a device as a line of the file does: blanks around it do not
// count, a name that is not a whole path is taken in /dev, and one with a control
// character, or nothing but blanks, names nothing (the file's device is then used).
TEST_F(PortDevices, EnvironmentNamesADeviceAsTheFileDoes)
{
    writeMap(QStringLiteral("ports.txt"), "COM4=/dev/ttyUSB1\r\n");
    struct Case
    {
        QByteArray value;
        QString path;
    };
    const QList<Case> cases = {
        {"pts/0", "/dev/pts/0"},
        {"  /dev/pts/0\t", "/dev/pts/0"},
        {" ttyUSB0 ", "/dev/ttyUSB0"},
        {"serial/by-id/usb-FTDI-if00-port0", "/dev/serial/by-id/usb-FTDI-if00-port0"},
        {" tcp://10.0.0.5:4001 ", "tcp://10.0.0.5:4001"},
        {"rfc2217://[fd00::50]:4001", "rfc2217://[fd00::50]:4001"},
        {"", "/dev/ttyUSB1"},
        {" \t ", "/dev/ttyUSB1"},
        {"/dev/pts/7\x01", "/dev/ttyUSB1"},
        {"pts/7\x1b", "/dev/ttyUSB1"},
        {" /dev/pts/7\x7f ", "/dev/ttyUSB1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toHex().toStdString());
        qputenv("TEMVANE_COM4", c.value);
        const PortDevice device = comPortDevice(4, readPortMap());
        EXPECT_EQ(device.path, c.path);
        const auto line = parsePortLine(QStringLiteral("COM4=") + QString::fromUtf8(c.value));
        if (device.source == PortSource::Environment) {
            // The same name in the file or on the command line opens the same device.
            ASSERT_TRUE(line.has_value());
            EXPECT_EQ(line->second, c.path);
        } else {
            EXPECT_EQ(device.source, PortSource::PortMap);
            EXPECT_FALSE(line.has_value());
        }
    }
}

// A new line at the end of the mapping file; every byte before it stays as it was.
TEST_F(PortDevices, LineAddedAtTheEndOfTheFile)
{
    struct Case
    {
        QByteArray before; // "<missing>": no file
        QByteArray after;
    };
    const QList<Case> cases = {
        // A new file, or one with no line end yet, takes CR LF as the program's text
        // files do; one with line ends keeps its own.
        {"<missing>", "COM2=/dev/serial/by-id/usb-X\r\n"},
        {"", "COM2=/dev/serial/by-id/usb-X\r\n"},
        {"# bench\r\nCOM1=/dev/ttyUSB0\r\n",
         "# bench\r\nCOM1=/dev/ttyUSB0\r\nCOM2=/dev/serial/by-id/usb-X\r\n"},
        // No line end after the last line: one is added first, in the file's own style.
        {"#  odd   spacing\r\ncom1 = ttyUSB0",
         "#  odd   spacing\r\ncom1 = ttyUSB0\r\nCOM2=/dev/serial/by-id/usb-X\r\n"},
        {"COM1=/dev/ttyUSB0\n\n\xff\xfe junk\n",
         "COM1=/dev/ttyUSB0\n\n\xff\xfe junk\nCOM2=/dev/serial/by-id/usb-X\n"},
        {"COM1=/dev/ttyUSB0", "COM1=/dev/ttyUSB0\r\nCOM2=/dev/serial/by-id/usb-X\r\n"},
        {"COM1=/dev/ttyUSB0\nCOM3=/dev/ttyUSB3",
         "COM1=/dev/ttyUSB0\nCOM3=/dev/ttyUSB3\nCOM2=/dev/serial/by-id/usb-X\n"},
        {"COM1=/dev/ttyUSB0\r", "COM1=/dev/ttyUSB0\rCOM2=/dev/serial/by-id/usb-X\r"},
    };
    const QString path = QDir(home.path()).filePath(QStringLiteral("ports.txt"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        QFile::remove(path);
        if (c.before != "<missing>")
            writeMap(QStringLiteral("ports.txt"), c.before);
        ASSERT_TRUE(appendPortLine(readPortMap(), 2, QStringLiteral("/dev/serial/by-id/usb-X")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after);
        EXPECT_EQ(comPortPath(2), QStringLiteral("/dev/serial/by-id/usb-X"));
    }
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
