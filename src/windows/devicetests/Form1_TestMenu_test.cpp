/*
 * Checks the panel's item menu. Choosing an item sets TestMode, the caption, the enabled boxes,
 * the labels, the option pair and the value box. The broadcast/point-cast switch sets dbMode and
 * Label16, and Command42 dispatches TestMode to one sender per item and echoes its frame. Command6
 * shows the help text, which is also kept in TestHelpText, and a coordinate label click sends one
 * value. PartStateDoor writes a TestMode that no control can produce, to reach the case with no
 * sender.
 */
#include "testing/fixtures/PartStateDoor.h"
#include "windows/devicetests/TestPanelFixture.h"

#include "core/devicetests/TestItems.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"

#include <QPushButton>
#include <QTest>

// Choosing an item, the switch, the dispatch of the fourteen items and the help.

namespace {

class TestMenu : public TestPanel
{
protected:
    // isHidden reads only the widget's own flag, so the result does not depend on whether the
    // parent window is on screen.
    static bool shown(const QWidget *w) { return !w->isHidden(); }
};

TEST_F(TestMenu, ChoosingAnItemLaysOutThePanel)
{
    // boxes holds one '0' or '1' per box, in the order X0 Y0 X1 Y1, matching Text34 to Text37.
    struct Case
    {
        int item;
        const char *boxes; // enabled among X0 Y0 X1 Y1
        const char *label40, *label44, *label45;
        const char *option0, *option1; // nullptr: the pair hidden
        bool valueBox;
    };
    // The last row returns to item 0, so the loop also checks leaving each of the other layouts.
    const QList<Case> cases = {
        {1, "1111", "时间", "日期", "", "临时", "保存", false},
        {2, "0000", "时间", "日期", "时钟模式：", "临时", "保存", true},
        {3, "1111", "", "", "", "清除", "填充", false},
        {4, "0101", "", "", "", "清除", "填充", false},
        {5, "0101", "", "", "", "正常", "较暗", false},
        {6, "1100", "", "", "图形编号：", "仅保存不做其它处理", "并设为开机信息", true},
        {7, "0000", "", "", "截屏编号：", "临时", "并保存为开机信息", true},
        {8, "0000", "", "", "地址码：", nullptr, nullptr, true},
        {9, "1100", "", "", "", nullptr, nullptr, false},
        {12, "1100", "", "", "", nullptr, nullptr, false},
        {13, "1111", "", "", "", "清点线", "画点线", false},
        {0, "1100", "", "", "", nullptr, nullptr, false},
    };
    Form1 &f = *form;
    // Option 0 is checked once before the loop. Every case then expects it still checked, which
    // shows that relabeling or hiding the pair never changes its choice.
    chooseOption(f, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // An enabled item by the operator's click; the two disabled ones from code.
        chooseItem(f, c.item);
        EXPECT_EQ(f.tests().testState().TestMode, c.item);
        // The caption comes from kTestItems at the same index as TestMode.
        EXPECT_EQ(panel<QLabel>(f, "Label24")->text().toStdString(), kTestItems[c.item].caption);
        const QLineEdit *boxes[] = {panel<QLineEdit>(f, "Text34"), panel<QLineEdit>(f, "Text35"),
                                    panel<QLineEdit>(f, "Text36"), panel<QLineEdit>(f, "Text37")};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(boxes[i]->isEnabled(), c.boxes[i] == '1') << i;
        EXPECT_EQ(panel<QLabel>(f, "Label40")->text().toStdString(), c.label40);
        EXPECT_EQ(panel<QLabel>(f, "Label44")->text().toStdString(), c.label44);
        EXPECT_EQ(panel<QLabel>(f, "Label45")->text().toStdString(), c.label45);
        EXPECT_EQ(shown(panel<QRadioButton>(f, "Option3(0)")), c.option0 != nullptr);
        EXPECT_EQ(shown(panel<QRadioButton>(f, "Option3(1)")), c.option0 != nullptr);
        if (c.option0) {
            EXPECT_EQ(panel<QRadioButton>(f, "Option3(0)")->text().toStdString(), c.option0);
            EXPECT_EQ(panel<QRadioButton>(f, "Option3(1)")->text().toStdString(), c.option1);
        }
        EXPECT_EQ(shown(panel<QLineEdit>(f, "Text28")), c.valueBox);
        // The boxes keep their texts and the pair its choice.
        EXPECT_EQ(panel<QLineEdit>(f, "Text36")->text(), QStringLiteral("15"));
        EXPECT_TRUE(panel<QRadioButton>(f, "Option3(0)")->isChecked());
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(panel<QLabel>(f, QStringLiteral("Label42(%1)").arg(i))->isEnabled());
    }
    // The two item buttons stay disabled even after their items are chosen from code.
    EXPECT_FALSE(panel<QRadioButton>(f, "Option4(6)")->isEnabled());
    EXPECT_FALSE(panel<QRadioButton>(f, "Option4(7)")->isEnabled());
    // Laying out the panel never writes to the port.
    EXPECT_TRUE(comm.writes.isEmpty());
}

// Choosing an item compares the value box with that item's limit and writes 0 when the value is
// above it. For item 8, 300 and 254.6 exceed 254, and for item 7, 5 exceeds 4. Item 2 keeps 9, and
// empty or negative texts are left as typed. No message is shown.
TEST_F(TestMenu, ValueAboveTheItemsLimitStartsAgainFromZero)
{
    struct Case
    {
        int item;
        const char *before, *after;
    };
    const QList<Case> cases = {
        {8, "300", "0"}, {8, "254", "254"}, {8, "254.6", "0"},
        {7, "5", "0"},   {7, "4", "4"},     {6, "4.5", "4.5"}, // rounds to the even 4
        {2, "9", "9"},   {8, "", ""},       {8, "-3", "-3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        setValue(*form, c.before);
        chooseItem(*form, c.item);
        EXPECT_EQ(ctl<QLineEdit>("Text28")->text().toStdString(), c.after);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The switch takes effect on the next send: after Option6(1), Command38 writes the point-cast
// frame. Option6(0) returns dbMode to 0 and sets the broadcast label.
TEST_F(TestMenu, TheSwitchChoosesTheTarget)
{
    Form1 &f = *form;
    panel<QRadioButton>(f, "Option6(1)")->click();
    EXPECT_EQ(f.link().dbMode(), 1);
    EXPECT_EQ(panel<QLabel>(f, "Label16")->text(), QStringLiteral("点播测试只针对地址:0,1,2"));
    panel<QPushButton>(f, "Command38")->click();
    EXPECT_EQ(comm.written(), bytes("5A5B600300010261"));
    panel<QRadioButton>(f, "Option6(0)")->click();
    EXPECT_EQ(f.link().dbMode(), 0);
    EXPECT_EQ(panel<QLabel>(f, "Label16")->text(), QStringLiteral("广播播测试"));
}

TEST_F(TestMenu, EachItemRunsItsSender)
{
    // The command byte of the frame each item sends; items 6 (a graphic slot picture,
    // a sender of the picture features) is left out.
    const QList<std::pair<int, int>> cases = {
        {0, TestCmd::Cmd_Char24},      {1, TestCmd::Cmd_ClockPos},    {2, TestCmd::Cmd_ClockMode},
        {3, TestCmd::Cmd_BlockFill},   {4, TestCmd::Cmd_LineFill},    {5, TestCmd::Cmd_LineBright},
        {7, TestCmd::Cmd_CallJp},      {8, TestCmd::Cmd_SetDzM},      {9, TestCmd::Cmd_Char16Test},
        {10, TestCmd::Cmd_Char32Test}, {11, TestCmd::Cmd_Char48Test}, {12, TestCmd::Cmd_Char64Test},
        {13, TestCmd::Cmd_PointLine},
    };
    // Each item's command byte sits at index 2 of its frame, and the echo box must show the same
    // frame.
    for (const auto &[item, cmd] : cases) {
        SCOPED_TRACE(item);
        // Clearing the writes per item makes writes[0] that item's frame.
        comm.forgetWrites();
        sendItem(*form, item);
        ASSERT_EQ(comm.writes.size(), 1);
        EXPECT_EQ(std::uint8_t(comm.writes[0].bytes.at(2)), cmd);
        EXPECT_EQ(echo(), echoString(comm.writes[0].bytes));
    }
    // Outside 0 to 13 nothing is sent, and the echo shows the last frame again.
    comm.forgetWrites();
    const QString last = echo();
    // No control can set 14, so the value is written straight into the test part's state.
    PartStateDoor::of(form->tests()).TestMode = 14; // no item the operator can choose
    ctl<QPushButton>("Command42")->click();
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(echo(), last);
}

// A refused item leaves the echo box alone. Before any send the box keeps its design text, and
// after Command38 it keeps that frame.
TEST_F(TestMenu, RefusedItemEchoesThePreviousFrame)
{
    // Before any frame the box keeps its design text.
    const QString design = echo();
    setBoxes(*form, "", "118", "15", "400");
    sendItem(*form, 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("X0/Y0不能为空")});
    EXPECT_EQ(echo(), design);

    // A successful clear-screen send fills the echo box. Messages are then cleared, so the next
    // check sees only the refusal.
    ctl<QPushButton>("Command38")->click();
    messages.clear();
    sendItem(*form, 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("X0/Y0不能为空")});
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 60 FF 9E "));
    EXPECT_EQ(comm.writes.size(), 1);
}

TEST_F(TestMenu, HelpTexts)
{
    // Shows one item's help and splits it at blank lines (CR LF CR LF) into paragraphs. value(0)
    // yields an empty Message when no box appeared, so the checks fail instead of reading past the
    // list.
    auto help = [this](int item) {
        messages.clear();
        chooseItem(*form, item);
        ctl<QPushButton>("Command6")->click();
        EXPECT_EQ(messages.shown.size(), 1);
        const Message m = messages.shown.value(0);
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        EXPECT_EQ(m.icon, MsgIcon::None);
        EXPECT_TRUE(m.title.isEmpty());
        return m.text.split(QStringLiteral("\r\n\r\n"));
    };
    EXPECT_EQ(help(13), QStringList{QStringLiteral("当前测试选项选择了 --- 画点、线/清点、线")});

    const QStringList item9 = help(9);
    ASSERT_EQ(item9.size(), 4);
    EXPECT_EQ(item9[1],
              QStringLiteral("这个功能用于16X16点阵字符测试，其中设备内置字库包含以下字符："));
    EXPECT_EQ(item9[2].size(), 132);
    EXPECT_TRUE(item9[2].contains(QStringLiteral("()\\|.～")));
    EXPECT_EQ(help(11)[2], QStringLiteral("01234567890.1.2.3.4.5.6.7.8.9.∶﹣"));

    const QStringList item7 = help(7);
    ASSERT_EQ(item7.size(), 3);
    EXPECT_EQ(
        item7[2],
        QStringLiteral("当选择\"并保存为开机信息\"时，下次开机将自动调用该截屏编号的叠加信息。"));
    EXPECT_EQ(help(0).size(), 5);
    EXPECT_EQ(help(2).size(), 4);
    // The last help shown, item 2's, is also the text kept in TestHelpText.
    EXPECT_EQ(form->tests().testState().TestHelpText, messages.shown.value(0).text);
    // Choosing item 0 clears the kept text.
    chooseItem(*form, 0);
    EXPECT_TRUE(form->tests().testState().TestHelpText.isEmpty());
}

// A label click sends its value at once. With reply 77 the frame is still written, the error box
// appears, Label41 shows the reply in hex, and the port ends closed.
TEST_F(TestMenu, ClickOnACoordinateLabel)
{
    QTest::mouseClick(ctl<QLabel>("Label42(1)"), Qt::LeftButton);
    EXPECT_EQ(comm.written(), bytes("5A5B84FF010076010C"));
    EXPECT_TRUE(messages.shown.isEmpty());

    reply = bytes("77");
    comm.forgetWrites();
    QTest::mouseClick(ctl<QLabel>("Label42(3)"), Qt::LeftButton);
    EXPECT_EQ(comm.written(), bytes("5A5B84FF03019001E9"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误或输入非法参数！")});
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), QStringLiteral("77"));
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
