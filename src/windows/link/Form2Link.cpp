#include "windows/link/Form2Link.h"

#include "core/link/BaudRate.h"
#include "core/link/ComErrors.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "operations/network/AddressDialogs.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "port/PortSession.h"
#include "windows/link/Form1Link.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The rate the factory-reset dialog opens with: "4800".
constexpr int kResetDialogRate = 2;

} // namespace

Form2Link::Form2Link(Form1Link &link, MainServices &main)
    : QObject(&link), m_link(link), m_main(main)
{
}

SecondaryWindow &Form2Link::form()
{
    SecondaryWindow &f = m_main.secondaryWindow();
    f.bindDialogs({
        .writeAddress = [this] { Command1_Click(); },
        // Also when code sets the text, as the box's check always ran.
        .addressChanged = [this] { Text1_Change(); },
        .optionToggled = [this](int i) { Check1_Click(i); },
        .ratePicked = [this] { Combo1_Click(); },
        .resetButton = [this](int i) { Command2_Click(i); },
    });
    return f;
}

void Form2Link::openAddressDialog()
{
    form().showAddressDialog();
}

void Form2Link::openFactoryResetDialog()
{
    form().showFactoryResetDialog(kResetDialogRate);
}

void Form2Link::Text1_Change()
{
    SecondaryWindow &f = m_main.secondaryWindow();
    const QString refusal = form2AddressRefusal(f.addressText());
    if (refusal.isEmpty())
        return;
    MsgBox(refusal, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("错误"));
    f.setAddressText(QStringLiteral("0"));
}

void Form2Link::Command1_Click()
{
    SecondaryWindow &f = m_main.secondaryWindow();
    // The box lets negative numbers through; written, -1 would become FF, the address
    // of every device. Refused, the dialog stays open for a correction.
    const auto n = newAddressValue(f.addressText());
    if (!n) {
        MsgBox(QString::fromUtf8(kNewAddressRefused), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("错误"));
        return;
    }
    Write_DzM(*n);
    f.hideAddressRow();
    f.unload();
}

bool Form2Link::Write_DzM(std::uint8_t n)
{
    if (MsgBox(writeDzMQuestion(), MsgButtons::YesNo, MsgIcon::None,
               QString::fromUtf8(kWriteDzMTitle)) != MsgAnswer::Yes)
        return false;
    PortSession port(m_link.port());
    if (!port.isOpen())
        return false; // the error has been shown; nothing is written
    ComLink &link = port.transport();
    link.writeDrained(writeDzMFrame(n));
    port.close();
    // The main window's target is the device's new address.
    m_link.Text1->setText(QString::number(n));
    return true;
}

void Form2Link::Check1_Click(int index)
{
    SecondaryWindow &f = m_main.secondaryWindow();
    if (index == 1)
        f.enableRateChoice(f.optionChecked(1));
}

void Form2Link::Combo1_Click()
{
    SecondaryWindow &f = m_main.secondaryWindow();
    f.showChosenRate(QStringLiteral(" ") + f.chosenRateText() + QStringLiteral("BPS"));
}

void Form2Link::Command2_Click(int index)
{
    SecondaryWindow &f = m_main.secondaryWindow();
    if (index == 0) {
        f.unload();
        return;
    }
    const bool deleteCaptions = f.optionChecked(0);
    const bool changeRate = f.optionChecked(1);
    if (!deleteCaptions && !changeRate) {
        MsgBox(QString::fromUtf8(kNoOptionChosen), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (MsgBox(factoryResetWarning(), MsgButtons::YesNo, MsgIcon::Question, QString(), 2) !=
        MsgAnswer::Yes)
        return;

    ComLink &link = m_link.Link;
    m_main.Show_Busy(QStringLiteral("正在修改…"));
    if (changeRate) {
        const int code = f.chosenRate();
        const QString rate = rateText(code);
        // Each device listens at one of the eight rates: the change goes out at each.
        const SweepResult sweep =
            rate.isEmpty() ? SweepResult{} : sweepRates(m_link.port(), std::uint8_t(code));
        if (!sweep.complete) {
            // The port is back at its rate; BTL.TXT and the rate list keep theirs.
            m_main.hideTip();
            return;
        }
        m_link.Label25->setText(QStringLiteral("  串 口：") + m_link.Combo1->currentText() +
                                QStringLiteral("\r\n\r\n  波特率：") + rate +
                                QStringLiteral("BPS"));
        processPendingEvents();
        if (!m_main.settings().writeRate(code))
            m_link.Show_ComErr(kFileWriteError);
        link.Close_Com();
        m_link.MSComm1.setSettings(rateSettings(rate));
        // The list shows the rate the devices and the PC now use, so a later restore
        // through the list goes back to this rate; no baud change is started here.
        m_link.Combo2->setCurrentIndex(code);
    }
    m_main.Show_Busy(QStringLiteral("正在删除…"));
    processPendingEvents();
    Sleep(1000);
    if (deleteCaptions) {
        link.Open_Com();
        if (m_link.MSComm1.PortOpen()) {
            link.Fs_Data64(deleteBootCaptionsFrame());
            Sleep(50);
        }
    }
    m_main.hideTip();
    link.Close_Com();
    f.unload();
}
