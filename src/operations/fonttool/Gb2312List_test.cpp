/*
 * Checks the decoded GB2312 list's length and sample positions against zk24Slot.
 */
#include "operations/fonttool/Gb2312List.h"

#include <gtest/gtest.h>

TEST(Gb2312List, EveryCodeDecodesToOneCharacterAtItsSlot)
{
    const QString all = Get_GB2312All();
    ASSERT_EQ(all.size(), 8178);
    EXPECT_EQ(all.at(0).unicode(), 0x3000);
    // zk24Slot(B0, A1) = 15 × 94 = 1410.
    EXPECT_EQ(all.at(1410), QString::fromUtf8("啊").at(0));
    // zk24Slot(F5, B4) = 84 × 94 + 19 = 7915.
    EXPECT_EQ(all.at(7915), QString::fromUtf8("醮").at(0));
    EXPECT_EQ(all.at(8177).unicode(), 0x9F44);
    // Rows AA..AF have no characters: they decode to private-use ones, one per code.
    EXPECT_TRUE(all.at(zk24Slot(0xAA, 0xA1)).category() == QChar::Other_PrivateUse);
    EXPECT_TRUE(all.at(zk24Slot(0xAF, 0xFE)).category() == QChar::Other_PrivateUse);
    // No surrogate means each code takes one UTF-16 unit, so a string index equals a slot.
    for (const QChar c : all)
        EXPECT_FALSE(c.isSurrogate());
}

TEST(Gb2312List, Slots)
{
    EXPECT_EQ(zk24Slot(0xB0, 0xA1), 1410);
    EXPECT_EQ(zk24Slot(0xF5, 0xB4), 7915);
    EXPECT_EQ(zk24Slot(0xF7, 0xFE), 8177);
}
