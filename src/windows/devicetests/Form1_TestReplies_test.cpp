/*
 * Scripts the fake serial port's replies and checks what each sender shows and leaves behind. The
 * answer helper installs a responder that returns timed chunks for any request. The fixture's
 * reply field gives one answer, and freshWindow resets state between cases. The cases cover
 * communication errors, the points/lines refusal, clock write and read, the length-prefixed
 * product number, the diagnostic block, the return to broadcast, a port that cannot open, the
 * running-digit timer and a list choice that sends at once.
 */
#include "windows/devicetests/TestPanelFixture.h"

#include "core/link/Frames.h"
#include "testing/TimerTick.h"
#include "windows/form2/Form2.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

// What the operator sees for each reply of the device, and what stays behind.

namespace {

class TestReplies : public TestPanel
{
protected:
    // The replies, each as chunks timed from the request.
    void answer(QList<FakeSerialControl::Chunk> chunks)
    {
        // The responder ignores the request bytes and the port name and returns the same chunks
        // every time. Each chunk carries its time from the request on the fake clock, so {1200,
        // ...} arrives after a sender has stopped waiting.
        comm.setResponder([chunks](const QByteArray &, const QString &) { return chunks; });
    }
};

// Each sender listed here accepts only the single byte 88 as done. A reply of 77, of 99, silence,
// 88 followed by more bytes, or 88 arriving at 1200 each gives the same box with no icon. The port
// is closed once.
TEST_F(TestReplies, AnythingButDoneIsACommunicationError)
{
    const QList<std::pair<const char *, Action>> senders = {
        {"clear screen", press("Command38")},
        {"video format", press("Command32(2)")},
        {"item 0", item(0)},
        {"item 2", item(2)},
        {"item 3", item(3)},
        {"item 10", item(10)},
        {"overlay test", press("Command8")},
    };
    const QList<std::pair<const char *, QList<FakeSerialControl::Chunk>>> replies = {
        {"77", {{5, bytes("77")}}},           {"99", {{5, bytes("99")}}},          {"none", {}},
        {"88 then 77", {{5, bytes("8877")}}}, {"too late", {{1200, bytes("88")}}},
    };
    for (const auto &[name, press] : senders) {
        for (const auto &[what, chunks] : replies) {
            SCOPED_TRACE(std::string(name) + ", " + what);
            freshWindow();
            answer(chunks);
            press(*form);
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("通信错误！")});
            EXPECT_EQ(messages.shown.value(0).icon, MsgIcon::None);
            EXPECT_FALSE(comm.PortOpen());
            // The port is opened and closed exactly once per send, even when the send fails.
            EXPECT_EQ(comm.closes, 1);
        }
    }
}

// Item 13 tells a 77 refusal apart from other failures, and 88 shows nothing. Label41 shows the
// reply in hex in every case, and is empty when nothing came.
TEST_F(TestReplies, PointsAndLinesNameTheDevicesRefusal)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"88", nullptr},      {"77", "数据或参数错误！"}, {"99", "通信错误！"},
        {"55", "通信错误！"}, {"", "通信错误！"},
    };
    for (const auto &[replyHex, message] : cases) {
        SCOPED_TRACE(replyHex);
        freshWindow();
        reply = bytes(replyHex);
        sendItem(*form, 13);
        EXPECT_EQ(messages.texts(),
                  message ? QStringList{QString::fromUtf8(message)} : QStringList{});
        EXPECT_EQ(ctl<QLabel>("Label41")->text().toStdString(), replyHex);
        EXPECT_FALSE(comm.PortOpen());
    }
}

// The clock write shows a success box or a failure box with the Critical icon, and it leaves
// Label41 as it was. With no reply, the fake clock shows it waited more than 2000 before reporting
// failure.
TEST_F(TestReplies, ClockWriteSaysWhetherItWorked)
{
    ctl<QLabel>("Label41")->setText(QStringLiteral("kept"));
    ctl<QPushButton>("Command33")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("时钟设置成功")});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), QStringLiteral("kept"))
        << "the clock write leaves it";

    for (const char *failure : {"77", ""}) {
        SCOPED_TRACE(failure);
        messages.clear();
        reply = bytes(failure);
        const quint32 start = clock.now();
        ctl<QPushButton>("Command33")->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("时钟设置失败")});
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(messages.shown[0].title.isEmpty());
        if (!*failure) {
            EXPECT_GT(clock.now() - start, 2000u) << "waits 2000 ms for the reply";
        }
        // Even on failure, the echo box shows the frame that was written.
        EXPECT_EQ(echo(), echoString(comm.writes.last().bytes));
    }
}

