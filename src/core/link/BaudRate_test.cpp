#include "core/link/BaudRate.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(BaudRate, RateCodes)
{
    const QList<std::pair<const char *, int>> cases = {
        {"1200", 0}, {"9600", 3}, {"19200", 4}, {"115200", 7}, {"300", 0}, {"", 0}, {"9600 ", 0},
    };
    for (const auto &[text, code] : cases)
        EXPECT_EQ(BTL_String2Byte(QString::fromLatin1(text)), code) << text;
    EXPECT_EQ(rateText(7), QStringLiteral("115200"));
    EXPECT_EQ(rateText(8), QString());
}

TEST(BaudRate, ProbedRates)
{
    // A line that follows the rate is probed at seven rates, 1200 never; one that keeps
    // its own only at that, also 1200, the one the devices are heard at.
    struct Case
    {
        bool follows;
        int lineRate;
        QList<std::uint8_t> codes;
    };
    const QList<Case> cases = {
        {true, 9600, {3, 2, 1, 7, 6, 5, 4}},
        {true, 19200, {3, 2, 1, 7, 6, 5, 4}},
        {false, 9600, {3}},
        {false, 19200, {4}},
        {false, 1200, {0}},
        {false, 14400, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(probeCodes(c.follows, c.lineRate), c.codes) << c.follows << " " << c.lineRate;
}

TEST(BaudRate, Frames)
{
    // The guard pair precedes the rate code; the XOR covers every byte before it.
    EXPECT_EQ(baudChangeFrame(4).toHex(), QByteArray("5a5b90ffa55a0495"));
    EXPECT_EQ(readBackFrame().toHex(), QByteArray("5a5b92ff6c"));
}

TEST(BaudRate, ReadBackReply)
{
    EXPECT_FALSE(parseBtlDzMReply(QByteArray::fromHex("0007010077")).has_value());
    EXPECT_FALSE(parseBtlDzMReply(QByteArray::fromHex("00070100")).has_value());
    const auto reply = parseBtlDzMReply(QByteArray::fromHex("0007030188"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(readBackReport(QStringLiteral("19200"), *reply),
              QStringLiteral(
                  "波特率：19200\r\n\r\n地址码：7\r\n\r\n屏显格式：N4:3\r\n\r\n内/外频：内频"));
    // An unknown format byte has no name.
    EXPECT_EQ(
        readBackReport(QStringLiteral("9600"), {254, 7, 0}),
        QStringLiteral("波特率：9600\r\n\r\n地址码：254\r\n\r\n屏显格式：\r\n\r\n内/外频：外频"));
}

} // namespace
