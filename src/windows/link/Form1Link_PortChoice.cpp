#include "windows/link/Form1Link.h"

#include "core/link/ComErrors.h"
#include "core/link/Frames.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "platform/Clock.h"
#include "platform/ComPortPath.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The tip of a port list entry: the device it opens, and what named it.
QString portTip(int port, const PortDevice &device)
{
    const QString opens = QStringLiteral("打开 ") + device.path;
    switch (device.source) {
    case PortSource::Environment:
        return opens + QStringLiteral("（TEMVANE_COM%1）").arg(port);
    case PortSource::PortMap:
        return opens + QStringLiteral("（%1）").arg(QString::fromLatin1(kPortMapFileName));
    case PortSource::Default:
        break;
    }
    return opens;
}

} // namespace

QString Form1Link::portRateLine(bool leadingBlanks) const
{
    return (leadingBlanks ? QStringLiteral("  ") : QString()) + QStringLiteral("串 口：") +
           Combo1->currentText() + QStringLiteral("  波特率：") + Combo2->currentText() +
           QStringLiteral("BPS");
}

void Form1Link::Command11_Click(int index)
{
    if (index == 0) {
        // The list itself stays hidden; only its entries drop down under the button.
        showPortDevices(false);
        Combo1->setEnabled(true);
        const QPushButton *button = Command11[0];
        Combo1->setGeometry(button->x(), button->y() + twipsToPixels(160), button->width(),
                            Combo1->height());
        Combo1->showPopup();
    }
    Sleep(50);
}

void Form1Link::Combo1_Click()
{
    const int i = Combo1->currentIndex();
    // Start-up's selection of the stored port is the program's, not the operator's.
    const Origin origin = m_main.formLoaded() ? Origin::Operator : Origin::Program;
    if (i <= 0) {
        // "关闭": the port number and the port's state stay as they are.
        Label25->setText(portRateLine(true));
        if (!m_main.settings().writePort(i, origin))
            Show_ComErr(kFileWriteError);
        return;
    }
    if (const int error = MSComm1.setCommPort(i)) {
        Show_ComErr(error);
        return;
    }
    if (!m_main.secondaryWindow().isShown()) {
        // Test that the port exists and is free.
        if (const int error = MSComm1.setPortOpen(true)) {
            Show_ComErr(error);
            return;
        }
        MSComm1.setPortOpen(false);
    }
    m_main.settings().makeFolder();
    if (MSComm1.PortOpen())
        MSComm1.setPortOpen(false);
    if (!m_main.settings().writePort(i, origin)) {
        Show_ComErr(kFileWriteError);
        return;
    }
    MSComm1.setCommPort(i);
    Label25->setText(portRateLine(true));
    Combo1->hide();
}

void Form1Link::Combo29_Click()
{
    const int i = Combo29->currentIndex();
    if (i <= 0) {
        Label25->setText(portRateLine(true));
        m_main.settings().writePort(i);
        Combo29->hide();
        return;
    }
    // Only a port that does not exist is reported; any other error ends silently.
    const auto failed = [this](int error) {
        if (error != ComError::NoSuchPort)
            return error != 0;
        Combo29->setCurrentIndex(0);
        Label25->setText(portRateLine(true));
        MsgBox(QStringLiteral("该串口不存在！"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("错误"));
        return true;
    };
    if (failed(MSComm1.setCommPort(i)))
        return;
    m_main.settings().makeFolder();
    if (MSComm1.PortOpen() && failed(MSComm1.setPortOpen(false)))
        return;
    if (!m_main.settings().writePort(i))
        return;
    setListIndex(Combo1, i);
    Label25->setText(portRateLine(true));
    Combo29->hide();
}

void Form1Link::showPortDevices(bool tellRefusal)
{
    const PortMap map = readPortMap();
    if (tellRefusal && map.status == ReadStatus::TooLarge)
        messages().show(fileTooLargeMessage(map.path, kSettingsFileBytes));
    for (int port = 1; port < Combo1->count(); ++port)
        Combo1->setItemData(port, portTip(port, comPortDevice(port, map)), Qt::ToolTipRole);
}

void Form1Link::Show_ComErr(int error)
{
    if (error == 0)
        return;
    if (error == 8002)
        setListIndex(Combo1, 0);
    QString text = comErrorText(error, Combo1->currentText());
    // A port the user may not use says so under the message, with the device's group.
    if (error == ComError::PortHeld) {
        if (const auto denied = MSComm1.openNoAccess())
            text += QStringLiteral("\r\n") + noAccessLine(denied->device, denied->group);
    }
    // A network server that could not be reached: its address and what happened.
    if (error == ComError::NoSuchPort) {
        if (const auto unreachable = MSComm1.openUnreachable())
            text += QStringLiteral("\r\n") + unreachableLine(*unreachable);
    }
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("警告！"));
}

void Form1Link::disablePortList()
{
    Combo1->setEnabled(false);
}

void Form1Link::hidePortList()
{
    Combo1->hide();
}

void Form1Link::loadPortAndRate()
{
    MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
    MSComm1.setInputLen(0);
    MSComm1.setInputMode(1);
    MSComm1.setRThreshold(1);
    MSComm1.clearInBuffer();
    // A missing or unreadable file gets its default again.
    SettingsFiles &settings = m_main.settings();
    showPortDevices(true);
    setListIndex(Combo1, settings.startPort(Combo1->count()));
    // The rate list's handler ignores this selection: FormLoaded is still false.
    setListIndex(Combo2, settings.startRate());
    MSComm1.setSettings(Combo2->currentText() + QStringLiteral(",N,8,1"));
    Label25->setText(portRateLine(false));
}

void Form1Link::testPort()
{
    if (Combo1->currentIndex() > 0) {
        Link.Open_Com();
        Link.Close_Com();
    }
}

void Form1Link::hideDropLists()
{
    if (Combo1->isVisible() || Combo2->isVisible()) {
        Combo1->hide();
        Combo2->hide();
    }
}
