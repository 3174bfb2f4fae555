/*
 * Checks the slot requests byte by byte, the boot mask, the box parser and the picture limits. It
 * also runs sendGraphSlot on a fake port through a PortSession, as the window does. The transfer
 * tests script replies per write and check which writes went out and when. They also check that
 * the outcome carries the message, not the message recorder, and that the port is closed
 * afterwards.
 */
#include "operations/pictures/GraphSlots.h"

#include "port/ComLink.h"
#include "port/PortSession.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(GraphSlots, Frames)
{
    // A 100 × 50 picture goes 104 wide into slot 2 at 0, 50.
    EXPECT_EQ(graphPicFrame(0, 50, 104, 50, 2), hex("5A5B78FF00000032000D003200A500022C"));
    // The header goes to all devices whatever the point-cast flag: it takes none.
    EXPECT_EQ(callGraphFrame(0, 2, 0, 50, true), hex("5A5B79FF0200000032"
                                                     "01B6"));
    // With dbMode 1 the call frame grows from 11 to 14 bytes and its check byte changes, while the
    // slot, X, Y and flag keep their order.
    EXPECT_EQ(callGraphFrame(1, 2, 0, 50, true), hex("5A5B7903000102020000003201"
                                                     "49"));
    // Index 9 is the flag: after 5A 5B 79 FF come the slot at 4, X at 5-6 and Y at 7-8.
    EXPECT_EQ(callGraphFrame(0, 2, 0, 50, false).at(9), 0);
    EXPECT_EQ(moveGraphSlotFrame(0, 10, 4, 2), hex("5A5B7AFF000A040288"));
    // Index 6 holds the button, after the two step bytes at 4-5.
    EXPECT_EQ(moveGraphSlotFrame(0, 10, 3, 2).at(6), 3);
    EXPECT_EQ(graphBootFrame(0, 0x01), hex("5A5B7BFF0184"));
    EXPECT_EQ(test7FFrame(0), hex("5A5B7FFFF776"));
    // In dbMode 1 the test request takes 9 bytes instead of 6.
    EXPECT_EQ(test7FFrame(1).size(), 9);
}

TEST(GraphSlots, BootMask)
{
    EXPECT_EQ(graphBootMask({false, false, false, false}), 0x00);
    EXPECT_EQ(graphBootMask({true, false, false, false}), 0x01);
    EXPECT_EQ(graphBootMask({false, false, true, false}), 0x04);
    EXPECT_EQ(graphBootMask({true, true, true, true}), 0x0F);
}

TEST(GraphSlots, FieldsAndLimits)
{
    EXPECT_EQ(slotField(QStringLiteral("50")), 50);
    EXPECT_FALSE(slotField(QString()).has_value());
    EXPECT_FALSE(slotField(QStringLiteral("-1")).has_value());
    EXPECT_FALSE(slotField(QStringLiteral("abc")).has_value());
    EXPECT_EQ(limitMessage(kGraphSlotLimits, 960, 416), QString());
    EXPECT_EQ(limitMessage(kGraphSlotLimits, 960, 417),
              QStringLiteral("这张图片太大了，图片的最大像素不能大于400000像素"));
    // Width is checked first, so 961 × 1 gets the width message even though its pixel count is
    // tiny.
    EXPECT_EQ(limitMessage(kGraphSlotLimits, 961, 1), QStringLiteral("图片的宽度不能大于960像素"));
    // The height cap of 544 refuses 550 lines, while 104 × 550 = 57200 pixels is far under the
    // pixel cap.
    EXPECT_EQ(limitMessage(kGraphSlotLimits, 104, 550), QStringLiteral("图片的高度不能大于544线"));
    EXPECT_EQ(slotDownloadCaption(2), QStringLiteral("打开并下载到 2号单元的图形文件"));
    EXPECT_EQ(slotMoveCaption(3), QStringLiteral("移动3单元的图形"));
}

struct SlotTransfer : ComLinkFixture
{
    MessageRecorder messages;
    // A picture 8 wide and 1 line high into slot 1 at 0, 50, with a 2-byte bitmap buffer.
    const QByteArray header = graphPicFrame(0, 50, 8, 1, 1);
    const QByteArray picBuf = hex("8080");

    // The transfer on the port opened for it, as the window runs it.
    Outcome transfer(const std::function<void()> &echo = {})
    {
        // The session exists only inside transfer, so each test can check that the port is closed
        // again when sendGraphSlot returns.
        const PortSession port{PortAccess(link)};
        return sendGraphSlot(port.transport(), header, picBuf, echo);
    }
};

TEST_F(SlotTransfer, HeaderAndBitmapEachAnswered88)
{
    int echoes = 0;
    // One 88 is scripted for each of the two writes.
    comm.replyNext(hex("88"), 5);
    comm.replyNext(hex("88"), 5);
    const Outcome outcome = transfer([&] { ++echoes; });
    EXPECT_TRUE(outcome.done);
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, header);
    EXPECT_EQ(comm.writes[1].bytes, picBuf);
    // The write times differ by the 100 ms Sleep at least.
    EXPECT_GE(comm.writes[1].at - comm.writes[0].at, 100u);
    EXPECT_EQ(echoes, 1);
    EXPECT_EQ(texts(outcome.messages), QStringList{QStringLiteral("下载成功！")});
    EXPECT_EQ(outcome.messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(outcome.messages[0].title.isEmpty());
    // sendGraphSlot only returns its messages; showing them is left to the window.
    EXPECT_TRUE(messages.shown.isEmpty()) << "the window shows what it reports";
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(SlotTransfer, HeaderRefusedSendsNoBitmap)
{
    // A reply of 77 is answered with the ComMB text for data at its limit or invalid, and the
    // bitmap never goes out.
    comm.replyNext(hex("77"), 5);
    const Outcome outcome = transfer();
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(texts(outcome.messages),
              QStringList{QStringLiteral("已是极限数据，或数据非法，但通信正常！")});
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(SlotTransfer, BitmapUnansweredIsNoSuccess)
{
    // Only the header is answered; the bitmap's wait runs out, and the outcome holds one message
    // that is not the success text.
    comm.replyNext(hex("88"), 5);
    const Outcome outcome = transfer();
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(comm.writes.size(), 2);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_NE(outcome.messages[0].text, QStringLiteral("下载成功！"));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