// The date read shows the raw reply as hex in one box with its own title. Read_Clock(0) sends the
// time-read frame and shows an empty box when no reply came.
TEST_F(TestReplies, DateReadShowsTheFiveBytes)
{
    reply = bytes("2111210701");
    ctl<QPushButton>("Command35")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("2111210701"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("读出日期"));

    // The time read, which no button runs, has its own title; no reply shows nothing.
    messages.clear();
    reply = bytes("");
    form->tests().Read_Clock(0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.isEmpty());
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("读出时间"));
    EXPECT_EQ(comm.writes.last().bytes, bytes("5A5B72FF008C"));
}

// The first reply byte gives the text length, and the sender collects that many bytes from chunks
// arriving as late as 2400 before showing the text. No reply gives one error, and a count that
// does not match gives the other. Length 0 with nothing after it shows an empty box.
TEST_F(TestReplies, ProductNumber)
{
    struct Case
    {
        const char *what;
        QList<FakeSerialControl::Chunk> chunks;
        QString message;
    };
    const QList<Case> cases = {
        {"length and text together", {{5, bytes("05") + "AB-12"}}, QStringLiteral("AB-12")},
        {"length, then the text", {{5, bytes("05")}, {300, "AB-12"}}, QStringLiteral("AB-12")},
        {"the text byte by byte",
         {{5, bytes("03")}, {800, "x"}, {1600, "y"}, {2400, "z"}},
         QStringLiteral("xyz")},
        {"no reply", {}, QStringLiteral("通信错误1！")},
        // 88 announces 136 bytes that never come.
        {"only 88", {{5, bytes("88")}}, QStringLiteral("通信错误2！")},
        {"the text short", {{5, bytes("05") + "AB"}}, QStringLiteral("通信错误2！")},
        {"more than announced", {{5, bytes("02") + "ABC"}}, QStringLiteral("通信错误2！")},
        {"no text announced", {{5, bytes("00")}}, QString()},
        {"no text announced, yet some came", {{5, bytes("0041")}}, QStringLiteral("通信错误2！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshWindow();
        answer(c.chunks);
        ctl<QPushButton>("Command40")->click();
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        // One request per click; the sender never asks a second time.
        EXPECT_EQ(comm.writes.size(), 1) << "one request, no second write";
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_NE(echo(), echoString(comm.writes[0].bytes)) << "not echoed";
    }
}

// The block is 43 bytes (0 to 0x2A), and hexString gives two characters per byte, hence 86. A
// reply of 42 bytes, of 44 bytes or an empty one shows an empty box, and the echo keeps the
// request.
TEST_F(TestReplies, DiagnosticRead)
{
    QByteArray block;
    for (int i = 0; i <= 0x2A; ++i)
        block.append(char(i));
    reply = block;
    // A click on its label on the graphic slot panel runs the read.
    QTest::mouseClick(form->findChild<QLabel *>(QStringLiteral("Label52")), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, hexString(block));
    EXPECT_EQ(messages.shown[0].text.size(), 86);
    EXPECT_EQ(ctl<QLabel>("Label41")->text(), hexString(block));

    for (const QByteArray &bad : {block.left(42), block + "x", QByteArray()}) {
        freshWindow();
        reply = bad;
        QTest::mouseClick(ctl<QLabel>("Label52"), Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QString()});
        EXPECT_EQ(echo(), QStringLiteral("5A 5B 7C FF 82 "));
    }
}

// Both senders set dbMode to 0 whatever the reply. The switch and Label16 still show point-cast,
// and the broadcast clear-screen frame that follows shows the target really changed.
TEST_F(TestReplies, AddressWriteAndDiagnosticReadLeaveTheFramesToAllDevices)
{
    const QList<std::pair<const char *, Action>> cases = {
        {"address write",
         [](Form1 &f) {
             setValue(f, "3");
             sendItem(f, 8);
         }},
        {"diagnostic read", clickLabel("Label52")},
    };
    for (const auto &[what, resetting] : cases) {
        SCOPED_TRACE(what);
        freshWindow();
        pointCast(*form);
        reply = bytes("77"); // whatever the device answers
        resetting(*form);
        EXPECT_EQ(form->link().dbMode(), 0);
        // The switch still shows point-cast.
        EXPECT_TRUE(ctl<QRadioButton>("Option6(1)")->isChecked());
        EXPECT_EQ(ctl<QLabel>("Label16")->text(), QStringLiteral("点播测试只针对地址:0,1,2"));
        comm.forgetWrites();
        ctl<QPushButton>("Command38")->click();
        EXPECT_EQ(comm.written(), bytes("5A5B60FF9E"));
    }
}

TEST_F(TestReplies, LineFillEchoesBeforeItsReply)
{
    // Run alone, without the menu's echo after it: only the line fill echoes itself.
    reply = bytes("");
    // The empty reply makes each routine fail after writing, so the echo seen is whatever the
    // routine set before it waited.
    form->tests().Fs_BlockFill();
    EXPECT_NE(echo(), echoString(comm.writes.last().bytes));
    form->tests().Fs_LineFill();
    EXPECT_EQ(echo(), QStringLiteral("5A 5B 68 FF 00 76 01 90 01 70 "));
}

TEST_F(TestReplies, PortThatCannotBeOpenedSendsNothing)
{
    // The port then refuses to open. Each of the four sends shows only its serial error box, never
    // the communication error, and writes nothing.
    comm.failOpen(1, 8005);
    ctl<QPushButton>("Command38")->click();
    sendItem(*form, 3);
    ctl<QPushButton>("Command33")->click();
    ctl<QPushButton>("Command40")->click();
    EXPECT_TRUE(comm.writes.isEmpty());
    for (const QString &text : messages.texts())
        EXPECT_NE(text, QStringLiteral("通信错误！"));
    EXPECT_EQ(messages.shown.size(), 4) << "the serial error of each, nothing more";
}

// Timer5 starts idle with a 500 interval. Each tick sends one frame and restarts the timer. Over
// 11 ticks, byte 8 counts 1 to 9, wraps to 0, then goes to 1.
TEST_F(TestReplies, RunningDigitCountsAndRestartsItsTimer)
{
    QTimer *timer5 = timer("Timer5");
    ASSERT_TRUE(timer5);
    EXPECT_FALSE(timer5->isActive());
    EXPECT_EQ(timer5->interval(), 500);
    QByteArray digits;
    for (int tick = 0; tick < 11; ++tick) {
        timerTick(timer5);
        EXPECT_TRUE(timer5->isActive());
        digits.append(comm.writes.last().bytes.at(8));
    }
    timer5->stop();
    EXPECT_EQ(digits, bytes("0102030405060708090001"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// choose sets Combo30's index, and setting it sends straight away. broadcast selects the target
// option Option2(0).
class VideoColorList : public TestReplies
{
protected:
    void choose(int index) { setListIndex(ctl<QComboBox>("Combo30"), index); }
    void broadcast() { ctl<QRadioButton>("Option2(0)")->setChecked(true); }
};

TEST_F(VideoColorList, BuildsTheFrameForTheSendTarget)
{
    // The list choice reports success with a beep, not a box, and its frame is not echoed.
    broadcast();
    choose(3);
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(comm.writes[0].bytes, bytes("5A5BFF140300"));
    EXPECT_EQ(messages.beeps, 1) << "the tip \"操作完成\"";
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_NE(echo(), QStringLiteral("5A 5B FF 14 03 00 ")) << "not echoed";

    // The address queue follows the frame.
    comm.forgetWrites();
    // With Option2(2) the frame's last byte changes, and a second write carries the checked
    // addresses 5 and 12 as the bytes 05 and 0C.
    ctl<QRadioButton>("Option2(2)")->setChecked(true);
    ctl<QTreeWidget>("ListView1")->clear();
    for (const char *address : {"5", "12"}) {
        auto *entry =
            new QTreeWidgetItem(ctl<QTreeWidget>("ListView1"), {QString::fromLatin1(address), {}});
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(0, Qt::Checked);
    }
    choose(3);
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, bytes("5A5BFF140302"));
    EXPECT_EQ(comm.writes[1].bytes, bytes("050C"));
}

// Nothing is sent for index 8, nor while the Form2 window is shown, nor after Combo1 is set to
// index 0. No write, no box and no beep follow.
TEST_F(VideoColorList, SendsNothingWhenItMayNot)
{
    broadcast();
    choose(8); // "退出"
    form->form2()->show();
    choose(1);
    form->form2()->hide();
    setListIndex(ctl<QComboBox>("Combo1"), 0); // "关闭"
    messages.clear();
    choose(1);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(messages.beeps, 0);
}

} // namespace
