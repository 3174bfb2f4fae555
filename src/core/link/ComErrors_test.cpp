/*
 * Checks comErrorText against the operator texts for table entries, the port-named 8005 message,
 * the fixed 8020 text, the plain-number fallback for 8017 and 76, and an empty result for 0.
 */
#include "core/link/ComErrors.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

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
    for (const auto &[number, text] : cases)
        EXPECT_EQ(comErrorText(number, QStringLiteral("COM3")), QString::fromUtf8(text)) << number;
    EXPECT_TRUE(comErrorText(0, QStringLiteral("COM3")).isEmpty());
}

} // namespace
