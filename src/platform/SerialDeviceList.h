#pragma once

#include <QList>
#include <QString>
#include <future>

// The serial devices present on the machine, as the system lists them (Qt's
// QSerialPortInfo, which reads udev or /sys). Tests put a fixed list in place of the
// system's, so that they do not depend on the adapters plugged in.

struct SerialDevice
{
    QString name;       // its /dev/serial/by-id link where one points at it, else its node
    QString systemPath; // its node in /dev ("/dev/ttyUSB0")
    QString description;
    QString manufacturer;
    QString serialNumber;
};

class SerialDeviceList
{
public:
    virtual ~SerialDeviceList() = default;
    // The devices present now, in the order of their names.
    virtual QList<SerialDevice> presentDevices() = 0;
    // Whether the node (links resolved) is one of the machine's own serial ports, which
    // exists whether or not anything is behind it (/dev/ttyS5): only the list then
    // tells whether it is present. A pseudo-terminal is not.
    virtual bool isSerialPortNode(const QString &node) const = 0;
};

// The list in use; the system's unless a test has set another.
SerialDeviceList &serialDevices();
// Installs a list (nullptr restores the system's). The caller keeps ownership.
void setSerialDevices(SerialDeviceList *list);
// Starts reading the devices present from the list in use on a thread of its own, so
// that the caller goes on while the system answers (some 20 ms); get() waits for the
// list. When no thread can be made, the list is read on the caller's thread before
// this returns. The list in use must outlive the read.
std::future<QList<SerialDevice>> readPresentDevices();

// Whether the device that a port opens (a node, a link, a network address) is present:
// a network address counts as present (its server is not asked); a name the list holds,
// or whose node it holds, is; a node of the machine's serial ports that the list does
// not hold is not; anything else is present when it exists (a pseudo-terminal).
bool devicePresent(const QString &device, const QList<SerialDevice> &present,
                   const SerialDeviceList &list);
// Whether two device names open the same device: the same name, or the same node once
// links are resolved (a by-id link and its target).
bool sameDevice(const QString &a, const QString &b);
