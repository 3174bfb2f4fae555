/*
 * Reads what one device holds of its captions and turns the reply bytes into report text. Each
 * reader opens a PortSession and writes a request with the input queue cleared. It then takes the
 * reply through ReplyParts: a fixed-size head first, then a body whose length the head announces.
 * Parts are discarded and any port failure is closed and shown before the result is returned. The
 * formatters (zmInfoReport, jzZmResult, gbPairsText and the line helpers) work only on bytes
 * already read, so they can be checked without a port.
 */
#include "operations/network/CaptionRecords.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "operations/network/VerifySend.h"
#include "port/ComLink.h"
#include "port/PortSession.h"
#include "port/ReplyParts.h"

#include <QStringDecoder>
#include <QStringList>
#include <array>

// Texts for callers to show; the two "not connected" texts differ in their final digit, 1 for no
// head and 2 for no body.
const char kZmInfoBroadcast[] = "这个操作不能为广播地址，只能指定特定设备，请修改指定地址码！";
const char kZmInfoNoHead[] =
    "指定的设备不存在或没连接，请检查指定地址码是否有误或通信异常，请重试！1";
const char kZmInfoNoBody[] =
    "指定的设备不存在或没连接，请检查指定地址码是否有误或通信通信异常，请重试！2";
const char kZmRecordFailed[] = "读出失败！指定的设备不存在或通信出问题";

namespace {

// Indexed by background code 0 to 16; Get_BgName range-checks before indexing.
constexpr std::array<const char *, 17> kBgNames{
    " ⒈蓝透明背景A", " ⒉蓝透明背景B", " ⒊蓝透明背景C", " ⒋蓝透明背景D", " ⒌绿透明背景A",
    " ⒍绿透明背景B", " ⒎绿透明背景C", " ⒏绿透明背景D", " ⒐灰透明背景A", " ⒑灰透明背景B",
    " ⒒灰透明背景C", " ⒓灰透明背景D", " ⒔蓝背景覆盖",  " ⒕绿背景覆盖",  " ⒖灰背景覆盖",
    " ⒗黑背景覆盖",  " ⒘无背景全透明"};

// Brightness levels 0-3; a caller must check the index, as brightnessLine and zmInfoReport do.
constexpr std::array<const char *, 4> kLevels{"最亮", "较亮", "较暗", "最暗"};
constexpr std::array<const char *, 4> kDisplayItems{"全部关闭", "仅显示滚动", "仅显示静止信息",
                                                    "全部显示"};

// Verify request type asking for the static caption.
constexpr std::uint8_t kJzZmType = 9;
// Head byte 0 value marking a text caption; any other value is reported as a picture.
constexpr std::uint8_t kJzZmText = 0x01;
// Head byte 1 value for 32-dot text; every other size is reported as 48-dot.
constexpr std::uint8_t kJzZm32 = 0x20;

// The block's fields, numbered from 1 as the block is laid out.
struct Block
{
    // The 39-byte parameter block that follows the caption text.
    QByteArray bytes;
    // n counts from 1, so byte(1) is bytes[0]; n must stay within 1 to the block size.
    int byte(int n) const { return std::uint8_t(bytes.at(n - 1)); }
    // Two bytes, high first, read as a signed 16-bit number.
    int word(int n) const { return qint16(quint16(byte(n) << 8 | byte(n + 1))); }
};

QString num(qint64 value)
{
    return QString::number(value);
}

// "台标亮度：较亮" and the like from bits 5-7; "" when bit 7 is set.
QString brightnessLine(const char *what, int value)
{
    // Bits 5-7 select the level. For example, 0x25 gives 1 (较亮) and 0x60 gives 3 (最暗), while 0x85
    // gives 4, which is out of range.
    const int level = (value & 0xE0) >> 5;
    if (level >= int(kLevels.size()))
        return {};
    return QString::fromUtf8(what) + QString::fromUtf8(kLevels[std::size_t(level)]);
}

// A port that failed during the read-out (an adapter pulled out, a line that hung up)
// is closed and its error shown, before the read-out's own text.
void closeOnPortFailure(PortSession &port)
{
    // The port is closed before the error is shown, so the message appears with the port already
    // shut.
    if (const int failure = port.transport().portFailure()) {
        port.close();
        port.transport().showError(failure);
    }
}

quint32 be16At(const QByteArray &bytes, int at)
{
    // Unsigned big-endian 16-bit value at `at`; needs at + 1 inside the array. For example, 0F A1
    // gives 4001.
    return quint32(std::uint8_t(bytes.at(at))) << 8 | std::uint8_t(bytes.at(at + 1));
}

} // namespace

