#pragma once

#include "interfaces/PictureServices.h"
#include "operations/pictures/PictureBox.h"
#include "platform/ControlTable.h"

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class LinkServices;
class MainServices;
struct LogoBoxTexts;
class QCheckBox;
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
// link it is given, and reaches the captions' countdown, the test menu and the window's
// number list through the main window.
class Form1Pictures : public QObject, public PictureServices
{
public:
    Form1Pictures(QWidget *window, LinkServices &link, MainServices &main, ControlMap &controls);

    // Start-up, in the main window's order. The reticle panel: its type 18 while the list
    // is still disabled, the list's drop-down height, the panel's caption, the unit
    // "米(m)", the parameter boxes and the graphic slots' frame over them.
    void loadReticleDefaults();
    // The logo and QR code panel: brightness, background, the QR caption and text, the
    // white QR picture box and the panel's colour.
    void loadLogoDefaults();
    // The lists that start-up fills: the picture download's colour "黑色", and the QR
    // caption's fonts (the screen fonts), the first chosen.
    void loadLists(const QStringList &fonts);

    // The place of the drawing panel Frame12, which the further functions panel takes
    // when open; shown, the panel and its button "内置图形" are seen, else neither.
    QRect drawingPanelGeometry() const;
    void showDrawingPanel(bool shown);
    // A click on the step label Label52 "移动点数：" runs `handler` (the window gives it
    // the device test functions' diagnostic read).
    void onLabel52Click(const std::function<void()> &handler);

    // PictureServices.
    int Combo7_Index() const override;
    QString Text15_Text() const override;
    void setText15_Text(const QString &text) override;
    void setText15_BackColour(std::optional<QColor> colour) override;
    void hideLogoPanel() override;

    // The reticle drawing request, which no control runs; the tick of Timer1, which
    // nothing starts.
    void Fs_DrawGraph();
    void Timer1_Timer();
    // The last dot bitmap with its check byte, which the header form Fs_PicHead88 sends.
    QByteArray picBuf() const { return PicBuf; }
    void setPicBuf(const QByteArray &bitmap) { PicBuf = bitmap; }

    // Older forms of the picture download, which no control runs: the static picture
    // at its own size, the fitted dots with their header Fs_PicHead88 (W′ and H of the
    // bitmap in PicBuf), and a bitmap in 2048-byte blocks. None reads a reply.
    void Fs_JzPic();
    void Fs_PicDots();
    void Fs_PicHead88(qint32 width, qint32 height);
    void Fs_PicBlocks();
    // What the older forms read that the window sets nowhere, at its start values, and
    // the note the block form leaves.
    struct OlderPicForms
    {
        QString Text20;              // the dots form's grey adjustment; empty counts as 0
        std::uint8_t background = 0; // the background code of the dots header
        int modeValue = 0;           // the start-up mode value behind its bytes 11 and 13
        bool Check7 = false;         // the hidden tick "并设为开机"
        QByteArray blockBuf;         // the block form's bitmap buffer
        std::array<std::uint8_t, 3> blockSizes{}; // its three size values
        QString blockNote; // the block note of the hidden panel "操作提示" (RichTextBox2)
    };
    OlderPicForms olderForms() const { return m_olderForms; }

private:
    // The values the older forms read are put in by the tests through this one door.
    friend struct PartStateDoor;

    // The declared controls, container before content: the reticle panel Frame12 in
    // Frame10 with its move and zoom frame Frame11, the parameters Frame24, the
    // measurement panel Frame26 and the graphic slots Frame27, the buttons above it and
    // the hidden read-back controls of Frame23 (Form1Pictures.cpp); the logo and QR code
    // panel Frame8 and the picture download panel Frame14, both below the bottom edge of
    // the start-up window, and the controls beyond its right edge (PictureControls.cpp).
    static const ControlSpec kReticleControls[];
    static const ControlSpec kPictureDownloadControls[];
    // Builds the second table where its rows are, which gives its size.
    void buildPictureDownloadControls(QWidget *window, ControlMap &controls);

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
    // and save.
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

