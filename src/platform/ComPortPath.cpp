/*
 * Works out which device each listed COM port opens, and keeps the port mapping file. Names from
 * every source pass through deviceOfName(), so a device has one spelling. parsePortLine() and
 * parsePortMap() read the file's lines, readPortMap() loads the file within the settings-file
 * bound, and appendPortLine() adds a line while keeping the existing bytes. comPortDevice() tries
 * the command-line ports, then the environment variable, then the file's map, then a ttyS default.
 */
#include "platform/ComPortPath.h"

#include "platform/ProgramFolder.h"

#include <QStringList>

namespace {

// "COM3" (any case, no blanks inside, no sign) as 3; 0 for anything else.
int portNumberOf(const QString &name)
{
    if (name.size() < 4 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QString digits = name.mid(3);
    // Only ASCII digits count, so a sign, a blank or a non-ASCII digit makes the name invalid:
    // "COM+2" and "COM 3" both give 0.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return 0;
    bool ok = false;
    const int port = digits.toInt(&ok);
    // COM0 and ports above 255 give 0, which parsePortLine() takes as no port.
    return ok && port >= 1 && port <= 255 ? port : 0;
}

std::map<int, QString> &commandLinePorts()
{
    static std::map<int, QString> devices;
    return devices;
}

} // namespace

bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QString deviceOfName(const QString &name)
{
    const QString device = name.trimmed();
    if (device.isEmpty() || hasControlCharacter(device))
        return {};
    if (device.startsWith(QLatin1Char('/')) || isNetworkAddress(device))
        return device;
    return QStringLiteral("/dev/") + device;
}

std::optional<std::pair<int, QString>> parsePortLine(const QString &text)
{
    const QString line = text.trimmed();
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A line that begins with "#" is a comment even when it holds an "=".
    if (line.startsWith(QLatin1Char('#')) || equals < 0)
        return std::nullopt;
    const int port = portNumberOf(line.left(equals).trimmed());
    const QString device = deviceOfName(line.mid(equals + 1));
    if (port == 0 || device.isEmpty())
        return std::nullopt;
    return std::make_pair(port, device);
}

std::map<int, QString> parsePortMap(const QByteArray &text)
{
    std::map<int, QString> devices;
    for (const QString &line : splitLines(QString::fromUtf8(text))) {
        // Assignment lets a later line for the same port replace an earlier one.
        if (const auto mapped = parsePortLine(line))
            devices[mapped->first] = mapped->second;
    }
    return devices;
}

PortMap readPortMap()
{
    PortMap map;
    map.path = programFile(QString::fromLatin1(kPortMapFileName));
    FileBytes file = readFileWithin(map.path, kSettingsFileBytes);
    map.status = file.status;
    if (file.status == ReadStatus::Ok) {
        map.devices = parsePortMap(file.bytes);
        map.bytes = std::move(file.bytes);
    }
    return map;
}

namespace {

// The line end of the first line: CR LF, LF or CR; CR LF when there is none yet.
QByteArray firstLineEnd(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n')
            return QByteArrayLiteral("\n");
        if (bytes.at(i) == '\r')
            return i + 1 < bytes.size() && bytes.at(i + 1) == '\n' ? QByteArrayLiteral("\r\n")
                                                                   : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

} // namespace

bool appendPortLine(const PortMap &map, int port, const QString &device)
{
    // readPortMap() loads the bytes only when the status is Ok, so for any status other than Ok or
    // Missing, writing would put the new line over contents that were never read.
    if (map.status != ReadStatus::Ok && map.status != ReadStatus::Missing)
        return false;
    QByteArray bytes = map.bytes;
    const QByteArray lineEnd = firstLineEnd(bytes);
    // Example: "COM1=/dev/ttyUSB0" with no line end takes firstLineEnd()'s default CR LF, giving
    // "COM1=/dev/ttyUSB0\r\nCOM2=...\r\n".
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += lineEnd;
    bytes += "COM" + QByteArray::number(port) + '=' + device.toUtf8() + lineEnd;
    return writeWholeFile(map.path, bytes);
}

void setCommandLinePorts(const std::map<int, QString> &devices)
{
    commandLinePorts() = devices;
}

PortDevice comPortDevice(int port, const PortMap &map)
{
    if (const auto it = commandLinePorts().find(port); it != commandLinePorts().end())
        return {it->second, PortSource::CommandLine};
    const QByteArray name = "TEMVANE_COM" + QByteArray::number(port);
    // Taken as a line of the file takes its device, so the entry that the port list
    // finds for a typed device is the one that opens it.
    const QString fromEnv = deviceOfName(qEnvironmentVariable(name.constData()));
    if (!fromEnv.isEmpty())
        return {fromEnv, PortSource::Environment};
    if (const auto it = map.devices.find(port); it != map.devices.end())
        return {it->second, PortSource::PortMap};
    // The default counts from zero: COM1 is /dev/ttyS0 and COM18 is /dev/ttyS17.
    return {QStringLiteral("/dev/ttyS%1").arg(port - 1), PortSource::Default};
}

QString comPortPath(int port)
{
    return comPortDevice(port, readPortMap()).path;
}
