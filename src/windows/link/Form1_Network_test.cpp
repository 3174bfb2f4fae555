/*
 * Tests the main window's network operations over a fake serial control. Covered are the TestOK
 * confirmation, the device scan, reading a device's rate, address and version, caption
 * information, parameter verification and the hidden port list. Each test starts from the Network
 * fixture, which loads the form and ticks Timer6 once. It then clears the recorded messages,
 * writes and open/close counts, so only the test's own traffic is checked. Replies come from a
 * responder keyed by the hex of each written frame. The send mode is picked with the Option2 radio
 * buttons: 0 broadcast, 1 the one address in Text1, 2 the ticked entries of ListView1.
 */
#include "operations/network/CaptionRecords.h"
#include "operations/network/DeviceScan.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using Chunk = FakeSerialControl::Chunk;

// The message of the address-queue mode without a ticked device.
QString noQueueMessage()
{
    // Both the TestOK test and the scan test expect exactly this text when queue mode has no
    // ticked device.
    return QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");
}

// The window after start-up on COM1 at 9600.
class Network : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Timer6 is ticked after load() and before the records are cleared, so whatever start-up
        // sent, opened or showed is not counted by any test.
        load();
        timerTick(timer("Timer6"));
        messages.clear();
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
    }
    Form1Link &link() const { return form->link(); }
    void choose(int mode)
    {
        // The radio button's name carries the mode index, so choose(2) ticks "Option2(2)".
        ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(mode))->setChecked(true);
    }
    // The device list: address texts, ticked or not, in list order.
    void devices(const QList<std::pair<QString, bool>> &list)
    {
        QTreeWidget *view = ctl<QTreeWidget>("ListView1");
        // Blocking the view's signals while it is rebuilt keeps clear() and the new items from
        // reaching the form's handlers; the blocker lasts until the function returns.
        const QSignalBlocker block(view);
        view->clear();
        for (const auto &[address, ticked] : list) {
            auto *item = new QTreeWidgetItem(view, {address, QString()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Column 0's check state is what marks an address as ticked for the queue.
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Answers exactly these frames (hexadecimal) with these bytes, 10 ms later.
    void answer(const QHash<QByteArray, QByteArray> &replies, const QString &onlyAt = {})
    {
        // The hash and onlyAt are captured by value because the responder outlives this call. An
        // unknown frame, or a frame sent at another rate when onlyAt is set, gets no chunks, which
        // is silence. With onlyAt "38400", a frame sent under "9600,N,8,1" goes unanswered.
        comm.setResponder([replies, onlyAt](const QByteArray &written, const QString &settings) {
            const QByteArray reply = replies.value(written.toHex());
            if (reply.isEmpty() || (!onlyAt.isEmpty() && settings != onlyAt + ",N,8,1"))
                return QList<Chunk>{};
            return QList<Chunk>{{10, reply}};
        });
    }
    QStringList hexWrites() const
    {
        QStringList list;
        for (const auto &w : comm.writes)
            list.append(QString::fromLatin1(w.bytes.toHex()));
        return list;
    }
    QByteArray savefile(const char *name) const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/") + name));
        // "<missing>" keeps an absent file distinct from an empty one in the comparisons.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(Network, TestOKListsTheDevicesThatDidNotConfirm)
{
    struct Case
    {
        const char *name;
        int mode;
        QList<std::pair<QString, bool>> list;
        const char *text1;
        QHash<QByteArray, QByteArray> replies;
        QStringList frames;
        const char *failText;
    };
    // Frames are 5a5b, the address as one hex byte, then d2; the unticked "9" in the second case
    // is never asked. The fail text lists each address that did not answer 00. A silent device
    // gets ", " and a device that answered something else gets ",". In the third case, 1 answers
    // 00, 2 is silent and 3 answers 05, which gives "2, 3,".
    const QList<Case> cases = {
        {"queue of one, 00",
         2,
         {{"4", true}},
         "0",
         {{"5a5b04d2", QByteArray::fromHex("00")}},
         {"5a5b04d2"},
         ""},
        {"queue of two, silent",
         2,
         {{"1", true}, {"9", false}, {"2", true}},
         "0",
         {},
         {"5a5b01d2", "5a5b02d2"},
         "1, 2, "},
        {"queue of three: 00, none, 05",
         2,
         {{"1", true}, {"2", true}, {"3", true}},
         "0",
         {{"5a5b01d2", QByteArray::fromHex("00")}, {"5a5b03d2", QByteArray::fromHex("05")}},
         {"5a5b01d2", "5a5b02d2", "5a5b03d2"},
         "2, 3,"},
        {"one address, 00",
         1,
         {},
         "7",
         {{"5a5b07d2", QByteArray::fromHex("00")}},
         {"5a5b07d2"},
         ""},
        {"one address, none", 1, {}, "7", {}, {"5a5b07d2"}, "7, "},
        {"one address, other",
         1,
         {},
         "7",
         {{"5a5b07d2", QByteArray::fromHex("01")}},
         {"5a5b07d2"},
         "7,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        comm.forgetWrites();
        choose(c.mode);
        devices(c.list);
        ctl<QLineEdit>("Text1")->setText(QString::fromLatin1(c.text1));
        answer(c.replies);
        EXPECT_EQ(link().TestOK(), QString::fromUtf8(c.failText));
        EXPECT_EQ(hexWrites(), c.frames);
        // An empty fail text means every device confirmed, so no box may appear. Otherwise exactly
        // one box holds the fail text, under the fixed title and with no icon.
        if (*c.failText == '\0') {
            EXPECT_TRUE(messages.shown.isEmpty());
        } else {
            ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.failText)});
            EXPECT_EQ(messages.shown[0].title, QStringLiteral("以下为没有发送成功的设备地址码"));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
        }
        // TestOK must close the port again whatever the outcome.
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(Network, TestOKAsksNothing)
{
    // Unticked, broadcast, and a queue with nothing ticked.
    ctl<QCheckBox>("Check1")->setChecked(false);
    // With Check1 unticked in one-address mode, nothing is asked and an empty string comes back.
    choose(1);
    EXPECT_EQ(link().TestOK(), QString());
    ctl<QCheckBox>("Check1")->setChecked(true);
    // Broadcast also returns an empty string and shows nothing.
    choose(0);
    EXPECT_EQ(link().TestOK(), QString());
    EXPECT_TRUE(messages.shown.isEmpty());

    // A queue with nothing ticked is refused before the port is opened: one critical message, no
    // write, no open.
    choose(2);
    devices({{"1", false}});
    EXPECT_EQ(link().TestOK(), QString());
    EXPECT_EQ(messages.texts(), QStringList{noQueueMessage()});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.opens, 0);
}

TEST_F(Network, ScanReportsAndRestoresTheSendMode)
{
    devices({{"1", true}, {"2", true}, {"3", true}});
    // 2 answers with its own address, 3 with another device's.
    answer({{"5a5b02160102", "\x02"}, {"5a5b03160102", "\x07"}});
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        comm.forgetWrites();
        choose(mode);
        ctl<QPushButton>("Command28")->click();
        // Whatever mode was chosen before the scan must be ticked again afterwards.
        EXPECT_TRUE(ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(mode))->isChecked());
        EXPECT_EQ(hexWrites(), (QStringList{"5a5b01160102", "5a5b02160102", "5a5b03160102"}));
        const QString report =
            control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText();
        EXPECT_TRUE(report.startsWith(QStringLiteral(
            "您共选择了3个设备\n已连接设备：1个\n未连接设备：2个\n\n已连接设备地址码包括：[2]、\n\n"
            "未连接设备地址码包括：[1]、[3]、\n\n如果错误请检查：\n")))
            << report.toStdString();
        // Unloading Form2 makes the next mode's report start empty.
        form->form2()->unload();
    }

    // Nothing ticked: the queue message only, the mode as it was.
    devices({{"1", false}});
    comm.forgetWrites();
    choose(1);
    ctl<QPushButton>("Command28")->click();
    EXPECT_TRUE(ctl<QRadioButton>("Option2(1)")->isChecked());
    EXPECT_EQ(messages.texts(), QStringList{noQueueMessage()});
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(Network, ReadOutFindsTheDeviceAtItsRate)
{
    // Replies come only at 38400, to frames for address ff. The first reply byte 0x17 becomes
    // address 23 in Text1, and 0x32 is the version shown as V32.
    answer({{"5a5bff120000", "\x17"}, {"5a5bff100102", "\x32"}}, QStringLiteral("38400"));
    EXPECT_EQ(link().Get_BtlDzMVer(0),
              QStringLiteral("成功读出! 版本号V32、波特率38400BPS、地址码23 (十进制)"));
    EXPECT_EQ(ctl<QLineEdit>("Text1")->text(), QStringLiteral("23"));
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("串 口：COM1  波特率：38400BPS"));
    // BTL.TXT holds the rate's index in Combo2: 5 for 38400 here, 3 for the starting 9600.
    EXPECT_EQ(savefile("BTL.TXT"), "5");
    EXPECT_EQ(comm.Settings(), QStringLiteral("38400,N,8,1"));
    // The rate list shows the rate now in use, and no baud change was started.
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 5);
    QStringList rates;
    for (const auto &w : comm.writes)
        rates.append(w.settings.section(QLatin1Char(','), 0, 0));
    // The rates are tried from 115200 downward, and the probe stops at 38400, the first rate that
    // answers. The fourth write is the second request, sent at the rate that was found.
    EXPECT_EQ(rates, (QStringList{"115200", "57600", "38400", "38400"}));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(Network, ReadOutFailures)
{
    // Nobody answers: the failure text, the old rate, file and list untouched.
    EXPECT_EQ(link().Get_BtlDzMVer(0), QString::fromUtf8(kReadOutFailed));
    // With no answer at any rate there are eight writes, and the rate, BTL.TXT and Combo2 all
    // return to their 9600 values.
    EXPECT_EQ(comm.writes.size(), 8);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(savefile("BTL.TXT"), "3");
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 3);

    // A port that cannot be opened: its one message, nothing sent.
    comm.forgetWrites();
    // A held COM1 gives only its own message, an empty result and no write; the settings stay at
    // 9600.
    comm.failOpen(1, ComError::PortHeld);
    EXPECT_EQ(link().Get_BtlDzMVer(0), QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM1已被其它程序占用")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));

    // No port chosen.
    messages.clear();
    // Index 0 of Combo1 is the closed entry, so no port is chosen.
    ctl<QComboBox>("Combo1")->setCurrentIndex(0);
    EXPECT_EQ(link().Get_BtlDzMVer(0), QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("还没选择串口！")});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
}