QByteArray readZmFrame(std::uint8_t address, std::uint8_t record)
{
    // The record number is the single parameter byte.
    return addressFrame(address, AddrCmd::Cmd_ReadZm, QByteArray(1, char(record)));
}

QString Get_BgName(int code)
{
    if (code < 0 || code >= int(kBgNames.size()))
        return {};
    return QString::fromUtf8(kBgNames[std::size_t(code)]);
}

QString gbPairsText(const QByteArray &bytes)
{
    // windows-936 decodes GB2312 pairs. The state is reset after each pair, so a bad pair cannot
    // affect the next one.
    QStringDecoder decoder("windows-936");
    QString text;
    // Steps two bytes at a time and stops before a lone final byte, so 5 bytes give 2 characters.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const QString c = decoder.decode(bytes.mid(i, 2));
        decoder.resetState();
        // A pair that is not one character (an ASCII pair, an invalid code) is shown as
        // such rather than shifting the pairs that follow.
        text += (c.size() == 1 && !decoder.hasError()) ? c : QString(QChar::ReplacementCharacter);
    }
    return text;
}

QString staticCaptionText(const QByteArray &bytes)
{
    // FF is never a GB2312 byte, so it cannot sit inside a pair.
    QStringList lines;
    // Each FF-separated segment becomes one line; a trailing FF leaves an empty last line.
    for (const QByteArray &segment : bytes.split(char(0xFF)))
        lines.append(gbPairsText(segment));
    return lines.join(QStringLiteral("\r\n"));
}

QString repeatLine(std::uint8_t r)
{
    QString count;
    // Codes up to 21 show code minus one, so 0 shows -1. Codes 22-25 map to 30, 40, 50 and 100,
    // and 26 or more means endless scrolling.
    if (r <= 21)
        count = num(int(r) - 1);
    else if (r == 22)
        count = QStringLiteral("30");
    else if (r == 23)
        count = QStringLiteral("40");
    else if (r == 24)
        count = QStringLiteral("50");
    else if (r == 25)
        count = QStringLiteral("100");
    else
        count = QStringLiteral("不停滚动");
    return QStringLiteral("滚动次数：") + count;
}

QString intervalLine(std::uint8_t r, qint16 interval, std::uint8_t intervalSwitch)
{
    QString ending;
    // With a finite repeat count, a negative interval gives no line, 0 is marked ineffective, and
    // a switch byte of 0 is marked cancelled. With endless scrolling, a positive interval is
    // marked ineffective because of the endless scroll, and 0 or a negative one is simply
    // ineffective, still printed (e.g. -1秒).
    if (r < 26) {
        if (interval < 0)
            return {};
        if (interval == 0)
            ending = QStringLiteral("，间歇功能无效");
        else if (intervalSwitch == 0)
            ending = QStringLiteral("，但现已被取消了间歇功能");
    } else if (interval > 0) {
        ending = QStringLiteral("，但由于滚动次数设置了不停滚动，所以间歇功能无效");
    } else {
        ending = QStringLiteral("，间歇功能无效");
    }
    return QStringLiteral("滚动间歇时间：") + num(interval) + QStringLiteral("秒") + ending +
           QStringLiteral("\r\n");
}

