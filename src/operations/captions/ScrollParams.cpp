/*
 * Turns the raw panel controls into what is sent and kept. checkScrollPanel either accepts the
 * panel as ScrollValues or fills a refusal message, and only accepted values reach GdCsBlock,
 * gdcsValues and saveGdcsFile. The list texts set how many entries each list has, and those counts
 * are the bounds the check uses for a valid index.
 */
#include "operations/captions/ScrollParams.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/settings/SettingsFiles.h"
#include "platform/Clock.h"
#include "port/ComLink.h"

namespace {

QStringList numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list.append(QString::number(n));
    return list;
}

// Seven fixed screens, then cycles from 5 to 60 seconds in steps of 5: 19 entries in all, with the
// 5-second cycle at index 7.
QStringList screenItems()
{
    QStringList list{"内部视频黑屏", "内部视频蓝屏", "内部视频红屏", "内部视频紫屏",
                     "内部视频绿屏", "内部视频青屏", "内部视频黄屏"};
    for (int s = 5; s <= 60; s += 5)
        list.append(QStringLiteral("循环切换%1秒").arg(s));
    return list;
}

QString unselectedListMessage()
{
    return QStringLiteral("滚动参数还有没选择的项目，请先选择！");
}

} // namespace

QStringList scrollListTexts(int k)
{
    switch (k) {
    case 1:
        return {"⒈字符最亮", "⒉字符较亮", "⒊字符较暗", "⒋字符最暗", "⒌黑色字符"};
    case 2:
        return {"⒈灰透明背景A", "⒉灰透明背景B", "⒊灰透明背景C",  "⒋灰透明背景D",
                "⒌黑背景覆盖",  "⒍灰背景覆盖",  "⒎无背景全透明", "⒏背景白色"};
    case 3:
    case 4:
        return numbers(0, 45);
    // Sixteen entries: fastest at 0, then 1 to 7, the default 8 at index 8, then 9 to 14, and
    // slowest at 15.
    case 5: {
        QStringList list{"最快"};
        list += numbers(1, 7);
        list.append(QStringLiteral("8(默认)"));
        list += numbers(9, 14);
        list.append(QStringLiteral("最慢"));
        return list;
    }
    case 6:
        return numbers(0, 63);
    case 7:
        return {"外部视频输入", "内部视频黑屏", "内部视频蓝屏", "内部视频红屏",
                "内部视频紫屏", "内部视频绿屏", "内部视频青屏", "内部视频黄屏"};
    case 8:
        return screenItems();
    default:
        return {};
    }
}

bool scrollListHidden(int k)
{
    return k == 7 || k == 8;
}

ScrollCheck checkScrollPanel(const ScrollPanel &panel)
{
    ScrollCheck check;
    // Fills in the message, icon and title and returns the check with values still empty, which is
    // how callers tell a refusal from an acceptance.
    const auto refuse = [&check](const QString &message, MsgIcon icon, const QString &title) {
        check.message = message;
        check.icon = icon;
        check.title = title;
        return check;
    };
    // The empty position is tested first, so it gets its own message even when lists are
    // unselected as well.
    if (panel.position.isEmpty())
        return refuse(emptyPositionMessage(), MsgIcon::Critical, QStringLiteral("错误"));

    ScrollValues values;
    if (panel.unit < 0 || panel.unit >= kUnitCount)
        return refuse(unselectedListMessage(), MsgIcon::Critical, QStringLiteral("错误"));
    values.unit = std::uint8_t(panel.unit);
    for (int k = 1; k <= 8; ++k) {
        int index = panel.lists[std::size_t(k - 1)];
        // The hidden lists can never be given a selection: they send their first entry.
        if (index == -1 && scrollListHidden(k))
            index = 0;
        // The bound is the list's own size, so the brightness list accepts 0 to 4 and an index of
        // 5 is refused.
        if (index < 0 || index >= scrollListTexts(k).size())
            return refuse(unselectedListMessage(), MsgIcon::Critical, QStringLiteral("错误"));
        values.lists[std::size_t(k - 1)] = std::uint8_t(index);
    }

    // Both travel as two bytes, high byte first: only 0 to 32767 has that form.
    const auto position = wordField(panel.position);
    const auto interval = wordField(panel.interval);
    if (!position || !interval)
        return refuse(QString::fromUtf8(kBadInput), MsgIcon::None, QString());
    values.position = *position;
    values.interval = *interval;
    values.save = panel.save;
    check.values = values;
    return check;
}

QByteArray gdCsHeader(std::uint8_t target, const QByteArray &queue)
{
    QByteArray params;
    params.append(char(std::uint8_t(queue.size()))).append(queue);
    return addressFrame(target, AddrCmd::Cmd_GdCs, params);
}

// Worked example: unit 2, position 85, lists 1,6,10,20,8,63,1,18, interval 300, saved gives 04
// 0055 01 06 0A 14 08 FC 21 25 012C 95. Byte 8 is 63*4=0xFC, byte 9 is 1+16*(18&7)=0x21, and byte
// 10 is 1+2*18=0x25.
QByteArray GdCsBlock(const ScrollValues &v)
{
    const auto &l = v.lists;
    QByteArray block;
    block.append(char(v.unit + 2));
    block.append(wordBytes(v.position));
    for (int k = 0; k < 5; ++k) // Combo7(1) to Combo7(5)
        block.append(char(l[std::size_t(k)]));
    // List 6 runs from 0 to 63, so its value times four still fits in a byte (at most 252).
    block.append(char(l[5] * 4));
    // Video source in bits 0-3, the low three bits of the screen list in bits 4-6.
    block.append(char(l[6] + 16 * (l[7] & 7)));
    // The save flag in bit 0, the screen list above it.
    block.append(char((v.save ? 1 : 0) + 2 * l[7]));
    block.append(wordBytes(v.interval));
    // The XOR of bytes 0 to 12 becomes byte 13, so all fourteen bytes XOR to zero.
    block.append(char(xorOf(block, 0, 12)));
    return block;
}

QByteArray gdcsValues(const ScrollValues &v)
{
    QByteArray fields;
    // Unlike the block, this keeps the unit unshifted and the lists raw, so list 6 stays 63 here
    // rather than becoming 252.
    fields.append(char(v.unit));
    fields.append(wordBytes(v.position));
    for (std::uint8_t index : v.lists)
        fields.append(char(index));
    return fields;
}

bool saveGdcsFile(SettingsFiles &settings, const ScrollValues &values)
{
    if (!values.save)
        return true;
    return settings.writeScrollParams(gdcsValues(values));
}

void sendGdCs(ComLink &link, const QByteArray &header, const QByteArray &block)
{
    // Draining each write before the next keeps the header ahead of the block, with at least 5 ms
    // between the two writes.
    link.writeDrained(header);
    Sleep(5);
    link.writeDrained(block);
}

QString scrollDoneTip()
{
    return QStringLiteral("设置完成！");
}

QString emptyPositionMessage()
{
    return QStringLiteral("滚动垂直位置的参数不能为空");
}
