#include "port/DeviceListView.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

// The display switches, caption on/off and restart over the fake serial control: the
// bytes on the wire for each send target, the order head-then-queue, the drain before
// every further write and before the close, and the early ends with their messages.

namespace {

const QString kQueueEmpty =
    QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");

struct Sender
{
    const char *name;
    std::function<void(Form1 &)> run;
};

// Every sender with one fixed argument; the lists below give their frames in this order.
const QList<Sender> &senders()
{
    static const QList<Sender> list = {
        {"Combo20 全部打开（保存）",
         [](Form1 &f) { setListIndex(control<QComboBox>(f.controls(), "Combo20"), 7); }},
        {"Set_DisplaySwitch(17)", [](Form1 &f) { f.captions().Set_DisplaySwitch(17); }},
        {"Fs_ZmOnOff(1)", [](Form1 &f) { f.captions().Fs_ZmOnOff(1); }},
        {"Fs_ZmOnOff10", [](Form1 &f) { f.captions().Fs_ZmOnOff10(); }},
        {"Reset", [](Form1 &f) { f.captions().Reset(); }},
    };
    return list;
}

class DisplaySwitch : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        writeSavefile("COM.TXT", "2");
        load();
        messages.clear();
        comm.opens = comm.closes = 0;
        comm.forgetWrites();
        // Every write leaves bytes in the output queue; the next write must find it
        // empty again.
        comm.setResponder([this](const QByteArray &, const QString &) {
            drainedBeforeWrite.append(comm.OutBufferCount() == 0);
            comm.setOutBacklog(3);
            return QList<FakeSerialControl::Chunk>{};
        });
        echoBefore = ctl<QPlainTextEdit>("Text32")->toPlainText();
    }

    // Reopens the port to look at the output queue as the close left it.
    bool allDrainedAtClose()
    {
        comm.setPortOpen(true);
        const bool empty = comm.OutBufferCount() == 0;
        comm.setPortOpen(false);
        return empty;
    }
    void resetRecords()
    {
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
        drainedBeforeWrite.clear();
        messages.clear();
    }

    // The send target chosen on the link's controls, as the operator would.
    void chooseTarget(int mode)
    {
        // The window restores the choice from this file whenever it is resized.
        writeSavefile("Gb_Dl_Dz.txt", QByteArray::number(mode));
        ctl<QRadioButton>(QStringLiteral("Option2(%1)").arg(mode))->setChecked(true);
    }
    void chooseOneAddress(const QString &address)
    {
        chooseTarget(1);
        ctl<QLineEdit>("Text1")->setText(address);
    }
    // Devices of the list, ticked or not, in list order.
    void chooseQueue(const QList<DzMEntry> &devices)
    {
        chooseTarget(2);
        ctl<QTreeWidget>("ListView1")->clear();
        for (const DzMEntry &device : devices)
            ctl<QTreeWidget>("ListView1")->addTopLevelItem(newEntryItem(device));
    }

    void expectSent(const Sender &sender, const QList<QByteArray> &frames)
    {
        SCOPED_TRACE(sender.name);
        resetRecords();
        sender.run(*form);
        EXPECT_EQ(comm.hexWrites(), frames);
        EXPECT_EQ(comm.opens, 1);
        EXPECT_EQ(comm.closes, 1);
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(drainedBeforeWrite, QList<bool>(frames.size(), true));
        EXPECT_TRUE(allDrainedAtClose());
        // No reply is read and nothing is echoed.
        EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(), echoBefore);
    }

    QList<bool> drainedBeforeWrite;
    QString echoBefore;
};

TEST_F(DisplaySwitch, StartUpDisplayItemsBroadcast)
{
    // Entries 0-7 save their own index as the item set, 9-16 send index - 9 unsaved,
    // the two cancel lines send nothing and show no tip.
    for (int index = 0; index < 18; ++index) {
        SCOPED_TRACE(index);
        resetRecords();
        setListIndex(ctl<QComboBox>("Combo20"), index);
        if (index == 8 || index == 17) {
            EXPECT_TRUE(comm.writes.isEmpty());
            EXPECT_EQ(comm.opens, 0);
            EXPECT_EQ(messages.beeps, 0);
            continue;
        }
        const int save = index < 8 ? 1 : 0;
        const int items = index < 8 ? index : index - 9;
        QByteArray frame = QByteArray::fromHex("5a5bff13");
        frame.append(char(save)).append(char(items)).append(char(0));
        ASSERT_EQ(comm.writes.size(), 1);
        EXPECT_EQ(comm.writes[0].bytes.toHex(), frame.toHex());
        EXPECT_FALSE(comm.PortOpen());
        EXPECT_EQ(messages.beeps, 1) << "the tip 操作完成";
        EXPECT_EQ(ctl<QTextEdit>("Text11")->toPlainText(), QStringLiteral("\n操作完成"));
    }
}

