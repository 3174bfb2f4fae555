#include "testing/fixtures/PartStateDoor.h"
#include "windows/pictures/PictureSendersFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The older forms of the picture download, which no control runs, on the fake serial
// control: what goes on the wire, and that none of them waits for the device.

namespace {

class OlderPicForms : public PictureSenders
{
protected:
    Form1Pictures &p() const { return form->pictures(); }
    // Time from one write to the next.
    quint32 gap(int from) const { return comm.writes[from + 1].at - comm.writes[from].at; }
};

// The static form takes the picture at its own size: 100 black columns, sampled at 112,
// all read black. Its header carries the number list, the static caption row's
// position and look, and the queue.
TEST_F(OlderPicForms, JzPicAtItsOwnSizeToTheQueue)
{
    queueOf({QStringLiteral("3"), QStringLiteral("12")});
    ctl<QLineEdit>("Text21")->setText(QStringLiteral("300"));
    setListIndex(ctl<QComboBox>("Combo26"), 1);
    setListIndex(ctl<QComboBox>("Combo21"), 6);
    choose(picture(QStringLiteral("jz.bmp"), 100, 50));
    p().Fs_JzPic();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].filter,
              QStringLiteral("All files (*.bmp *.gif *.jpg *.ico *.jpeg)"));
    QByteArray rows;
    for (int row = 0; row < 50; ++row)
        rows += QByteArray(14, char(0xFF));
    // 14 bytes a row, 50 rows, Combo25 index 3, position 300, look 1 × 32 + 6, 01, two
    // addresses; the bitmap without a check byte.
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("5a5bff880e003203012c26010200030c"),
                                     QString::fromLatin1(rows.toHex())}));
    EXPECT_EQ(p().picBuf(), rows);
    EXPECT_EQ(gap(0), 2u);
    // Nothing waited for: no message, the port closed, then half a second.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(comm.opens, 1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(clock.now() - comm.writes[1].at, 100u + 5u + 500u);
    // The download's label untouched.
    EXPECT_EQ(ctl<QLabel>("Label37")->text(), QStringLiteral("L37"));

    // The last entry of the number list, "63", goes as its index in byte 7.
    forget();
    setListIndex(ctl<QComboBox>("Combo25"), 63);
    choose(picture(QStringLiteral("jz.bmp"), 100, 50));
    p().Fs_JzPic();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(writes().value(0), QStringLiteral("5a5bff880e00323f012c26010200030c"));
}

// The dots form fits the picture under the step box Text12 and hands it to the header
// form: the header, the bitmap, then its 8-bit sum; no reply is read.
TEST_F(OlderPicForms, PicDotsThroughPicHead88)
{
    ctl<QLineEdit>("Text12")->setText(QStringLiteral("25"));
    choose(picture(QStringLiteral("dots.bmp"), 100, 50));
    p().Fs_PicDots();

    // Fitted to 50 × 25 in a box 56 wide, sampled at 64: 58 columns black.
    QByteArray rows;
    for (int row = 0; row < 25; ++row)
        rows += QByteArray::fromHex("ffffffffffffffc0");
    // 25 rows of 7 × FF and C0: the sum 25 × (7 × 255 + 192) mod 256 = 0x11.
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("5a5bff880800190101d620000000"),
                                     QString::fromLatin1(rows.toHex()), QStringLiteral("11")}));
    EXPECT_EQ(gap(0), 2u);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(comm.opens, 1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(clock.now() - comm.writes[2].at, 100u + 5u); // no reply wait, only the close

    // In the queue mode with nobody ticked it stops before the dialog.
    forget();
    ctl<QRadioButton>("Option2(2)")->setChecked(true);
    p().Fs_PicDots();
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！")});
}

// The header form on its own, to one address: the offset as one byte, colour × 32 +
// background, the start-up byte 2 with "并设为开机" ticked, and the tick in byte 13.
TEST_F(OlderPicForms, PicHead88ToOneAddress)
{
    ctl<QRadioButton>("Option2(1)")->setChecked(true);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("5"));
    ctl<QLineEdit>("Text22")->setText(QStringLiteral("200"));
    Form1Pictures::OlderPicForms older = p().olderForms();
    older.background = 2;
    older.modeValue = 3;
    older.Check7 = true;
    PartStateDoor::of(p()) = older;
    p().setPicBuf(QByteArray::fromHex("ff0180"));
    p().Fs_PicHead88(16, 3);

    EXPECT_EQ(writes(), (QStringList{QStringLiteral("5a5b0588020003c801d622020001"),
                                     QStringLiteral("ff0180"), QStringLiteral("80")}));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(comm.PortOpen());

    // An offset that fits no byte is refused before the port.
    forget();
    ctl<QLineEdit>("Text22")->setText(QStringLiteral("256"));
    p().Fs_PicHead88(16, 3);
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入的参数非法！")});
}

// The block form: full blocks of 2048 bytes and a last, shorter one, each behind its
// 9-byte header; over 55296 bytes nothing goes out.
TEST_F(OlderPicForms, PicBlocks)
{
    QByteArray buffer;
    for (int i = 0; i < 2240; ++i)
        buffer.append(char(i % 251));
    Form1Pictures::OlderPicForms blocks = p().olderForms();
    blocks.blockBuf = buffer;
    blocks.blockSizes = {5, 7, 2}; // 70 × 32 = 2240 bytes
    PartStateDoor::of(p()) = blocks;
    p().Fs_PicBlocks();

    ASSERT_EQ(comm.writes.size(), 4);
    EXPECT_EQ(writes()[0], QStringLiteral("5a5bff880800070500"));
    EXPECT_EQ(comm.writes[1].bytes, buffer.left(2048));
    EXPECT_EQ(writes()[2], QStringLiteral("5a5bff8800c0070501"));
    EXPECT_EQ(comm.writes[3].bytes, buffer.mid(2048));
    EXPECT_EQ(gap(1), 50u);
    EXPECT_EQ(p().olderForms().blockNote, QStringLiteral("1余部分"));
    EXPECT_EQ(clock.now() - comm.writes[3].at, 100u + 100u + 5u + 500u);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(comm.PortOpen());

    forget();
    blocks.blockSizes = {12, 12, 13}; // 1872 × 32 = 59904 bytes
    PartStateDoor::of(p()) = blocks;
    p().Fs_PicBlocks();
    EXPECT_EQ(comm.opens, 0);
    ASSERT_EQ(messages.texts(),
              QStringList{QStringLiteral("图片大于限定尺寸，不能大于442368像素")});
    EXPECT_EQ(messages.shown[0].title, QCoreApplication::applicationName());
}

} // namespace
