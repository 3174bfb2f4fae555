#pragma once

#include "platform/SerialDeviceList.h"

#include <QList>

// A fixed list of the serial devices present, in place of the system's; installs itself
// while it lives. The nodes in /dev other than pseudo-terminals count as the machine's
// serial ports, present only when listed, so /dev/ttyS0 is absent unless a test lists it.
class FakeSerialDevices : public SerialDeviceList
{
public:
    FakeSerialDevices() { setSerialDevices(this); }
    ~FakeSerialDevices() override { setSerialDevices(nullptr); }

    QList<SerialDevice> presentDevices() override
    {
        ++reads;
        return devices;
    }
    bool isSerialPortNode(const QString &node) const override
    {
        return node.startsWith(QLatin1String("/dev/")) &&
               !node.startsWith(QLatin1String("/dev/pts/"));
    }

    QList<SerialDevice> devices;
    int reads = 0;
};
