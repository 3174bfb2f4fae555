/*
 * Tests the link layer's frame builders and text helpers: frame layouts for both DbMode values
 * with their closing XOR byte, hex echoes, the status reply messages and the COM error texts.
 */
#include "core/link/ComErrors.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "port/ComMB.h"
#include "testing/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

TEST(TestFrame, LayoutsForBothTargets)
{
    struct Case
    {
        std::uint8_t cmd;
        std::uint8_t dbMode;
        QByteArray params;
        const char *frame;
    };
    const QList<Case> cases = {
        {TestCmd::Cmd_ClearScreen, 0, {}, "5A5B60FF9E"},
        {TestCmd::Cmd_ClearScreen, 1, {}, "5A5B60030001026 1"},
        {TestCmd::Cmd_ReadBtlDzM, 0, {}, "5A5B92FF6C"},
        // two parameter bytes with DbMode 1: ten bytes, the XOR covers the addresses
        {TestCmd::Cmd_SetBright, 1, hex("1234"), "5A5B6B030001021234"},
    };
    for (const Case &c : cases) {
        // Blanks in a frame text are dropped before decoding, so the second case decodes to eight
        // bytes.
        QByteArray expected = QByteArray::fromHex(QByteArray(c.frame).replace(' ', ""));
        // Only the last case decodes to nine bytes; the XOR of those nine is appended as its
        // checksum, making the ten-byte frame.
        if (expected.size() == 9) // the last case: append its checksum
            expected.append(char(xorOf(expected, 0, 8)));
        const QByteArray frame = testFrame(c.cmd, c.dbMode, c.params);
        EXPECT_EQ(frame.toHex(), expected.toHex());
        // DbMode 0 gives a five-byte frame and DbMode 1 an eight-byte one, each plus the parameter
        // bytes: 8 + 2 = 10 for the last case.
        EXPECT_EQ(frame.size(), (c.dbMode ? 8 : 5) + c.params.size());
        EXPECT_EQ(xorOf(frame, 0, int(frame.size()) - 1), 0) << "XOR over the whole frame is 0";
    }
}

TEST(Echo, HexPairsEachFollowedByABlank)
{
    const QString echo = echoString(hex("5A5B60FF9E"));
    EXPECT_EQ(echo, QStringLiteral("5A 5B 60 FF 9E "));
    // Three characters per byte, so 5 bytes give 15.
    EXPECT_EQ(echo.size(), 15);
    // hexString keeps leading zeros and adds no blanks; be16 puts the high byte first.
    EXPECT_EQ(hexString(hex("880A00")), QStringLiteral("880A00"));
    EXPECT_EQ(be16(0x1234), hex("1234"));
}

TEST(ComMB, RepliesAndTheirMessages)
{
    MessageRecorder rec;
    const QList<QPair<QString, const char *>> cases = {
        {"88", nullptr},
        {"77", "已是极限数据，或数据非法，但通信正常！"},
        {"99", "数据通信错误！"},
        {"55", "对象无效！"},
        {"", "设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！"},
        {"12", "设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！"},
    };
    for (const auto &[reply, text] : cases) {
        SCOPED_TRACE(reply.toStdString());
        rec.clear();
        EXPECT_EQ(ComMB(reply), text == nullptr);
        if (!text) {
            EXPECT_TRUE(rec.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].text, QString::fromUtf8(text));
        EXPECT_EQ(rec.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(rec.shown[0].icon, MsgIcon::None);
        EXPECT_TRUE(rec.shown[0].title.isEmpty());
    }
}

TEST(ComErrors, MessageTable)
{
    const QList<QPair<int, const char *>> cases = {
        {1, "发送字符"},
        {7, "EOF"},
        {1006, "端口溢出"},
        {1008, "接收缓冲区溢出"},
        {8000, "Operation not valid while the port is opened"},
        {8002, "该串口不存在！"},
        {8005, "串口COM3已被其它程序占用"},
        {8007, "The Device 's baud rate is unsupported"},
        {8012, "串口还没打开，先选好波特率！"},
        {8017, "8017"},
        {8018, "串口尚未打开!"},
        {8020, "Error reading comm device"},
        {76, "76"},
    };
    // The port name passed in appears in the text for 8005; numbers without a text of their own,
    // such as 8017 and 76, come back as the number itself.
    for (const auto &[number, text] : cases)
        EXPECT_EQ(comErrorText(number, QStringLiteral("COM3")), QString::fromUtf8(text)) << number;
    // Error 0 has no text at all.
    EXPECT_TRUE(comErrorText(0, QStringLiteral("COM3")).isEmpty());
}

} // namespace
