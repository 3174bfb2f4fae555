#pragma once

#include "interfaces/TestServices.h"
#include "platform/ControlTable.h"

#include <QObject>
#include <array>
#include <cstdint>

class LinkServices;
class MainServices;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

// The device test functions of the main window: the top rows (clock, video format,
// clear screen, outline, brightness), the test menu with its 24x24 character input,
// the character overlay test and the product number. It owns these controls and their
// handlers; it sends through the link it is given.
class Form1Tests : public QObject, public TestServices
{
public:
    Form1Tests(QWidget *window, LinkServices &link, MainServices &main, ControlMap &controls);

    // TestServices.
    QString Text16_Text() const override;
    QPoint testMenuPlace() const override;
    std::array<QString, 4> positionTexts() const override;
    bool option3UpperChosen() const override;

    // Start-up, while the splash shows: the test panel as item 0 lays it out, with the
    // option pair hidden and the boxes at their start values; then the video source
    // list, which does nothing while the splash shows, at its first entry.
    void loadDefaults();
    void loadVideoSource();

    // The diagnostic read, from the label Label52 on the graphic slot panel.
    void readDiagnostics();

    // Chooses item `index` of the test menu, as a click on Option4(index) does; the
    // two items the operator cannot choose (6 and 7) only this way.
    void chooseTestItem(int index);

    // What no control runs by itself: the time read (Read_Clock(0); the hidden button
    // reads the date), the second capture recall, and the two area items without the
    // echo that "确认发送" adds.
    void Read_Clock(std::uint8_t which);
    void Fs_CallJp6B();
    void Fs_BlockFill();
    void Fs_LineFill();

    // The test menu's state.
    struct TestState
    {
        std::int16_t TestMode = 0; // the chosen item, 0 to 13
        QString TestHelpText;      // the help of the chosen item, built at each press
    };
    TestState testState() const { return m_state; }

private:
    // A state that neither the operator nor the program reaches (an item outside the
    // menu) is put in by the tests through this one door.
    friend struct PartStateDoor;
    TestState m_state;

    // The control tables; their rows bind these members.
    static const ControlSpec kTopRows[], kTestMenu[], kCharOverlay[];
    void setupTests(QWidget *window, ControlMap &controls);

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
    void Fs_LineBright();
    void Fs_PointLine();
    void Check_Reply();
    void Fs_CallJp();
    void Set_DzM();
    // The option byte of the test frames: 0 when Option3(0) is chosen, else 1.
    std::uint8_t testOption() const;

    // The standard test-frame transaction of the buttons and items: the frame written,
    // one reply byte within 1000 ms, "通信错误！" for anything but 88; with `echo` the
    // frame is echoed after the close.
    // False when the port could not be opened (nothing was sent).
    bool sendTestFrame(const QByteArray &frame, bool echo = false);

    LinkServices &m_link;
    MainServices &m_main;
};