QString zmInfoReport(const QString &addressText, const QByteArray &head, const QByteArray &body)
{
    // The head must be exactly 3 bytes and the body exactly L + 39 bytes; any mismatch gives ""
    // rather than a partial report.
    if (head.size() != 3)
        return {};
    const qint64 length = be16At(head, 0);
    if (body.size() != length + kZmCsBlockSize)
        return {};
    // The block begins right after the L text bytes.
    const Block b{body.mid(length)};

    QString report;
    // Every line gets CR LF; addIf drops lines the helpers left empty.
    const auto add = [&report](const QString &line) { report += line + QStringLiteral("\r\n"); };
    const auto addIf = [&add](const QString &line) {
        if (!line.isEmpty())
            add(line);
    };

    add(QStringLiteral("          以下是地址码为 ") + addressText + QStringLiteral(" 的字幕信息"));
    add({});
    // Font byte 0 is large and 1 is small; any other value is printed as its number.
    const int font = std::uint8_t(head.at(2));
    add(font == 0   ? QStringLiteral("滚动字体尺寸：大号")
        : font == 1 ? QStringLiteral("滚动字体尺寸：小号")
                    : QStringLiteral("滚动字体尺寸：") + num(font));
    add(QStringLiteral("滚动信息：") + gbPairsText(body.left(length)));
    // Two bytes per character; an odd length adds ".5", so 5 bytes show 2.5.
    add(QStringLiteral("滚动字符总数：") + num(length / 2) +
        (length % 2 ? QStringLiteral(".5") : QString()));
    add({});
    add(repeatLine(std::uint8_t(b.byte(1))));
    // Appended directly because intervalLine carries its own CR LF or is empty. It reads the
    // repeat code, the interval in bytes 14-15 and the switch in byte 39.
    report += intervalLine(std::uint8_t(b.byte(1)), qint16(b.word(14)), std::uint8_t(b.byte(39)));
    add(QStringLiteral("滚动垂直位置：") + num(b.word(2)));
    // Levels above 3 leave the line out.
    if (b.byte(4) < int(kLevels.size()))
        add(QStringLiteral("字符亮度：") + QString::fromUtf8(kLevels[std::size_t(b.byte(4))]));
    add(QStringLiteral("滚动背景条效果：") + Get_BgName(b.byte(5)));
    add(QStringLiteral("滚动背景条上端高度：") + num(b.byte(6)));
    add(QStringLiteral("滚动背景条下端高度：") + num(b.byte(7)));
    if (b.byte(8) < int(kDisplayItems.size()))
        add(QStringLiteral("字幕显示项：") +
            QString::fromUtf8(kDisplayItems[std::size_t(b.byte(8))]));
    add(QStringLiteral("滚动速度：") + num(b.byte(9)));
    // Integer division, so a raw 23 shows 4.
    add(QStringLiteral("滚动条水平偏移：") + num(b.byte(10) / 5));
    add({});
    add(QStringLiteral("开机显示静止信息时间：") +
        (b.word(20) == 0 ? QStringLiteral("保持显示") : num(b.word(20)) + QStringLiteral("秒")));
    add({});
    // Width is byte 22 times 8 and height is the signed word at 23-24. For example, 4 and 01 E0
    // show "32 x 480", while 01 E1 (481) shows invalid.
    add(b.word(23) < 481 ? QStringLiteral("台标图文尺寸：") + num(b.byte(22) * 8) +
                               QStringLiteral(" x ") + num(b.word(23))
                         : QStringLiteral("台标图文尺寸：无效"));
    add(QStringLiteral("台标水平偏移：") + num(b.byte(25)));
    add(QStringLiteral("台标图文垂直位置：") + num(b.word(26)));
    // Byte 28 packs the background code in its low 5 bits and the brightness in bits 5-7.
    add(QStringLiteral("台标图文背景效果：") + Get_BgName(b.byte(28) & 0x1F));
    // The blank line after the logo brightness appears only when that line does.
    if (const QString logo = brightnessLine("台标亮度：", b.byte(28)); !logo.isEmpty()) {
        add(logo);
        add({});
    }
    add(QStringLiteral("静止信息尺寸（像素）：") + num(b.byte(29) * 8) + QStringLiteral(" x ") +
        num(b.word(30)));
    add(QStringLiteral("静止信息水平偏移：") + num(b.byte(32)));
    add(QStringLiteral("静止信息垂直位置：") + num(b.word(33)));
    add(QStringLiteral("静止信息背景效果：") + Get_BgName(b.byte(35) & 0x1F));
    // The static brightness is the last line, with no blank line after it.
    addIf(brightnessLine("静止信息亮度：", b.byte(35)));
    return report;
}

