#include "core/captions/OperationsMenu.h"
#include "operations/network/CaptionRecords.h"
#include "port/DeviceListView.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

// The numbered operations menu over the fake serial control: the frames of the sending
// items and their tip, the last operation in Label19, the lists it drops down, the
// confirmations and the help item.

namespace {

const QString kQueueEmpty =
    QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");

class OperationsMenu : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        writeSavefile("COM.TXT", "2");
        load();
        resetRecords();
        echoBefore = ctl<QPlainTextEdit>("Text32")->toPlainText();
    }

    void resetRecords()
    {
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
        messages.clear();
    }
    void chooseTarget(int mode)
    {
        // The window restores the choice from this file whenever it is resized.
        writeSavefile("Gb_Dl_Dz.txt", QByteArray::number(mode));
        ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(mode))->setChecked(true);
    }
    void chooseQueue(const QList<DzMEntry> &devices)
    {
        chooseTarget(2);
        ctl<QTreeWidget>("ListView1")->clear();
        for (const DzMEntry &device : devices)
            ctl<QTreeWidget>("ListView1")->addTopLevelItem(newEntryItem(device));
    }
    // The operator's click on the item's label.
    void click(int index)
    {
        QTest::mouseClick(ctl<QLabel>(QStringLiteral("Label2(%1)").arg(index)), Qt::LeftButton);
    }
    QString label19() const { return ctl<QLabel>("Label19")->text(); }
    bool tipShown() const
    {
        return messages.beeps == 1 &&
               ctl<QTextEdit>("Text11")->toPlainText() == QStringLiteral("\n操作完成");
    }

    QString echoBefore;
};

TEST_F(OperationsMenu, SendingItemsBroadcast)
{
    struct Case
    {
        int index;
        const char *frame;
    };
    // ⒏ ⒐ ⒑, then the display switches ⒒ to ⒛; ⒓ and ⒚ share code 10.
    const Case cases[] = {
        {2, "5a5bff190000"},    {3, "5a5bff190100"},    {4, "5a5bff150500"},
        {0, "5a5bff13000800"},  {1, "5a5bff13000a00"},  {12, "5a5bff13000c00"},
        {13, "5a5bff13000d00"}, {14, "5a5bff13001000"}, {15, "5a5bff13000e00"},
        {16, "5a5bff13000f00"}, {17, "5a5bff13000900"}, {18, "5a5bff13000a00"},
        {19, "5a5bff13001100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        resetRecords();
        click(c.index);
        EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{c.frame});
        EXPECT_EQ(comm.opens, 1);
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_TRUE(tipShown());
        EXPECT_TRUE(messages.shown.isEmpty());
        // No reply is read and nothing is echoed.
        EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(), echoBefore);
    }
}

TEST_F(OperationsMenu, Label19NamesTheLastOperation)
{
    click(12);
    EXPECT_EQ(label19(), QStringLiteral(" 最后一次操作 →  关闭静止字幕"));
    click(10);
    EXPECT_EQ(label19(), QStringLiteral(" 最后一次操作 →  修改设备地址"));
    // Every item but the help item, from its own label.
    for (int index = 0; index < kMenuHelpIndex; ++index) {
        if (index == 5 || index == 11)
            continue; // the two that drop a list down, below
        SCOPED_TRACE(index);
        click(index);
        EXPECT_EQ(label19(),
                  QStringLiteral(" 最后一次操作 → ") +
                      ctl<QLabel>(QStringLiteral("Label2(%1)").arg(index))->text().mid(1));
    }
    click(kMenuHelpIndex);
    EXPECT_EQ(label19(), QStringLiteral(" 最后一次操作 →  不停滚动"));
}

TEST_F(OperationsMenu, ClickOnTheLabelRunsTheItem)
{
    QTest::mouseClick(ctl<QLabel>("Label2(13)"), Qt::LeftButton);
    EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{"5a5bff13000d00"});
    EXPECT_EQ(label19(), QStringLiteral(" 最后一次操作 →  打开静止字幕"));
}

TEST_F(OperationsMenu, OneAddressAndQueue)
{
    chooseTarget(1);
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("5"));
    click(2);
    EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{"5a5b05190000"});

    chooseQueue({{"3", "", true}, {"7", "", false}, {"12", "", true}});
    resetRecords();
    click(12); // the switch carries its queue inline
    EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{"5a5bff13000c02030c"});
    resetRecords();
    click(4); // the restart sends it after its head
    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5bff150502", "030c"}));
    EXPECT_TRUE(tipShown());
}

