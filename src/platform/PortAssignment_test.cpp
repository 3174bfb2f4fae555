#include "platform/PortAssignment.h"

#include "testing/FakeSerialDevices.h"
#include "testing/LargeFiles.h"
#include "testing/ProgramFolderFixture.h"

#include <QFile>

// A device chosen in the port list becomes a COM entry: the one that opens it already,
// else the lowest free one written into ports.txt, else the lowest whose device is
// absent; every byte already in the file stays.

namespace {

using Outcome = PortAssignment::Outcome;

const auto adapter = &FakeSerialDevices::ftdiAdapter;

class Assignment : public ProgramFolderFixture
{
protected:
    void TearDown() override
    {
        qunsetenv("TEMVANE_COM5");
        setCommandLinePorts({});
        ProgramFolderFixture::TearDown();
    }
    QString portsPath() const { return QDir(home.path()).filePath(QStringLiteral("ports.txt")); }
    void writePorts(const QByteArray &text) const
    {
        writeProgramFile(QStringLiteral("ports.txt"), text);
    }
    QByteArray ports() const { return readProgramFile(QStringLiteral("ports.txt")); }
    PortAssignment assign(const QString &device, const QStringList &aliases = {})
    {
        return assignPort(device, aliases, present.devices, present);
    }
    // COM1 .. COM18 mapped to adapters A1 .. A18 (on /dev/ttyUSB0 .. 17), each present
    // but those in `absent`.
    QByteArray mapAll(const QList<int> &absent)
    {
        QByteArray text = "# all eighteen\r\n";
        present.devices.clear();
        for (int port = 1; port <= 18; ++port) {
            const SerialDevice device = adapter(QStringLiteral("A%1").arg(port),
                                                QStringLiteral("/dev/ttyUSB%1").arg(port - 1));
            text += "COM" + QByteArray::number(port) + '=' + device.name.toUtf8() + "\r\n";
            if (!absent.contains(port))
                present.devices.append(device);
        }
        writePorts(text);
        return text;
    }

    FakeSerialDevices present;
};

TEST_F(Assignment, DeviceThatAnEntryOpensAlready)
{
    const SerialDevice a = adapter(QStringLiteral("A10K1ABC"), QStringLiteral("/dev/ttyUSB0"));
    present.devices = {a};
    // A link and the node it points at are one device.
    QFile(QDir(home.path()).filePath(QStringLiteral("node"))).open(QIODevice::WriteOnly);
    const QString node = QDir(home.path()).filePath(QStringLiteral("node"));
    const QString link = QDir(home.path()).filePath(QStringLiteral("ttyLINK"));
    ASSERT_TRUE(QFile::link(node, link));
    const QByteArray text = "COM4=" + a.name.toUtf8() + "\nCOM3=" + link.toUtf8() + "\n";
    writePorts(text);
    qputenv("TEMVANE_COM5", "/dev/pts/41");
    setCommandLinePorts({{6, QStringLiteral("tcp://10.0.0.5:4001")}});

    struct Case
    {
        QString device;
        QStringList aliases;
        int port;
    };
    const QList<Case> cases = {
        {a.name, {a.systemPath}, 4},                    // the listed adapter, by its link
        {QStringLiteral("/dev/ttyUSB0"), {}, 4},        // typed as the node the system lists
        {node, {}, 3},                                  // the target of a mapped link
        {QStringLiteral("/dev/ttyS1"), {}, 2},          // a default device
        {QStringLiteral("/dev/pts/41"), {}, 5},         // the environment's
        {QStringLiteral("tcp://10.0.0.5:4001"), {}, 6}, // the command line's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        const PortAssignment assigned = assign(c.device, c.aliases);
        EXPECT_EQ(assigned.outcome, Outcome::Found);
        EXPECT_EQ(assigned.port, c.port);
        EXPECT_EQ(ports(), text);
    }
}

// A device is the same entry whatever named it: the environment's name is taken as a
// typed one is, blanks around it and a name in /dev included, and the environment's
// COM19 and up, which the list cannot choose, are passed over.
TEST_F(Assignment, SameDeviceWhateverNamedIt)
{
    struct Case
    {
        const char *variable;
        QByteArray value;
        QString typed;
        Outcome outcome;
        int port;
    };
    const QList<Case> cases = {
        {"TEMVANE_COM5", "pts/41", QStringLiteral("/dev/pts/41"), Outcome::Found, 5},
        {"TEMVANE_COM5", " /dev/pts/41 ", QStringLiteral("/dev/pts/41"), Outcome::Found, 5},
        {"TEMVANE_COM5", "\tpts/41  ", QStringLiteral("/dev/pts/41"), Outcome::Found, 5},
        {"TEMVANE_COM5", "ttyUSB4", QStringLiteral("/dev/ttyUSB4"), Outcome::Found, 5},
        {"TEMVANE_COM5", " tcp://10.0.0.5:4001", QStringLiteral("tcp://10.0.0.5:4001"),
         Outcome::Found, 5},
        {"TEMVANE_COM19", "pts/41", QStringLiteral("/dev/pts/41"), Outcome::Written, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QByteArray(c.variable) + '=' + c.value).toStdString());
        QFile::remove(portsPath());
        qputenv(c.variable, c.value);
        const PortAssignment assigned = assign(c.typed);
        qunsetenv(c.variable);
        EXPECT_EQ(assigned.outcome, c.outcome);
        EXPECT_EQ(assigned.port, c.port);
        if (c.outcome == Outcome::Found) {
            EXPECT_FALSE(QFileInfo::exists(portsPath()));
        }
    }
}

