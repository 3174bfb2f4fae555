#pragma once

#include "core/link/BaudRate.h"
#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class ComLink;

// The device scan over the address queue and the read-out of one device's rate,
// address and firmware version.

// The presence check: 5A 5B a 16 01 02, answered by the device's own address.
QByteArray pingFrame(std::uint8_t address);
// The version request to all devices: 5A 5B FF 10 01 02, answered by one byte.
QByteArray readVerFrame();
// (The address request 5A 5B FF 12 00 00 is readDzMFrame(0xFF) of VerifySend.h.)

struct ScanResult
{
    int connected = 0;
    int unconnected = 0;
    QString connectedList;   // "[a]、" per address, in queue order
    QString unconnectedList; // likewise
};

// Asks each queued address in turn for its presence (one byte within 301 ms, 51 ms
// after each); an address counts as connected only when it answers with its own
// address. The port is opened here and closed at the end. Nothing when the port could
// not be opened (its error has been shown, nothing was written), or when it failed on
// the way (the scan ends at once: the port is closed and its error shown).
std::optional<ScanResult> scanDevices(PortAccess port, const QByteArray &queue);
// The scan's report, lines joined by CR LF, the check list always included.
QString scanReport(int selected, const ScanResult &result);

// What the read-out found: the rate code (0-7), the address and the version byte.
struct DeviceParams
{
    int code = 0;
    std::uint8_t address = 0;
    std::uint8_t version = 0;
};
struct ReadOutResult
{
    std::optional<DeviceParams> found;
    // The address read at the last rate where only the address answered (the address
    // box shows it even when the search goes on).
    std::optional<std::uint8_t> lastAddress;
    bool portFailed = false; // a rate the port refused or an opening that failed
};

// Tries the eight rates from 115200 down to 1200 (on a line that keeps its own rate,
// a network server in raw TCP, only the port's rate): at each, the address request (one
// byte within 1000 ms), then the version request (the same). On success the port is
// closed and stays at the found rate. When no rate answered, or a rate could not be
// used or the port failed during a request (its one error message shown, the search
// ends there), the port is closed and put back to the settings it had before. Pending
// events run once after each wait.
ReadOutResult readDeviceParams(PortAccess port);

// The reply of the rate read-back (readBackFrame, sent on the open port): exactly 5
// bytes within a gap time-out of 50 ms, the last of them 88; nothing otherwise.
std::optional<BtlDzMReply> readBtlDzMReply(ComLink &link);

// "成功读出! 版本号V" ... : the one-line report of a successful read-out; addressText is
// the address box's text.
QString deviceParamsReport(const DeviceParams &params, const QString &addressText);
// The read-out's text when no rate answered.
extern const char kReadOutFailed[]; // "通信错误，请检查通信端口及连接线等是否正确，或设备有故障"
// The read-out with the port list at "关闭" (error icon, empty title).
extern const char kNoPortChosen[]; // "还没选择串口！"
