/*
 * Holds the operations menu table, which links each Label2 index to its caption, group frame,
 * action and switch or on/off code, and builds the frames of the sending items for a resolved send
 * target. The remaining functions give the fixed texts, the help file and the positions of the
 * dropped-down lists. Entries are found by their label index, not by their place in the array: the
 * array follows menu order, while the label indexes do not.
 */
#include "core/captions/OperationsMenu.h"

#include "core/captions/CaptionFrames.h"

using enum MenuAction;

// clang-format off
const std::array<MenuItem, 21> kMenuItems{{
    {10, "⒈ 修改设备地址", 0, AddressDialog, -1},
    {5, "⒉ 修改波特率", 0, BaudRate, -1},
    {6, "⒊ 指定地址静止字幕", 0, StaticCaption, -1},
    {7, "⒋ 读出设备参数", 0, DeviceParams, -1},
    {9, "⒌ 恢复出厂", 0, FactoryReset, -1},
    {11, "⒍ 设置开机字幕显示项目", 1, DisplayItems, -1},
    {8, "⒎ 指定地址当前字幕信息", 1, CaptionInfo, -1},
    {2, "⒏ 关闭字幕", 1, CaptionOnOff, 0},
    {3, "⒐ 恢复字幕", 1, CaptionOnOff, 1},
    {4, "⒑ 设备重启", 1, Restart, -1},
    {0, "⒒ 取消间歇滚动", 2, DisplaySwitch, 8},
    {1, "⒓ 恢复间歇滚动", 2, DisplaySwitch, 10},
    {12, "⒔ 关闭静止字幕", 2, DisplaySwitch, 12},
    {13, "⒕ 打开静止字幕", 2, DisplaySwitch, 13},
    {14, "⒖ 打开滚动", 2, DisplaySwitch, 16},
    {15, "⒗ 关闭台标/角标", 3, DisplaySwitch, 14},
    {16, "⒘ 打开台标/角标", 3, DisplaySwitch, 15},
    {17, "⒙ 关滚动及其间歇功能", 3, DisplaySwitch, 9},
    // The same switch code as ⒓.
    {18, "⒚ 开滚动及其间歇功能", 3, DisplaySwitch, 10},
    {19, "⒛ 不停滚动", 3, DisplaySwitch, 17},
    {kMenuHelpIndex, "使用帮助", -1, Help, -1},
}};
// clang-format on

const MenuItem *menuItem(int index)
{
    // A linear search over the 21 entries, matching the label index rather than the array
    // position.
    for (const MenuItem &item : kMenuItems) {
        if (item.index == index)
            return &item;
    }
    // Any index that no entry carries, such as -1 or 21, gives nullptr.
    return nullptr;
}

QString label19DesignText()
{
    return QStringLiteral("其它功能");
}

QString lastOperationText(const QString &caption)
{
    // mid(1) drops only the number character, so "⒔ 关闭静止字幕" gives " 最后一次操作 →  关闭静止字幕", with two
    // blanks after the arrow.
    return QStringLiteral(" 最后一次操作 → ") + caption.mid(1);
}

bool sendsFrame(const MenuItem &item)
{
    // All other actions open dialogs, reads or help, and write nothing here.
    return item.action == CaptionOnOff || item.action == Restart || item.action == DisplaySwitch;
}

std::optional<MenuFrames> menuFrames(const MenuItem &item, std::uint8_t target,
                                     const QByteArray &queue)
{
    // The count is cut to one byte, which holds as long as the queue keeps to its 255 addresses.
    const auto count = std::uint8_t(queue.size());
    switch (item.action) {
    case DisplaySwitch:
        // The queued addresses ride inline in the switch frame.
        return MenuFrames{displaySwitchFrame(target, std::uint8_t(item.code), queue), {}};
    case CaptionOnOff:
        // The item's code, 0 or 1, is the on/off parameter; the queue goes back to the caller to
        // be written after the head.
        return MenuFrames{zmOnOffFrame(target, std::uint8_t(item.code), count), queue};
    case Restart:
        return MenuFrames{resetFrame(target, count), queue};
    default:
        // Items without a frame of their own give nothing, so callers can test the result.
        return std::nullopt;
    }
}

QString doneTip()
{
    return QStringLiteral("操作完成");
}

QString baudRateWarning()
{
    return QStringLiteral(
        "警告：修改波特率操作只能在有线通信的情况下进行，使用无线数传模块时，"
        "修改波特率会导致通信暂时失效。\r\n"
        "因为这个操作只修改字幕机的通信波特率，而无线数传模块的波特率并没改变，"
        "这样字幕机的通信波特率与\r\n"
        "无线数传模块的波特率不一致，将导致通信失效，除非之后重新逐一设置修改无线数传模块的"
        "波特率\r\n"
        "\r\n"
        "您确定要修改吗？");
}

QString baudRateLastWarning()
{
    return QStringLiteral("最后一次确定，真的要修改吗？");
}

QString noPortMessage()
{
    return QStringLiteral("还没选择串口！");
}

QString deviceParamsQuestion()
{
    // 25 blanks indent the second line of the message.
    return QStringLiteral("这个操作将读出设备的波特率、地址码，不能有多台设备连接\r\n\r\n") +
           QString(25, QLatin1Char(' ')) + QStringLiteral("确认只有单台设备连接吗？");
}

QString readingBusyNote()
{
    return QStringLiteral("正在读出…");
}

QString staticCaptionTitle()
{
    return QStringLiteral("获得指定地址的静止字幕信息");
}

QString menuHelpFile()
{
    return QStringLiteral("other_readme.txt");
}

QString menuHelpCaption()
{
    return QStringLiteral("使用帮助---其他功能");
}

QPoint baudListPlace(QPoint label5)
{
    // Offsets in twips: a label at (120, 720) puts the list at (270, 650).
    return {label5.x() + 150, label5.y() - 70};
}

QPoint displayItemsListPlace(int label11Top, int frame31Left)
{
    // A top of 360 and a left of 3020 give (3170, 310).
    return {frame31Left + 150, label11Top - 50};
}
