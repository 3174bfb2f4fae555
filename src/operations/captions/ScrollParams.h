#pragma once

#include "platform/MessageBox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class ComLink;
class SettingsFiles;

// The scroll parameters of the panel Frame15 ("滚动参数设置"): the header of command
// 20 to the send target, then the 14-byte parameter block GdCsBlock, and the panel's
// values in GDCS.txt.

// The lists of the panel, Combo7(1) to Combo7(8), in list order; empty for other
// numbers. Combo7(7) and Combo7(8) are hidden, and nothing ever selects an entry in them.
QStringList scrollListTexts(int k);
bool scrollListHidden(int k);
// The entries of the unit list Combo7(0) of the measurement panel, whose index goes
// into the block too.
constexpr int kUnitCount = 14;

// The panel as its controls hold it. A list without a selection reads as -1.
struct ScrollPanel
{
    int unit = 2;                                             // Combo7(0)
    QString position;                                         // Text16, the vertical position
    std::array<int, 8> lists{-1, -1, -1, -1, -1, -1, -1, -1}; // Combo7(1) to Combo7(8)
    bool save = true;                                         // Check6 "保存"
    QString interval = "30"; // Text17, the cycle interval in seconds
};

// The checked values, each with a form in its field.
struct ScrollValues
{
    std::uint8_t unit = 0;
    std::uint16_t position = 0;
    std::array<std::uint8_t, 8> lists{};
    bool save = false;
    std::uint16_t interval = 0;
};

// The checked panel, or the message of its refusal.
struct ScrollCheck
{
    std::optional<ScrollValues> values;
    QString message;
    MsgIcon icon = MsgIcon::None;
    QString title;
};

// Checks the panel before anything is written. Refused: an empty position; a visible
// list without a selection (the hidden Combo7(7) and Combo7(8) count as their first
// entry then); a position or interval that is not a number 0 to 32767 once rounded.
ScrollCheck checkScrollPanel(const ScrollPanel &panel);

// 5A 5B T 20 N, then the N queued addresses; no checksum.
QByteArray gdCsHeader(std::uint8_t target, const QByteArray &queue);
// The 14 parameter bytes, the last the XOR of the others.
QByteArray GdCsBlock(const ScrollValues &values);
// The values the settings keep of the panel: the unit index, the position's high and
// low bytes and the eight list indexes, as they are (not the block's derived bytes).
QByteArray gdcsValues(const ScrollValues &values);
// Saves those values in the settings when the save box is ticked; true when there was
// nothing to save or the write succeeded (a failed write keeps the old file).
bool saveGdcsFile(SettingsFiles &settings, const ScrollValues &values);

// Writes the header, lets it drain, pauses 5 ms, then writes the block and lets it
// drain. The port is open.
void sendGdCs(ComLink &link, const QByteArray &header, const QByteArray &block);

// The tip after the send (1000 ms) and the refusal of an empty position.
QString scrollDoneTip();
QString emptyPositionMessage();
