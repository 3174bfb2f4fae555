#include "core/link/Frames.h"
#include "interfaces/Transaction.h"
#include "platform/TextFile.h"
#include "testing/LargeFiles.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"
#include "windows/link/Form1Link.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class PortChoice : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        writeSavefile("COM.TXT", "2");
        load();
        messages.clear();
        comm.opens = comm.closes = 0;
    }
    void choose(int index) { setListIndex(ctl<QComboBox>("Combo1"), index); }
};

TEST_F(PortChoice, ChoosingAPortTestsItAndStoresIt)
{
    choose(3);
    EXPECT_EQ(comm.CommPort(), 3);
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(readSavefile("COM.TXT"), "3");
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("  串 口：COM3  波特率：9600BPS"));
    EXPECT_FALSE(ctl<QComboBox>("Combo1")->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(PortChoice, ClosedChoiceLeavesThePortAlone)
{
    choose(0);
    EXPECT_EQ(comm.CommPort(), 2);
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(readSavefile("COM.TXT"), "0");
    EXPECT_EQ(ctl<QLabel>("Label25")->text(), QStringLiteral("  串 口：关闭  波特率：9600BPS"));
}

TEST_F(PortChoice, OpenErrors)
{
    struct Case
    {
        int error;
        const char *message;
        int listAfter;
        const char *comTxt;
    };
    const QList<Case> cases = {
        // A missing port: "关闭" is selected and stored before the message.
        {8002, "该串口不存在！", 0, "0"},
        // A held port: the message names it; the stored choice stays the previous one.
        {8005, "串口COM4已被其它程序占用", 4, "2"},
        {8017, "8017", 4, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        writeSavefile("COM.TXT", "2");
        messages.clear();
        comm.failOpen(4, c.error);
        choose(4);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
        EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), c.listAfter);
        EXPECT_EQ(readSavefile("COM.TXT"), c.comTxt);
        EXPECT_EQ(comm.CommPort(), 4) << "the port number keeps the failed choice";
    }
}

// A port the user may not read or write: 8005's message, and under it the device with
// the group that owns it. A port that another program holds says only 8005's text.
TEST_F(PortChoice, OpenRefusedForLackOfPermission)
{
    comm.refuseAccess(4, {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("dialout")});
    comm.failOpen(5, 8005);
    const QString noAccess = QStringLiteral(
        "串口COM4已被其它程序占用\r\n当前用户无权读写 /dev/ttyUSB0，该设备属于用户组 dialout");
    choose(4);
    EXPECT_EQ(messages.texts(), QStringList{noAccess});
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(readSavefile("COM.TXT"), "2");
    // The transaction's open tells it the same way.
    messages.clear();
    EXPECT_FALSE(Transaction(form->link(), Transaction::TestReply).isOpen());
    EXPECT_EQ(messages.texts(), QStringList{noAccess});
    EXPECT_TRUE(comm.writes.isEmpty());

    messages.clear();
    choose(5);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM5已被其它程序占用")});
}

TEST_F(PortChoice, DuringStartUpThePortIsNotTested)
{
    form->form2()->show();
    choose(6);
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(comm.CommPort(), 6);
    EXPECT_EQ(readSavefile("COM.TXT"), "6");
}

TEST_F(PortChoice, ButtonDropsTheListUnderItself)
{
    ctl<QPushButton>("Command11(0)")->click();
    EXPECT_TRUE(ctl<QComboBox>("Combo1")->isEnabled());
    EXPECT_EQ(ctl<QComboBox>("Combo1")->x(), ctl<QPushButton>("Command11(0)")->x());
    EXPECT_EQ(ctl<QComboBox>("Combo1")->width(), ctl<QPushButton>("Command11(0)")->width());
    EXPECT_EQ(ctl<QComboBox>("Combo1")->y(), ctl<QPushButton>("Command11(0)")->y() + 160 / 15);
    ctl<QComboBox>("Combo1")->hidePopup();
}

TEST_F(PortChoice, HiddenTwinStoresThroughThePortList)
{
    setListIndex(ctl<QComboBox>("Combo29"), 7);
    EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), 7);
    EXPECT_EQ(readSavefile("COM.TXT"), "7");
    EXPECT_EQ(comm.CommPort(), 7);
}

// The standard transaction over the fake control: bytes on the wire, reply judged,
// the port closed and the frame echoed.
TEST_F(PortChoice, TestFrameTransaction)
{
    for (int db : {0, 1}) {
        SCOPED_TRACE(db);
        form->link().setDbMode(std::uint8_t(db));
        comm.forgetWrites();
        comm.replyNext(QByteArray::fromHex("88"), 40);
        {
            Transaction t(form->link(), Transaction::TestReply | Transaction::EchoAtEnd);
            ASSERT_TRUE(t.isOpen());
            t.send(testFrame(0x60, form->link().dbMode()));
            EXPECT_EQ(t.reply(1, 1000), QStringLiteral("88"));
            EXPECT_EQ(ctl<QLabel>("Label41")->text(), QStringLiteral("88"));
        }
        ASSERT_EQ(comm.writes.size(), 1);
        const char *frame = db ? "5a5b6003000102"
                                 "61"
                               : "5a5b60ff9e";
        EXPECT_EQ(comm.writes[0].bytes.toHex(), QByteArray(frame));
        EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(),
                  db ? QStringLiteral("5A 5B 60 03 00 01 02 61 ")
                     : QStringLiteral("5A 5B 60 FF 9E "));
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(PortChoice, TransactionEndsWhenThePortCannotOpen)
{
    comm.failOpen(2, 8005);
    EXPECT_FALSE(Transaction(form->link(), Transaction::TestReply).isOpen());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("串口COM2已被其它程序占用"));
    EXPECT_TRUE(comm.writes.isEmpty());
    // No frame was ever built: the echo keeps its text.
    EXPECT_TRUE(form->link().TX_msgbox().startsWith(QStringLiteral("这里显示")));
}