// The tip follows only a frame that went out.
TEST_F(OperationsMenu, NothingSentNoTip)
{
    chooseQueue({{"3", "", false}});
    for (const int index : {4, 0, 2}) {
        SCOPED_TRACE(index);
        resetRecords();
        click(index);
        EXPECT_EQ(messages.texts(), QStringList{kQueueEmpty});
        EXPECT_TRUE(comm.writes.isEmpty());
        EXPECT_EQ(messages.beeps, 0);
    }
    chooseTarget(0);
    comm.failOpen(2, 8005);
    resetRecords();
    click(12);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM2已被其它程序占用")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(OperationsMenu, HelpItem)
{
    const QString before = label19();
    click(kMenuHelpIndex);
    EXPECT_EQ(label19(), before);
    EXPECT_EQ(form->form2()->windowTitle(), QStringLiteral("使用帮助---其他功能"));
    EXPECT_TRUE(form->form2()->isVisible());
    EXPECT_EQ(control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("帮助文件未找到"));
    EXPECT_EQ(comm.opens, 0);
    form->form2()->hide();
}

// The help item sits in its tab, the shape Shape3: the operator's click on the text,
// delivered through the window to whatever lies at that point, opens the help.
TEST_F(OperationsMenu, HelpItemTakesTheClickInItsTab)
{
    QTest::mouseClick(ctl<QLabel>("Label8"), Qt::LeftButton); // the panel opens, with its tab
    QLabel *help = ctl<QLabel>(QStringLiteral("Label2(20)"));
    const QFrame *tab = ctl<QFrame>(QStringLiteral("Shape3"));
    ASSERT_TRUE(help->isVisible());
    ASSERT_TRUE(tab->isVisible());
    // The tab reaches beyond the right edge of the window: the click goes to the part
    // of the text inside it.
    const QRect seen = help->geometry().intersected(form->rect());
    ASSERT_FALSE(seen.isEmpty());
    const QPoint at = seen.center();
    ASSERT_TRUE(tab->geometry().contains(at));
    EXPECT_EQ(form->childAt(at), help);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form->form2()->windowTitle(), QStringLiteral("使用帮助---其他功能"));
    EXPECT_TRUE(form->form2()->isVisible());
    form->form2()->hide();
}

// Every shape and line of the window is drawn on its container under its labels and
// never takes the mouse.
TEST_F(OperationsMenu, ShapesAndLinesTakeNoMouse)
{
    int seen = 0;
    for (QFrame *drawn : form->findChildren<QFrame *>()) {
        const QString name = drawn->objectName();
        if (!name.startsWith(QLatin1String("Shape")) && !name.startsWith(QLatin1String("Line")))
            continue;
        SCOPED_TRACE(name.toStdString());
        ++seen;
        EXPECT_TRUE(drawn->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Every label of the same container lies above it.
        const QObjectList siblings = drawn->parentWidget()->children();
        const qsizetype own = siblings.indexOf(drawn);
        for (qsizetype i = 0; i < own; ++i)
            EXPECT_FALSE(qobject_cast<QLabel *>(siblings[i]))
                << siblings[i]->objectName().toStdString();
    }
    EXPECT_GE(seen, 15); // Shape1(0) to Shape1(3), Shape2 to Shape4, Line2 to Line9
}

TEST_F(OperationsMenu, BaudWarningsAnsweredNo)
{
    QComboBox *rates = ctl<QComboBox>("Combo2");
    const QRect placeBefore = rates->geometry();
    const bool enabledBefore = rates->isEnabled();
    for (int noAt = 0; noAt < 2; ++noAt) {
        SCOPED_TRACE(noAt);
        resetRecords();
        messages.answers = noAt == 0 ? QList<MsgAnswer>{MsgAnswer::No}
                                     : QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No};
        click(5);
        ASSERT_EQ(messages.shown.size(), noAt + 1);
        const QStringList texts{baudRateWarning(), baudRateLastWarning()};
        for (int i = 0; i <= noAt; ++i) {
            const Message &m = messages.shown[i];
            EXPECT_EQ(m.text, texts[i]);
            EXPECT_EQ(m.buttons, MsgButtons::YesNo);
            EXPECT_EQ(m.icon, MsgIcon::Question);
            EXPECT_EQ(m.defaultButton, 2);
            EXPECT_TRUE(m.title.isEmpty());
        }
        EXPECT_EQ(rates->isEnabled(), enabledBefore);
        EXPECT_EQ(rates->geometry(), placeBefore);
        EXPECT_FALSE(rates->view()->isVisible());
        EXPECT_TRUE(ctl<QComboBox>("Combo3")->isVisibleTo(form.get()));
        EXPECT_EQ(comm.opens, 0);
    }
    EXPECT_EQ(label19(), QStringLiteral(" 最后一次操作 →  修改波特率"));
}

