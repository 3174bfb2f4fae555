#include "windows/link/Form1Link.h"

#include "core/link/BaudRate.h"
#include "core/link/ComErrors.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "interfaces/Transaction.h"
#include "operations/network/DeviceScan.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

void Form1Link::Command4_Click()
{
    // The list itself stays hidden; only its entries drop down under the button.
    Combo2->setEnabled(true);
    Combo2->setGeometry(Command4->x(), Command4->y() + twipsToPixels(160), Command4->width(),
                        Combo2->height());
    Combo2->showPopup();
}

void Form1Link::Combo2_Click()
{
    // Selections made by code during start-up and during the read-back are ignored.
    if (!m_main.formLoaded() || m_main.rateListWaiting() || BtlScanBusy)
        return;
    if (Link.Open_ComErr() != 0)
        return; // the error has been shown
    const int code = Combo2->currentIndex();
    const QString btl = Combo2->currentText();
    Label25->setText(portRateLine(false));
    DbMode = 0;

    Transaction t(*this, Transaction::TestReply);
    t.send(baudChangeFrame(std::uint8_t(code)));
    if (!t.replied(Reply::Reply_OK, 1000)) {
        MsgBox(QStringLiteral("通信错误1！"));
        return;
    }

    // The device answers 88 at the old rate, switches, and answers again at the new one
    // without being asked: the port closed, set to the new rate and opened again (a
    // network server's connection over rfc2217 kept, its serial side set at once).
    if (const int error = t.reopenAt(rateSettings(btl))) {
        Combo2->setEnabled(false);
        Show_ComErr(error);
        return;
    }
    if (t.replied(Reply::Reply_OK, 1000)) {
        t.close();
        if (!m_main.settings().writeRate(code)) {
            Combo2->setEnabled(false);
            Show_ComErr(kFileWriteError);
            return;
        }
        t.echo();
        MsgBox(QStringLiteral("修改成功！"));
        return;
    }
    MsgBox(QStringLiteral("通信错误2！"));
}

bool Form1Link::canChangeRate(const QString &btl) const
{
    if (MSComm1.followsRate())
        return true;
    // The line keeps its own rate: only a change that changes nothing goes through it.
    const int rate = btl.toInt();
    return rate > 0 && SerialControl::rateOfSettings(MSComm1.Settings()) == rate &&
           Combo2->currentText() == btl;
}

bool Form1Link::SetBTL(const QString &btl)
{
    // Every way out but success leaves the PC at the rate of the list, also when the
    // port has gone (a slot download whose line dropped): when the device comes back it
    // is heard at the rate BTL.TXT holds.
    const QString listSettings = rateSettings(Combo2->currentText());
    Transaction t(*this);
    if (!t.isOpen()) {
        MSComm1.setSettings(listSettings); // the error has been shown; nothing was sent
        return false;
    }
    t.send(baudChangeFrame(BTL_String2Byte(btl)));
    if (!t.replied(Reply::Reply_OK, 3000)) {
        MsgBox(QStringLiteral("通信错误1！"));
        t.close();
        MSComm1.setSettings(listSettings);
        return false;
    }
    t.reopenAt(rateSettings(btl));
    if (t.replied(Reply::Reply_OK, 3000))
        return true;
    MsgBox(QStringLiteral("通信错误2！"));
    t.close();
    MSComm1.setSettings(listSettings);
    return false;
}

void Form1Link::Command24_Click()
{
    BtlScanBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Find_BtlDzM();
    QApplication::restoreOverrideCursor();
    BtlScanBusy = false;
}

void Form1Link::Find_BtlDzM()
{
    const int listCode = Combo2->currentIndex();
    const QString settings = MSComm1.Settings();

    std::optional<BtlDzMReply> found;
    int foundCode = -1;
    bool portFailed = false;
    for (const std::uint8_t code :
         probeCodes(MSComm1.followsRate(), SerialControl::rateOfSettings(settings))) {
        Link.Close_Com();
        MSComm1.setSettings(rateSettings(rateText(code)));
        // A port that cannot be opened ends the probing after its one message.
        bool opened = false;
        found = get_Btl_DzM(&opened);
        if (!opened) {
            portFailed = true;
            break;
        }
        if (found) {
            foundCode = code;
            break;
        }
    }

    if (!found) {
        if (!portFailed)
            MsgBox(QStringLiteral("失败"), MsgButtons::Ok, MsgIcon::None,
                   QCoreApplication::applicationName());
        Link.Close_Com();
        MSComm1.setSettings(settings);
        return;
    }

    // The PC stays at the rate the device answered at.
    Link.Close_Com();
    setListIndex(Combo2, foundCode); // its handler returns: the read-back is running
    Label25->setText(portRateLine(false));
    MsgBox(readBackReport(rateText(foundCode), *found));
    // The file follows the rate the devices use, whatever the list showed before.
    if (foundCode != listCode || m_main.settings().readRate() != foundCode) {
        if (!m_main.settings().writeRate(foundCode))
            Show_ComErr(kFileWriteError);
    }
}

std::optional<BtlDzMReply> Form1Link::get_Btl_DzM(bool *opened)
{
    DbMode = 0;
    Transaction t(*this, Transaction::ClearReply | Transaction::EchoAtEnd);
    if (opened)
        *opened = t.isOpen();
    if (!t.isOpen())
        return std::nullopt; // nothing is sent on a port that stayed closed
    t.send(readBackFrame());
    return readBtlDzMReply(t.transport());
}

QString Form1Link::Find_Btl()
{
    const QString settings = MSComm1.Settings();
    for (const std::uint8_t code :
         probeCodes(MSComm1.followsRate(), SerialControl::rateOfSettings(settings))) {
        Link.Close_Com();
        MSComm1.setSettings(rateSettings(rateText(code)));
        if (get_Btl_DzM())
            return rateText(code);
    }
    MSComm1.setSettings(settings);
    return settings;
}
