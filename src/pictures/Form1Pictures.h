#pragma once

#include "pictures/PictureBox.h"
#include "pictures/PictureServices.h"
#include "platform/ControlTable.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class LinkServices;
class MainServices;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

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

    // The logo and QR code panel Frame8.
    std::array<QPushButton *, 2> Command1{}; // "台标图片下载", "生成二维码并下载"
    std::array<QPushButton *, 1> Command2{}; // "单独修改以上参数"
    std::array<QLineEdit *, 2> Text14{};     // horizontal and vertical offset
    // Height limit, grey adjustment, interval and showing seconds.
    std::array<QLineEdit *, 4> Text24{};
    PictureBox Picture1; // the hidden drawing box in which the pictures are converted
    // Index 0 sends a picture file as the logo, index 1 a QR code of Text27 (in the QR
    // send mode; in the others a picture file too).
    void Command1_Click(int index);
    // Index 0: only the position, brightness and background of the shown picture.
    void Command2_Click(int index);
    // The file dialog of the picture senders: the chosen file, empty when cancelled.
    // The filter is given as "description|patterns" pairs.
    std::function<QString(const QString &filter, const QString &folder)> openPictureFile;

    // The overlay read-back of the further functions panel: the angle box, the hidden
    // name box and the hidden button.
    QLineEdit *Text2 = nullptr, *Text45 = nullptr;
    QPushButton *Command39 = nullptr;
    // The reticle parameter read that the read-back runs first, so that the graphic type
    // and the angle name its pictures; nothing until it is set.
    std::function<void()> reticleReadBack;
    void Command39_Click();

private:
    void setupPictures(QWidget *window, ControlMap &controls);
    void setupLogo(QWidget *window, ControlMap &controls);

    LinkServices &m_link;
    MainServices &m_main;
};
