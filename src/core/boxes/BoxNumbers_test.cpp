/*
 * Checks the box-number conversions against fixed texts: rounding of halves to the even neighbour,
 * the signed 16-bit range, refusal of blank and non-numeric texts, and the byte and 16-bit fields
 * with their limit checks.
 */
#include "core/boxes/BoxNumbers.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(BoxNumbers, RoundingAndRange)
{
    struct Case
    {
        const char *text;
        // std::nullopt where boxInteger must refuse the text.
        std::optional<std::int16_t> integer;
    };
    const QList<Case> cases = {
        {"0", 0},
        {"118", 118},
        {" 42 ", 42},
        {"+7", 7},
        {"-3", -3},
        // Halves go to the even neighbour; other fractions to the nearest.
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"84.5", 84},
        {"85.5", 86},
        {"1.49", 1},
        {"1e2", 100},
        {"32767", 32767},
        {"32767.5", std::nullopt}, // rounds to 32768
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"-32769", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // SCOPED_TRACE names the failing text, since every case runs through this one line.
        EXPECT_EQ(boxInteger(QString::fromLatin1(c.text)), c.integer);
    }
}

TEST(BoxNumbers, FieldsTakeOnlyWhatTheyCanCarry)
{
    EXPECT_EQ(byteField("0"), std::uint8_t(0));
    EXPECT_EQ(byteField("255"), std::uint8_t(255));
    // 255.4 rounds down to 255, so it still fits the byte field.
    EXPECT_EQ(byteField("255.4"), std::uint8_t(255));
    EXPECT_EQ(byteField("256"), std::nullopt);
    EXPECT_EQ(byteField("-1"), std::nullopt);
    // -0.4 rounds to 0, so it is not refused as a negative number, unlike -1.
    EXPECT_EQ(byteField("-0.4"), std::uint8_t(0));
    EXPECT_EQ(byteField(""), std::nullopt);

    EXPECT_EQ(wordField("400"), std::uint16_t(400));
    EXPECT_EQ(wordField("32767"), std::uint16_t(32767));
    EXPECT_EQ(wordField("-1"), std::nullopt);
    // 40000 would fit an unsigned 16-bit number but lies above the field's 32767.
    EXPECT_EQ(wordField("40000"), std::nullopt);
    // 400 = 1 × 256 + 144, so the bytes are 01 then 90, high byte first.
    EXPECT_EQ(wordBytes(400), QByteArray::fromHex("0190"));
    EXPECT_EQ(wordBytes(118), QByteArray::fromHex("0076"));

    // A limit check refuses what is above the limit and what the field cannot carry.
    EXPECT_TRUE(byteUpTo("119", 119));
    EXPECT_FALSE(byteUpTo("120", 119));
    EXPECT_FALSE(byteUpTo("-1", 119));
    EXPECT_FALSE(byteUpTo("x", 119));
    EXPECT_TRUE(wordUpTo("543", 543));
    // 543.5 rounds to the even 544, which is above the limit.
    EXPECT_FALSE(wordUpTo("543.5", 543)); // rounds to the even 544
    // 544.5 also rounds to 544, which is exactly at the limit and so accepted.
    EXPECT_TRUE(wordUpTo("544.5", 544));
}

} // namespace