// A rate change closes the port, sets the rate and opens it again; when that open fails
// (after its message) the guard still closes the port at the end, with Close_Com's
// pauses, as after an open that succeeded.
TEST_F(PortChoice, TransactionClosesAtTheEndAfterAReopenThatFailed)
{
    quint32 sleptBefore = 0;
    {
        Transaction t(form->link());
        ASSERT_TRUE(t.isOpen());
        t.close();
        EXPECT_FALSE(t.isOpen());
        comm.failOpen(2, 8005);
        t.reopen();
        EXPECT_TRUE(t.isOpen());
        EXPECT_FALSE(comm.PortOpen());
        ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM2已被其它程序占用")});
        sleptBefore = clock.slept();
    }
    EXPECT_EQ(clock.slept() - sleptBefore, 105u);
    EXPECT_EQ(comm.opens, 1);
    EXPECT_FALSE(comm.PortOpen());
}

// Each entry of the port list tells in its tip which device it opens: from the
// environment, the program folder's ports.txt, or /dev/ttyS(n-1).
class PortTips : public FormFixture
{
protected:
    void TearDown() override
    {
        qunsetenv("TEMVANE_COM5");
        FormFixture::TearDown();
    }
    QString portsPath() const { return home.filePath(QStringLiteral("ports.txt")); }
    void writePorts(const QByteArray &text) const
    {
        QFile file(portsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString tip(int entry) const
    {
        return ctl<QComboBox>("Combo1")->itemData(entry, Qt::ToolTipRole).toString();
    }
    void dropDown()
    {
        ctl<QPushButton>("Command11(0)")->click();
        ctl<QComboBox>("Combo1")->hidePopup();
    }
};

TEST_F(PortTips, DevicesOfTheEntries)
{
    // Without the file, silently, the defaults; "关闭" opens nothing.
    load();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(tip(0), QString());
    EXPECT_EQ(tip(1), QStringLiteral("打开 /dev/ttyS0"));
    EXPECT_EQ(tip(18), QStringLiteral("打开 /dev/ttyS17"));
    EXPECT_EQ(ctl<QComboBox>("Combo1")->itemText(3), QStringLiteral("COM3"));

    // The file is read again when the list drops down; lines it cannot use are passed
    // over without a word, and the environment wins.
    writePorts("COM3=/dev/ttyUSB0\nCOM4 /dev/ttyUSB1\n\xff\xfe\nCOM5=/dev/ttyUSB2\n"
               "COM6=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0\n");
    qputenv("TEMVANE_COM5", "/dev/pts/9");
    dropDown();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(tip(3), QStringLiteral("打开 /dev/ttyUSB0（ports.txt）"));
    EXPECT_EQ(tip(4), QStringLiteral("打开 /dev/ttyS3"));
    EXPECT_EQ(tip(5), QStringLiteral("打开 /dev/pts/9（TEMVANE_COM5）"));
    EXPECT_EQ(tip(6),
              QStringLiteral("打开 /dev/serial/by-id/usb-FTDI_FT232R-if00-port0（ports.txt）"));
    EXPECT_EQ(ctl<QComboBox>("Combo1")->itemText(3), QStringLiteral("COM3"));
}

TEST_F(PortTips, MappingFileOverItsBoundIsNamedOnce)
{
    ASSERT_TRUE(makeSparseFile(portsPath(), "COM3=/dev/ttyUSB0\n", kSettingsFileBytes + 1));
    load();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, fileTooLargeMessage(portsPath(), kSettingsFileBytes).text);
    EXPECT_EQ(tip(3), QStringLiteral("打开 /dev/ttyS2"));
    dropDown();
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace

namespace {

TEST_F(PortChoice, ReceiveStringTakesTheWholeQueue)
{
    form->link().OpenP();
    EXPECT_TRUE(comm.PortOpen());
    comm.deliverAt(clock.now(), QByteArray::fromHex("0a88ff"));
    EXPECT_EQ(form->link().Get_ReceiveString(), QStringLiteral("0A88FF"));
    EXPECT_EQ(ctl<QLineEdit>("Text49")->text(), QStringLiteral("3"));
    EXPECT_EQ(comm.InBufferCount(), 0);
    form->link().CloseP();
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(form->link().CommTxTime(QStringLiteral("9600"), 12), 12); // 12.5 ms, halves to even
}

} // namespace
