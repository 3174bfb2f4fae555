#include "main/Form1.h"

#include "link/BaudRate.h"
#include "main/SaveFiles.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The number a failed settings write shows (the old run-time "path not found").
constexpr int kFileWriteError = 76;

} // namespace

void Form1::Command4_Click()
{
    // The list itself stays hidden; only its entries drop down under the button.
    Combo2->setEnabled(true);
    Combo2->setGeometry(Command4->x(), Command4->y() + twipsToPixels(160), Command4->width(),
                        Combo2->height());
    Combo2->showPopup();
}

void Form1::Combo2_Click()
{
    // Selections made by code during start-up and during the read-back are ignored.
    if (!FormLoaded || Timer6->isActive() || BtlScanBusy)
        return;
    if (Link.Open_ComErr() != 0)
        return; // the error has been shown
    const int code = Combo2->currentIndex();
    const QString btl = Combo2->currentText();
    Label25->setText(portRateLine(false));
    DbMode = 0;

    Label41->clear();
    processPendingEvents();
    Link.Open_Com();
    TxBuf = baudChangeFrame(std::uint8_t(code));
    sendTxBuf();
    Label41->setText(Link.Get_RxHex(1, 1000));
    if (Label41->text() != QStringLiteral("88")) {
        MsgBox(QStringLiteral("通信错误1！"));
        Link.Close_Com();
        return;
    }

    // The device answers 88 at the old rate, switches, and answers again at the new one
    // without being asked.
    Link.Close_Com();
    if (const int error = MSComm1.setSettings(rateSettings(btl))) {
        Combo2->setEnabled(false);
        Show_ComErr(error);
        return;
    }
    Link.Open_Com();
    Label41->setText(Link.Get_RxHex(1, 1000));
    if (Label41->text() == QStringLiteral("88")) {
        Link.Close_Com();
        if (!Write_SaveFile(QStringLiteral("BTL"), QString::number(code))) {
            Combo2->setEnabled(false);
            Show_ComErr(kFileWriteError);
            return;
        }
        TX_msgbox();
        MsgBox(QStringLiteral("修改成功！"));
        return;
    }
    MsgBox(QStringLiteral("通信错误2！"));
    Link.Close_Com();
}

bool Form1::SetBTL(const QString &btl)
{
    const QString listSettings = rateSettings(Combo2->currentText());
    Link.Open_Com();
    if (!MSComm1.PortOpen())
        return false; // the error has been shown; nothing was sent
    TxBuf = baudChangeFrame(BTL_String2Byte(btl));
    sendTxBuf();
    if (Link.Get_RxHex(1, 3000) != QStringLiteral("88")) {
        MsgBox(QStringLiteral("通信错误1！"));
        Link.Close_Com();
        MSComm1.setSettings(listSettings);
        return false;
    }
    Link.Close_Com();
    MSComm1.setSettings(rateSettings(btl));
    Link.Open_Com();
    if (Link.Get_RxHex(1, 3000) == QStringLiteral("88")) {
        Link.Close_Com();
        return true;
    }
    MsgBox(QStringLiteral("通信错误2！"));
    Link.Close_Com();
    MSComm1.setSettings(listSettings);
    return false;
}

void Form1::Command24_Click()
{
    BtlScanBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Find_BtlDzM();
    QApplication::restoreOverrideCursor();
    BtlScanBusy = false;
}

void Form1::Find_BtlDzM()
{
    const int listCode = Combo2->currentIndex();
    const QString settings = MSComm1.Settings();

    std::optional<BtlDzMReply> found;
    int foundCode = -1;
    bool portFailed = false;
    for (const std::uint8_t code : kProbeCodes) {
        Link.Close_Com();
        MSComm1.setSettings(rateSettings(rateText(code)));
        // A port that cannot be opened ends the probing after its one message.
        Link.Open_Com();
        if (!MSComm1.PortOpen()) {
            portFailed = true;
            break;
        }
        const QString reply = get_Btl_DzM();
        if (reply.size() == 10 && (found = parseBtlDzMReply(Link.RxBuf))) {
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
    if (foundCode != listCode ||
        readSettingsNumber(QStringLiteral("BTL.TXT"), 0, int(kRates.size()) - 1) != foundCode) {
        if (!Write_SaveFile(QStringLiteral("BTL"), QString::number(foundCode)))
            Show_ComErr(kFileWriteError);
    }
}

QString Form1::get_Btl_DzM()
{
    DbMode = 0;
    Label41->clear();
    processPendingEvents();
    Link.Open_Com();
    if (!MSComm1.PortOpen())
        return {}; // nothing is sent on a port that stayed closed
    TxBuf = readBackFrame();
    sendTxBuf();
    const QString reply = Link.Get_RxHex(5, 50);
    Link.Close_Com();
    TX_msgbox();
    return reply;
}

QString Form1::Find_Btl()
{
    const QString settings = MSComm1.Settings();
    for (const std::uint8_t code : kProbeCodes) {
        Link.Close_Com();
        MSComm1.setSettings(rateSettings(rateText(code)));
        const QString reply = get_Btl_DzM();
        if (reply.size() == 10 && parseBtlDzMReply(Link.RxBuf))
            return rateText(code);
    }
    MSComm1.setSettings(settings);
    return settings;
}
