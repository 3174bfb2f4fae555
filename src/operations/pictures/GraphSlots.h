#pragma once

#include "operations/pictures/DotBitmap.h"
#include "platform/Outcome.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ComLink;

// The device's four graphic slots 0 to 3: a picture downloaded into a slot, called at a
// position or cleared, moved, its position saved, and the mask of slots shown at
// power-up. Every request is a test frame; the picture follows its header in a write
// of its own.

// Limits on the fitted drawing box, in the order they are checked: 960 / 544 / 400000.
extern const PicLimits kGraphSlotLimits;
// The fixed dot threshold of the slot pictures (no grey adjustment).
constexpr qint32 kGraphSlotThreshold = 0xD96000;

// A position or step box as a 16-bit field (whole number 0 to 32767), or nothing (the
// sender then shows kBadInput and sends nothing).
std::optional<std::uint16_t> slotField(const QString &text);

// The 17-byte download header, always to all devices: 5A 5B 78 FF, X, Y, bytes per row
// W / 8, lines H (all 16-bit), 00 A5 00, slot, XOR.
QByteArray graphPicFrame(std::uint16_t x, std::uint16_t y, int W, int H, int slot);

// Call (true, "调用") or clear (false, "清除") the slot's picture at X, Y.
QByteArray callGraphFrame(std::uint8_t dbMode, int slot, std::uint16_t x, std::uint16_t y,
                          bool call);
// Move by step dots; button 0 "←", 1 "→", 2 "↑", 3 "↓", 4 "保存".
QByteArray moveGraphSlotFrame(std::uint8_t dbMode, std::uint16_t step, int button, int slot);
// The power-up mask: bit k set when slot k is ticked.
std::uint8_t graphBootMask(const std::array<bool, 4> &ticks);
QByteArray graphBootFrame(std::uint8_t dbMode, std::uint8_t mask);
// The fixed test request of the invisible button: 7F, F7.
QByteArray test7FFrame(std::uint8_t dbMode);

// Captions of the panel: the download button and the move label for slot k once the
// operator has chosen one, and their texts when the panel is shown.
QString slotDownloadCaption(int slot);  // "打开并下载到 k号单元的图形文件"
QString slotMoveCaption(int slot);      // "移动k单元的图形"
extern const char kSlotDownloadShown[]; // "打开要下载到 0号单元的图形文件"
extern const char kSlotMoveShown[];     // "移动0单元图形"
extern const char kSlotDownloadOk[];    // "下载成功！"
// The download refused on a port whose line keeps its own rate (a network server in raw
// TCP), which cannot follow the devices to 115200 and back:
// "下载图形需切换波特率，tcp:// 端口不能切换，请改用 rfc2217:// 端口！"
extern const char kSlotNeedsRfc2217[];

// The slot transfer on the port the window has opened, at the rate it has: writes the
// header, drains, calls echo (the sent-data box shows the header), waits up to 3000 ms
// for one reply byte; on 88 pauses 100 ms, lets events run, empties the input queue,
// writes the bitmap with its check byte in one write, drains and waits for the second
// reply the same way. Done when both are 88, with "下载成功！"; a reply that is not 88
// ends the transfer with its message (as ComMB has it; after a refused header no bitmap
// goes out). The window shows the message before it closes the port.
Outcome sendGraphSlot(ComLink &link, const QByteArray &header, const QByteArray &picBuf,
                      const std::function<void()> &echo = {});
