/*
 * Reads the device's overlay dump in two requested parts over one port session, and provides the
 * pure helpers around that read: request frames, assembly, the reported row size and the size
 * check. readScreenDump drives the sequence. readPart sends one request through Fs_ReadScreen,
 * waits for the bytes with the busy hook raised, and hands back a prefix of the receive buffer.
 * The input queue is cleared before each part, so only bytes arriving after a request can count
 * toward it.
 */
#include "operations/pictures/ScreenDump.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "platform/Clock.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

#include <optional>

QByteArray readScreenFrame(std::uint8_t part)
{
    // A test command whose only payload byte is the part number.
    return testFrame(TestCmd::Cmd_ReadScreen, 0, QByteArray(1, char(part)));
}

QByteArray assembleScreenDump(const QByteArray &part0, const QByteArray &part1)
{
    // A longer part is accepted and cut; for example, 32770 bytes of part 0 keep their first
    // 32767.
    if (part0.size() < kScreenPart0Bytes || part1.size() < kScreenPart1Bytes)
        return {};
    return part0.left(kScreenPart0Bytes) + part1.left(kScreenPart1Bytes);
}

int screenRowBytes(const QByteArray &dump)
{
    if (dump.size() != kScreenDumpBytes)
        return -1;
    // The byte right after the 544 × 120 dot bytes.
    return std::uint8_t(dump.at(kScreenRowBytesAt));
}

QString checkScreenDump(const QByteArray &dump, int rows, int bytesPerRow)
{
    if (dump.size() != kScreenDumpBytes)
        return QStringLiteral("读回的叠加信息不完整，未保存图片");
    // The checks run in order: size, then bytes per row, then rows. Zero rows or zero bytes per
    // row pass.
    if (bytesPerRow < 0 || bytesPerRow > kScreenRowBytes)
        return QStringLiteral("设备回送的每行字节数为%1，超过%2，未保存图片")
            .arg(bytesPerRow)
            .arg(kScreenRowBytes);
    if (rows < 0 || rows > kScreenRows)
        return QStringLiteral("设备回送的行数为%1，超过%2，未保存图片").arg(rows).arg(kScreenRows);
    return {};
}

void Fs_ReadScreen(ComLink &link, std::uint8_t part, const ScreenReadHooks &hooks)
{
    const QByteArray frame = readScreenFrame(part);
    link.writeDrained(frame);
    if (hooks.sent)
        hooks.sent(frame);
}

QString screenReadMessage(ScreenRead outcome)
{
    switch (outcome) {
    case ScreenRead::Part0Missing:
        return QStringLiteral("通信错误1！");
    case ScreenRead::Part1Missing:
        return QStringLiteral("通信错误2！");
    default:
        return {};
    }
}

namespace {

// One part: its request, then the wait for its bytes under the hourglass. The first
// `length` bytes of what came, or nothing.
std::optional<QByteArray> readPart(ComLink &link, std::uint8_t part, int length,
                                   const ScreenReadHooks &hooks)
{
    Fs_ReadScreen(link, part, hooks);
    if (hooks.busy)
        hooks.busy(true);
    const bool whole = link.Wait_RxBytes(length, kScreenPartMs);
    // busy(false) runs whether or not the part came, so the hourglass is always turned off again.
    if (hooks.busy)
        hooks.busy(false);
    if (!whole)
        return std::nullopt;
    return link.RxBuf.left(length);
}

} // namespace

ScreenRead readScreenDump(PortAccess access, const ScreenReadHooks &hooks, QByteArray &dump)
{
    // dump stays empty on every return except Done.
    dump.clear();
    const PortSession port(access);
    if (!port.isOpen())
        return ScreenRead::PortNotOpen;
    ComLink &link = port.transport();
    link.clearInBuffer();
    const auto part0 = readPart(link, 0, kScreenPart0Bytes, hooks);
    if (!part0)
        return ScreenRead::Part0Missing;
    // The pause gives any rest of part 0 time to arrive, so the clear below removes it.
    Sleep(500);
    // Bytes of part 0 that came after its wait would open part 1: they are dropped.
    link.clearInBuffer();
    const auto part1 = readPart(link, 1, kScreenPart1Bytes, hooks);
    if (!part1)
        return ScreenRead::Part1Missing;
    dump = assembleScreenDump(*part0, *part1);
    // The link's receive buffer is left holding the assembled dump for the caller.
    link.RxBuf = dump;
    return ScreenRead::Done;
}
