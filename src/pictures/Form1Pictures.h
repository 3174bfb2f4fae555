#pragma once

#include "pictures/PictureServices.h"
#include "platform/ControlTable.h"

#include <QObject>
#include <array>

class LinkServices;
class MainServices;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The pictures and graphics panels of the main window: the reticle panel with its
// parameters, measurement overlay and graphic slots, the logo and QR code panel and
// the picture download. It owns these controls and their handlers; it sends through the
// link it is given, and reaches the captions' countdown through the main window.
class Form1Pictures : public QObject, public PictureServices
{
public:
    Form1Pictures(QWidget *window, LinkServices &link, MainServices &main, ControlMap &controls);

    // PictureServices.
    int Combo7_Index() const override;
    QLineEdit *countdownBox() const override { return Text15; }
    QGroupBox *logoPanel() const override { return Frame8; }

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
    QLabel *Label52 = nullptr;        // "移动点数：": the diagnostic read, wired by the window
    QPushButton *Command27 = nullptr; // "下载图形"
    QPushButton *Command31 = nullptr; // "内置图形"
    void Combo4_Click();

    // The reticle graphics: type list, parameters, read-back, move and zoom, delete
    // and save, and the drawing request that no control runs.
    std::array<QRadioButton *, 5> Option5{};  // move mode: move, cross, rectangle, circle, angle
    std::array<QPushButton *, 4> Command34{}; // arrows: 0 "←", 1 "→", 2 "↑", 3 "↓"
    std::array<QPushButton *, 2> Command21{}; // 0 "删除图形", 1 "保存图形"
    QLineEdit *Text12 = nullptr;              // move and zoom step
    QLineEdit *Text2 = nullptr;               // angle line, degrees
    QPushButton *Command25 = nullptr;         // "读图形参数"
    QPushButton *Command15 = nullptr;         // "确认"
    void Command31_Click();
    void Command15_Click();
    void Fs_GraphCs();
    // Reads the parameters back into the boxes; the overlay read-back runs it first.
    void Command25_Click();
    void Command34_Click(int Index);
    void Command21_Click(int Index);
    void Fs_DrawGraph();

    // The measurement overlay and the instrument frame.
    QLineEdit *Text43 = nullptr;              // ratio
    std::array<QLineEdit *, 2> Text25{};      // position X, Y
    std::array<QPushButton *, 1> Command29{}; // "OK"
    QPushButton *Command20 = nullptr;         // beyond the right edge
    QLineEdit *Text44 = nullptr;              // the instrument value, hidden
    QTimer *Timer1 = nullptr;                 // 500 ms; nothing starts it
    void Command29_Click(int Index);
    void Command20_Click();
    void Timer1_Timer();

private:
    void setupPictures(QWidget *window, ControlMap &controls);
    void setupReticle(const ControlMap &controls);

    // The test panel's controls that the reticle reads: the type list is placed by the
    // test menu Frame22, and the drawing request takes its position boxes and option.
    QGroupBox *m_frame22 = nullptr;
    std::array<QLineEdit *, 4> m_testBoxes{}; // Text34 to Text37
    QRadioButton *m_option30 = nullptr;       // Option3(0)

    LinkServices &m_link;
    MainServices &m_main;
};