ZmInfoReply readZmInfo(PortAccess access, std::uint8_t address)
{
    // Starts as PortFailed, which is what is returned when the port does not open.
    ZmInfoReply reply;
    PortSession port(access);
    if (!port.isOpen())
        return reply; // the error has been shown
    ComLink &link = port.transport();
    // Clearing the input queue keeps stale bytes from being taken as the head.
    link.writeDrained(readZmFrame(address, kCurrentScrollRecord), ComLink::InQueue::Cleared);
    // Head and body are one stream: the head read keeps what came with it.
    ReplyParts parts(link);
    // The head is 3 bytes within a 500 ms window.
    if (parts.next(3, 500).isEmpty()) {
        reply.outcome = ZmInfoReply::NoHead;
    } else {
        // RxBuf holds the bytes of the part just read.
        reply.head = link.RxBuf;
        // Summed in 64 bits, so a head of FF FF asks for 65574 bytes rather than a wrapped count.
        const qint64 n = qint64(be16At(reply.head, 0)) + kZmCsBlockSize;
        if (parts.last(int(n), 500).isEmpty()) {
            reply.outcome = ZmInfoReply::NoBody;
        } else {
            reply.body = link.RxBuf;
            reply.outcome = ZmInfoReply::Ok;
        }
    }
    // Leftover bytes are dropped before any port failure is closed and shown.
    parts.discard();
    closeOnPortFailure(port);
    return reply;
}

QString jzZmPrefix(std::uint8_t address)
{
    return QStringLiteral("(地址码 ") + num(address) + QStringLiteral(" 的设备)  ");
}

QString jzZmResult(std::uint8_t address, const QByteArray &head, const QByteArray &text)
{
    const QString prefix = jzZmPrefix(address);
    // The head is kind (byte 0), size (byte 1) and count (bytes 2-3, big-endian); anything but 4
    // bytes is a communication error.
    if (head.size() != 4)
        return prefix + QStringLiteral("通信错误！");
    const qint64 count = be16At(head, 2);
    const qint64 size = std::uint8_t(head.at(1));
    if (count == 0)
        return prefix + QStringLiteral("无静止字幕！");
    // For a picture, 0C and 0040 give "96 x 64" and 768 bytes in total; FF and FFFF give 2040 x
    // 65535.
    if (std::uint8_t(head.at(0)) != kJzZmText)
        return prefix + QStringLiteral("图形格式：") + num(size * 8) + QStringLiteral(" x ") +
               num(count) + QStringLiteral("  总字节数：") + num(count * size);
    // A text must arrive with exactly `count` bytes.
    if (text.size() != count)
        return prefix + QStringLiteral("通信错误！");
    return prefix +
           (size == kJzZm32 ? QStringLiteral("字幕为32x32点阵,信息内容是：")
                            : QStringLiteral("字幕为48x48点阵,信息内容是：")) +
           QStringLiteral("\r\n\r\n") + staticCaptionText(text);
}

QString Get_JzZm(PortAccess access, std::uint8_t Dzm)
{
    PortSession port(access);
    if (!port.isOpen())
        return {}; // the error has been shown
    ComLink &link = port.transport();
    link.writeDrained(jiaoYanFrame(Dzm, kJzZmType), ComLink::InQueue::Cleared);
    ReplyParts parts(link);
    QByteArray head;
    QByteArray text;
    // The head is 4 bytes within 3000 ms. The text is read only for a text kind with a count above
    // 0; otherwise `text` stays empty and jzZmResult chooses the message.
    if (!parts.next(4, 3000).isEmpty()) {
        head = link.RxBuf;
        const qint64 count = be16At(head, 2);
        if (std::uint8_t(head.at(0)) == kJzZmText && count > 0 &&
            !parts.last(int(count), 3000).isEmpty())
            text = link.RxBuf;
    }
    parts.discard();
    closeOnPortFailure(port);
    // The port is shut before the result text is built.
    port.close();
    return jzZmResult(Dzm, head, text);
}

QString Get_ZmRecord(PortAccess access, std::uint8_t address, std::uint8_t p)
{
    PortSession port(access);
    if (!port.isOpen())
        return {}; // the error has been shown
    ComLink &link = port.transport();
    link.writeDrained(readZmFrame(address, p), ComLink::InQueue::Cleared);
    ReplyParts parts(link);
    // The failure text stands unless a valid head and its full text arrive.
    QString result = QString::fromUtf8(kZmRecordFailed);
    if (!parts.next(3, 250).isEmpty()) {
        const QByteArray head = link.RxBuf;
        const qint64 length = be16At(head, 0);
        // An unusable head (byte 0 above 16, length 0, or above 4000 such as 0F A1) gives "" and
        // no text is read.
        if (std::uint8_t(head.at(0)) > 16 || length == 0 || length > 4000)
            result.clear();
        else if (!parts.last(int(length), 250).isEmpty())
            result = gbPairsText(link.RxBuf);
    }
    parts.discard();
    closeOnPortFailure(port);
    return result;
}
