#pragma once

#include "link/ComLink.h"
#include "main/ControlTable.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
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
    bool FormLoaded = false;

    // Status notes in the yellow tip box Text11, and reports in the secondary window.
    void Show_TipMs(const QString &text, quint32 ms);
    void Show_Busy(const QString &text);
    void Show_Form2Msg(const QString &text);
    static QString Read_HelpFile(const QString &path);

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
    void Combo30_Click(); // video source list

    // ---- pictures and graphics (pictures/) ------------------------------------------

    // ---- captions (captions/) -------------------------------------------------------
    void Combo8_Click();        // send mode
    void Combo20_Click();       // start-up display items
    void RichTextBox1_Change(); // caption text of the current mode
    void Save_FszkAll();        // per-mode caption texts, at exit

    // ---- font library tool (fonttool/) ----------------------------------------------

protected:
    void closeEvent(QCloseEvent *event) override;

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
};
