/*
 * Checks the caption decoders on hand-built bytes and the port read-outs on ComLinkFixture's fake
 * port. replyNext queues the device's reply, `clock` measures virtual milliseconds, and `errors`
 * collects shown error codes. The block helper builds 39-byte parameter blocks with chosen bytes,
 * so each report line can be traced to the byte that drives it. The last test builds its own link
 * per case to see whether the port was already closed when an error was shown.
 */
#include "operations/network/CaptionRecords.h"

#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// A parameter block with the given bytes set (numbered from 1), the rest 0.
QByteArray block(std::initializer_list<std::pair<int, int>> bytes)
{
    // The pair {n, v} sets byte n counted from 1, matching Block::byte; all other bytes stay 0.
    QByteArray b(kZmCsBlockSize, '\0');
    for (const auto &[n, v] : bytes)
        b[n - 1] = char(v);
    return b;
}

TEST(CaptionDecoders, BackgroundNames)
{
    // Codes 0-16 map to names; 17 and negatives give "".
    EXPECT_EQ(Get_BgName(0), QStringLiteral(" ⒈蓝透明背景A"));
    EXPECT_EQ(Get_BgName(5), QStringLiteral(" ⒍绿透明背景B"));
    EXPECT_EQ(Get_BgName(16), QStringLiteral(" ⒘无背景全透明"));
    EXPECT_EQ(Get_BgName(17), QString());
    EXPECT_EQ(Get_BgName(-1), QString());
}

TEST(CaptionDecoders, RepeatCodes)
{
    // Code 0 shows -1 because codes up to 21 are printed minus one.
    const QList<QPair<int, const char *>> cases = {
        {0, "-1"},  {1, "0"},    {21, "20"},       {22, "30"},        {23, "40"},
        {24, "50"}, {25, "100"}, {26, "不停滚动"}, {200, "不停滚动"},
    };
    for (const auto &[r, count] : cases)
        EXPECT_EQ(repeatLine(std::uint8_t(r)),
                  QStringLiteral("滚动次数：") + QString::fromUtf8(count))
            << r;
}

TEST(CaptionDecoders, Intervals)
{
    struct Case
    {
        int r;
        int interval;
        int sw;
        const char *line; // nullptr: no line
    };
    // A null line means intervalLine returns "" with no CR LF.
    const QList<Case> cases = {
        {5, 30, 0, "滚动间歇时间：30秒，但现已被取消了间歇功能"},
        {5, 30, 1, "滚动间歇时间：30秒"},
        {5, 0, 1, "滚动间歇时间：0秒，间歇功能无效"},
        {5, -2, 1, nullptr},
        {30, 5, 1, "滚动间歇时间：5秒，但由于滚动次数设置了不停滚动，所以间歇功能无效"},
        {30, 0, 1, "滚动间歇时间：0秒，间歇功能无效"},
        {26, -1, 0, "滚动间歇时间：-1秒，间歇功能无效"},
    };
    for (const Case &c : cases) {
        const QString line =
            intervalLine(std::uint8_t(c.r), qint16(c.interval), std::uint8_t(c.sw));
        EXPECT_EQ(line, c.line ? QString::fromUtf8(c.line) + QStringLiteral("\r\n") : QString())
            << c.r << " " << c.interval;
    }
}

TEST(CaptionDecoders, FullReport)
{
    // Text length 5, font 0 (large).
    const QByteArray head = hex("000500");
    // Traces: FF FE gives vertical -2, byte 10 (23) gives offset 4, and 00 1E with switch 0 gives
    // 30 s cancelled. Bytes 23-24 give 481 and so an invalid logo size. Byte 28 (0x25) gives
    // background 5 and brightness 1. Byte 29 (2) and 00 40 give 16 x 64, and 80 00 gives -32768.
    // Byte 35 (0x85) has level 4, so no static brightness line.
    const QByteArray b = block({{1, 5},   {2, 0xFF},  {3, 0xFE},  {4, 1},     {5, 5},     {6, 3},
                                {7, 4},   {8, 3},     {9, 7},     {10, 23},   {14, 0},    {15, 30},
                                {20, 0},  {21, 0},    {22, 4},    {23, 1},    {24, 0xE1}, {25, 9},
                                {26, 0},  {27, 100},  {28, 0x25}, {29, 2},    {30, 0},    {31, 64},
                                {32, 11}, {33, 0x80}, {34, 0},    {35, 0x85}, {39, 0}});
    // Five text bytes: two characters, the fifth byte not decoded.
    const QString report = zmInfoReport(QStringLiteral("7"), head, hex("D6D0CEC4D7") + b);
    // The final "" comes from the CR LF that ends the last line.
    const QStringList expected = {
        "          以下是地址码为 7 的字幕信息",
        "",
        "滚动字体尺寸：大号",
        "滚动信息：中文",
        "滚动字符总数：2.5",
        "",
        "滚动次数：4",
        "滚动间歇时间：30秒，但现已被取消了间歇功能",
        "滚动垂直位置：-2",
        "字符亮度：较亮",
        "滚动背景条效果： ⒍绿透明背景B",
        "滚动背景条上端高度：3",
        "滚动背景条下端高度：4",
        "字幕显示项：全部显示",
        "滚动速度：7",
        "滚动条水平偏移：4",
        "",
        "开机显示静止信息时间：保持显示",
        "",
        "台标图文尺寸：无效",
        "台标水平偏移：9",
        "台标图文垂直位置：100",
        "台标图文背景效果： ⒍绿透明背景B",
        "台标亮度：较亮",
        "",
        "静止信息尺寸（像素）：16 x 64",
        "静止信息水平偏移：11",
        "静止信息垂直位置：-32768",
        "静止信息背景效果： ⒍绿透明背景B",
        "",
    };
    EXPECT_EQ(report.split(QStringLiteral("\r\n")), expected);
}

