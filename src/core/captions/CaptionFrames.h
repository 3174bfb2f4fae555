#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// The address-first frames that switch what the devices show, or restart them. T is
// the target address of the send target and N its queue count; none of them carries a
// checksum.

// Start-up display items: 5A 5B T 13 S C N. The N queued addresses follow as a second
// block.
QByteArray displayItemsFrame(std::uint8_t target, std::uint8_t save, std::uint8_t items,
                             std::uint8_t count);
// Single display switch: 5A 5B T 13 00 code N, the queued addresses inline behind it.
QByteArray displaySwitchFrame(std::uint8_t target, std::uint8_t code, const QByteArray &queue);
// Captions off (00), restored (01), or the verify code 10: 5A 5B T 19 p N.
QByteArray zmOnOffFrame(std::uint8_t target, std::uint8_t p, std::uint8_t count);
// Restart: 5A 5B T 15 05 N.
QByteArray resetFrame(std::uint8_t target, std::uint8_t count);

// Switch codes that Set_DisplaySwitch accepts.
constexpr int kFirstSwitchCode = 8;
constexpr int kLastSwitchCode = 17;

// One entry of the start-up display items list Combo20: its text, the save flag S and
// the item code C (bit 0 scroll caption, bit 1 static picture-text, bit 2 logo).
// S = -1: a cancel line, which sends nothing.
struct DisplayItem
{
    const char *text;
    int save;
    int items;
};

extern const std::array<DisplayItem, 18> kDisplayItems;

// The entries of Combo20, in list order.
QStringList displayItemTexts();

// S and C of a list index; nothing for the cancel lines and indexes outside the list.
struct DisplayChoice
{
    std::uint8_t save;
    std::uint8_t items;
};
std::optional<DisplayChoice> displayChoiceOf(int index);