TEST_F(Network, CaptionInformation)
{
    // Refused for the broadcast address before anything is sent.
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("255"));
    // Address 255 is refused before any open.
    link().Read_ZmInfo();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kZmInfoBroadcast)});
    EXPECT_EQ(comm.opens, 0);

    // Head and body in one burst: "中文" in a small font.
    messages.clear();
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("4"));
    QByteArray block(kZmCsBlockSize, '\0');
    block[0] = char(26); // scrolls without end
    // The head, the text bytes and the parameter block arrive in one burst. The report counts two
    // characters and reads block byte 0 (26) as scrolling without end.
    answer({{"5a5b0484fe", QByteArray::fromHex("000401D6D0CEC4") + block}});
    link().Read_ZmInfo();
    Form2 *f = form->form2();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("字幕信息"));
    const QString report = control<QTextEdit>(f->controls(), "RichTextBox1")->toPlainText();
    EXPECT_TRUE(report.startsWith(QStringLiteral("          以下是地址码为 4 的字幕信息\n\n"
                                                 "滚动字体尺寸：小号\n滚动信息：中文\n"
                                                 "滚动字符总数：2\n\n滚动次数：不停滚动\n")))
        << report.toStdString();
    f->unload();

    // No head, then a head without its body.
    const QList<std::pair<QByteArray, const char *>> failures = {
        {{}, kZmInfoNoHead}, {QByteArray::fromHex("000401"), kZmInfoNoBody}};
    for (const auto &[reply, text] : failures) {
        messages.clear();
        answer({{"5a5b0484fe", reply}});
        link().Read_ZmInfo();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(text)});
        EXPECT_FALSE(form->form2()->isVisible());
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(Network, VerifyOperations)
{
    choose(1);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("7"));
    // Unticked Check8: nothing is asked.
    link().JiaoYan_Type5();
    EXPECT_TRUE(comm.writes.isEmpty());

    ctl<QCheckBox>("Check8")->setChecked(true);
    // With Check8 ticked, the one frame 5a5b07905505 goes to address 7, and this reply raises no
    // message.
    answer({{"5a5b07905505", QByteArray::fromHex("010203")}});
    link().JiaoYan_Type5();
    EXPECT_EQ(hexWrites(), QStringList{"5a5b07905505"});
    EXPECT_TRUE(messages.shown.isEmpty());

    // A parameter block whose sum the device does not confirm: the report window.
    comm.forgetWrites();
    const QByteArray block = QByteArray::fromHex("01020304050607080910FF1213");
    // Sum without byte 10 (FF): 62; count 12. The device reports another count.
    answer({{"5a5b07905504", QByteArray::fromHex("62000D")}});
    link().JiaoYan_Cs(block);
    Form2 *f = form->form2();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("滚动参数"));
    EXPECT_EQ(control<QTextEdit>(f->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("地址码为 7 的设备通信校验失败\n"));
    f->unload();

    // A count of 0C matches the block's twelve counted bytes, so no report window opens.
    answer({{"5a5b07905504", QByteArray::fromHex("62000C")}});
    link().JiaoYan_Cs(block);
    EXPECT_FALSE(form->form2()->isVisible());
}