TEST_F(DisplaySwitch, StartUpDisplayItemsIgnoredWithoutPortOrDuringStartUp)
{
    form->form2()->show();
    setListIndex(ctl<QComboBox>("Combo20"), 13);
    form->form2()->hide();
    ctl<QComboBox>("Combo1")->setCurrentIndex(0); // "关闭"
    setListIndex(ctl<QComboBox>("Combo20"), 13);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.opens, 0);
    EXPECT_EQ(messages.beeps, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DisplaySwitch, SingleSwitchCodes)
{
    for (int code = 6; code <= 19; ++code) {
        SCOPED_TRACE(code);
        resetRecords();
        const bool sent = form->captions().Set_DisplaySwitch(code);
        if (code < 8 || code > 17) {
            EXPECT_FALSE(sent);
            EXPECT_TRUE(comm.writes.isEmpty());
            EXPECT_EQ(comm.opens, 0);
            continue;
        }
        EXPECT_TRUE(sent);
        QByteArray frame = QByteArray::fromHex("5a5bff1300");
        frame.append(char(code)).append(char(0));
        EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{frame.toHex()});
    }
    // The switches show no tip of their own: the menu shows it.
    EXPECT_EQ(messages.beeps, 0);
}

TEST_F(DisplaySwitch, Broadcast)
{
    const QList<QByteArray> frames = {"5a5bff13010700", "5a5bff13001100", "5a5bff190100",
                                      "5a5bff191000", "5a5bff150500"};
    for (int i = 0; i < senders().size(); ++i)
        expectSent(senders()[i], {frames[i]});
    resetRecords();
    form->captions().Fs_ZmOnOff(0);
    EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{"5a5bff190000"});
}

TEST_F(DisplaySwitch, OneAddress)
{
    chooseOneAddress(QStringLiteral("5"));
    const QList<QByteArray> frames = {"5a5b0513010700", "5a5b0513001100", "5a5b05190100",
                                      "5a5b05191000", "5a5b05150500"};
    for (int i = 0; i < senders().size(); ++i)
        expectSent(senders()[i], {frames[i]});
}

TEST_F(DisplaySwitch, AddressQueueHeadThenQueue)
{
    chooseQueue({{"3", "", true}, {"7", "", false}, {"12", "", true}});
    // The display switch carries its queue inline; the others send it as a second
    // block after their head has drained.
    const QList<QList<QByteArray>> frames = {
        {"5a5bff13010702", "030c"}, {"5a5bff13001102030c"},   {"5a5bff190102", "030c"},
        {"5a5bff191002", "030c"},   {"5a5bff150502", "030c"},
    };
    for (int i = 0; i < senders().size(); ++i)
        expectSent(senders()[i], frames[i]);
}

TEST_F(DisplaySwitch, UnresolvedSendTargetSendsNothing)
{
    chooseQueue({{"3", "", false}, {"12", "", false}});
    for (const Sender &sender : senders()) {
        SCOPED_TRACE(sender.name);
        resetRecords();
        sender.run(*form);
        EXPECT_EQ(messages.texts(), QStringList{kQueueEmpty});
        EXPECT_EQ(comm.opens, 0);
        EXPECT_TRUE(comm.writes.isEmpty());
        EXPECT_EQ(messages.beeps, 0) << "no 操作完成 after nothing was sent";
    }
    EXPECT_FALSE(form->captions().Reset());
    EXPECT_FALSE(form->captions().Fs_ZmOnOff(0));
    EXPECT_FALSE(form->captions().Set_DisplaySwitch(12));
}

TEST_F(DisplaySwitch, PortThatCannotOpenSendsNothing)
{
    comm.failOpen(2, 8005);
    for (const Sender &sender : senders()) {
        SCOPED_TRACE(sender.name);
        resetRecords();
        sender.run(*form);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("串口COM2已被其它程序占用")});
        EXPECT_TRUE(comm.writes.isEmpty());
        EXPECT_EQ(messages.beeps, 0) << "no 操作完成 after nothing was sent";
    }
    EXPECT_FALSE(form->captions().Reset());
    EXPECT_FALSE(form->captions().Fs_ZmOnOff10());
}

} // namespace