TEST(CaptionDecoders, OptionalLinesAndSizes)
{
    struct Case
    {
        const char *what;
        QByteArray block;
        const char *present;
        const char *absent;
    };
    // Each case names text that must appear and text that must not, e.g. byte 28 at 0x85 drops the
    // logo brightness line.
    const QList<Case> cases = {
        {"logo height 480", block({{22, 4}, {23, 0x01}, {24, 0xE0}}), "台标图文尺寸：32 x 480\r\n",
         "尺寸：无效"},
        {"logo brightness bit 7", block({{28, 0x85}}), "台标图文背景效果： ⒍绿透明背景B\r\n静止",
         "台标亮度"},
        {"unknown brightness and items", block({{4, 4}, {8, 9}}),
         "滚动垂直位置：0\r\n滚动背景条效果", "字幕显示项"},
        {"start-up time", block({{20, 0x01}, {21, 0x2C}}), "开机显示静止信息时间：300秒\r\n",
         "保持显示"},
        {"static brightness last", block({{35, 0x60}}), "静止信息亮度：最暗\r\n",
         "台标亮度：最亮\r\n\r\n静止信息亮度"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Head length 0, so the body is the block alone.
        const QString report = zmInfoReport(QStringLiteral("1"), hex("000000"), c.block);
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.present))) << report.toStdString();
        EXPECT_FALSE(report.contains(QString::fromUtf8(c.absent)));
    }
    // Sizes that disagree with the head give no report.
    EXPECT_EQ(zmInfoReport(QStringLiteral("1"), hex("000200"), block({})), QString());
    EXPECT_EQ(zmInfoReport(QStringLiteral("1"), hex("0000"), block({})), QString());
}