// With one device the fail line names it as Text1 holds it ("07", not 7); broadcast
// asks address 0 and names it 0.
TEST_F(Network, VerifyFailLineNamesTheAddressAsTyped)
{
    ctl<QCheckBox>(QStringLiteral("Check8"))->setChecked(true);
    const QByteArray block = QByteArray::fromHex("01020304050607080910FF1213");
    const struct
    {
        int mode;
        const char *text1;
        const char *frame;
        const char *line;
    } cases[] = {
        {1, "07", "5a5b07905504", "地址码为 07 的设备通信校验失败\n"},
        {1, "7", "5a5b07905504", "地址码为 7 的设备通信校验失败\n"},
        {1, "012", "5a5b0c905504", "地址码为 012 的设备通信校验失败\n"},
        {0, "07", "5a5b00905504", "地址码为 0 的设备通信校验失败\n"},
    };
    // The frame takes Text1 as a decimal number ("012" goes out as 0c), while the fail line keeps
    // the text as typed. Broadcast sends to 0 and names 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text1);
        choose(c.mode);
        ctl<QLineEdit>(QStringLiteral("Text1"))->setText(QString::fromLatin1(c.text1));
        // This checks that Text1 keeps the leading zero, so the expected line cannot come from
        // reformatting.
        ASSERT_EQ(ctl<QLineEdit>(QStringLiteral("Text1"))->text(), QString::fromLatin1(c.text1));
        comm.forgetWrites();
        link().JiaoYan_Cs(block); // the device says nothing
        EXPECT_EQ(hexWrites(), QStringList{QString::fromLatin1(c.frame)});
        EXPECT_EQ(control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText(),
                  QString::fromUtf8(c.line));
        EXPECT_FALSE(comm.PortOpen());
        form->form2()->unload();
    }
}

TEST_F(Network, HiddenPortListReportsAMissingPort)
{
    // On NoSuchPort, Combo29 falls back to index 0. The port stays COM1, a critical "错误" box
    // appears, and COM.TXT still holds 1.
    comm.failCommPort(5, ComError::NoSuchPort);
    setListIndex(ctl<QComboBox>("Combo29"), 5);
    EXPECT_EQ(ctl<QComboBox>("Combo29")->currentIndex(), 0);
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("  串 口：COM1  波特率：9600BPS"));
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("该串口不存在！")});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    EXPECT_EQ(savefile("COM.TXT"), "1");

    // Any other error ends silently.
    messages.clear();
    // With BadDevice nothing is shown and COM.TXT still holds 1.
    comm.failCommPort(6, ComError::BadDevice);
    setListIndex(ctl<QComboBox>("Combo29"), 6);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(savefile("COM.TXT"), "1");
}

} // namespace