TEST_F(OperationsMenu, BaudRateListDropsDownBesideTheItem)
{
    click(5);
    QComboBox *rates = ctl<QComboBox>("Combo2");
    EXPECT_TRUE(rates->isEnabled());
    // Label2(5) stands at 120, 720 in its group; the list at +150, -70 on the window.
    EXPECT_EQ(rates->pos(), QPoint(270 / 15, 650 / 15));
    EXPECT_FALSE(rates->isVisibleTo(form.get()));
    EXPECT_FALSE(ctl<QComboBox>("Combo1")->isVisibleTo(form.get()));
    EXPECT_FALSE(ctl<QComboBox>("Combo3")->isVisibleTo(form.get()));
    EXPECT_TRUE(rates->view()->isVisible());
    rates->hidePopup();
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(OperationsMenu, DisplayItemsListDropsDownAndRunsEveryPick)
{
    QComboBox *items = ctl<QComboBox>("Combo20");
    click(11);
    EXPECT_TRUE(items->isEnabled());
    EXPECT_FALSE(items->isVisibleTo(form.get()));
    const int groupLeft = ctl<QGroupBox>("Frame3(1)")->x() * 15;
    EXPECT_EQ(items->pos(), QPoint((groupLeft + 150) / 15, (360 - 50) / 15));
    EXPECT_TRUE(items->view()->isVisible());
    items->hidePopup();
    EXPECT_TRUE(comm.writes.isEmpty());
    // The same entry picked twice sends twice.
    for (int pick = 0; pick < 2; ++pick) {
        items->setCurrentIndex(13);
        emit items->activated(13);
    }
    EXPECT_EQ(comm.hexWrites(), (QList<QByteArray>{"5a5bff13000400", "5a5bff13000400"}));
}

TEST_F(OperationsMenu, DeviceParamsAsksFirst)
{
    // Without a port: the one message.
    ctl<QComboBox>("Combo1")->setCurrentIndex(0);
    click(7);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("还没选择串口！")});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(label19(), QStringLiteral(" 最后一次操作 →  读出设备参数"));

    // With a port, No to the question: no read-out.
    ctl<QComboBox>("Combo1")->setCurrentIndex(2);
    resetRecords();
    messages.answers = {MsgAnswer::No};
    click(7);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, deviceParamsQuestion());
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(messages.beeps, 0) << "no busy note";
    EXPECT_EQ(comm.opens, 0);
}

TEST_F(OperationsMenu, StaticCaptionNeedsAByteAddress)
{
    ctl<QLineEdit>("Text1")->setText(QStringLiteral("-3"));
    click(6);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("地址码必须为0-255的十进制数")});
    EXPECT_EQ(comm.opens, 0);
    EXPECT_FALSE(form->form2()->isVisible());
}

// The read-outs on a port that vanishes as the request goes out (8002): the port's
// message first, with the port closed, and the port list back at "关闭"; then the
// read-out's own text.
class ReadOutOnAVanishingPort : public OperationsMenu
{
protected:
    void SetUp() override
    {
        OperationsMenu::SetUp();
        ctl<QLineEdit>("Text1")->setText(QStringLiteral("4"));
        comm.vanishAfter(0, ComError::NoSuchPort);
        messages.onShow = [this](const Message &) { portOpenAtMessage.append(comm.PortOpen()); };
    }
    void expectThePortsMessage() const
    {
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("该串口不存在！"));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("警告！"));
        EXPECT_FALSE(portOpenAtMessage.value(0, true));
        EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), 0);
        EXPECT_EQ(comm.failedWrites, 1);
        EXPECT_FALSE(comm.PortOpen());
    }

    QList<bool> portOpenAtMessage;
};

TEST_F(ReadOutOnAVanishingPort, CaptionInfoItem)
{
    click(8); // "⒎ 指定地址当前字幕信息"
    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join(u'|').toStdString();
    expectThePortsMessage();
    EXPECT_EQ(messages.shown[1].text, QString::fromUtf8(kZmInfoNoHead));
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Critical);
    EXPECT_FALSE(form->form2()->isVisible());
    EXPECT_TRUE(ctl<QTextEdit>("Text11")->isHidden());
}

TEST_F(ReadOutOnAVanishingPort, StaticCaptionItem)
{
    click(6); // "⒊ 指定地址静止字幕"
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(u'|').toStdString();
    expectThePortsMessage();
    EXPECT_TRUE(form->form2()->isVisible());
    EXPECT_EQ(control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText(),
              QStringLiteral("(地址码 4 的设备)  通信错误！"));
}

} // namespace