TEST(CaptionDecoders, StaticCaptionResults)
{
    const QString prefix = QStringLiteral("(地址码 3 的设备)  ");
    struct Case
    {
        const char *what;
        QByteArray head;
        QByteArray text;
        QString result;
    };
    // Heads are kind, size and count: 01 20 0007 is seven 32-dot text bytes with an FF line break,
    // and 30 selects 48-dot. FF FFFF multiplies to 16711425 bytes.
    const QList<Case> cases = {
        {"32-dot text with a line break", hex("01200007"), hex("D6D0CEC4FFD7D6"),
         prefix + QStringLiteral("字幕为32x32点阵,信息内容是：\r\n\r\n中文\r\n字")},
        {"48-dot text", hex("01300002"), hex("D6D0"),
         prefix + QStringLiteral("字幕为48x48点阵,信息内容是：\r\n\r\n中")},
        {"picture",
         hex("020C0040"),
         {},
         prefix + QStringLiteral("图形格式：96 x 64  总字节数：768")},
        {"picture larger than 16 bits",
         hex("02FFFFFF"),
         {},
         prefix + QStringLiteral("图形格式：2040 x 65535  总字节数：16711425")},
        {"no static caption", hex("01200000"), {}, prefix + QStringLiteral("无静止字幕！")},
        {"no head", {}, {}, prefix + QStringLiteral("通信错误！")},
        {"text that did not come", hex("01200004"), {}, prefix + QStringLiteral("通信错误！")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jzZmResult(3, c.head, c.text), c.result) << c.what;
}

using CaptionRecordReads = ComLinkFixture;

TEST_F(CaptionRecordReads, CurrentCaptionInOneBurst)
{
    const QByteArray body = hex("D6D0CEC4") + block({{1, 26}});
    // Head and body arrive in one reply, testing that the head read keeps the body bytes.
    comm.replyNext(hex("000401") + body, 10);
    const ZmInfoReply reply = readZmInfo(PortAccess(link), 7);
    ASSERT_EQ(reply.outcome, ZmInfoReply::Ok);
    EXPECT_EQ(reply.head, hex("000401"));
    EXPECT_EQ(reply.body, body);
    // The request is 5A 5B, address 7, 84 and record FE.
    EXPECT_EQ(comm.written(), hex("5A5B0784FE"));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(zmInfoReport(QStringLiteral("7"), reply.head, reply.body)
                    .contains(QStringLiteral(
                        "滚动字体尺寸：小号\r\n滚动信息：中文\r\n滚动字符总数：2\r\n")));
}

TEST_F(CaptionRecordReads, CurrentCaptionFailures)
{
    // Nothing queued, so the head window runs out.
    EXPECT_EQ(readZmInfo(PortAccess(link), 7).outcome, ZmInfoReply::NoHead);
    comm.replyNext(hex("000401") + hex("D6D0"), 10); // the body stops short
    EXPECT_EQ(readZmInfo(PortAccess(link), 7).outcome, ZmInfoReply::NoBody);
    // A head announcing the longest text: the body count L + 39 is not cut to 16 bits.
    comm.replyNext(hex("FFFF00"), 10);
    const quint32 start = clock.now();
    EXPECT_EQ(readZmInfo(PortAccess(link), 7).outcome, ZmInfoReply::NoBody);
    EXPECT_LT(clock.now() - start, 2000u);
    comm.failOpen(1, 8002);
    EXPECT_EQ(readZmInfo(PortAccess(link), 7).outcome, ZmInfoReply::PortFailed);
    EXPECT_EQ(errors, QList<int>{8002});
}

TEST_F(CaptionRecordReads, StaticCaptionOverThePort)
{
    // Five text bytes, where FF splits 中 and 文 onto two lines.
    comm.replyNext(hex("01200005") + hex("D6D0FFCEC4"), 10);
    EXPECT_EQ(Get_JzZm(PortAccess(link), 3),
              QStringLiteral("(地址码 3 的设备)  字幕为32x32点阵,信息内容是：\r\n\r\n中\r\n文"));
    EXPECT_EQ(comm.written(), hex("5A5B03905509"));
    EXPECT_FALSE(comm.PortOpen());
    // No reply is queued for the second call, so the result is the error text.
    EXPECT_EQ(Get_JzZm(PortAccess(link), 3), QStringLiteral("(地址码 3 的设备)  通信错误！"));
}

TEST_F(CaptionRecordReads, RecordText)
{
    // Head 00 04 00 announces 4 text bytes, which follow in the same reply.
    comm.replyNext(hex("000400D6D0CEC4"), 10);
    EXPECT_EQ(Get_ZmRecord(PortAccess(link), 5, 2), QStringLiteral("中文"));
    EXPECT_EQ(comm.written(), hex("5A5B058402"));
    // Nothing came, so the failure text.
    EXPECT_EQ(Get_ZmRecord(PortAccess(link), 5, 2), QString::fromUtf8(kZmRecordFailed));
    comm.replyNext(hex("0FA100"), 10); // 4001 bytes announced
    EXPECT_EQ(Get_ZmRecord(PortAccess(link), 5, 2), QString());
    comm.replyNext(hex("000000"), 10);
    EXPECT_EQ(Get_ZmRecord(PortAccess(link), 5, 2), QString());
    // Only 2 of 4 text bytes came, which also gives the failure text.
    comm.replyNext(hex("000400D6D0"), 10); // the text stops short
    EXPECT_EQ(Get_ZmRecord(PortAccess(link), 5, 2), QString::fromUtf8(kZmRecordFailed));
}

// A port that fails on the way (here it vanishes as the request goes out) ends the
// read-out at once: the port is closed, then its error is shown, and the read-out still
// gives its own result.
TEST(CaptionRecordPort, FailureOfThePortIsShownOnceClosed)
{
    // Each case pairs a read-out with the error its port fails with and the result it must still
    // return.
    const struct
    {
        const char *name;
        int error;
        std::function<QString(ComLink &)> readOut;
        QString own;
    } cases[] = {
        {"current caption", ComError::ReadFailed,
         [](ComLink &link) {
             return readZmInfo(PortAccess(link), 7).outcome == ZmInfoReply::NoHead
                        ? QStringLiteral("no head")
                        : QStringLiteral("other");
         },
         QStringLiteral("no head")},
        {"static caption", ComError::NoSuchPort,
         [](ComLink &link) { return Get_JzZm(PortAccess(link), 3); },
         QStringLiteral("(地址码 3 的设备)  通信错误！")},
        {"record text", ComError::ReadFailed,
         [](ComLink &link) { return Get_ZmRecord(PortAccess(link), 5, 2); },
         QString::fromUtf8(kZmRecordFailed)},
    };
    for (const auto &c : cases) {
        // A fresh clock, port and link per case, so write and close counts start at zero.
        VirtualClock clock;
        FakeSerialControl comm{clock};
        ComLink link{comm};
        QList<std::pair<int, bool>> shown; // the error, and whether the port was open
        // Records each shown error with whether the port was still open at that moment.
        link.showComErr = [&](int e) { shown.append({e, comm.PortOpen()}); };
        // The first write fails with the case's error.
        comm.vanishAfter(0, c.error);
        const quint32 start = clock.now();
        EXPECT_EQ(c.readOut(link), c.own) << c.name;
        // One error is shown, and only after the port was closed.
        EXPECT_EQ(shown, (QList<std::pair<int, bool>>{{c.error, false}})) << c.name;
        EXPECT_EQ(comm.failedWrites, 1) << c.name;
        EXPECT_EQ(comm.closes, 1) << c.name;
        // The failure cuts the wait short instead of running out the reply windows.
        EXPECT_LT(clock.now() - start, 250u) << c.name << ": virtual ms to the end";
    }
}

} // namespace
