/*
 * Checks the test frame builders against literal bytes: the clock write's BCD fields, weekday and
 * closing XOR, the character overlay frame's length and checksum, the six-byte video colour frame,
 * and each test menu item's frame in both target modes. Frames are compared as upper-case hex
 * text, so a failure shows the bytes that differ.
 */
#include "core/devicetests/TestFrames.h"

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
    // The second and third expected strings hold only eleven bytes; the twelfth, the XOR, is
    // checked instead by requiring the whole frame to XOR to zero.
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
        ASSERT_EQ(frame.size(), 12);
        // Compare the eleven bytes given; the XOR of the whole frame is 0.
        EXPECT_EQ(hex(frame.left(11)), QString::fromLatin1(c.frame).left(22));
        std::uint8_t x = 0;
        for (const char b : frame)
            x ^= std::uint8_t(b);
        EXPECT_EQ(x, 0);
    }
    // The first case again in full, pinning the checksum byte 93 itself.
    EXPECT_EQ(hex(clockFrame(QDateTime(QDate(2021, 11, 21), QTime(15, 4, 5)))),
              QStringLiteral("5A5B6FFF2111210715040593"));
    EXPECT_EQ(bcd(9), 0x09);
    EXPECT_EQ(bcd(21), 0x21);
    EXPECT_EQ(bcd(59), 0x59);
}

TEST(CharRunFrame, CodesAndChecksumAfterTheHead)
{
    // Start 100 with three codes gives position 05, length 06 (2n), codes 0064 0065 0066, and
    // 05^06^64^65^66 = 64 as the checksum, since the zero high bytes drop out.
    EXPECT_EQ(hex(charRunFrame(5, 100, 3)), QStringLiteral("5A5BFFE6050600640065006664"));
    // Fifty-four codes give 4+1+1+108+1 = 115 bytes, length byte 6C = 108, and the last code 0035
    // at 6+2*53 = 112. The XOR of 0 to 53 is 1, which cancels position 01 and leaves 6C.
    const QByteArray design = charRunFrame(1, 0, 54);
    ASSERT_EQ(design.size(), 115);
    EXPECT_EQ(hex(design.left(6)), QStringLiteral("5A5BFFE6016C"));
    EXPECT_EQ(hex(design.mid(6, 4)), QStringLiteral("00000001"));
    EXPECT_EQ(hex(design.mid(112, 2)), QStringLiteral("0035"));
    EXPECT_EQ(std::uint8_t(design.back()), 0x6C);
}

TEST(VideoColorFrame, SixBytesNoChecksum)
{
    EXPECT_EQ(hex(videoColorFrame(0xFF, 3, 0)), QStringLiteral("5A5BFF140300"));
    EXPECT_EQ(hex(videoColorFrame(0xFF, 3, 2)), QStringLiteral("5A5BFF140302"));
}

} // namespace

// The test menu's item frames against the bytes the devices expect.
TEST(ItemFrames, LiteralBytes)
{
    struct Case
    {
        const char *name;
        QByteArray frame;
        const char *hexText;
    };
    // dbMode 0 puts FF as the target, and dbMode 1 puts the four bytes 03 00 01 02 there instead,
    // as the point-cast cases show. Capture number 4 sends FF 01 in place of the number and the
    // option.
    const QList<Case> cases = {
        {"clock position", clockPosFrame(0, 0, 118, 15, 400, 1), "5A5B70FF0000760F01900167"},
        {"clock position, point-cast", clockPosFrame(1, 102, 519, 100, 519, 0),
         "5A5B70030001026602076402070073"},
        {"clock mode", clockModeFrame(0, 4, 1), "5A5B71FF04018A"},
        {"block fill", blockFillFrame(0, 0, 119, 0, 543, 1), "5A5B67FF00770000021F01F2"},
        {"line fill, point-cast", lineFillFrame(1, 10, 544, 0), "5A5B6803000102000A02200041"},
        {"line brightness", lineBrightFrame(0, 0, 543, 1), "5A5B69FF0000021F018B"},
        {"points and lines", pointLineFrame(0, 0xFFFF, 1, 300, 256, 1),
         "5A5B6CFFFFFF0001012C010001BE"},
        {"24x24 characters", char24Frame(0, 0, 118, QByteArray::fromHex("B0A1")),
         "5A5B63FF00000076B0A1FA"},
        {"character test", charTestFrame(0x62, 0, 1, 2, 3), "5A5B62FF000100020001029C"},
        {"capture recall", callJpFrame(0, 2, 1), "5A5B6CFF020191"},
        {"capture recall cancelled, point-cast", callJpFrame(1, 4, 0), "5A5B6C03000102FF0193"},
        {"second capture recall", callJp6BFrame(0, 3, 0), "5A5B6BFF03C33C0069"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(c.frame), QString::fromLatin1(c.hexText)) << c.name;
}
