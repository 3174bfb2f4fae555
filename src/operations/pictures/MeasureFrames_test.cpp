/*
 * Pins measureFrame and instrumentFrame to exact hex frames. It also checks that each bad box text
 * or unit index gives a refusal naming its box, under the title 错误.
 */
#include "operations/pictures/MeasureFrames.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

TEST(MeasureFrame, KnownFrames)
{
    struct Case
    {
        QString ratio, x, y;
        int unit;
        std::uint8_t dbMode;
        const char *frame;
    };
    // Row one packs ratio 1 as 00 01, X 10 as 00 0A, Y 80 as 00 50, then unit 02 and 00, behind
    // the FF target. With dbMode 1 that FF becomes the four bytes 03 00 01 02. In the last row
    // 850.5 rounds to the even 850, which is 03 52.
    const QList<Case> cases = {
        {"1", "10", "80", 2, 0, "5A5B75FF0001000A00500200D2"},       // start-up values
        {"1", "10", "80", 2, 1, "5A5B75030001020001000A005002002D"}, // 16 bytes
        {"50000", "10", "80", 13, 0, "5A5B75FFC350000A00500D004F"},  // unsigned ratio
        {"0", "850.5", "440", 0, 0, "5A5B75FF0000035201B8000063"},   // half to even
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        const CheckedFrame built = measureFrame(c.ratio, c.x, c.y, c.unit, c.dbMode);
        ASSERT_TRUE(built);
        EXPECT_EQ(hex(built.frame), QString::fromLatin1(c.frame));
    }
}

TEST(MeasureFrame, BoxesWithoutAFormAreRefusedByName)
{
    struct Case
    {
        QString ratio, x, y;
        const char *message;
    };
    // One case per failure kind: empty, negative, just above the limit or not a number, each for
    // the box it names.
    const QList<Case> cases = {
        {"", "10", "80", "倍率必须为0-50000的十进制数"},
        {"-1", "10", "80", "倍率必须为0-50000的十进制数"},
        {"50001", "10", "80", "倍率必须为0-50000的十进制数"},
        {"1", "", "80", "显示位置X必须为0-32767的十进制数"},
        {"1", "-5", "80", "显示位置X必须为0-32767的十进制数"},
        {"1", "10", "y", "显示位置Y必须为0-32767的十进制数"},
        {"1", "10", "32768", "显示位置Y必须为0-32767的十进制数"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const CheckedFrame built = measureFrame(c.ratio, c.x, c.y, 2, 0);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.refusal->text, QString::fromUtf8(c.message));
        EXPECT_EQ(built.refusal->title, QStringLiteral("错误"));
    }
    // A unit index outside 0 to kUnitCount - 1 is refused as well, with no box to name.
    EXPECT_FALSE(measureFrame("1", "10", "80", -1, 0));
    EXPECT_FALSE(measureFrame("1", "10", "80", kUnitCount, 0));
}

TEST(InstrumentFrame, SumAfterTheHead)
{
    EXPECT_EQ(hex(*instrumentFrame("13.5")), "A530313133"
                                             "2E3528");
    // No text: the sum of 30 and 31 alone.
    EXPECT_EQ(hex(*instrumentFrame(QString())), "A5303161");
    // A control byte below 10 goes out as its digit; the sum keeps its low 8 bits.
    EXPECT_EQ(hex(*instrumentFrame(QStringLiteral("\t0"))), "A5303139"
                                                            "30"
                                                            "CA");
    // Two hundred 39 bytes wrap the sum many times over; only its low 8 bits are compared.
    EXPECT_EQ(std::uint8_t(instrumentFrame(QString(200, u'9'))->back()),
              std::uint8_t((0x61 + 200 * 0x39) % 256));
    // Three head bytes, 252 text bytes and the sum make 256; one more character is refused.
    EXPECT_EQ(instrumentFrame(QString(252, u'1'))->size(), 256);
    EXPECT_FALSE(instrumentFrame(QString(253, u'1')));
}

} // namespace
