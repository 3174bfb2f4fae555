#pragma once

#include "platform/NetworkAddress.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>

// The device that port list entry COMn opens:
//   - the device given with --port COMn=DEVICE on the command line, for this run;
//   - else the device named by $TEMVANE_COMn, when it names one;
//   - else the device that the program folder's port mapping file gives COMn;
//   - else /dev/ttyS(n-1).
//
// The list holds COM1 to COM18 (kListedPorts) and nothing reaches a higher port: the
// command line refuses one, and the environment's and the file's go unused.
//
// The mapping file, "ports.txt" (its name matched without regard to case), holds one
// line per port, such as "COM3=/dev/ttyUSB0" or
// "COM4=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1ABC-if00-port0". Wherever a
// device is named (the file, the environment, --port, a typed device) a device that is
// not a whole path ("ttyUSB0") is taken in /dev, a network address
// ("tcp://192.168.1.50:4001", "rfc2217://...") as it is, and blanks around it do not
// count, so one device is one name whatever named it. In the file, blanks around the
// port do not count either, nor does the case of "COM". Empty lines, lines that begin
// with "#" and lines that name no port from 1 to 255 or no usable device are passed
// over; a later line for the same port replaces an earlier one. A device that does not
// exist is opened as named, and the open reports it (8002).
//
// A device name holding a control character (below 0x20, or 0x7F) is never used: the
// system would cut it at a NUL, so the port would open one device and lock another.
inline constexpr int kListedPorts = 18;
inline constexpr char kPortMapFileName[] = "ports.txt";

// Whether the name holds a character below 0x20 or 0x7F.
bool hasControlCharacter(const QString &name);
// The device a name opens: a whole path or a network address as it is, any other name
// in /dev ("ttyUSB0" is /dev/ttyUSB0). Blanks around it do not count. Empty when the
// name is empty or holds a control character.
QString deviceOfName(const QString &name);

// "COMn=DEVICE" (as a line of the mapping file and the value of --port): the port n
// from 1 to 255 and the device it opens; nothing when it is not of that form.
std::optional<std::pair<int, QString>> parsePortLine(const QString &line);

// The ports a mapping file's text maps, by number.
std::map<int, QString> parsePortMap(const QByteArray &text);

struct PortMap
{
    ReadStatus status = ReadStatus::Missing; // TooLarge: not read (kSettingsFileBytes)
    QString path;                            // the file
    QByteArray bytes;                        // the whole file when it was read
    std::map<int, QString> devices;          // empty unless it was read
};
// The program folder's mapping file, read within the bound of the settings files.
PortMap readPortMap();
// The map with "COMn=DEVICE" added as a new line at the end of the file; its other
// bytes stay as they are. The new line ends as the file's first line does (LF, CR LF or
// CR); a new file, or one with no line end yet, takes CR LF, as the program's other text
// files do. A file that does not end in a line end gets one first. False when the file
// could not be written (it is then kept as it was).
bool appendPortLine(const PortMap &map, int port, const QString &device);

// The ports given on the command line (--port), for this run.
void setCommandLinePorts(const std::map<int, QString> &devices);

// Where the device of a port comes from.
enum class PortSource { CommandLine, Environment, PortMap, Default };
struct PortDevice
{
    QString path;
    PortSource source = PortSource::Default;
};
PortDevice comPortDevice(int port, const PortMap &map);

// The device COMn opens now, the mapping file read anew.
QString comPortPath(int port);
