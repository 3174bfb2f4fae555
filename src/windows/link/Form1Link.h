#pragma once

#include "core/link/BaudRate.h"
#include "interfaces/LinkServices.h"
#include "operations/network/VerifySend.h"
#include "platform/ControlTable.h"
#include "platform/SerialDeviceList.h"
#include "port/ComLink.h"

#include <QObject>
#include <array>
#include <optional>

class Form2Link;
class MainServices;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The serial link and device network of the main window: port and rate choice, the
// sent-data echo, the send target, the baud change and read-back, restart and factory
// reset, and the device address list with its editor. It owns these controls and
// their handlers, and the link state the other subsystems use (LinkServices).
class Form1Link : public QObject, public LinkServices
{
public:
    // Builds the link's controls on `window` (its panels are in `controls` already) and
    // adds them to `controls`.
    Form1Link(QWidget *window, SerialControl &comm, MainServices &main, ControlMap &controls);

    // LinkServices.
    PortAccess port() override { return PortAccess(Link); }
    std::uint8_t dbMode() const override { return DbMode; }
    void setDbMode(std::uint8_t mode) override { DbMode = mode; }
    std::optional<SendTarget> Get_FsDzM() override;
    int FsMode() const override;
    QByteArray txBuf() const override { return TxBuf; }
    QString TX_msgbox() override;
    bool SetBTL(const QString &btl) override;
    bool canChangeRate(const QString &btl) const override;
    QString Combo2_Text() const override;
    bool portChosen() const override;
    std::optional<std::uint8_t> Text1_Byte() override;
    void dropDownRateList(QPoint place) override;
    void setLastReply(const QString &reply) override;
    QString lastReply() const override;
    QString TestOK() override;
    QString Get_BtlDzMVer(int mode) override;
    void Read_ZmInfo() override;
    QString Get_JzZm(std::uint8_t Dzm) override;
    void openAddressDialog() override;
    void openFactoryResetDialog() override;
    void Command26_Click() override; // restart

    // The steps of the window's start-up, in its order.
    // The last reply emptied; the rate list waits, disabled, for the start-up timer.
    void loadDefaults();
    // While the splash shows, the port list does nothing.
    void disablePortList();
    // The send target's address box back at "0".
    void resetTargetAddress();
    // The port list hidden: only its entries drop down, under "选择串口".
    void hidePortList();
    // data.txt into ListView1, the ticks from Lv1Checked.TXT.
    void Load_DeviceList();
    // The serial control set up, the stored port (COM.TXT) chosen in the port list and
    // the stored rate (BTL.TXT) in the rate list, each file given its default when it
    // is missing or unreadable; the port and rate line.
    void loadPortAndRate();
    // The chosen port opened and closed once, as a test; an error shows its message.
    void testPort();
    // The start-up timer has run out: the rate list can start a baud change.
    void enableRateList();

    // The end of a session that cannot wait for the operation under way: the port, when
    // open, is closed at once, what it still had to send thrown away.
    void closePortAtSessionEnd() { Link.closeAtSessionEnd(); }

    // The layout steps of the window.
    // The send-target panel Frame2 at `top` (pixels), where it is.
    void placeSendTargetPanel(int top);
    // The send-target mode restored at every resize: the mode index 0-2 from
    // Gb_Dl_Dz.txt, or nothing for the buttons to stay as they are.
    void restoreSendTarget(std::optional<int> mode);
    // The device list panel Frame13 at `at` (pixels); its "地址码" label moved in the
    // address-queue mode.
    void layOutDeviceList(QPoint at);
    // The top of the device list panel (pixels).
    int deviceListTop() const;
    // The rate list and the device list panel hidden while the other panel is open;
    // the device list shown again when it closes.
    void hideForOtherPanel();
    void showDeviceList();
    // The mouse over the operations menu folds the port and rate lists away.
    void hideDropLists();

    // Routines no control runs: the device list as text, the read-out of the devices'
    // rate, the raw port routines, the verify operations after a send and the probes
    // of the device list.
    // The ticked entries of the device list as three-digit address groups ("005012254").
    static QString Get_DzMList(const QTreeWidget *list);
    // The ticks of the device list as "1"/"0" per entry, as Lv1Checked.TXT holds them.
    static QString Get_Lv1Checked(const QTreeWidget *list);
    void Select_DzM(const QString &text);
    QString Find_Btl();
    void OpenP();
    void CloseP();
    qint32 CommTxTime(const QString &btl, int nByte);
    QString Get_ReceiveString();
    // The verify operations of the scroll caption (type 0), the static caption (1), the
    // picture buffer (2, or 3 in the QR code or logo mode), a 13-byte scroll parameter
    // block (4) and the fixed reply (5). Each acts only while Check8 is ticked.
    void JiaoYan_Gd();
    void JiaoYan_Jz();
    void JiaoYan_Pic(const QByteArray &PicBuf);
    void JiaoYan_Cs(const QByteArray &block);
    void JiaoYan_Type5();
    // One address text of the device list probed on the open port.
    bool Probe_DzM(const QString &address);
    bool Probe_DzMFF(const QString &address);
    // Probes every entry of the device list; the failed ones go into FailList.
    void Make_FailList();
    void Check_InFailList(const QString &text, bool &found) const;
    // The text of caption record p of the device in Text1.
    QString Get_ZmRecord(std::uint8_t p);

private:
    // The secondary window's dialogs are the link's own: they write the target address,
    // the port and rate line and the rate list.
    friend class Form2Link;

