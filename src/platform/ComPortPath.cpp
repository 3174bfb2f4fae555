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
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return 0;
    bool ok = false;
    const int port = digits.toInt(&ok);
    return ok && port >= 1 && port <= 255 ? port : 0;
}

} // namespace

std::map<int, QString> parsePortMap(const QByteArray &text)
{
    std::map<int, QString> devices;
    for (const QString &raw : splitLines(QString::fromUtf8(text))) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || equals < 0)
            continue;
        const int port = portNumberOf(line.left(equals).trimmed());
        const QString device = line.mid(equals + 1).trimmed();
        if (port == 0 || device.isEmpty())
            continue;
        devices[port] =
            device.startsWith(QLatin1Char('/')) ? device : QStringLiteral("/dev/") + device;
    }
    return devices;
}

PortMap readPortMap()
{
    PortMap map;
    map.path = programFile(QString::fromLatin1(kPortMapFileName));
    const FileBytes file = readFileWithin(map.path, kSettingsFileBytes);
    map.status = file.status;
    if (file.status == ReadStatus::Ok)
        map.devices = parsePortMap(file.bytes);
    return map;
}

PortDevice comPortDevice(int port, const PortMap &map)
{
    const QByteArray name = "TEMVANE_COM" + QByteArray::number(port);
    const QString fromEnv = qEnvironmentVariable(name.constData());
    if (!fromEnv.isEmpty())
        return {fromEnv, PortSource::Environment};
    if (const auto it = map.devices.find(port); it != map.devices.end())
        return {it->second, PortSource::PortMap};
    return {QStringLiteral("/dev/ttyS%1").arg(port - 1), PortSource::Default};
}

QString comPortPath(int port)
{
    return comPortDevice(port, readPortMap()).path;
}
