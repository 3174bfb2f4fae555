/*
 * Builds the hidden address row and factory-reset frame of Form2 from a control table and routes
 * their signals to callbacks that an outside object installs with bindDialogs. It also gives that
 * object methods to show, read and change these controls. setupDialogs must run before any other
 * method here, since it creates the controls the others dereference. Until handlers are bound,
 * every signal lambda finds its callback empty and does nothing. Both show methods end in
 * showAddressRow, which hides the window's other text, shows the window and reveals the address
 * row.
 */
#include "windows/form2/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <array>

namespace {

using Self = Form2;

// Newline-separated rates for Combo1's drop list; chosenRate reports a position in this list,
// while chosenRateText reports the entry's text.
const char kDialogRates[] = "1200\n2400\n4800\n9600\n19200\n38400\n57600\n115200";

} // namespace

// The address row beside Label3, and the factory-reset options below it. All hidden
// until the operations menu opens one of the dialogs.
const ControlSpec Form2::kForm2DialogControls[] = {
    {.BIND_NAMED(Text1),
     .kind = ControlKind::TextBox,
     .left = 2820,
     .top = 300,
     .width = 735,
     .height = 300,
     .caption = "0",
     .visible = false},
    {.BIND_NAMED(Command1),
     .kind = ControlKind::Button,
     .left = 3660,
     .top = 240,
     .width = 975,
     .height = 375,
     .caption = "写入地址",
     .visible = false},
    {.BIND_NAMED(Frame1),
     .kind = ControlKind::Frame,
     .left = 240,
     .top = 780,
     .width = 4215,
     .height = 2055,
     .caption = "请选择恢复出厂选项",
     .visible = false},
    {.BIND_NAMED_AT(Check1, 0),
     .kind = ControlKind::Check,
     .parent = "Frame1",
     .left = 120,
     .top = 300,
     .width = 3975,
     .height = 255,
     .caption = "删除所有连接设备的开机字幕"},
    {.BIND_NAMED_AT(Check1, 1),
     .kind = ControlKind::Check,
     .parent = "Frame1",
     .left = 120,
     .top = 660,
     .width = 3975,
     .height = 255,
     .caption = "修改所有连接设备的通信波特率为："},
    {.BIND_NAMED(Combo1),
     .kind = ControlKind::DropList,
     .parent = "Frame1",
     .left = 360,
     .top = 1020,
     .width = 1335,
     .height = 300,
     .items = kDialogRates,
     .enabled = false},
    {.BIND_NAMED(Label5),
     .kind = ControlKind::Label,
     .parent = "Frame1",
     .left = 1800,
     .top = 1080,
     .width = 1455,
     .height = 255,
     .caption = "115200BPS"},
    {.BIND_NAMED_AT(Command2, 0),
     .kind = ControlKind::Button,
     .parent = "Frame1",
     .left = 1080,
     .top = 1500,
     .width = 1095,
     .height = 375,
     .caption = "退出"},
    {.BIND_NAMED_AT(Command2, 1),
     .kind = ControlKind::Button,
     .parent = "Frame1",
     .left = 2400,
     .top = 1500,
     .width = 1095,
     .height = 375,
     .caption = "确定"},
};

void Form2::setupDialogs()
{
    // Creates every control listed in kForm2DialogControls, registers it in m_controls and fills
    // the named member pointers; all later lines here dereference those pointers, so this call
    // comes first.
    buildControls(this, kForm2DialogControls, m_controls, this);

    Text1->setAlignment(Qt::AlignCenter);
    // "写入地址" is the window's default button: Enter in the address box presses it.
    Command1->setDefault(true);
    // Enter in the address box clicks Command1, so the keyboard reaches the same writeAddress
    // callback as the mouse.
    connect(Text1, &QLineEdit::returnPressed, Command1, &QPushButton::click);

    // The link's dialog object handles the rest, once it has bound its handlers.
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The operator can act before bindDialogs has run, or after it installed a set without
        // this callback; the check turns the click into a no-op then.
        if (m_handlers.writeAddress)
            m_handlers.writeAddress();
    });
    // textChanged also fires when setAddressText changes the box from code, not only on typing, so
    // addressChanged sees both.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (m_handlers.addressChanged)
            m_handlers.addressChanged();
    });
    // i is captured by value, so each check box reports its own position in Check1 to
    // optionToggled.
    for (int i = 0; i < int(Check1.size()); ++i)
        connect(Check1[std::size_t(i)], &QCheckBox::toggled, this, [this, i] {
            if (m_handlers.optionToggled)
                m_handlers.optionToggled(i);
        });
    // activated is emitted only on a user's choice, so selecting the rate from code in
    // showFactoryResetDialog does not reach ratePicked.
    connect(Combo1, &QComboBox::activated, this, [this] {
        if (m_handlers.ratePicked)
            m_handlers.ratePicked();
    });
    // The two buttons of Command2 share one callback and are told apart only by the index passed
    // here, 0 or 1.
    for (int i = 0; i < int(Command2.size()); ++i)
        connect(Command2[std::size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (m_handlers.resetButton)
                m_handlers.resetButton(i);
        });
}

void Form2::bindDialogs(DialogHandlers handlers)
{
    // Replaces the whole earlier set; any callback left empty in the new set makes its signal do
    // nothing from now on.
    m_handlers = std::move(handlers);
}

void Form2::showAddressDialog()
{
    // Cleared before it is shown, so text from an earlier use does not reappear.
    Label4->setText(QString());
    Label4->setVisible(true);
    showAddressRow();
}

void Form2::showFactoryResetDialog(int rateIndex)
{
    // The rate is selected before Frame1 appears, so the frame opens with that entry in Combo1.
    setListIndex(Combo1, rateIndex);
    Frame1->setVisible(true);
    showAddressRow();
}

void Form2::showAddressRow()
{
    // The text area and Label1 and Label2 go before the window shows, leaving only the address row
    // and, for a reset, Frame1.
    RichTextBox1->hide();
    Label1->hide();
    Label2->hide();
    show(); // not modal: the main window stays usable
    Label3->setVisible(true);
    Text1->setVisible(true);
    Command1->setVisible(true);
}

QString Form2::addressText() const
{
    return Text1->text();
}

void Form2::setAddressText(const QString &text)
{
    Text1->setText(text);
}

void Form2::hideAddressRow()
{
    // Frame1 and Label4 are not touched here; only the three controls of the address row are
    // hidden.
    Label3->hide();
    Command1->hide();
    Text1->hide();
}

bool Form2::optionChecked(int index) const
{
    // at() checks the index and throws std::out_of_range for a position outside Check1 instead of
    // reading past it.
    return Check1.at(std::size_t(index))->isChecked();
}

void Form2::enableRateChoice(bool enabled)
{
    Combo1->setEnabled(enabled);
}

int Form2::chosenRate() const
{
    // The position in the drop list, or -1 when no entry is selected.
    return Combo1->currentIndex();
}

QString Form2::chosenRateText() const
{
    return Combo1->currentText();
}

void Form2::showChosenRate(const QString &text)
{
    // Label5 starts as "115200BPS" from the table; this puts the caller's text in its place.
    Label5->setText(text);
}
