/*
 * Tests of the secondary window's address and factory-reset dialogs, driven through the link's
 * menu entries on a loaded main window, with a scripted message box and a recording serial port.
 * Each test opens a dialog, sets boxes and clicks buttons by designer name, then checks the
 * messages shown, the frames written and the rate of each write. It also checks what the main
 * window and the BTL.TXT file hold afterwards. Because the window is made anew after each unload,
 * a test keeps the Form2 pointer it opened and compares it with f() to tell whether the dialog
 * closed.
 */
#include "operations/network/AddressDialogs.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/FormFixture.h"
#include "windows/form2/Form2.h"
#include "windows/link/Form2Link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The secondary window's dialogs, opened as the operations menu opens them, after
// start-up on COM1 at 9600.
class Dialogs : public FormFixture
{
protected:
    // Start-up output (its messages and port writes) is discarded after the load and the Timer6
    // tick, so each test sees only what its own dialog produces.
    void SetUp() override
    {
        FormFixture::SetUp();
        load();
        timerTick(timer("Timer6"));
        messages.clear();
        comm.forgetWrites();
    }
    // The window in use; after an unload this returns a different object, which is how the tests
    // detect that a dialog closed.
    Form2 *f() const { return form->form2(); }
    // A control of the window in use by its designer name ("Text1", "Check1(0)").
    template <typename T> T *dlg(const QString &name) const
    {
        return control<T>(f()->controls(), name);
    }
    // One entry per port write, in order, as lowercase hex from QByteArray::toHex, so a frame is
    // compared as a plain string such as "5a5bff110007".
    QStringList hexWrites() const
    {
        QStringList list;
        for (const auto &w : comm.writes)
            list.append(QString::fromLatin1(w.bytes.toHex()));
        return list;
    }
    // The rate each write went out at: the first comma field of the port settings, so
    // "19200,N,8,1" gives "19200".
    QStringList writeRates() const
    {
        QStringList list;
        for (const auto &w : comm.writes)
            list.append(w.settings.section(QLatin1Char(','), 0, 0));
        return list;
    }
    // When the file cannot be opened this returns "<missing>" rather than an empty array, so a
    // failed comparison shows the cause.
    QByteArray btlTxt() const
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("savefiles/BTL.TXT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// Checks which controls each dialog shows, and that the rate list Combo1 is usable only while
// option Check1(1) is ticked.
TEST_F(Dialogs, TheyOpenInTheirDesignedState)
{
    form->link().openAddressDialog();
    EXPECT_TRUE(f()->isVisible());
    EXPECT_FALSE(dlg<QTextEdit>("RichTextBox1")->isVisible());
    EXPECT_FALSE(dlg<QLabel>("Label2")->isVisible());
    EXPECT_TRUE(dlg<QLabel>("Label3")->isVisible());
    EXPECT_TRUE(dlg<QLineEdit>("Text1")->isVisible());
    EXPECT_TRUE(dlg<QPushButton>("Command1")->isVisible());
    EXPECT_TRUE(dlg<QLabel>("Label4")->isVisible());
    EXPECT_FALSE(dlg<QGroupBox>("Frame1")->isVisible());
    // The window is unloaded between the two dialogs so that the factory-reset dialog starts from
    // a fresh window rather than from the address dialog's layout.
    f()->unload();

    form->link().openFactoryResetDialog();
    EXPECT_TRUE(dlg<QGroupBox>("Frame1")->isVisible());
    EXPECT_EQ(dlg<QComboBox>("Combo1")->currentText(), QStringLiteral("4800"));
    EXPECT_EQ(dlg<QLabel>("Label5")->text(), QStringLiteral(" 4800BPS"));
    EXPECT_FALSE(dlg<QComboBox>("Combo1")->isEnabled());
    dlg<QCheckBox>("Check1(1)")->click();
    EXPECT_TRUE(dlg<QComboBox>("Combo1")->isEnabled());
    // Label5 follows the list: index 7 shows " 115200BPS", while the designed start shows "
    // 4800BPS".
    setListIndex(dlg<QComboBox>("Combo1"), 7);
    EXPECT_EQ(dlg<QLabel>("Label5")->text(), QStringLiteral(" 115200BPS"));
    dlg<QCheckBox>("Check1(0)")->click(); // the other option leaves the list alone
    dlg<QCheckBox>("Check1(1)")->click();
    EXPECT_FALSE(dlg<QComboBox>("Combo1")->isEnabled());
}

// Every refused entry shows one critical "错误" message and puts "0" back in the box.
TEST_F(Dialogs, AddressBoxCheck)
{
    form->link().openAddressDialog();
    // "254.6" is refused as above 254, while "254.5" is accepted and written as 254 in
    // AddressWrite; together they show that the limit applies to the rounded value.
    const QList<std::pair<const char *, const char *>> cases = {
        {"255", "数值不能大于254"},
        {"254.6", "数值不能大于254"},
        {"", "数值必须为0-254的十进制数"},
        {"abc", "数值必须为0-254的十进制数"},
    };
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text);
        messages.clear();
        // Setting "12" first makes each case's text a real change of the box, even after a refused
        // case has left "0" in it.
        dlg<QLineEdit>("Text1")->setText(QStringLiteral("12"));
        dlg<QLineEdit>("Text1")->setText(QString::fromLatin1(text));
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(message)});
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(dlg<QLineEdit>("Text1")->text(), QStringLiteral("0"));
    }
}

