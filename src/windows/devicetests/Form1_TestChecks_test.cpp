/*
 * Drives each sender of the test panel with values at and just past its limits, and checks which
 * message the sender shows. Each case starts from a fresh window and runs its set-up action and
 * then its press action. The run helper then gathers the texts of the OK-only boxes. A case with a
 * message expects exactly those texts joined by '|', no icon, no title, no write and no port open.
 * A case without one expects no OK box and exactly one write. Where two values are wrong, the
 * tables also fix which check runs first.
 */
#include "windows/devicetests/TestPanelFixture.h"

#include <QTest>
#include <functional>

// The senders' own checks: their limits, the order they are made in, and the values
// without a form in their field. A refused value shows its message, opens no port and
// sends nothing.

namespace {

// One table row: a trace label, two actions run on the form in this order, and the expected OK-box
// text. When several OK boxes appear, their texts are joined with '|' before the comparison.
struct CheckCase
{
    const char *what;
    Action setUp;
    Action press;
    const char *message; // nullptr: the frame is sent
};

class TestChecks : public TestPanel
{
protected:
    // freshWindow runs before every case, so the messages, writes and opens checked below all
    // belong to that case. SCOPED_TRACE adds the case label to any failure.
    void run(const QList<CheckCase> &cases)
    {
        for (const CheckCase &c : cases) {
            SCOPED_TRACE(c.what);
            freshWindow();
            c.setUp(*form);
            c.press(*form);
            QStringList okBoxes; // the question before the address write aside
            // Only boxes with an OK button count. A Yes/No question, such as the one item 8 asks,
            // is skipped, so a refusal that comes after it can still be matched.
            for (const Message &m : messages.shown)
                if (m.buttons == MsgButtons::Ok)
                    okBoxes.append(m.text);
            if (c.message) {
                EXPECT_EQ(okBoxes.join(QLatin1Char('|')).toStdString(), c.message);
                // The refusal is the last box shown, so the icon and title are checked on it and
                // not on an earlier question.
                EXPECT_EQ(messages.shown.last().icon, MsgIcon::None);
                EXPECT_TRUE(messages.shown.last().title.isEmpty());
                // A refusal must stop before the port: no write and no open at all, not an open
                // followed by a close.
                EXPECT_TRUE(comm.writes.isEmpty());
                EXPECT_EQ(comm.opens, 0);
            } else {
                EXPECT_TRUE(okBoxes.isEmpty()) << okBoxes.join(QLatin1Char('|')).toStdString();
                // The whole frame goes out in exactly one write call.
                EXPECT_EQ(comm.writes.size(), 1);
            }
        }
    }
};

// Chooses the item, types the value and sends.
Action valueItem(int index, const char *text)
{
    // The value is typed after the item is chosen. Choosing an item puts 0 in a value above that
    // item's limit, so this order lets the sender's own check see the raw text. Command42 then
    // sends.
    return [=](Form1 &f) {
        chooseItem(f, index);
        setValue(f, text);
        panel<QPushButton>(f, "Command42")->click();
    };
}
// Set-up that does nothing, for cases whose press action already types the value.
const Action kNothing = [](Form1 &) {};

// One refusal text shared by several senders in the tables below.
const char kBad[] = "输入的参数非法！";

// Items 0, 9, 11 and 12 all limit X0 to 118 and Y0 to 519. A negative value or one beyond 16 bits
// counts as too large. An empty box is checked before size, so an empty X0 wins over Y0 9999.
// 118.5 is accepted, so the value is rounded before the limit check.
TEST_F(TestChecks, CharacterTests)
{
    const char x0[] = "X0输入的数值大于局限值", y0[] = "Y0输入的数值大于局限值";
    const char empty[] = "X0/Y0不能为空";
    run({
        {"24x24 at the limits", boxes("118", "519", "", ""), item(0), nullptr},
        {"24x24 X0 119", boxes("119", "0", "", ""), item(0), x0},
        {"24x24 Y0 520", boxes("118", "520", "", ""), item(0), y0},
        {"24x24 Y0 empty", boxes("0", "", "", ""), item(0), empty},
        {"24x24 X0 empty before X0 too large", boxes("", "9999", "", ""), item(0), empty},
        {"24x24 X0 negative", boxes("-1", "0", "", ""), item(0), x0},
        {"24x24 Y0 beyond 16 bits", boxes("0", "70000", "", ""), item(0), y0},
        {"24x24 X0 118.5 rounds to 118", boxes("118.5", "0", "", ""), item(0), nullptr},
        {"16x16 at the limits", boxes("118", "519", "", ""), item(9), nullptr},
        {"16x16 X0 119", boxes("119", "0", "", ""), item(9), "X1输入的数值大于局限值"},
        {"64x64 Y0 520", boxes("0", "520", "", ""), item(12), "Y1输入的数值大于局限值"},
        {"48x48 empty", boxes("", "0", "", ""), item(11), empty},
    });
}

// Item 1 checks X0/Y0 against 102/519 first, then X1/Y1 against 100/519, so two wrong places give
// the first message. Item 2 accepts a mode up to 4. Values of 5, empty and negative share one
// message, and the date read (Command35) applies the same check to the value box.
TEST_F(TestChecks, ClockPlacesAndMode)
{
    const char first[] = "X1或y1输入的数值大于局限值", second[] = "x2或Y2输入的数值大于局限值";
    const char mode[] = "时间模式数据错误！";
    run({
        {"places at the limits", boxes("102", "519", "100", "519"), item(1), nullptr},
        {"X0 103", boxes("103", "0", "0", "0"), item(1), first},
        {"Y0 520", boxes("0", "520", "0", "0"), item(1), first},
        {"X0 102, X1 101", boxes("102", "0", "101", "0"), item(1), second},
        {"Y1 520", boxes("0", "0", "0", "520"), item(1), second},
        {"both wrong: the first message", boxes("103", "0", "101", "0"), item(1), first},
        {"X0 negative", boxes("-1", "0", "0", "0"), item(1), first},
        {"X1 empty", boxes("0", "0", "", "0"), item(1), second},
        {"mode 4", kNothing, valueItem(2, "4"), nullptr},
        {"mode 5", kNothing, valueItem(2, "5"), mode},
        {"mode empty", kNothing, valueItem(2, ""), mode},
        {"mode negative", kNothing, valueItem(2, "-1"), mode},
        {"date read, value 5", [](Form1 &f) { setValue(f, "5"); }, press("Command35"), mode},
    });
}

// Item 3 limits X to 119 and Y to 543 and checks X before Y, then X0≤X1 before Y0≤Y1. An equal
// pair, one line, is accepted. Item 4 allows Y1 up to 544 and item 5 up to 543, and each uses one
// message for too large, reversed or negative. Item 13 has no upper limit of its own but refuses
// negative, empty and 40000.
TEST_F(TestChecks, ScreenAreas)
{
    const char x[] = "X1或X2输入的数值大于局限值", y[] = "Y1或Y2输入的数值大于局限值";
    const char lines[] = "Y1或Y2输入的数值大于局限值或不匹配";
    run({
        {"block at the limits", boxes("119", "543", "119", "543"), item(3), nullptr},
        {"block X0 120, Y1 too", boxes("120", "0", "120", "600"), item(3), x},
        {"block X1 120", boxes("0", "0", "120", "0"), item(3), x},
        {"block Y0 544", boxes("0", "544", "0", "544"), item(3), y},
        {"block X0 above X1", boxes("20", "0", "10", "0"), item(3), "X1不能大于X2"},
        {"block Y0 above Y1", boxes("0", "401", "0", "400"), item(3), "Y1不能大于Y2"},
        {"block X and Y reversed: X first", boxes("20", "401", "10", "400"), item(3),
         "X1不能大于X2"},
        {"block X0 negative", boxes("-1", "0", "0", "0"), item(3), x},
        {"block Y1 empty", boxes("0", "0", "0", ""), item(3), y},
        {"line fill Y1 544", boxes("0", "0", "0", "544"), item(4), nullptr},
        {"line fill Y1 545", boxes("0", "0", "0", "545"), item(4), lines},
        {"line fill Y0 above Y1", boxes("0", "401", "0", "400"), item(4), lines},
        {"line fill one line", boxes("0", "400", "0", "400"), item(4), nullptr},
        {"line fill Y0 negative", boxes("0", "-1", "0", "400"), item(4), lines},
        {"brightness Y1 543", boxes("0", "0", "0", "543"), item(5), nullptr},
        {"brightness Y1 544", boxes("0", "0", "0", "544"), item(5), lines},
        {"points: no limit of its own", boxes("9999", "9999", "0", "0"), item(13), nullptr},
        {"points X0 negative", boxes("-1", "0", "0", "0"), item(13), kBad},
        {"points Y1 beyond 16 bits", boxes("0", "0", "0", "40000"), item(13), kBad},
        {"points X1 empty", boxes("0", "0", "", "0"), item(13), kBad},
    });
}

// Item 7 and Fs_CallJp6B share the empty message but otherwise differ: item 7 answers -1 with
// kBad, while the recall allows 0 to 3. Item 8 treats -1 like 255 and rounds 254.5 to 254. It
// reports an empty value only after its Yes/No question, which run leaves out of the comparison.
TEST_F(TestChecks, CaptureAndAddress)
{
    // Calls the recall routine directly on the form's test part, since no button is used here.
    auto recall6B = [](const char *text) -> Action {
        return [=](Form1 &f) {
            setValue(f, text);
            f.tests().Fs_CallJp6B();
        };
    };
    const char range[] = "输入的截屏编号数值应取0～3";
    run({
        {"capture empty", kNothing, valueItem(7, ""), "输入的截屏编号数值不能为空"},
        {"capture negative", kNothing, valueItem(7, "-1"), kBad},
        {"second recall 3", kNothing, recall6B("3"), nullptr},
        {"second recall 4", kNothing, recall6B("4"), range},
        {"second recall negative", kNothing, recall6B("-1"), range},
        {"second recall empty", kNothing, recall6B(""), "输入的截屏编号数值不能为空"},
        {"address 255", kNothing, valueItem(8, "255"), "输入的地址码数值不能大于254"},
        {"address 254.5 rounds to 254", kNothing, valueItem(8, "254.5"), nullptr},
        {"address negative", kNothing, valueItem(8, "-1"), "输入的地址码数值不能大于254"},
        {"address empty, after the question", kNothing, valueItem(8, ""),
         "输入的地址码数值不能为空"},
    });
}

// Brightness (Command16(0)), overlay (Command8) and the coordinate labels refuse empty or negative
// inputs with kBad. An overlay count of 0 and a coordinate of 32767 are accepted and sent.
TEST_F(TestChecks, ButtonsAndCoordinates)
{
    auto brightness = [](const char *text) -> Action {
        return [=](Form1 &f) { panel<QLineEdit>(f, "Text16")->setText(QString::fromLatin1(text)); };
    };
    // Indexed object names such as "Command16(0)" pick one member of a button group.
    const Action press16 = press("Command16(0)"), press8 = press("Command8");
    run({
        {"brightness 155", brightness("155"), press16, nullptr},
        {"brightness empty", brightness(""), press16, kBad},
        {"brightness negative", brightness("-1"), press16, kBad},
        {"overlay 107, 323, 54", overlay("107", "323", "54"), press8, nullptr},
        {"overlay no count", overlay("1", "0", "0"), press8, nullptr},
        {"overlay count empty", overlay("1", "0", ""), press8, kBad},
        {"overlay count negative", overlay("1", "0", "-1"), press8, kBad},
        {"overlay start negative", overlay("1", "-1", "3"), press8, kBad},
        {"overlay position empty", overlay("", "0", "3"), press8, kBad},
        {"coordinate Y0 empty", boxes("0", "", "0", "0"), clickLabel("Label42(1)"), kBad},
        {"coordinate X1 negative", boxes("0", "0", "-5", "0"), clickLabel("Label42(2)"), kBad},
        {"coordinate Y1 32767", boxes("0", "0", "0", "32767"), clickLabel("Label42(3)"), nullptr},
    });
}

// Answering No to the question before the address write ends the send. No further box appears and
// nothing is written. dbMode stays at 1 from pointCast, whereas a completed address write leaves
// it at 0.
TEST_F(TestChecks, AnsweringNoToTheAddressQuestionSendsNothing)
{
    pointCast(*form);
    setValue(*form, "7");
    // The scripted reply the message double gives to the next question.
    messages.answers = {MsgAnswer::No};
    sendItem(*form, 8);
    ASSERT_EQ(messages.shown.size(), 1);
    const Message &q = messages.shown[0];
    EXPECT_EQ(q.text, QStringLiteral("修改地址码只能连接单台设备，确认只连接一台设备吗？"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_TRUE(q.title.isEmpty());
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(form->link().dbMode(), 1);
}

} // namespace
