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

    // A USB adapter as the system lists it: its by-id link, its node, what it says.
    static SerialDevice ftdiAdapter(const QString &serial, const QString &node)
    {
        return {QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_%1-if00-port0")
                    .arg(serial),
                node, QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"), serial};
    }

    QList<SerialDevice> devices;
    int reads = 0;
};
