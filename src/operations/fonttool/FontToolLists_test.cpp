/*
 * Checks each position of the font tool's 288-character set and the font ordering from StartLists.
 */
#include "core/settings/StartLists.h"
#include "operations/fonttool/FontToolLists.h"

#include <gtest/gtest.h>

namespace {

TEST(FontToolLists, CharacterSetPositions)
{
    const QString set = fontToolCharSet();
    ASSERT_EQ(set.size(), 288);
    EXPECT_EQ(set.left(20), QStringLiteral("01234567890123456789"));
    EXPECT_EQ(set.mid(20, 26), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(set.mid(46, 26), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The 50 symbols as UTF-16 code units, compared one by one.
    const char16_t symbols[50] = {
        0x2192, 0x2190, 0x2191, 0x2193, 0x003C, 0x003E, 0x2103, 0x25A1, 0x25A0, 0x25B3,
        0x25B2, 0x00B0, 0x25CF, 0x2248, 0x2260, 0xFF1D, 0x2264, 0x2265, 0x00B1, 0xFF0B,
        0xFF0D, 0x00D7, 0x00F7, 0xFF0F, 0x2225, 0x221A, 0x0025, 0x0040, 0x0023, 0xFFE5,
        0x0024, 0x0026, 0x002A, 0x0028, 0x0029, 0x005C, 0x007C, 0x002E, 0xFF5E, 0x3002,
        0xFF0C, 0x3001, 0xFF1B, 0xFF1A, 0xFF1F, 0xFF01, 0x2026, 0x2014, 0x201C, 0x201D};
    // The symbols start at 72 = 20 + 26 + 26 in the first copy and at 194 = 122 + 72 in the
    // second.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(set.at(72 + i).unicode(), symbols[i]) << 72 + i;
        EXPECT_EQ(set.at(194 + i).unicode(), symbols[i]) << 194 + i;
    }
    // The second 122-character run repeats the first.
    EXPECT_EQ(set.mid(122, 122), set.left(122));
    // The large run starts at 244 = 2 × 122 and opens with the same 20 digits.
    EXPECT_EQ(set.mid(244, 20), set.left(20));
    EXPECT_EQ(set.mid(266, 22), set.mid(244, 22));
    // Positions 264 and 265 (244 + 20 and + 21) hold the two extra characters, and 286 and 287 do
    // so in the repeat.
    EXPECT_EQ(set.at(264).unicode(), 0x2236);
    EXPECT_EQ(set.at(265).unicode(), 0xFE63);
    EXPECT_EQ(set.at(286).unicode(), 0x2236);
    EXPECT_EQ(set.at(287).unicode(), 0xFE63);
}

// The expected order puts the Chinese names first, then the other names, then the @ names, each
// group keeping its installed order.
TEST(FontToolLists, FontListChineseNamesFirstAtNamesLast)
{
    const QStringList installed = {QStringLiteral("Arial"),  QStringLiteral("@宋体"),
                                   QStringLiteral("宋体"),   QStringLiteral("Courier"),
                                   QStringLiteral("@Arial"), QStringLiteral("黑体"),
                                   QStringLiteral("~Tilde"), QStringLiteral("8514oem")};
    const QStringList expected = {QStringLiteral("宋体"),   QStringLiteral("黑体"),
                                  QStringLiteral("Arial"),  QStringLiteral("Courier"),
                                  QStringLiteral("~Tilde"), QStringLiteral("8514oem"),
                                  QStringLiteral("@宋体"),  QStringLiteral("@Arial")};
    EXPECT_EQ(fontListOrder(installed), expected);
}

} // namespace
