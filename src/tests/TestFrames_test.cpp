/*
 * Checks the frame builders against fixed hexadecimal frames: the clock's BCD fields, weekday and
 * XOR trailer; the character run's codes and its checksum after the head; the video colour frame
 * without a checksum.
 */
#include "tests/TestFrames.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

TEST(ClockFrame, BcdFieldsAndWeekday)
{
    struct Case
    {
        QDateTime at;
        const char *frame;
    };
    const QList<Case> cases = {
        // Sunday is 7.
        {QDateTime(QDate(2021, 11, 21), QTime(15, 4, 5)), "5A5B6FFF2111210715040593"},
        // Monday 1, March 03, 9 seconds 09.
        {QDateTime(QDate(2021, 3, 1), QTime(0, 0, 9)), "5A5B6FFF21030101000009"},
        // Saturday 6; 2000 gives the year 00; 23:59:59.
        {QDateTime(QDate(2000, 12, 30), QTime(23, 59, 59)), "5A5B6FFF00123006235959"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        const QByteArray frame = clockFrame(c.at);
        // Four head bytes, seven fields and the XOR.
        ASSERT_EQ(frame.size(), 12);
        // Compare the eleven bytes given; the XOR of the whole frame is 0.
        EXPECT_EQ(hex(frame.left(11)), QString::fromLatin1(c.frame).left(22));
        std::uint8_t x = 0;
        for (const char b : frame)
            x ^= std::uint8_t(b);
        EXPECT_EQ(x, 0);
    }
    EXPECT_EQ(hex(clockFrame(QDateTime(QDate(2021, 11, 21), QTime(15, 4, 5)))),
              QStringLiteral("5A5B6FFF2111210715040593"));
    EXPECT_EQ(bcd(9), 0x09);
    EXPECT_EQ(bcd(21), 0x21);
    EXPECT_EQ(bcd(59), 0x59);
}

TEST(CharRunFrame, CodesAndChecksumAfterTheHead)
{
    // Head 5A5BFFE6, position 05, length 06 (2×3), codes 0064 0065 0066, then
    // 05^06^00^64^00^65^00^66 = 64.
    EXPECT_EQ(hex(charRunFrame(5, 100, 3)), QStringLiteral("5A5BFFE6050600640065006664"));
    const QByteArray design = charRunFrame(1, 0, 54);
    // 4 head + position + length + 108 code bytes + XOR = 115; the length byte is 2×54 = 0x6C and
    // the last code, 53, is 0035.
    ASSERT_EQ(design.size(), 115);
    EXPECT_EQ(hex(design.left(6)), QStringLiteral("5A5BFFE6016C"));
    EXPECT_EQ(hex(design.mid(6, 4)), QStringLiteral("00000001"));
    EXPECT_EQ(hex(design.mid(112, 2)), QStringLiteral("0035"));
    EXPECT_EQ(std::uint8_t(design.back()), 0x6C);
}

TEST(VideoColorFrame, SixBytesNoChecksum)
{
    // Six bytes; the last is the count, with no checksum after it.
    EXPECT_EQ(hex(videoColorFrame(0xFF, 3, 0)), QStringLiteral("5A5BFF140300"));
    EXPECT_EQ(hex(videoColorFrame(0xFF, 3, 2)), QStringLiteral("5A5BFF140302"));
}

} // namespace
