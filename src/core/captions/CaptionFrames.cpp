/*
 * Builds the address-first frames that switch what the devices show, turn captions off and on, or
 * restart them, each from addressFrame with a command code and a short parameter block. It also
 * holds the start-up display items table behind Combo20 and maps a list index to its save flag and
 * item code. The cancel lines sit in the table so that table indexes match the combo's entries one
 * to one.
 */
#include "core/captions/CaptionFrames.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"

namespace {

constexpr std::uint8_t kRestart = 0x05;
constexpr const char *kCancelLine = "                     取消退出"; // 21 blanks

} // namespace

QByteArray displayItemsFrame(std::uint8_t target, std::uint8_t save, std::uint8_t items,
                             std::uint8_t count)
{
    QByteArray params;
    // Only the count N goes into this frame; the queued addresses themselves follow as a separate
    // block.
    params.append(char(save)).append(char(items)).append(char(count));
    return addressFrame(target, AddrCmd::Cmd_DisplaySwitch, params);
}

QByteArray displaySwitchFrame(std::uint8_t target, std::uint8_t code, const QByteArray &queue)
{
    QByteArray params;
    // N is the queue's size cut to one byte, and the addresses follow inline in the same frame.
    params.append(char(0x00)).append(char(code)).append(char(std::uint8_t(queue.size())));
    params.append(queue);
    return addressFrame(target, AddrCmd::Cmd_DisplaySwitch, params);
}

QByteArray zmOnOffFrame(std::uint8_t target, std::uint8_t p, std::uint8_t count)
{
    QByteArray params;
    params.append(char(p)).append(char(count));
    return addressFrame(target, AddrCmd::Cmd_ZmOnOff, params);
}

QByteArray resetFrame(std::uint8_t target, std::uint8_t count)
{
    QByteArray params;
    params.append(char(kRestart)).append(char(count));
    return addressFrame(target, AddrCmd::Cmd_DevCtl, params);
}

// Two halves, saving (S = 1) and not saving (S = 0), each running item codes 0 to 7 and closed by
// a cancel line; index 9, for example, gives S 0 and C 0.
const std::array<DisplayItem, 18> kDisplayItems{{
    {"全部关闭（保存）", 1, 0},
    {"仅开滚动显示（保存）", 1, 1},
    {"仅开静止图文（保存）", 1, 2},
    {"关闭台标其他全开（保存）", 1, 3},
    {"仅开台标（保存）", 1, 4},
    {"关静止图文其他全开（保存）", 1, 5},
    {"关滚动其他全开（保存）", 1, 6},
    {"全部打开（保存）", 1, 7},
    {kCancelLine, -1, 0},
    {"全部关闭（不保存）", 0, 0},
    {"仅开滚动显示（不保存）", 0, 1},
    {"仅开静止图文（不保存）", 0, 2},
    {"关闭台标其他全开（不保存）", 0, 3},
    {"仅开台标（不保存）", 0, 4},
    {"关静止图文其他全开（不保存）", 0, 5},
    {"关滚动其他全开（不保存）", 0, 6},
    {"全部打开（不保存）", 0, 7},
    {kCancelLine, -1, 0},
}};

QStringList displayItemTexts()
{
    QStringList texts;
    for (const DisplayItem &item : kDisplayItems)
        texts.append(QString::fromUtf8(item.text));
    return texts;
}

std::optional<DisplayChoice> displayChoiceOf(int index)
{
    // Checked before indexing, so an index outside the list gives nothing.
    if (index < 0 || index >= int(kDisplayItems.size()))
        return std::nullopt;
    const DisplayItem &item = kDisplayItems[std::size_t(index)];
    // A negative save flag marks a cancel line.
    if (item.save < 0)
        return std::nullopt;
    return DisplayChoice{std::uint8_t(item.save), std::uint8_t(item.items)};
}
