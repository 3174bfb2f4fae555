/*
 * Builds the requests of the four graphic slots and runs a slot download. The download header is
 * assembled byte by byte with its own XOR and always goes to all devices. The call, move, boot and
 * test requests go through testFrame with the panel's dbMode. sendGraphSlot writes that header,
 * then the bitmap, and each write must be answered with 88 before the next step.
 */
#include "operations/pictures/GraphSlots.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "port/ComLink.h"
#include "port/ComMB.h"

// The pixel cap lets 960 × 416 = 399360 pass and refuses 960 × 417 = 400320.
const PicLimits kGraphSlotLimits{
    960,
    544,
    400000,
    "图片的宽度不能大于960像素",
    "图片的高度不能大于544线",
    "这张图片太大了，图片的最大像素不能大于400000像素",
};

const char kSlotDownloadShown[] = "打开要下载到 0号单元的图形文件";
const char kSlotMoveShown[] = "移动0单元图形";
const char kSlotDownloadOk[] = "下载成功！";
const char kSlotNeedsRfc2217[] =
    "下载图形需切换波特率，tcp:// 端口不能切换，请改用 rfc2217:// 端口！";

std::optional<std::uint16_t> slotField(const QString &text)
{
    return wordField(text);
}

QByteArray graphPicFrame(std::uint16_t x, std::uint16_t y, int W, int H, int slot)
{
    // Layout by index: 0-1 5A 5B, 2 command, 3 FF, 4-5 X, 6-7 Y, 8-9 bytes per row, 10-11 lines,
    // 12-14 00 A5 00, 15 slot, 16 XOR.
    QByteArray frame("\x5A\x5B", 2);
    frame.append(char(TestCmd::Cmd_GraphPic));
    frame.append(char(0xFF)); // all devices, whatever the point-cast flag
    frame.append(be16(x));
    frame.append(be16(y));
    // Bytes per row: a 104-wide picture gives 104 / 8 = 13, sent as 00 0D.
    frame.append(be16(std::uint16_t(W / 8)));
    frame.append(be16(std::uint16_t(H)));
    frame.append(QByteArray("\x00\xA5\x00", 3));
    frame.append(char(slot));
    // The XOR runs from byte 0 through the last byte appended, so the 5A 5B start is part of the
    // check.
    frame.append(char(xorOf(frame, 0, int(frame.size()) - 1)));
    return frame;
}

QByteArray callGraphFrame(std::uint8_t dbMode, int slot, std::uint16_t x, std::uint16_t y,
                          bool call)
{
    QByteArray params(1, char(slot));
    params.append(be16(x));
    params.append(be16(y));
    // This flag is the only byte that separates a call (1) from a clear (0).
    params.append(char(call ? 1 : 0));
    return testFrame(TestCmd::Cmd_CallGraph, dbMode, params);
}

QByteArray moveGraphSlotFrame(std::uint8_t dbMode, std::uint16_t step, int button, int slot)
{
    QByteArray params = be16(step);
    params.append(char(button));
    params.append(char(slot));
    return testFrame(TestCmd::Cmd_MoveGraphSlot, dbMode, params);
}

std::uint8_t graphBootMask(const std::array<bool, 4> &ticks)
{
    std::uint8_t mask = 0;
    // Slot k sets bit k, so slots 0 and 2 ticked give 0x05.
    for (int k = 0; k < 4; ++k)
        if (ticks[std::size_t(k)])
            mask |= std::uint8_t(1 << k);
    return mask;
}

QByteArray graphBootFrame(std::uint8_t dbMode, std::uint8_t mask)
{
    return testFrame(TestCmd::Cmd_GraphBoot, dbMode, QByteArray(1, char(mask)));
}

QByteArray test7FFrame(std::uint8_t dbMode)
{
    return testFrame(TestCmd::Cmd_Test7F, dbMode, QByteArray(1, char(0xF7)));
}

QString slotDownloadCaption(int slot)
{
    return QStringLiteral("打开并下载到 %1号单元的图形文件").arg(slot);
}

QString slotMoveCaption(int slot)
{
    return QStringLiteral("移动%1单元的图形").arg(slot);
}

Outcome sendGraphSlot(ComLink &link, const QByteArray &header, const QByteArray &picBuf,
                      const std::function<void()> &echo)
{
    Outcome outcome;
    link.writeDrained(header);
    if (echo)
        echo();
    // A reply that is not 88 gets its message as ComMB shows it.
    if (const QString refused = comReplyMessage(link.Get_RxHex(1, 3000)); !refused.isEmpty()) {
        outcome.messages.append(Message{refused, MsgButtons::Ok, MsgIcon::None, QString()});
        return outcome; // the bitmap is not written
    }
    // A pause of 100 ms and a pass of the event loop come between the two writes; the test checks
    // the gap is at least 100.
    Sleep(100);
    processPendingEvents();
    // Emptying the input queue here keeps a late or repeated byte from the header's reply from
    // being read as the bitmap's answer.
    link.clearInBuffer();
    link.setRThreshold(1);
    link.writeDrained(picBuf);
    // When no byte comes within 3000 ms, comReplyMessage still gives a message, so an unanswered
    // bitmap ends as a failure.
    if (const QString refused = comReplyMessage(link.Get_RxHex(1, 3000)); !refused.isEmpty()) {
        outcome.messages.append(Message{refused, MsgButtons::Ok, MsgIcon::None, QString()});
        return outcome;
    }
    // The success message has an empty title and no icon.
    Message ok;
    ok.text = QString::fromUtf8(kSlotDownloadOk);
    outcome.messages.append(ok);
    outcome.done = true;
    return outcome;
}
