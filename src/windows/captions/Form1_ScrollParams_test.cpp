/*
 * Tests the scroll parameter panel against the fake serial control comm. Each test starts from the
 * filled panel, clicks Command45, and checks the frames written, GDCS.txt, and the messages shown.
 * The fixture sets every control and then clears comm's writes, its open count and the messages,
 * so only the click under test is recorded. A send goes out as two writes: a header naming the
 * target, then the block. A refused click leaves no file, no port opening, no write and no beep.
 */
#include "operations/captions/ScrollParams.h"
#include "port/DeviceListView.h"
#include "testing/fixtures/FormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

// The scroll parameter panel over the fake serial control: the header to each send
// target, the block after it, GDCS.txt, and the refusals that touch nothing.

namespace {

class ScrollParamsPanel : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // COM.TXT holds the port number; 2 here is the port that PortThatCannotOpenSendsNothing
        // makes fail with failOpen(2, ...).
        writeSavefile("COM.TXT", "2");
        // load() runs before fillPanel, so the panel values set below replace whatever the
        // start-up put into the controls.
        load();
        fillPanel();
    }

    // The panel as the operator filled it, broadcast, nothing recorded yet.
    void fillPanel()
    {
        chooseTarget(0);
        // The verify is a separate operation; here it stays off.
        ctl<QCheckBox>("Check1")->setChecked(false);
        ctl<QCheckBox>("Check6")->setChecked(true);
        ctl<QLineEdit>("Text16")->setText(QStringLiteral("85"));
        ctl<QLineEdit>("Text17")->setText(QStringLiteral("300"));
        // The visible lists as the operator chose them; the hidden two as no operator
        // can, to give every bit of the block a value.
        const int indexes[] = {1, 6, 10, 20, 8, 63, 1, 18};
        // The lists are named from 1 to 8 and the array starts at 0, hence indexes[k - 1].
        for (int k = 1; k <= 8; ++k)
            ctl<QComboBox>(QStringLiteral("Combo7(%1)").arg(k))->setCurrentIndex(indexes[k - 1]);
        // Filling the panel may itself touch comm and messages, so the records are cleared
        // afterwards and each test sees only its own click.
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
        messages.clear();
        // Snapshot of the echo box, so a test can prove that a send adds nothing to it.
        echoBefore = ctl<QPlainTextEdit>("Text32")->toPlainText();
    }

    void chooseTarget(int mode)
    {
        // The saved send mode and the checked radio button are set together, so the stored choice
        // and the visible one agree.
        writeSavefile("Gb_Dl_Dz.txt", QByteArray::number(mode));
        ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(mode))->setChecked(true);
    }
    // Nothing was touched: no file, no port, no frame.
    void expectUntouched()
    {
        // No GDCS.txt is expected; readSavefile reads an absent file back as the marker
        // "<missing>".
        EXPECT_EQ(readSavefile("GDCS.txt"), "<missing>");
        EXPECT_EQ(comm.opens, 0);
        EXPECT_TRUE(comm.writes.isEmpty());
        EXPECT_EQ(messages.beeps, 0);
    }

    QString echoBefore;
};

// The block written after the header for the panel exactly as fillPanel leaves it; the broadcast,
// address and queue tests all expect these same bytes.
const QByteArray kBlock = "0400550106"
                          "0a14"
                          "08fc"
                          "2125"
                          "012c"
                          "95";

TEST_F(ScrollParamsPanel, BroadcastSendsHeaderThenBlockAndSaves)
{
    ctl<QPushButton>("Command45")->click();
    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5bff2000", kBlock}));
    EXPECT_EQ(readSavefile("GDCS.txt"), "02005501060A14083F0112");
    // The link keeps the last frame it sent, so after a send its buffer holds the block, not the
    // header.
    EXPECT_EQ(form->link().txBuf().toHex(), kBlock);
    EXPECT_EQ(comm.opens, 1);
    // One opening and a closed port afterwards: the click opens the port for this send only.
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(ctl<QTextEdit>("Text11")->toPlainText(), QStringLiteral("\n设置完成！"));
    EXPECT_TRUE(messages.shown.isEmpty());
    // Nothing is echoed.
    EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(), echoBefore);
}

