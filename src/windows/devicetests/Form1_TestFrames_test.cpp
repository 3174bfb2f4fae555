#include "windows/devicetests/TestPanelFixture.h"

#include "core/devicetests/TestFrames.h"
#include "core/link/Frames.h"
#include "testing/TimerTick.h"

#include <QTest>
#include <functional>

// Every request of the test functions as the device sees it: the bytes on the wire for
// the inputs the operator gives, broadcast and point-cast, and the sent-data echo.

namespace {

struct FrameCase
{
    const char *what;
    Action setUp; // may be empty
    Action press;
    const char *frame;  // hexadecimal
    bool echoed = true; // the sent-data box shows the frame afterwards
    const char *reply = "88";
};

class TestFrames : public TestPanel
{
protected:
    void run(const QList<FrameCase> &cases)
    {
        for (const FrameCase &c : cases) {
            SCOPED_TRACE(c.what);
            freshWindow();
            reply = bytes(c.reply);
            if (c.setUp)
                c.setUp(*form);
            c.press(*form);
            ASSERT_EQ(comm.writes.size(), 1) << "one whole write";
            EXPECT_EQ(wire().toStdString(), pairs(c.frame).toStdString());
            // No message, but for a question before the send or an empty result.
            for (const Message &m : messages.shown)
                EXPECT_TRUE(m.buttons == MsgButtons::YesNo || m.text.isEmpty())
                    << m.text.toStdString();
            if (c.echoed)
                EXPECT_EQ(echo().toStdString(), echoString(bytes(c.frame)).toStdString());
            else
                EXPECT_NE(echo().toStdString(), echoString(bytes(c.frame)).toStdString());
            EXPECT_FALSE(comm.PortOpen());
        }
    }
};

// One tick of a timer of the window.
Action tick(const char *timer)
{
    return [=](Form1 &f) { timerTick(windowTimer(f, QString::fromLatin1(timer))); };
}
// Chooses the item, then does what the operator does before pressing "确认发送".
Action itemThen(int index, Action before)
{
    return [=](Form1 &f) {
        chooseItem(f, index);
        before(f);
        panel<QPushButton>(f, "Command42")->click();
    };
}
Action text(const char *utf8)
{
    return [=](Form1 &f) {
        panel<QTextEdit>(f, "RichTextBox3")->setPlainText(QString::fromUtf8(utf8));
    };
}
Action value(const char *text, int option)
{
    return [=](Form1 &f) {
        setValue(f, text);
        chooseOption(f, option);
    };
}
Action both(Action a, Action b)
{
    return [=](Form1 &f) {
        a(f);
        b(f);
    };
}
const Action kPointCast = [](Form1 &f) { pointCast(f); };
const Action kOption0 = [](Form1 &f) { chooseOption(f, 0); };

TEST_F(TestFrames, TestMenuItems)
{
    run({
        // 24x24 characters: the codes of the text after X0 and Y0.
        {"item 0, 中A", text("中A"), item(0), "5A5B63FF00000076D6D0A3C18F"},
        {"item 0, empty text", text(""), item(0), "5A5B63FF00000076EB"},
        {"item 0, inner line break as CR LF", text("中\n文"), item(0),
         "5A5B63FF00000076D6D0A1A1CEC4E7"},
        {"item 0, trailing blanks dropped", text("AB  \n"), item(0), "5A5B63FF00000076A3C1A3C2E8"},
        // Built-in glyphs.
        {"item 9", nullptr, item(9),
         "5A5B62FF00000076000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021"
         "22232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F404142434445464748494A4B"
         "4C4D4E4FEA"},
        {"item 10", nullptr, item(10),
         "5A5B64FF00000076000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021"
         "22232425ED"},
        {"item 11", nullptr, item(11),
         "5A5B65FF00000076000102030405060708090A0B0C0D0E0F101112131415EC"},
        {"item 12, point-cast", kPointCast, item(12),
         "5A5B660300010200000076000102030405060708090A0B0C0D0E0F10111213141510"},
        // The clock's places and mode.
        {"item 1, start values, 保存", nullptr, item(1), "5A5B70FF0000760F01900167"},
        {"item 2, mode 1, 保存", value("1", 1), item(2), "5A5B71FF01018F"},
        {"item 2, mode 1, point-cast", both(value("1", 1), kPointCast), item(2),
         "5A5B7103000102010170"},
        {"item 2, mode 4", value("4", 1), item(2), "5A5B71FF04018A"},
        // Screen areas.
        {"item 3, fill", nullptr, item(3), "5A5B67FF000F007601900170"},
        {"item 3, fill, point-cast", kPointCast, item(3), "5A5B6703000102000F00760190018F"},
        {"item 3, one byte column, one line", boxes("7", "9", "7", "9"), item(3),
         "5A5B67FF0707000900090198"},
        {"item 4, fill", nullptr, item(4), "5A5B68FF007601900170"},
        {"item 5, normal", kOption0, item(5), "5A5B69FF007601900070"},
        {"item 13, draw", nullptr, item(13), "5A5B6CFF00000076000F0190017B"},
        {"item 13, X0 above X1 unchanged", boxes("20", "118", "10", "400"), item(13),
         "5A5B6CFF00140076000A0190016A"},
        // Capture recall (the item cannot be chosen; its sender as designed).
        {"item 7, capture 2, 临时", value("2", 0), item(7), "5A5B6CFF020090"},
        {"item 7, capture 2, 开机", value("2", 1), item(7), "5A5B6CFF020191"},
        {"item 7, capture 4 cancels", value("4", 1), item(7), "5A5B6CFFFF016C"},
        // Typed after the item was chosen: choosing it resets a number above 4.
        {"item 7, capture 5 cancels", nullptr, itemThen(7, value("5", 0)), "5A5B6CFFFF016C"},
        {"item 7, capture 200 cancels", nullptr, itemThen(7, value("200", 0)), "5A5B6CFFFF016C"},
        {"item 7, capture 3, point-cast", both(value("3", 1), kPointCast), item(7),
         "5A5B6C0300010203016F"},
        // The address write goes to all devices.
        {"item 8, address 254", value("254", 1), item(8), "5A5B91FFA55AFE6E"},
        {"item 8, point-cast", both(value("254", 1), kPointCast), item(8), "5A5B91FFA55AFE6E"},
        {"item 8, 2.5 rounds to 2", value("2.5", 1), item(8), "5A5B91FFA55A0292"},
    });
}

TEST_F(TestFrames, CoordinateClockCharacterRunAndReadOuts)
{
    QByteArray design = bytes("5A5BFFE6016C");
    for (int code = 0; code < 54; ++code)
        design.append(char(0)).append(char(code));
    design.append(char(0x6C));
    const QByteArray designHex = design.toHex();

    run({
        // A click on a coordinate label: one value, always to all devices, no echo.
        {"label Y0", nullptr, clickLabel("Label42(1)"), "5A5B84FF010076010C", false},
        {"label Y0, point-cast", kPointCast, clickLabel("Label42(1)"), "5A5B84FF010076010C", false},
        {"label X1 of a disabled box", nullptr, clickLabel("Label42(2)"), "5A5B84FF02000F0176",
         false},
        // The date read follows the switch.
        {"date read", nullptr, press("Command35"), "5A5B72FF018D"},
        {"date read, point-cast", kPointCast, press("Command35"), "5A5B72030001020172"},
        // The character overlay test: to all devices, no echo.
        {"overlay 5, 100, 3", overlay("5", "100", "3"), press("Command8"),
         "5A5BFFE6050600640065006664", false},
        {"overlay, design values", overlay("1", "0", "54"), press("Command8"),
         designHex.constData(), false},
        {"overlay, point-cast", both(overlay("5", "100", "3"), kPointCast), press("Command8"),
         "5A5BFFE6050600640065006664", false},
        // The running digit, were its timer started: 1 on the first tick, no echo.
        {"running digit", nullptr, tick("Timer5"), "5A5B66FF005001C80100", false},
        // Product number (no echo) and diagnostic read (always to all devices).
        {"product number", nullptr, press("Command40"), "5A5B93FF6D", false, "00"},
        {"product number, point-cast", kPointCast, press("Command40"), "5A5B930300010292", false,
         "00"},
        {"diagnostic read, point-cast", kPointCast, clickLabel("Label52"), "5A5B7CFF82", true, ""},
    });
}

TEST_F(TestFrames, DisplaySettingButtons)
{
    auto brightness = [](const char *text, bool save) -> Action {
        return [=](Form1 &f) {
            panel<QLineEdit>(f, "Text16")->setText(QString::fromLatin1(text));
            panel<QCheckBox>(f, "Check4")->setChecked(save);
        };
    };
    auto outlineSave = [](bool save) -> Action {
        return [=](Form1 &f) { panel<QCheckBox>(f, "Check9")->setChecked(save); };
    };
    run({
        {"清屏", nullptr, press("Command38"), "5A5B60FF9E"},
        {"清屏, point-cast", kPointCast, press("Command38"), "5A5B600300010261"},
        {"PAL16:9", nullptr, press("Command32(0)"), "5A5B61FF2300BC"},
        {"PAL4:3", nullptr, press("Command32(1)"), "5A5B61FF2301BD"},
        {"NTSC4:3, point-cast", kPointCast, press("Command32(3)"), "5A5B6103000102230340"},
        {"brightness 100", brightness("100", true), press("Command16(0)"), "5A5B6BFF6401F0"},
        {"brightness 85", brightness("85", true), press("Command16(0)"), "5A5B6BFF5501C1"},
        {"brightness 85, not saved", brightness("85", false), press("Command16(0)"),
         "5A5B6BFF5500C0"},
        {"outline on", outlineSave(true), press("Command17(0)"), "5A5B6DFF000192"},
        {"outline on, not saved", outlineSave(false), press("Command17(0)"), "5A5B6DFF000093"},
        {"outline off", outlineSave(true), press("Command17(1)"), "5A5B6DFF010193"},
        {"external video", nullptr, press("Command5(0)"), "5A5B6EFF0090"},
        {"internal video", nullptr, press("Command5(1)"), "5A5B6EFF0191"},
        {"internal video, point-cast", kPointCast, press("Command5(1)"), "5A5B6E03000102016E"},
    });
}

TEST_F(TestFrames, ClockWriteTakesThePcTimeToAllDevices)
{
    pointCast(*form);
    const QDateTime before = QDateTime::currentDateTime();
    ctl<QPushButton>("Command33")->click();
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_EQ(comm.writes.size(), 1);
    const QByteArray frame = comm.writes[0].bytes;
    ASSERT_EQ(frame.size(), 12);
    EXPECT_EQ(frame.left(4), bytes("5A5B6FFF"));
    EXPECT_EQ(xorOf(frame, 0, 11), 0);
    // All seven fields from one reading: the frame of one of the seconds the click took.
    bool matches = false;
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
        matches = matches || clockFrame(t) == frame;
    EXPECT_TRUE(matches) << frame.toHex().constData();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("时钟设置成功")});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(echo(), echoString(frame));
}

} // namespace
