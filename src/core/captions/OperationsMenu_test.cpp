#include "core/captions/OperationsMenu.h"

#include "core/link/Frames.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <set>

// The operations menu as data: which label runs what, the frames of the sending items
// for each kind of send target, Label19's text and the confirmation texts.

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

const MenuItem &item(int index)
{
    const MenuItem *found = menuItem(index);
    EXPECT_NE(found, nullptr) << index;
    return *found;
}

TEST(OperationsMenu, EveryLabelRunsOneItem)
{
    std::set<int> indexes;
    for (const MenuItem &entry : kMenuItems)
        indexes.insert(entry.index);
    EXPECT_EQ(indexes.size(), 21u);
    EXPECT_EQ(*indexes.begin(), 0);
    EXPECT_EQ(*indexes.rbegin(), 20);
    EXPECT_EQ(menuItem(-1), nullptr);
    EXPECT_EQ(menuItem(21), nullptr);
    // The numbers run ⒈ to ⒛ in menu order.
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(QString::fromUtf8(kMenuItems[std::size_t(n)].caption).at(0),
                  QChar(char16_t(0x2488 + n)));
}

// Each sending item's frames to broadcast (T = FF, no queue).
TEST(OperationsMenu, FramesToBroadcast)
{
    struct Case
    {
        int index;
        const char *head;
    };
    const Case cases[] = {
        {2, "5A5BFF190000"}, // ⒏ 关闭字幕
        {3, "5A5BFF190100"}, // ⒐ 恢复字幕
        {4, "5A5BFF150500"}, // ⒑ 设备重启
        {0, "5A5BFF1300"
            "0800"}, // ⒒
        {1, "5A5BFF1300"
            "0A00"}, // ⒓
        {12, "5A5BFF1300"
             "0C00"}, // ⒔
        {13, "5A5BFF1300"
             "0D00"}, // ⒕
        {14, "5A5BFF1300"
             "1000"}, // ⒖
        {15, "5A5BFF1300"
             "0E00"}, // ⒗
        {16, "5A5BFF1300"
             "0F00"}, // ⒘
        {17, "5A5BFF1300"
             "0900"}, // ⒙
        {18, "5A5BFF1300"
             "0A00"}, // ⒚
        {19, "5A5BFF1300"
             "1100"}, // ⒛
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const MenuItem &entry = item(c.index);
        ASSERT_TRUE(sendsFrame(entry));
        const auto frames = menuFrames(entry, 0xFF, {});
        ASSERT_TRUE(frames);
        EXPECT_EQ(hexString(frames->head), QString::fromLatin1(c.head));
        EXPECT_TRUE(frames->queue.isEmpty());
    }
}

TEST(OperationsMenu, RestoreIntermittentScrollTwiceGivesOneFrame)
{
    const auto twelve = menuFrames(item(1), 0x07, {});
    const auto nineteen = menuFrames(item(18), 0x07, {});
    ASSERT_TRUE(twelve && nineteen);
    EXPECT_EQ(twelve->head, hex("5A5B0713000A00"));
    EXPECT_EQ(nineteen->head, twelve->head);
}

// With an address queue the switches carry it inline; caption on/off and restart
// count it in the head and write it after.
TEST(OperationsMenu, FramesToAQueue)
{
    const QByteArray queue = hex("010CFE");
    const auto off = menuFrames(item(12), 0xFF, queue);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->head, hex("5A5BFF13000C03010CFE"));
    EXPECT_TRUE(off->queue.isEmpty());

    const auto restart = menuFrames(item(4), 0xFF, queue);
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->head, hex("5A5BFF150503"));
    EXPECT_EQ(restart->queue, queue);

    const auto captionsOff = menuFrames(item(2), 0xFF, queue);
    ASSERT_TRUE(captionsOff);
    EXPECT_EQ(captionsOff->head, hex("5A5BFF190003"));
    EXPECT_EQ(captionsOff->queue, queue);
}

TEST(OperationsMenu, ReadOutsDialogsAndHelpSendNothingThemselves)
{
    for (int index : {10, 5, 6, 7, 9, 11, 8, 20}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(sendsFrame(item(index)));
        EXPECT_FALSE(menuFrames(item(index), 0xFF, {}));
    }
    EXPECT_EQ(item(5).action, MenuAction::BaudRate);
    EXPECT_EQ(item(11).action, MenuAction::DisplayItems);
    EXPECT_EQ(item(20).action, MenuAction::Help);
}

TEST(OperationsMenu, Label19NamesTheLastOperation)
{
    EXPECT_EQ(label19DesignText(), QStringLiteral("其它功能"));
    // Two blanks after the arrow: its own and the one behind the item's number.
    EXPECT_EQ(lastOperationText(QString::fromUtf8(item(12).caption)),
              QStringLiteral(" 最后一次操作 →  关闭静止字幕"));
    EXPECT_EQ(lastOperationText(QString::fromUtf8(item(10).caption)),
              QStringLiteral(" 最后一次操作 →  修改设备地址"));
}

TEST(OperationsMenu, ConfirmationTexts)
{
    const QStringList warning = baudRateWarning().split(QStringLiteral("\r\n"));
    ASSERT_EQ(warning.size(), 5);
    EXPECT_TRUE(warning[0].startsWith(QStringLiteral("警告：修改波特率操作只能在有线通信")));
    EXPECT_TRUE(warning[1].endsWith(QStringLiteral("这样字幕机的通信波特率与")));
    EXPECT_TRUE(warning[2].endsWith(QStringLiteral("重新逐一设置修改无线数传模块的波特率")));
    EXPECT_EQ(warning[3], QString());
    EXPECT_EQ(warning[4], QStringLiteral("您确定要修改吗？"));
    EXPECT_EQ(baudRateWarning().count(QLatin1Char('\n')), 4);

    EXPECT_EQ(deviceParamsQuestion(),
              QStringLiteral("这个操作将读出设备的波特率、地址码，不能有多台设备连接\r\n\r\n"
                             "                         确认只有单台设备连接吗？"));
}

TEST(OperationsMenu, DroppedListsFollowTheirLabels)
{
    EXPECT_EQ(baudListPlace(QPoint(120, 720)), QPoint(270, 650));
    EXPECT_EQ(displayItemsListPlace(360, 3020), QPoint(3170, 310));
}

} // namespace