    // The measurement overlay and the instrument frame.
    QLineEdit *Text43 = nullptr;              // ratio
    std::array<QLineEdit *, 2> Text25{};      // position X, Y
    std::array<QPushButton *, 1> Command29{}; // "OK"
    QPushButton *Command20 = nullptr;         // beyond the right edge
    QLineEdit *Text44 = nullptr;              // the instrument value, hidden
    QTimer *Timer1 = nullptr;                 // 500 ms; nothing starts it
    void Command29_Click(int Index);
    void Command20_Click();

    // The hidden drawing box of the main window in which every picture sender fits,
    // draws and reads back its picture; Picture1View shows it during a slot download.
    PictureBox Picture1;
    QLabel *Picture1View = nullptr;
    QByteArray PicBuf; // the last dot bitmap with its check byte

    // The picture download, Frame14.
    QLineEdit *Text22 = nullptr, *Text9 = nullptr, *Text5 = nullptr, *Text23 = nullptr;
    QLabel *Label37 = nullptr;        // the picture size, hidden until the first download
    QPushButton *Command30 = nullptr; // "图片下载"
    void Command30_Click();
    // The change handler of the picture-text box RichTextBox4: nothing to do.
    void RichTextBox4_Change() {}

    // The graphic slots, Frame27.
    QLabel *Label50 = nullptr, *Label51 = nullptr, *Label53 = nullptr, *Label54 = nullptr;
    std::array<QLineEdit *, 2> Text46{};      // X, Y of the slot picture
    QLineEdit *Text47 = nullptr;              // step of a move
    std::array<QRadioButton *, 4> Option7{};  // the slot 0 to 3
    std::array<QPushButton *, 2> Command47{}; // "清除", "调用"
    QPushButton *Command44 = nullptr;         // download into the chosen slot
    std::array<QPushButton *, 5> Command46{}; // "←", "→", "↑", "↓", "保存"
    std::array<QCheckBox *, 4> Check10{};     // slots shown at power-up
    QPushButton *Command43 = nullptr;         // "确认": the power-up mask
    QPushButton *Command14 = nullptr;         // invisible: the fixed test request
    void Command27_Click();
    void Option7_Click(int index);
    void Command44_Click();
    void Fs_GraphPic();
    void Command47_Click(int index);
    void Command46_Click(int index);
    void Command43_Click();
    void Command14_Click();

    // The logo and QR code panel Frame8.
    std::array<QPushButton *, 2> Command1{}; // "台标图片下载", "生成二维码并下载"
    std::array<QPushButton *, 1> Command2{}; // "单独修改以上参数"
    std::array<QLineEdit *, 2> Text14{};     // horizontal and vertical offset
    // Height limit, grey adjustment, interval and showing seconds.
    std::array<QLineEdit *, 4> Text24{};
    // Index 0 sends a picture file as the logo, index 1 a QR code of Text27 (in the QR
    // send mode; in the others a picture file too).
    void Command1_Click(int index);
    // Index 0: only the position, brightness and background of the shown picture.
    void Command2_Click(int index);

    // The overlay read-back of the further functions panel: the hidden name box and the
    // hidden button. It reads the reticle parameters first (Command25_Click), so that the
    // graphic type and the angle name its pictures.
    QLineEdit *Text45 = nullptr;
    QPushButton *Command39 = nullptr;
    void Command39_Click();

    void setupPictures(QWidget *window, ControlMap &controls);
    void setupPictureSenders();
    void setupReticle();

    int chosenSlot() const; // the index of the Option7 button that is on
    // The picture senders' first steps: the operator picks a picture file, it is fitted
    // into Picture1 under the height limit and its size shown in Label37. False when the
    // dialog was cancelled or the picture could not be read (its message shown).
    bool choosePicture(int heightLimit);
    // The operator picks a picture file in the open dialog, in the program folder; ""
    // when the dialog was cancelled.
    static QString pictureFileName();
    void setupLogo();
    // The boxes of the logo and QR code panel (and Text15) as the checks take them.
    LogoBoxTexts logoBoxTexts() const;

    OlderPicForms m_olderForms;

    LinkServices &m_link;
    MainServices &m_main;
};
