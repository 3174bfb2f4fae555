#include "windows/link/Form1Link.h"

#include "core/link/ComErrors.h"
#include "core/link/DeviceList.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "operations/network/CaptionRecords.h"
#include "operations/network/DeviceScan.h"
#include "operations/network/VerifySend.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "windows/link/Form2Link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The network operations that other panels run: the verify after a send, the read-out
// of the one connected device, the caption read-outs and the secondary window's dialogs.

namespace {

// A text with CR LF line ends as the rich text box shows it.
QString shown(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString Form1Link::TestOK()
{
    if (!Check1->isChecked() || FsMode() == FsMode_Gb)
        return {};
    QByteArray addresses;
    if (FsMode() == FsMode_Dl) {
        const QString queue = Get_DzMList(ListView1);
        if (queue.isEmpty()) {
            m_main.hideTip();
            MsgBox(noQueueMessage(), MsgButtons::Ok, MsgIcon::Critical);
            return {};
        }
        addresses = queueBytes(queue);
    } else {
        const auto address = Text1_Byte();
        if (!address)
            return {};
        addresses = QByteArray(1, char(*address));
    }
    const auto fails = runSendCheck(port(), addresses);
    if (!fails)
        return {}; // the port could not be opened; its error has been shown
    if (!fails->isEmpty())
        MsgBox(*fails, MsgButtons::Ok, MsgIcon::None, QString::fromUtf8(kFailTextTitle));
    return *fails;
}

QString Form1Link::Get_BtlDzMVer(int)
{
    if (!portChosen()) {
        MsgBox(QString::fromUtf8(kNoPortChosen), MsgButtons::Ok, MsgIcon::Critical);
        return {};
    }
    const ReadOutResult result = readDeviceParams(port());
    if (result.lastAddress)
        Text1->setText(QString::number(*result.lastAddress));
    if (!result.found)
        return result.portFailed ? QString() : QString::fromUtf8(kReadOutFailed);

    // The PC stays at the rate the device answered at, and the rate list shows it, so
    // that a later restore through the list or the next start keeps this rate. Setting
    // the list from here starts no baud change.
    const int code = result.found->code;
    Combo2->setCurrentIndex(code);
    Label25->setText(portRateLine(false));
    if (!m_main.settings().writeRate(code))
        Show_ComErr(kFileWriteError);
    return deviceParamsReport(*result.found, Text1->text());
}

void Form1Link::Read_ZmInfo()
{
    const auto address = Text1_Byte();
    if (!address)
        return;
    if (*address == 255) {
        MsgBox(QString::fromUtf8(kZmInfoBroadcast), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    m_main.Show_Busy(QStringLiteral("正在读取..."));
    const ZmInfoReply reply = readZmInfo(port(), *address);
    SecondaryWindow &f = m_main.secondaryWindow();
    switch (reply.outcome) {
    case ZmInfoReply::PortFailed:
        m_main.hideTip();
        return;
    case ZmInfoReply::NoHead:
    case ZmInfoReply::NoBody:
        f.hideWindow();
        f.hideLoadingNote();
        m_main.hideTip();
        MsgBox(
            QString::fromUtf8(reply.outcome == ZmInfoReply::NoHead ? kZmInfoNoHead : kZmInfoNoBody),
            MsgButtons::Ok, MsgIcon::Critical);
        return;
    case ZmInfoReply::Ok:
        break;
    }
    processPendingEvents();
    f.setCaption(QStringLiteral("字幕信息"));
    f.setReportSize(8300, 8600);
    f.setOuterSize(8600, 9500);
    f.showWindow();
    f.showReportBox();
    f.raiseReportBox(); // over the splash labels
    f.setReportText(shown(zmInfoReport(Text1->text(), reply.head, reply.body)));
    processPendingEvents();
    m_main.hideTip();
}

QString Form1Link::Get_JzZm(std::uint8_t Dzm)
{
    return ::Get_JzZm(port(), Dzm);
}

QString Form1Link::Get_ZmRecord(std::uint8_t p)
{
    SecondaryWindow &f = m_main.secondaryWindow();
    f.hideWindow();
    f.hideLoadingNote();
    const auto address = Text1_Byte();
    if (!address)
        return {};
    return ::Get_ZmRecord(port(), *address, p);
}

void Form1Link::openAddressDialog()
{
    Form2Dialogs->openAddressDialog();
}

void Form1Link::openFactoryResetDialog()
{
    Form2Dialogs->openFactoryResetDialog();
}