TEST_F(ScrollParamsPanel, HeadersOfOneAddressAndQueue)
{
    chooseTarget(1);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("7"));
    ctl<QPushButton>("Command45")->click();
    // The single address 7 from Text1 takes the place that the broadcast header fills with ff.
    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5b072000", kBlock}));

    chooseTarget(2);
    ctl<QTreeWidget>("ListView1")->clear();
    for (const char *address : {"1", "12", "254"})
        ctl<QTreeWidget>("ListView1")
            ->addTopLevelItem(newEntryItem({QString::fromLatin1(address), {}, true}));
    // Drops the writes of the first click so that only the queue send is compared.
    comm.forgetWrites();
    ctl<QPushButton>("Command45")->click();
    // The queue header keeps ff and then carries the count 03 and the ticked addresses 1, 12 and
    // 254 as 01 0c fe.
    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5bff2003010cfe", kBlock}));
}

TEST_F(ScrollParamsPanel, UntickedSaveWritesNoFile)
{
    writeSavefile("GDCS.txt", "old");
    ctl<QCheckBox>("Check6")->setChecked(false);
    ctl<QPushButton>("Command45")->click();
    EXPECT_EQ(readSavefile("GDCS.txt"), "old");
    // ASSERT rather than EXPECT, because the next lines index writes[1].
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(std::uint8_t(comm.writes[1].bytes[10]), 0x24) << "the save flag clear";
    EXPECT_EQ(std::uint8_t(comm.writes[1].bytes[13]), 0x94);
}

TEST_F(ScrollParamsPanel, RefusalsTouchNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        const char *message;
    };
    const QList<Case> cases = {
        {"empty position", [this] { ctl<QLineEdit>("Text16")->setText(QString()); },
         "滚动垂直位置的参数不能为空"},
        {"visible list without a choice",
         [this] { ctl<QComboBox>("Combo7(3)")->setCurrentIndex(-1); },
         "滚动参数还有没选择的项目，请先选择！"},
        {"interval beyond two bytes",
         [this] { ctl<QLineEdit>("Text17")->setText(QStringLiteral("40000")); },
         "输入的参数非法！"},
        {"queue without a ticked device",
         [this] {
             chooseTarget(2);
             ctl<QTreeWidget>("ListView1")->clear();
         },
         "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！"},
    };
    // fillPanel runs before each case, so one case's spoiling (such as emptying the queue) never
    // carries into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fillPanel();
        c.spoil();
        ctl<QPushButton>("Command45")->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        expectUntouched();
    }
    // The loop checks only the message texts; this repeats one refusal to check its title and icon
    // as well.
    fillPanel();
    ctl<QLineEdit>("Text16")->setText(QString());
    ctl<QPushButton>("Command45")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
}

// The hidden lists, which nobody can choose from, send their first entry.
TEST_F(ScrollParamsPanel, HiddenListsWithoutChoiceSendFirstEntry)
{
    ctl<QLineEdit>("Text17")->setText(QStringLiteral("30"));
    // Lists 7 and 8 are the hidden ones and are left with no choice (-1); of the visible lists,
    // only list 5 is off its first entry.
    const int indexes[] = {0, 0, 0, 0, 8, 0, -1, -1};
    for (int k = 1; k <= 8; ++k)
        ctl<QComboBox>(QStringLiteral("Combo7(%1)").arg(k))->setCurrentIndex(indexes[k - 1]);
    ctl<QPushButton>("Command45")->click();
    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5bff2000", "040055000000000800000100"
                                                            "1e46"}));
    EXPECT_EQ(readSavefile("GDCS.txt"), "0200550000000008000000");
}

TEST_F(ScrollParamsPanel, PortThatCannotOpenSendsNothing)
{
    // Makes opening port 2 fail, so the click stops before any write.
    comm.failOpen(2, 8005);
    ctl<QPushButton>("Command45")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM2已被其它程序占用")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(ScrollParamsPanel, ListsHoldTheirEntries)
{
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        QComboBox *list = ctl<QComboBox>(QStringLiteral("Combo7(%1)").arg(k));
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        // Each list's entries and hidden state must match the tables that scrollListTexts and
        // scrollListHidden return for the same number.
        EXPECT_EQ(entries, scrollListTexts(k));
        EXPECT_EQ(list->isHidden(), scrollListHidden(k));
    }
}

} // namespace