// Each case answers the write question, then checks the frame sent and the address left in the
// main window's Text1.
TEST_F(Dialogs, AddressWrite)
{
    struct Case
    {
        const char *text;
        MsgAnswer answer;
        QStringList frames;
        const char *text1After; // the main window's target address
    };
    // The frame's last byte follows the address: "7" gives 07, and "254.5" rounds to 254 and gives
    // fe.
    const QList<Case> cases = {
        {"7", MsgAnswer::Yes, {"5a5bff110007"}, "7"},
        {"254.5", MsgAnswer::Yes, {"5a5bff1100fe"}, "254"}, // halves to even
        {"7", MsgAnswer::No, {}, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        comm.forgetWrites();
        // The main window's box is reset so that a No answer can be seen leaving it at "0".
        ctl<QLineEdit>("Text1")->setText(QStringLiteral("0"));
        // The dialog is reopened in every case because Command1 closes it whatever the answer.
        form->link().openAddressDialog();
        Form2 *dialog = f();
        control<QLineEdit>(dialog->controls(), "Text1")->setText(QString::fromLatin1(c.text));
        // The answer is queued before the click, because the question is asked inside the click.
        messages.answers = {c.answer};
        control<QPushButton>(dialog->controls(), "Command1")->click();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, writeDzMQuestion());
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("向设备写入地址码"));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(hexWrites(), c.frames);
        EXPECT_EQ(ctl<QLineEdit>("Text1")->text(), QString::fromLatin1(c.text1After));
        // The dialog closes whatever the answer.
        EXPECT_NE(f(), dialog);
        EXPECT_FALSE(f()->isVisible());
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(Dialogs, NegativeAddressIsNeverWritten)
{
    // The box's own check lets -1 through; as a byte it would be FF, all devices.
    form->link().openAddressDialog();
    Form2 *dialog = f();
    control<QLineEdit>(dialog->controls(), "Text1")->setText(QStringLiteral("-1"));
    // The box's own check raises no message for "-1"; only the button refuses it, and the dialog
    // then stays open.
    EXPECT_TRUE(messages.shown.isEmpty());
    control<QPushButton>(dialog->controls(), "Command1")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数值必须为0-254的十进制数")});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(f(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

// Refusals leave the port untouched: with no option ticked, with a No to the warning, and on "退出".
TEST_F(Dialogs, FactoryResetRefusals)
{
    form->link().openFactoryResetDialog();
    Form2 *dialog = f();
    // With neither Check1 box ticked, "Command2(1)" shows only the no-option message.
    control<QPushButton>(dialog->controls(), "Command2(1)")->click();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kNoOptionChosen)});

    messages.clear();
    control<QCheckBox>(dialog->controls(), "Check1(0)")->click();
    // After a No to the warning nothing is written and the same dialog stays open.
    messages.answers = {MsgAnswer::No};
    control<QPushButton>(dialog->controls(), "Command2(1)")->click();
    ASSERT_EQ(messages.texts(), QStringList{factoryResetWarning()});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown[0].defaultButton, 2);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(f(), dialog);

    control<QPushButton>(dialog->controls(), "Command2(0)")->click(); // "退出"
    EXPECT_NE(f(), dialog);
    EXPECT_TRUE(comm.writes.isEmpty());
}

