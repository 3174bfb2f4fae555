/*
 * Checks the start-up list builders against fixed entries: the display item texts from the caption
 * frames, the shift and enlarge lists by size and key positions, and the three-group font order.
 */
#include "core/captions/CaptionFrames.h"
#include "core/settings/StartLists.h"

#include <gtest/gtest.h>

namespace {

TEST(StartLists, StartUpDisplayItems)
{
    const QStringList items = displayItemTexts();
    ASSERT_EQ(items.size(), 18);
    EXPECT_EQ(items[0], QStringLiteral("全部关闭（保存）"));
    EXPECT_EQ(items[7], QStringLiteral("全部打开（保存）"));
    EXPECT_EQ(items[9], QStringLiteral("全部关闭（不保存）"));
    EXPECT_EQ(items[16], QStringLiteral("全部打开（不保存）"));
    // The cancel entry is 21 spaces before its text. It closes each half of nine, at indexes 8 and
    // 17.
    const QString cancel = QString(21, u' ') + QStringLiteral("取消退出");
    EXPECT_EQ(items[8], cancel);
    EXPECT_EQ(items[17], cancel);
    EXPECT_EQ(items[14], QStringLiteral("关静止图文其他全开（不保存）"));
}

TEST(StartLists, ShiftAndEnlargeItems)
{
    const QStringList shift = shiftItems();
    ASSERT_EQ(shift.size(), 121);
    EXPECT_EQ(shift.first(), QStringLiteral("上移60"));
    // Index 59 is the last upward step and index 60 is the plain entry, the middle of the 121
    // entries.
    EXPECT_EQ(shift[59], QStringLiteral("上移1"));
    EXPECT_EQ(shift[60], QStringLiteral("原形"));
    EXPECT_EQ(shift[61], QStringLiteral("下移1"));
    EXPECT_EQ(shift.last(), QStringLiteral("下移60"));
    const QStringList enlarge = enlargeItems();
    ASSERT_EQ(enlarge.size(), 61);
    EXPECT_EQ(enlarge[0], QStringLiteral("原形"));
    EXPECT_EQ(enlarge[1], QStringLiteral("+1"));
    EXPECT_EQ(enlarge[60], QStringLiteral("+60"));
}

TEST(StartLists, FontOrder)
{
    const QStringList families = {QStringLiteral("Arial"), QStringLiteral("@宋体"),
                                  QStringLiteral("宋体"),  QStringLiteral("~Tilde"),
                                  QStringLiteral("黑体"),  QStringLiteral("@Arial Unicode"),
                                  QStringLiteral("Zapf"),  QStringLiteral("\u00c0 la")};
    EXPECT_EQ(
        fontListOrder(families),
        (QStringList{QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("\u00c0 la"),
                     QStringLiteral("Arial"), QStringLiteral("~Tilde"), QStringLiteral("Zapf"),
                     QStringLiteral("@宋体"), QStringLiteral("@Arial Unicode")}));
}

} // namespace
