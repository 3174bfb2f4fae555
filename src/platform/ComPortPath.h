#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>
#include <map>

// The device that port list entry COMn opens:
//   - the device named by $TEMVANE_COMn, when it is set;
//   - else the device that the program folder's port mapping file gives COMn;
//   - else /dev/ttyS(n-1).
//
// The mapping file, "ports.txt" (its name matched without regard to case), holds one
// line per port, such as "COM3=/dev/ttyUSB0" or
// "COM4=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1ABC-if00-port0"; a device that
// is not a whole path ("ttyUSB0") is taken in /dev. Blanks around the name and the
// device do not count, nor does the case of "COM". Empty lines, lines that begin with
// "#" and lines that name no port from 1 to 255 or no device are passed over; a later
// line for the same port replaces an earlier one. A device that does not exist is
// opened as named, and the open reports it (8002).
inline constexpr char kPortMapFileName[] = "ports.txt";

// The ports a mapping file's text maps, by number.
std::map<int, QString> parsePortMap(const QByteArray &text);

struct PortMap
{
    ReadStatus status = ReadStatus::Missing; // TooLarge: not read (kSettingsFileBytes)
    QString path;                            // the file
    std::map<int, QString> devices;          // empty unless it was read
};
// The program folder's mapping file, read within the bound of the settings files.
PortMap readPortMap();

// Where the device of a port comes from.
enum class PortSource { Environment, PortMap, Default };
struct PortDevice
{
    QString path;
    PortSource source = PortSource::Default;
};
PortDevice comPortDevice(int port, const PortMap &map);

// The device COMn opens now, the mapping file read anew.
QString comPortPath(int port);
