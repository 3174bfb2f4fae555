#include "windows/link/Form1Link.h"

#include "core/link/ComErrors.h"
#include "core/link/Frames.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "platform/Clock.h"
#include "platform/ComPortPath.h"
#include "platform/DeviceNameDialog.h"
#include "platform/MessageBox.h"
#include "platform/PortAssignment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <future>
#include <utility>

namespace {

// The tip of a port list entry: the device it opens, and what named it.
QString portTip(int port, const PortDevice &device)
{
    const QString opens = QStringLiteral("打开 ") + device.path;
    switch (device.source) {
    case PortSource::CommandLine:
        return opens + QStringLiteral("（--port）");
    case PortSource::Environment:
        return opens + QStringLiteral("（TEMVANE_COM%1）").arg(port);
    case PortSource::PortMap:
        return opens + QStringLiteral("（%1）").arg(QString::fromLatin1(kPortMapFileName));
    case PortSource::Default:
        break;
    }
    return opens;
}

// The entry of a device that the system lists: its name, then what the system says of
// it, where it says anything.
QString deviceEntryText(const SerialDevice &device)
{
    QStringList about;
    if (!device.description.isEmpty())
        about << device.description;
    if (!device.manufacturer.isEmpty())
        about << QStringLiteral("制造商：") + device.manufacturer;
    if (!device.serialNumber.isEmpty())
        about << QStringLiteral("序列号：") + device.serialNumber;
    return about.isEmpty() ? device.name
                           : device.name + QStringLiteral("  ") + about.join(QStringLiteral("，"));
}

QString deviceEntryTip(const SerialDevice &device)
{
    const QString opens = QStringLiteral("打开 ") + device.name;
    return device.name == device.systemPath ? opens
                                            : opens + QStringLiteral("，即 ") + device.systemPath;
}

const char kOtherDeviceEntry[] = "其它设备…";
const char kOtherDeviceTip[] =
    "输入要打开的设备：完整路径、/dev 中的名称、/dev/serial/by-id 链接或网络地址";
const char kOtherDeviceTitle[] = "其它设备";
const char kOtherDeviceLabel[] = "设备名称（如 /dev/ttyUSB0、ttyUSB0、/dev/serial/by-id/… 或 "
                                 "tcp://192.168.1.50:4001）：";

// The port and device messages: the exclamation icon and the title of the serial
// control's warnings.
void warn(const QString &text)
{
    MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告！"));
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
    if (index != 0) {
        Sleep(50);
        return;
    }
    // The system's list of the devices present is read while the pause runs; the
    // entries drop down when both are over. The list itself stays hidden; only its
    // entries drop down under the button.
    std::future<QList<SerialDevice>> present = readPresentDevices();
    Sleep(50);
    showPortDevices(false);
    showPresentDevices(present.get());
    Combo1->setEnabled(true);
    const QPushButton *button = Command11[0];
    Combo1->setGeometry(button->x(), button->y() + twipsToPixels(160), button->width(),
                        Combo1->height());
    Combo1->showPopup();
}

void Form1Link::Combo1_Click()
{
    const int i = Combo1->currentIndex();
    if (i > kListedPorts) {
        chooseDevice(i);
        return;
    }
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
    for (int port = 1; port <= kListedPorts; ++port)
        Combo1->setItemData(port, portTip(port, comPortDevice(port, map)), Qt::ToolTipRole);
}

void Form1Link::showPresentDevices(QList<SerialDevice> present)
{
    // The entries below COM18 are the devices present now, then "其它设备…".
    m_entryBeforeDropDown = qMin(Combo1->currentIndex(), kListedPorts);
    m_presentDevices = std::move(present);
    while (Combo1->count() > kListedPorts + 1)
        Combo1->removeItem(Combo1->count() - 1);
    for (const SerialDevice &device : std::as_const(m_presentDevices)) {
        Combo1->addItem(deviceEntryText(device));
        Combo1->setItemData(Combo1->count() - 1, deviceEntryTip(device), Qt::ToolTipRole);
    }
    Combo1->addItem(QString::fromUtf8(kOtherDeviceEntry));
    Combo1->setItemData(Combo1->count() - 1, QString::fromUtf8(kOtherDeviceTip), Qt::ToolTipRole);
    // The list drops down as wide as its longest entry, so that a device's whole name and
    // what the system says of it can be read; it is never narrower than the button.
    QAbstractItemView *view = Combo1->view();
    int widest = 0;
    for (int i = 0; i < Combo1->count(); ++i)
        widest = qMax(widest, view->fontMetrics().horizontalAdvance(Combo1->itemText(i)));
    const int margins = 2 * view->frameWidth() + 2 * view->fontMetrics().averageCharWidth() +
                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(widest + margins);
}

void Form1Link::chooseDevice(int entry)
{
    // Until the device has a COM entry, the list stands where it stood.
    Combo1->setCurrentIndex(m_entryBeforeDropDown);
    Combo1->hide();
    QString device;
    QStringList aliases;
    const qsizetype listed = entry - (kListedPorts + 1);
    if (listed >= 0 && listed < m_presentDevices.size()) {
        device = m_presentDevices[listed].name;
        aliases << m_presentDevices[listed].systemPath;
    } else {
        const QString typed = askDeviceName(QString::fromUtf8(kOtherDeviceTitle),
                                            QString::fromUtf8(kOtherDeviceLabel))
                                  .trimmed();
        if (typed.isEmpty())
            return;
        if (hasControlCharacter(typed)) {
            warn(QStringLiteral("设备名称中不能含有控制字符。"));
            return;
        }
        device = deviceOfName(typed);
    }
    const PortAssignment assigned = assignPort(device, aliases, m_presentDevices, serialDevices());
    switch (assigned.outcome) {
    case PortAssignment::Outcome::Found:
    case PortAssignment::Outcome::Written:
        // Then exactly what choosing that entry does.
        setListIndex(Combo1, assigned.port);
        return;
    case PortAssignment::Outcome::AllInUse:
        warn(QStringLiteral(
            "COM1～COM18 全部已被使用（它们的设备都在线），无法为这个设备分配串口。"));
        return;
    case PortAssignment::Outcome::NotWritten:
        // Also a file too large to be read whole: its bytes could not be kept.
        warn(QStringLiteral("端口映射文件无法写入：\r\n") +
             QDir::toNativeSeparators(assigned.map.path) +
             QStringLiteral("\r\n\r\n没有选择串口。"));
        return;
    }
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
    // A network server whose connection dropped while the port was open: which one.
    if (error == ComError::ReadFailed) {
        if (const auto dropped = MSComm1.lineDropped())
            text += QStringLiteral("\r\n") + droppedLine(*dropped);
    }
    // A library the network port needs is missing: the system's words for it.
    if (error == ComError::Unavailable) {
        if (const auto missing = MSComm1.openMissingLibrary())
            text += QStringLiteral("\r\n") + missingLibraryLine(*missing);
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
    setListIndex(Combo1, settings.startPort(kListedPorts + 1));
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
