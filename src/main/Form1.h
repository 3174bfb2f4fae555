#pragma once

#include "link/ComLink.h"
#include "platform/ControlTable.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class Form2;

// The main window. One class; its handlers live in the folder of the subsystem they
// belong to (link/, tests/, pictures/, captions/, main/ ...), a file per panel or
// feature. Each subsystem declares its members in its own section below.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // The window drives `comm` as its serial control MSComm1; the caller keeps it.
    explicit Form1(SerialControl &comm, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up: runs once, before the operator can do anything.
    void Form_Load();

    // The secondary window: splash, report viewer and dialogs.
    Form2 *form2() const { return m_form2; }
    const ControlMap &controls() const { return m_controls; }

    // ---- main window and settings (main/) -------------------------------------------
    QTimer *Timer6 = nullptr; // enables the rate list two seconds after start
    void Timer6_Timer();
    // False until the last steps of start-up. Start-up selects the stored rate in
    // Combo2 before that; the rate list's Click handler returns while this is false, so
    // that selection never changes the devices' rate, however long start-up takes.
    bool FormLoaded = false;

    // Form-level state that start-up sets for the other subsystems.
    qint32 PicThreshold = 0xD64000; // base colour threshold of the picture conversions
    QString EwmBmpPath;             // where the generated QR picture is saved
    std::array<bool, 8> ByteBits{}; // element k = bit k of the byte split by Ls2_8
    bool OtherPanelOpen = false;    // the "其它" panel Frame1 is open
    qint16 HoverItem = 0;           // 128 + index of the red Label2 label; below 128: none
    float TwipsPerPixel = 15;       // 1440 / Get_DpiX()
    quint32 GdipToken = 0;          // token of the picture library; 0 once shut down

    // Status notes in the yellow tip box Text11, and reports in the secondary window.
    void Show_TipMs(const QString &text, quint32 ms);
    void Show_Busy(const QString &text);
    void Show_Form2Msg(const QString &text);
    static QString Read_HelpFile(const QString &path);
    // The secondary window as help viewer: caption, then the help file `fileName` of the
    // folder "help" (edit_addr_readme.txt, other_readme.txt). The main window stays usable.
    void Show_Help(const QString &caption, const QString &fileName);

    // A control of the window by designer name, or nullptr when it is missing or of
    // another kind (for controls that another subsystem declares).
    template <typename T> T *findControl(const QString &name) const
    {
        return qobject_cast<T *>(m_controls.value(name));
    }

    void Start_Gdip();
    void Stop_Gdip(); // shuts the picture library down once; a second call does nothing
    static qint32 Get_DpiX();
    // The drop-down list of CB opens newHeight pixels high; the box keeps its place.
    static void ComboBoxSetHeight(QComboBox *CB, qint32 newHeight);
    void Layout_Main(qint16 flag);
    void Init_ListView2();
    // Start-up of the "其它" panel (closed), and the place of one group of its menu.
    void loadOtherPanel();
    void layOutMenuGroup(int k, int top, int width, int shapeWidth);

    // Layout and panels.
    void Form_Resize();
    void Command36_Click(); // "开其它功能" / "关其它功能"
    void Label8_Click();    // opens or closes the "其它" panel
    void Layout_OtherPanel();
    void Label2_MouseMove(int index);
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame4_MouseMove();

    // Shutdown: saves the window's state, then unloads every window.
    void Form_Unload();
    bool Save_JzCharCs();
    // The secondary window `form` was unloaded (closed): a fresh one in its design state
    // takes its place for the next use.
    void form2Unloaded(Form2 *form);

    QTextEdit *Text11 = nullptr; // the yellow tip box, beyond the right edge
    QGroupBox *Frame10 = nullptr;
    QGroupBox *Frame23 = nullptr; // "其它功能", in the place of Frame12 when open
    QGroupBox *Frame1 = nullptr;  // "其它": the numbered operations menu
    QGroupBox *Frame9 = nullptr;
    QPushButton *Command36 = nullptr;
    QLabel *Label8 = nullptr;  // "打开其它功能"
    QLabel *Label19 = nullptr; // "其它功能": the last operation of the menu

    std::array<QLabel *, 21> Label2{};   // the menu items; Label2(20) "使用帮助"
    std::array<QGroupBox *, 4> Frame3{}; // the four groups of the menu
    std::array<QFrame *, 4> Shape1{};
    QFrame *Shape2 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr;
    QFrame *Line2 = nullptr, *Line3 = nullptr, *Line4 = nullptr, *Line5 = nullptr;
    QFrame *Line6 = nullptr, *Line7 = nullptr, *Line8 = nullptr, *Line9 = nullptr;
    QComboBox *Combo6 = nullptr, *Combo15 = nullptr, *Combo16 = nullptr, *Combo17 = nullptr;
    QComboBox *Combo25 = nullptr, *Combo28 = nullptr;
    QTreeWidget *ListView2 = nullptr; // hidden, set up by Init_ListView2

    // ---- serial link and device network (link/) -------------------------------------
    SerialControl &MSComm1;
    ComLink Link;
    QByteArray TxBuf;        // the frame being built and sent; the echo prints it
    std::uint8_t DbMode = 0; // point-cast flag of the test frames

    std::array<QPushButton *, 1> Command11{}; // "选择串口"
    QComboBox *Combo1 = nullptr;              // port list: "关闭", "COM1" ... "COM18"
    QComboBox *Combo2 = nullptr;              // rate list: "1200" ... "115200"
    QComboBox *Combo29 = nullptr;             // hidden twin of the port list
    QLabel *Label25 = nullptr;                // port and rate line
    QLabel *Label41 = nullptr;                // last reply string, never shown
    QPlainTextEdit *Text32 = nullptr;         // sent-data echo
    QLineEdit *Text1 = nullptr;               // target address of the send target
    QLineEdit *Text49 = nullptr;              // hidden: queue count of Get_ReceiveString

    void Command11_Click(int index);
    void Combo2_Click();    // the baud change from the rate list
    void Load_DeviceList(); // start-up: data.txt into ListView1, ticks from Lv1Checked.TXT

    // The send target of the address-first frames: target address, queue count and the
    // queued addresses, set by Get_FsDzM from Option2, Text1 and the ticked devices.
    std::uint8_t FsDzM = 255;
    std::uint8_t FsDzMCount = 0;
    QByteArray FsDzMList;
    bool Get_FsDzM();
    // The ticked entries of the device list as three-digit address groups ("005012254").
    static QString Get_DzMList(const QTreeWidget *list);
    // The send-target mode: the index of the chosen Option2 button; any state other
    // than broadcast or one address counts as the address queue.
    enum { FsMode_Gb = 0, FsMode_Dz = 1, FsMode_Dl = 2 };
    int FsMode() const;
    // The address in Text1 as a byte; a text that is not a whole number 0-255 shows the
    // box's own message and gives nothing.
    std::optional<std::uint8_t> Text1_Byte();

    QPushButton *Command4 = nullptr;         // "修改波特率": drops the rate list down
    QPushButton *Command24 = nullptr;        // rate read-back, on Frame23
    QPushButton *Command26 = nullptr;        // "重启"
    QPushButton *Command12 = nullptr;        // "恢复出厂", hidden on Frame23
    QGroupBox *Frame2 = nullptr;             // hidden send-target panel
    std::array<QRadioButton *, 3> Option2{}; // "按广播", "按指定地址", "按地址队列"
    QCheckBox *Check1 = nullptr;             // "发送后校验是否成功"
    bool BtlScanBusy = false;                // the rate read-back is running

    void Command4_Click();
    // Changes devices and PC to the rate text btl ("115200"); true when both
    // acknowledgements came.
    bool SetBTL(const QString &btl);
    void Command24_Click();
    void Find_BtlDzM();
    QString get_Btl_DzM();
    QString Find_Btl();
    void Command26_Click(); // restart
    void Command12_Click(); // factory reset

    // The device address list on Frame13 and its editor.
    QGroupBox *Frame13 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLabel *Label4 = nullptr;           // "地址码"
    std::array<QLineEdit *, 2> Text8{}; // address and description of the editor
    QPushButton *Command19 = nullptr;   // "添加"
    QPushButton *Command22 = nullptr;   // "修改"
    QPushButton *Command23 = nullptr;   // "帮助"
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
    static QString Get_Lv1Checked(const QTreeWidget *list);
    static bool Save_Lv1Checked(const QTreeWidget *list, const QString &path);
    void Select_DzM(const QString &text);
    void Combo1_Click();
    void Combo1_DropDown() {}
    void Combo29_Click();
    void MSComm1_OnComm() {}
    // Shows the message of a serial control error number (title "警告！").
    void Show_ComErr(int error);
    // Echoes TxBuf as hexadecimal into Text32 and returns the echo.
    QString TX_msgbox();
    void OpenP();
    void CloseP();
    qint32 CommTxTime(const QString &btl, int nByte);
    QString Get_ReceiveString();

    // The standard test-frame transaction, in its steps: begin (clears Label41,
    // processes events, opens the port; false when the port stayed closed, and the
    // transaction ends there); exchange (builds the frame in TxBuf for DbMode, writes
    // it whole, drains, and puts the n-byte reply under a gap time-out of ms into
    // Label41, returning it). The sender then judges the reply, calls Link.Close_Com()
    // and echoes with TX_msgbox().
    bool beginTestTransaction();
    QString exchangeTestFrame(std::uint8_t cmd, const QByteArray &params, int n, int ms);
    // Writes TxBuf whole and waits for it to leave the PC.
    void sendTxBuf();

    // The port and rate line: "串 口：COM1  波特率：9600BPS", with two leading blanks
    // in the form the port choice writes.
    QString portRateLine(bool leadingBlanks) const;

    // Selects an entry of a list from code; the list's Click handler runs, as it does
    // for the operator's choice.
    static void setListIndex(QComboBox *box, int index);

    // ---- device test functions (tests/) ---------------------------------------------
    // The top rows: clock, video format, clear screen, outline, brightness.
    QPushButton *Command33 = nullptr;         // "写入电脑时钟"
    QPushButton *Command35 = nullptr;         // "读时间日期", hidden
    std::array<QPushButton *, 4> Command32{}; // "PAL16:9", "PAL4:3", "NTSC16:9", "NTSC4:3"
    QPushButton *Command38 = nullptr;         // "清屏"
    std::array<QPushButton *, 2> Command17{}; // "字符描边", "字符不描边"
    QCheckBox *Check9 = nullptr;              // save flag of the outline
    std::array<QPushButton *, 1> Command16{}; // "亮度调整"
    QLabel *Label1 = nullptr;                 // "参数(50～155)"
    QLineEdit *Text16 = nullptr;              // brightness
    QCheckBox *Check4 = nullptr;              // save flag of the brightness
    std::array<QPushButton *, 2> Command5{};  // "外部视频输入", "内部视频" (Frame23)
    QComboBox *Combo30 = nullptr;             // video source or screen colour, hidden
    QPushButton *Command40 = nullptr;         // "产品编号"

    // The test menu Frame22 "字符选项" and the 24x24 character input above it.
    std::int16_t TestMode = 0; // the chosen item, 0 to 13
    QString TestHelpText;      // the help of the chosen item, built at each press
    QGroupBox *Frame22 = nullptr;
    QGroupBox *Frame21 = nullptr;             // "位置及其它参数"
    QGroupBox *Frame20 = nullptr;             // broadcast / point-cast
    std::array<QRadioButton *, 14> Option4{}; // the items
    std::array<QRadioButton *, 2> Option3{};  // the option pair; byte 0 or 1
    std::array<QRadioButton *, 2> Option6{};  // "广播", "点播"
    QLabel *Label24 = nullptr;                // caption of the chosen item
    QLabel *Label40 = nullptr, *Label44 = nullptr, *Label45 = nullptr;
    QLabel *Label16 = nullptr;         // "广播播测试" or the point-cast note
    QLabel *Label43 = nullptr;         // "直径"
    std::array<QLabel *, 4> Label42{}; // "X0", "Y0", "X1", "Y1": one-coordinate sends
    QLineEdit *Text34 = nullptr, *Text35 = nullptr, *Text36 = nullptr, *Text37 = nullptr;
    QLineEdit *Text28 = nullptr;      // the item's value
    QPushButton *Command6 = nullptr;  // "帮助"
    QPushButton *Command42 = nullptr; // "确认发送"
    QLabel *Label23 = nullptr;
    QTextEdit *RichTextBox3 = nullptr; // the 24x24 characters to send

    // The character overlay test Frame6 "字符叠加测试".
    QGroupBox *Frame6 = nullptr;
    QLineEdit *Text29 = nullptr, *Text30 = nullptr, *Text31 = nullptr; // position, code, count
    QPushButton *Command8 = nullptr;                                   // "发送"

    // The running digit; nothing starts it.
    QTimer *Timer5 = nullptr;
    int Timer5Digit = 0;

    void Command33_Click();
    void Command35_Click();
    void Read_Clock(std::uint8_t which);
    void Command32_Click(int index);
    void Command38_Click();
    void Command17_Click(int index);
    void Command16_Click(int index);
    void Command5_Click(int index);
    void Combo30_Click(); // video source list
    void Command40_Click();
    void Label52_Click(); // diagnostic read, from the label on the graphic slot panel

    void Option4_Click(int index);
    void Option6_Click(int index);
    void Command42_Click();
    void Command6_Click();
    void Label42_Click(int index);
    void Command8_Click();
    void Timer5_Timer();

    // The item senders of the test menu.
    void Fs_Char24();
    void Fs_CharTest(int k);
    void Fs_ClockPos();
    void Fs_ClockMode();
    void Fs_BlockFill();
    void Fs_LineFill();
    void Fs_LineBright();
    void Fs_PointLine();
    void Check_Reply();
    void Fs_CallJp();
    void Fs_CallJp6B();
    void Set_DzM();
    // The option byte of the test frames: 0 when Option3(0) is chosen, else 1.
    std::uint8_t testOption() const;

    // ---- pictures and graphics (pictures/) ------------------------------------------
    QGroupBox *Frame12 = nullptr; // "画图": the reticle panel
    QGroupBox *Frame11 = nullptr, *Frame24 = nullptr, *Frame26 = nullptr, *Frame27 = nullptr;
    QGroupBox *Frame8 = nullptr;  // "二维码/台标", below the bottom edge
    QGroupBox *Frame14 = nullptr; // "图片下载（仅限样式0）", below the bottom edge
    QComboBox *Combo4 = nullptr;  // reticle type, hidden and disabled by the design

    std::array<QComboBox *, 1> Combo7{}; // measurement unit
    QComboBox *Combo10 = nullptr, *Combo11 = nullptr, *Combo12 = nullptr, *Combo27 = nullptr;
    QLineEdit *Text33 = nullptr, *Text38 = nullptr, *Text39 = nullptr, *Text40 = nullptr;
    QLineEdit *Text41 = nullptr, *Text42 = nullptr, *Text15 = nullptr, *Text26 = nullptr;
    QPlainTextEdit *Text27 = nullptr; // the QR code text
    QLabel *Picture3 = nullptr;       // QR picture box
    QPushButton *Command27 = nullptr; // "下载图形"
    QPushButton *Command31 = nullptr; // "内置图形"
    void Combo4_Click();

    // ---- captions (captions/) -------------------------------------------------------
    QGroupBox *Frame4 = nullptr;               // caption entry panel "滚动界面"
    std::array<QTextEdit *, 1> RichTextBox1{}; // the caption being composed
    QCheckBox *Check5 = nullptr;               // "并保存为开机信息", shown in modes 0-3
    QComboBox *Combo8 = nullptr;               // send mode (hidden)
    QComboBox *Combo20 = nullptr;              // start-up display items (hidden, in Frame1)
    QTextEdit *RichTextBox4 = nullptr;         // picture-text message
    QLineEdit *Text18 = nullptr;               // automatic close time (hidden)
    // The static caption parameter row Frame7 (hidden): line spacing, horizontal
    // offset, vertical position, brightness, background.
    QComboBox *Combo5 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text21 = nullptr;
    QComboBox *Combo26 = nullptr;
    QComboBox *Combo21 = nullptr;

    void Combo8_Click();        // send mode
    void Combo20_Click();       // start-up display items
    void RichTextBox1_Change(); // caption text of the current mode
    void Save_FszkAll();        // per-mode caption texts, at exit

    // One caption text per text mode (0-3), and the flags that mark one for saving at
    // exit.
    QString GddText, GdxText, JzdText, JzxText;
    bool GddSaveYN = false, GdxSaveYN = false, JzdSaveYN = false, JzxSaveYN = false;

    // The display switches, caption on/off and restart, to the current send target.
    // Each returns true when its frame (and queue) went out; false when the send target
    // could not be resolved, the port could not be opened (after their messages) or,
    // for Set_DisplaySwitch, the code lies outside 8 to 17.
    bool Set_DisplaySwitch(int code);
    bool Fs_ZmOnOff(int p);
    bool Fs_ZmOnOff10(); // the caption code 10 of the verify operations
    bool Reset();

    // The countdown after a logo or QR code download, in Text15 (or, with CountOnText15
    // off, in Text18), once a second.
    QTimer *Timer4 = nullptr;
    bool CountOnText15 = false;
    qint32 CountTicks = 0;
    qint32 CountSecs = 0;
    void Timer4_Timer();
    // Starts the countdown of the seconds in Text15 when they are above 0. While one
    // runs, the box shows the remaining seconds: a new start counts the value that
    // was entered, and that value is the one put back at the end.
    void startText15Countdown();

    // ---- font library tool (fonttool/) ----------------------------------------------

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Each builds its subsystem's controls from its tables, binds the members above and
    // connects the handlers; buildWindow runs them in this order.
    void buildWindow();
    void setupMain();
    void setupLink();
    void setupTests();
    void setupPictures();
    void setupCaptions();
    void setupFontTool();
    void finishMain();

    ControlMap m_controls; // every control of the window by designer name
    Form2 *m_form2 = nullptr;
    bool m_unloading = false; // the program is closing: unloaded windows stay gone
};
