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

private:
    void setupPictures(QWidget *window, ControlMap &controls);

    LinkServices &m_link;
    MainServices &m_main;
};
