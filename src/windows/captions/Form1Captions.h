#pragma once

#include "interfaces/CaptionServices.h"
#include "platform/ControlTable.h"

#include <QObject>
#include <QRect>
#include <QStringList>
#include <array>

class LinkServices;
class MainServices;
class PictureServices;
struct StaticParams;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class TimerControl;

// The captions of the main window: the caption entry panel, the send modes, the
// start-up display items, the display switches and the countdown after a logo or QR
// code send. It owns these controls and their handlers; it sends through the link it
// is given and reaches the picture panels through their interface.
class Form1Captions : public QObject, public CaptionServices
{
public:
    Form1Captions(QWidget *window, LinkServices &link, MainServices &main,
                  PictureServices &pictures, ControlMap &controls);

    // CaptionServices.
    void startText15Countdown() override;
    QString Text15_Value() const override;
    bool Reset() override;
    int Combo8_Index() const override;
    QString RichTextBox1_Text() const override;
    void setRichTextBox1_Text(const QString &text) override;
    QString Text21_Text() const override;
    int Combo26_Index() const override;
    int Combo21_Index() const override;
    bool Fs_ZmOnOff10() override; // the caption code 10 of the verify operations

    // Start-up, in its order: the entry panel at send mode 0, while the "其它" panel
    // is set up; the start values of the texts and lists, the countdown off; the
    // scroll caption of Fszk_Gdd; once the window shows, the stored send mode, then the
    // picture-text mode 5.
    void loadEntryPanel();
    void loadDefaults();
    void loadCaption();
    void loadSendMode();

    // The layout: the places of the entry panel Frame4 on the window and of the caption
    // box in it; the panels of the send mode, as its choice prepares them; at every
    // resize, the entry panel's title names the send mode and the caption box shows.
    QRect entryPanelPlace() const;
    QRect captionBoxPlace() const;
    void showModePanels();
    void showModeTitle();

    // The close: the static caption parameters, the send mode, the caption texts
    // marked for saving and the picture-text message, each written whatever became of
    // the one before. The names of the files that could not be written.
    QStringList saveOnClose();

    // The numbered operations menu: runs item Label2(index) (0 to 20; 20 is the help
    // item). The main window holds the labels and sets their clicks off here.
    void runMenuItem(int index);

    // The display switches, caption on/off and restart, to the current send target.
    // Each returns true when its frame (and queue) went out; false when the send target
    // could not be resolved, the port could not be opened (after their messages) or,
    // for Set_DisplaySwitch, the code lies outside 8 to 17.
    bool Set_DisplaySwitch(int code);
    bool Fs_ZmOnOff(int p);

    // The per-mode caption texts marked for saving, at exit; the names of the files
    // that could not be written.
    QStringList Save_FszkAll();

    // The part's state that no control shows.
    struct CaptionState
    {
        // One caption text per text mode (0-3), and the flags that mark one for saving
        // at exit.
        QString GddText, GdxText, JzdText, JzxText;
        bool GddSaveYN = false, GdxSaveYN = false, JzdSaveYN = false, JzxSaveYN = false;

        // The countdown after a logo or QR code download, in Text15 (or, with
        // CountOnText15 off, in Text18), once a second.
        bool CountOnText15 = false;
        qint32 CountTicks = 0;
        qint32 CountSecs = 0;
    };
    CaptionState captionState() const { return m_state; }

private:
    // States that neither the operator nor the program reaches (a save flag nothing sets,
    // a count that is already over) are put in by the tests through this one door.
    friend struct PartStateDoor;
    CaptionState m_state;

    // The control tables; their rows bind these members.
    static const ControlSpec kCaptionControls[], kScrollParamControls[], kMenuControls[];
    void setupCaptions(QWidget *window, ControlMap &controls);
    void setupOperationsMenu(QWidget *window, ControlMap &controls);
    void setupScrollParams();

    QGroupBox *Frame4 = nullptr; // caption entry panel "滚动界面"
    // Both boxes hold plain text only, and a caption file may run to hundreds of
    // thousands of lines: a plain text box lays out only the lines it shows.
    std::array<QPlainTextEdit *, 1> RichTextBox1{}; // the caption being composed
    QCheckBox *Check5 = nullptr;            // "并保存为开机信息", shown in modes 0-3
    QComboBox *Combo8 = nullptr;            // send mode (hidden)
    QComboBox *Combo20 = nullptr;           // start-up display items (hidden, in Frame1)
    QPlainTextEdit *RichTextBox4 = nullptr; // picture-text message
    QLineEdit *Text18 = nullptr;            // automatic close time (hidden)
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
    void Frame4_MouseMove();    // the pointer over the entry panel hides the send modes
    bool Save_JzCharCs();       // the static caption parameters, at exit
    // The five static caption parameters of Frame7, as the files keep them.
    StaticParams staticParams() const;

    void Label2_Click(int Index);
    QComboBox *Combo3 = nullptr; // an empty list of the main window; item ⒉ hides it

    // The scroll parameter panel Frame15 ("滚动参数设置"): its button "设置" sends the
    // parameters to the send target, saves them in GDCS.txt and verifies the send.
    QGroupBox *Frame15 = nullptr;
    std::array<QComboBox *, 9> Combo7{}; // (1) to (8); (0) is the pictures' unit list
    QLineEdit *Text17 = nullptr;         // cycle interval in seconds
    QCheckBox *Check6 = nullptr;         // "保存"
    QPushButton *Command45 = nullptr;    // "设置"
    void Command45_Click();

    TimerControl *Timer4 = nullptr; // the countdown's second
    void Timer4_Timer();

    LinkServices &m_link;
    MainServices &m_main;
    PictureServices &m_pictures;
};