// The rate change alone sends one identical frame at each of the eight rates from 1200 to 115200,
// then stores and uses the chosen rate.
TEST_F(Dialogs, FactoryResetSweepsEveryRate)
{
    form->link().openFactoryResetDialog();
    Form2 *dialog = f();
    control<QCheckBox>(dialog->controls(), "Check1(1)")->click();
    setListIndex(control<QComboBox>(dialog->controls(), "Combo1"), 4); // 19200
    control<QPushButton>(dialog->controls(), "Command2(1)")->click();
    EXPECT_EQ(messages.texts(), QStringList{factoryResetWarning()});
    EXPECT_EQ(hexWrites(), QStringList(8, QStringLiteral("5a5bff17a504")));
    EXPECT_EQ(writeRates(),
              (QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    // The stored value is the list index: 4 for 19200, as 3 stood for the start-up 9600 (see the
    // port-failure test).
    EXPECT_EQ(btlTxt(), "4");
    EXPECT_EQ(comm.Settings(), QStringLiteral("19200,N,8,1"));
    // The rate list shows the new rate; no baud change of its own went out.
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 4);
    EXPECT_EQ(ctl<QLabel>("Label25")->text(),
              QStringLiteral("  串 口：COM1\r\n\r\n  波特率：19200BPS"));
    EXPECT_NE(f(), dialog);
    EXPECT_FALSE(comm.PortOpen());
}

// The delete frame always comes last and goes out at the new rate: 9600 alone (one write), or
// 115200 after the eight sweep frames (nine writes).
TEST_F(Dialogs, FactoryResetDeletesAtTheNewRate)
{
    struct Case
    {
        bool sweep;
        int writes;
        const char *lastRate;
    };
    for (const Case &c : {Case{false, 1, "9600"}, Case{true, 9, "115200"}}) {
        SCOPED_TRACE(c.sweep);
        comm.forgetWrites();
        form->link().openFactoryResetDialog();
        Form2 *dialog = f();
        control<QCheckBox>(dialog->controls(), "Check1(0)")->click();
        if (c.sweep) {
            control<QCheckBox>(dialog->controls(), "Check1(1)")->click();
            setListIndex(control<QComboBox>(dialog->controls(), "Combo1"), 7);
        }
        control<QPushButton>(dialog->controls(), "Command2(1)")->click();
        ASSERT_EQ(comm.writes.size(), c.writes);
        EXPECT_EQ(hexWrites().last(), QStringLiteral("5a5bff150600"));
        EXPECT_EQ(writeRates().last(), QString::fromLatin1(c.lastRate));
        EXPECT_NE(f(), dialog);
    }
}

// The first port open fails as held by another program; the reset then stops after one message.
TEST_F(Dialogs, FactoryResetStopsWhenThePortCannotOpen)
{
    form->link().openFactoryResetDialog();
    Form2 *dialog = f();
    control<QCheckBox>(dialog->controls(), "Check1(0)")->click();
    control<QCheckBox>(dialog->controls(), "Check1(1)")->click();
    comm.failOpen(1, ComError::PortHeld);
    control<QPushButton>(dialog->controls(), "Command2(1)")->click();
    // One message after the warning; nothing written, nothing stored, the rate back.
    EXPECT_EQ(messages.texts(),
              (QStringList{factoryResetWarning(), QStringLiteral("串口COM1已被其它程序占用")}));
    EXPECT_TRUE(comm.writes.isEmpty());
    // BTL.TXT keeps "3" and Combo2 keeps index 3, the start-up 9600, because nothing was stored
    // after the failed open.
    EXPECT_EQ(btlTxt(), "3");
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentIndex(), 3);
    EXPECT_EQ(f(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