// A ports.txt that the port list makes has the CR LF line ends of the program's other
// text files; one that exists keeps its own.
TEST_F(Assignment, NewFileEndsItsLinesWithCrLf)
{
    const SerialDevice a = adapter(QStringLiteral("A1"), QStringLiteral("/dev/ttyUSB0"));
    const SerialDevice b = adapter(QStringLiteral("B2"), QStringLiteral("/dev/ttyUSB1"));
    present.devices = {a, b};
    ASSERT_EQ(assign(a.name, {a.systemPath}).outcome, Outcome::Written);
    EXPECT_EQ(ports(), "COM1=" + a.name.toUtf8() + "\r\n");
    ASSERT_EQ(assign(b.name, {b.systemPath}).outcome, Outcome::Written);
    EXPECT_EQ(ports(), "COM1=" + a.name.toUtf8() + "\r\nCOM2=" + b.name.toUtf8() + "\r\n");

    writePorts("# by hand\nCOM1=" + a.name.toUtf8() + "\n");
    ASSERT_EQ(assign(b.name, {b.systemPath}).outcome, Outcome::Written);
    EXPECT_EQ(ports(), "# by hand\nCOM1=" + a.name.toUtf8() + "\nCOM2=" + b.name.toUtf8() + "\n");
}

TEST_F(Assignment, NewDeviceTakesTheLowestFreeEntry)
{
    // COM1 and COM2 mapped by the file, COM3's default /dev/ttyS2 present, COM4 given on
    // the command line.
    const QByteArray text = "# the bench\r\nCOM2=/dev/ttyUSB1\r\n\r\ncom1 = ttyUSB0\r\n";
    writePorts(text);
    present.devices = {{QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS2"), {}, {}, {}}};
    setCommandLinePorts({{4, QStringLiteral("/dev/pts/9")}});
    const SerialDevice b = adapter(QStringLiteral("B2"), QStringLiteral("/dev/ttyUSB5"));
    present.devices.append(b);

    const PortAssignment assigned = assign(b.name, {b.systemPath});
    EXPECT_EQ(assigned.outcome, Outcome::Written);
    EXPECT_EQ(assigned.port, 5);
    EXPECT_EQ(ports(), text + "COM5=" + b.name.toUtf8() + "\r\n");
    EXPECT_EQ(comPortPath(5), b.name);
}

TEST_F(Assignment, AllEighteenTaken)
{
    struct Case
    {
        QList<int> absent;
        Outcome outcome;
        int port;
    };
    const QList<Case> cases = {
        {{7}, Outcome::Written, 7},
        {{12, 7}, Outcome::Written, 7},
        // COM5 is the environment's: a line in the file would not change it.
        {{5, 9}, Outcome::Written, 9},
        {{5}, Outcome::AllInUse, 0},
        {{}, Outcome::AllInUse, 0},
    };
    qputenv("TEMVANE_COM5", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5-if00-port0");
    const QString fresh = QStringLiteral("/dev/serial/by-id/usb-Prolific_PL2303-if00-port0");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.absent.size() ? c.absent.front() : 0);
        const QByteArray text = mapAll(c.absent);
        const PortAssignment assigned = assign(fresh);
        EXPECT_EQ(assigned.outcome, c.outcome);
        EXPECT_EQ(assigned.port, c.port);
        if (c.outcome == Outcome::Written) {
            EXPECT_EQ(ports(),
                      text + "COM" + QByteArray::number(c.port) + '=' + fresh.toUtf8() + "\r\n");
            EXPECT_EQ(comPortPath(c.port), fresh);
        } else {
            EXPECT_EQ(ports(), text);
        }
    }
}

TEST_F(Assignment, MappingFileThatCannotBeWritten)
{
    const SerialDevice a = adapter(QStringLiteral("A1"), QStringLiteral("/dev/ttyUSB0"));
    present.devices = {a};
    // A folder in the file's place.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("ports.txt")));
    PortAssignment assigned = assign(a.name, {a.systemPath});
    EXPECT_EQ(assigned.outcome, Outcome::NotWritten);
    EXPECT_EQ(assigned.port, 1);
    EXPECT_EQ(assigned.map.path, portsPath());
    ASSERT_TRUE(QDir(home.path()).rmdir(QStringLiteral("ports.txt")));

    // Too large to be read, so its bytes cannot be kept.
    ASSERT_TRUE(makeSparseFile(portsPath(), "COM3=/dev/ttyUSB0\n", kSettingsFileBytes + 1));
    assigned = assign(a.name, {a.systemPath});
    EXPECT_EQ(assigned.outcome, Outcome::NotWritten);
    EXPECT_EQ(assigned.map.status, ReadStatus::TooLarge);
    EXPECT_EQ(QFileInfo(portsPath()).size(), kSettingsFileBytes + 1);

    // A program folder under a file cannot be made.
    QFile(QDir(home.path()).filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
    qputenv("TEMVANE_HOME", QDir(home.path()).filePath(QStringLiteral("plain/sub")).toUtf8());
    assigned = assign(a.name, {a.systemPath});
    EXPECT_EQ(assigned.outcome, Outcome::NotWritten);
}

// What counts as present: what the system lists (by name or node), a pseudo-terminal
// or other file that exists, a network address; a serial port node the system does not
// list is not, nor is a name where nothing exists.
TEST_F(Assignment, Presence)
{
    const SerialDevice a = adapter(QStringLiteral("A1"), QStringLiteral("/dev/ttyUSB0"));
    present.devices = {a};
    const QString file = QDir(home.path()).filePath(QStringLiteral("pty"));
    QFile(file).open(QIODevice::WriteOnly);
    struct Case
    {
        QString device;
        bool present;
    };
    const QList<Case> cases = {
        {a.name, true},
        {QStringLiteral("/dev/ttyUSB0"), true},
        {file, true},
        {QStringLiteral("tcp://10.0.0.5:4001"), true},
        {QStringLiteral("/dev/ttyS0"), false},
        {QDir(home.path()).filePath(QStringLiteral("gone")), false},
        {QStringLiteral("/dev/serial/by-id/usb-unplugged"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        EXPECT_EQ(devicePresent(c.device, present.devices, present), c.present);
    }
}

} // namespace
