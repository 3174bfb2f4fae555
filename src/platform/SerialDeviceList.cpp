#include "platform/SerialDeviceList.h"

#include "platform/ComPortPath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>
#include <algorithm>
#include <system_error>

namespace {

// The node a name opens, links resolved; empty when nothing exists there.
QString nodeOf(const QString &name)
{
    if (isNetworkAddress(name))
        return {};
    return QFileInfo(name).canonicalFilePath();
}

class SystemSerialDevices : public SerialDeviceList
{
public:
    QList<SerialDevice> presentDevices() override
    {
        // The stable names: each link in /dev/serial/by-id by the node it points at.
        QHash<QString, QString> byId;
        const QDir links(QStringLiteral("/dev/serial/by-id"));
        const QStringList names =
            links.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &link : names) {
            const QString path = links.filePath(link);
            const QString node = QFileInfo(path).canonicalFilePath();
            if (!node.isEmpty() && !byId.contains(node))
                byId.insert(node, path);
        }
        QList<SerialDevice> devices;
        const auto ports = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo &port : ports) {
            const QString node = port.systemLocation();
            const QString resolved = QFileInfo(node).canonicalFilePath();
            devices.append({byId.value(resolved.isEmpty() ? node : resolved, node), node,
                            port.description(), port.manufacturer(), port.serialNumber()});
        }
        std::sort(devices.begin(), devices.end(),
                  [](const SerialDevice &a, const SerialDevice &b) { return a.name < b.name; });
        return devices;
    }

    bool isSerialPortNode(const QString &node) const override
    {
        // The kernel's serial ports have a device behind their entry in /sys/class/tty;
        // a pseudo-terminal has no entry there.
        if (!node.startsWith(QLatin1String("/dev/")))
            return false;
        const QString name = QFileInfo(node).fileName();
        return QFileInfo::exists(QStringLiteral("/sys/class/tty/%1/device").arg(name));
    }
};

SerialDeviceList *g_list = nullptr;

} // namespace

SerialDeviceList &serialDevices()
{
    static SystemSerialDevices system;
    return g_list ? *g_list : system;
}

void setSerialDevices(SerialDeviceList *list)
{
    g_list = list;
}

std::future<QList<SerialDevice>> readPresentDevices()
{
    // The list is chosen here, not on the thread, in case a test changes it meanwhile.
    SerialDeviceList &list = serialDevices();
    try {
        return std::async(std::launch::async, [&list] { return list.presentDevices(); });
    } catch (const std::system_error &) {
        // No thread to be had: the list is read here and now, the caller waits for it.
        std::promise<QList<SerialDevice>> read;
        read.set_value(list.presentDevices());
        return read.get_future();
    }
}

bool devicePresent(const QString &device, const QList<SerialDevice> &present,
                   const SerialDeviceList &list)
{
    if (isNetworkAddress(device))
        return true;
    const QString node = nodeOf(device);
    for (const SerialDevice &listed : present) {
        if (device == listed.name || device == listed.systemPath)
            return true;
        if (!node.isEmpty() && node == nodeOf(listed.systemPath))
            return true;
    }
    return !node.isEmpty() && !list.isSerialPortNode(node);
}

bool sameDevice(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString node = nodeOf(a);
    return !node.isEmpty() && node == nodeOf(b);
}
