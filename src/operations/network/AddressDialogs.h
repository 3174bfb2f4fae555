#pragma once

#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The secondary window's two network dialogs: writing a new address into the one
// connected device, and the factory-reset options (a rate change sent at every rate,
// deleting the start-up captions). Every frame goes to all devices and is not answered.

// The address write: 5A 5B FF 11 00 n.
QByteArray writeDzMFrame(std::uint8_t address);
// The rate change of the sweep: 5A 5B FF 17, the sweep guard, the rate code.
QByteArray setBtlAllFrame(std::uint8_t code);
// Deleting the start-up captions: 5A 5B FF 15 06 00.
QByteArray deleteBootCaptionsFrame();

// The check of the address box on every change: "" accepts the text; otherwise the
// message to show ("数值不能大于254" for a number that rounds to 255 or more,
// "数值必须为0-254的十进制数" for anything that is not a number, the empty text
// included), after which the box is set to "0".
QString form2AddressRefusal(const QString &text);
// The address the write carries: the box's number rounded (halves to even), 0 to 254.
// A negative number, which the box's check lets through, is refused, so the write can
// never become FF, the address of all devices.
std::optional<std::uint8_t> newAddressValue(const QString &text);
// The message for a refused address write (error icon, title "错误").
extern const char kNewAddressRefused[]; // "数值必须为0-254的十进制数"

// The confirmation of the address write (Yes/No, no icon, title kWriteDzMTitle).
QString writeDzMQuestion();
extern const char kWriteDzMTitle[]; // "向设备写入地址码"
// "确定" with no option ticked (error icon, empty title).
extern const char kNoOptionChosen[]; // "还没有选择项，至少得选择一项！"
// The warning asked before the factory-reset options run (Yes/No, question icon, No
// the default, empty title).
QString factoryResetWarning();

// The rate sweep: at each of the eight rates, from 1200 up, the port is closed,
// switched to the rate, opened, and the rate change to `code` is written (64-byte
// writer), then 100 ms pass and pending events run; after the eighth rate, 2000 ms and
// pending events. The port is left open at 115200. A rate that the port refuses, a
// port that cannot be opened, or one that fails on a write, ends the sweep at once
// after its one error message: the port is closed and set back to the settings it had
// before.
struct SweepResult
{
    int sent = 0;          // frames written
    bool complete = false; // all eight
};
SweepResult sweepRates(PortAccess port, std::uint8_t code);