    void setupLink(QWidget *window, ControlMap &controls);
    void setupNetwork(QWidget *window, ControlMap &controls);
    static const ControlSpec kLinkControls[];
    static const ControlSpec kNetworkControls[];

    void keepTxBuf(const QByteArray &frame) override { TxBuf = frame; }

    // The queue message of the address-queue mode without a ticked entry.
    static QString noQueueMessage();

    // The port and rate choice.
    void Command11_Click(int index);
    void Combo1_Click();
    void Combo1_DropDown() {}
    void Combo29_Click();
    void MSComm1_OnComm() {}
    // Shows the message of a serial control error number (title "警告！").
    void Show_ComErr(int error);
    // Each entry of the port list tells in its tip which device it opens; a mapping
    // file too large to read is named once when `tellRefusal` (at start-up).
    void showPortDevices(bool tellRefusal);
    // Below COM18, the devices present (as the system has just listed them) and
    // "其它设备…", which asks for a device by its name.
    void showPresentDevices(QList<SerialDevice> present);
    // An entry below COM18 chosen: its device (or the one typed) made a COM entry, which
    // is then chosen as the operator chooses it; nothing changes when none is typed,
    // every entry is in use or the mapping file cannot be written.
    void chooseDevice(int entry);
    // The port and rate line: "串 口：COM1  波特率：9600BPS", with two leading blanks
    // in the form the port choice writes.
    QString portRateLine(bool leadingBlanks) const;

    // The baud change and the rate read-back.
    void Combo2_Click(); // the baud change from the rate list
    void Command4_Click();
    void Command24_Click();
    void Find_BtlDzM();
    // The read-back at the PC's rate: what the device answered when its reply was
    // whole; *opened (when given) says whether the port opened.
    std::optional<BtlDzMReply> get_Btl_DzM(bool *opened = nullptr);
    void Command12_Click(); // factory reset

    // The device address list and its editor.
    void Command19_Click();
    void Command22_Click();
    void ListView1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ListView1_Click();
    void ListView1_ItemCheck(QTreeWidgetItem *item);
    void ListView1_GotFocus() {}
    void ListView1_LostFocus();
    void Command23_Click();
    // Duplicate check of an address text: xg 0 for an add, -1 for a modify (the
    // selected entry is skipped). -1 after its message when found, else 0.
    int PD_ADD(const QString &str, int xg);
    // data.txt rewritten from the list; false when the write failed (after the message).
    bool Save_DataTxt();
    // The ticks of the list written as Get_Lv1Checked gives them; false when it failed.
    bool Save_Lv1Checked(const QTreeWidget *list);

    // The device network: the scan of the address queue.
    void Command28_Click();
    void Scan_DzM();
    // The steps the verify operations share: only while Check8 is ticked (otherwise the
    // port is closed), waitMs, the targets, the requests; the report, or nothing when
    // they stopped before it.
    std::optional<QString> runVerify(std::uint8_t type, const std::optional<SumCount> &expected,
                                     quint32 waitMs, int pauseMs);
    // The end of the caption and picture verifies: the captions switched on again, the
    // report.
    void endVerify(const QString &report);

    SerialControl &MSComm1;
    ComLink Link;
    QByteArray TxBuf;         // the frame being built and sent; the echo prints it
    std::uint8_t DbMode = 0;  // point-cast flag of the test frames
    bool BtlScanBusy = false; // the rate read-back is running
    ::FailList FailList{};
    MainServices &m_main;

    std::array<QPushButton *, 1> Command11{}; // "选择串口"
    QComboBox *Combo1 = nullptr;              // port list: "关闭", "COM1" ... "COM18"
    QList<SerialDevice> m_presentDevices;     // listed below COM18 at the last drop-down
    int m_entryBeforeDropDown = 0;            // where the list stood before it
    QComboBox *Combo2 = nullptr;              // rate list: "1200" ... "115200"
    QComboBox *Combo29 = nullptr;             // hidden twin of the port list
    QLabel *Label25 = nullptr;                // port and rate line
    QLabel *Label41 = nullptr;                // last reply string, never shown
    QPlainTextEdit *Text32 = nullptr;         // sent-data echo
    QLineEdit *Text1 = nullptr;               // target address of the send target
    QLineEdit *Text49 = nullptr;              // hidden: queue count of Get_ReceiveString
    QPushButton *Command4 = nullptr;          // "修改波特率": drops the rate list down
    QPushButton *Command24 = nullptr;         // rate read-back, on Frame23
    QPushButton *Command26 = nullptr;         // "重启"
    QPushButton *Command12 = nullptr;         // "恢复出厂", hidden on Frame23
    QGroupBox *Frame2 = nullptr;              // hidden send-target panel
    std::array<QRadioButton *, 3> Option2{};  // "按广播", "按指定地址", "按地址队列"
    QCheckBox *Check1 = nullptr;              // "发送后校验是否成功"
    // The device address list on Frame13 and its editor.
    QGroupBox *Frame13 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLabel *Label4 = nullptr;           // "地址码"
    std::array<QLineEdit *, 2> Text8{}; // address and description of the editor
    QPushButton *Command19 = nullptr;   // "添加"
    QPushButton *Command22 = nullptr;   // "修改"
    QPushButton *Command23 = nullptr;   // "帮助"
    QPushButton *Command28 = nullptr;   // "扫描连接的设备", on Frame13
    QCheckBox *Check8 = nullptr;        // "校验发送是否正确": hidden, unticked
    // The secondary window's address-write and factory-reset dialogs.
    Form2Link *Form2Dialogs = nullptr;
};
