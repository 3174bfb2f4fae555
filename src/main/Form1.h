#pragma once

#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "platform/ControlTable.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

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
class Form1Captions;
class Form1FontTool;
class Form1Link;
class Form1Pictures;
class Form1Tests;
class CloseRequests;
class Form2;

// The main window: a shell over one object per subsystem (Form1Link, Form1Tests,
// Form1Pictures, Form1Captions, Form1FontTool), each owning its controls and handlers.
// The window keeps start-up and shutdown, the layout, its own panels and the
// form-level state, offers the subsystems its services (MainServices) and wires panel
// to panel.
class Form1 : public QWidget, public MainServices
{
    Q_OBJECT

public:
    // The window drives `comm` as its serial control MSComm1; the caller keeps it.
    explicit Form1(SerialControl &comm, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up: runs once, before the operator can do anything (main() and the test
    // fixtures call it once the window is built).
    void Form_Load();

    // The end of a session (SIGTERM, SIGHUP, SIGINT): the program closes as the window's
    // close does, the files that could not be written named on standard error rather
    // than in a box that nobody may be there to answer. A modal box or menu that is up
    // is never answered, and a handler that is waiting (an operation on the port, where
    // it processes pending events: its drain, between two devices) does not go on: the
    // close's writes happen, the port is closed and the process ends there, with exit
    // code 0. Only start-up, before the settings are read, finishes first.
    void endSession();
    // The session manager's request to save: writes what the close writes, failures
    // named on standard error; the window stays.
    void saveSession();

    // The subsystems, whose named steps the program and the tests call.
    Form1Link &link() const { return *m_link; }
    Form1Tests &tests() const { return *m_tests; }
    Form1Pictures &pictures() const { return *m_pictures; }
    Form1Captions &captions() const { return *m_captions; }
    Form1FontTool &fontTool() const { return *m_fontTool; }

    // The secondary window in use.
    Form2 *form2() const { return m_form2; }

    // MainServices.
    QString EwmBmpPath() const override { return m_ewmBmpPath; }
    SecondaryWindow &secondaryWindow() override;
    bool formLoaded() const override { return FormLoaded; }
    bool rateListWaiting() const override;
    void Show_TipMs(const QString &text, quint32 ms) override;
    void Show_Busy(const QString &text) override;
    void Show_Form2Msg(const QString &text) override;
    void hideTip() override;
    void Show_Help(const QString &caption, const QString &fileName) override;
    CaptionServices &captionServices() override;
    TestServices &testServices() override;
    SettingsFiles &settings() override { return m_settings; }
    int Combo25_Index() const override;
    QString menuItemText(int index) const override;
    QPoint menuItemPlace(int index) const override;
    QPoint menuGroupPlace(int k) const override;
    void showLastOperation(const QString &text) override;

    // Every control of the window by designer name (the validators find their boxes
    // in it).
    const ControlMap &controls() const { return m_controls; }

    // The form-level state of the window that no control shows.
    struct FormState
    {
        bool otherPanelOpen; // the "其它" panel Frame1 is open
        qint16 hoverItem;    // 128 + index of the red Label2 label; below 128: none, the
                             // low seven bits keep the last one
        quint32 gdipToken;   // token of the picture library; 0 once shut down
        float twipsPerPixel; // 1440 / Get_DpiX(), set by start-up
    };
    FormState formState() const { return {OtherPanelOpen, HoverItem, GdipToken, TwipsPerPixel}; }

    // The text of a help file for the help viewer, lines joined by CR LF: Show_Help
    // reads through it, and its tests read files of every kind with it.
    static QString Read_HelpFile(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The start-up timer has run out: the rate list can start a baud change.
    void Timer6_Timer();

    // The steps of start-up, and the picture library shut down at the close.
    void Start_Gdip();
    void Stop_Gdip(); // shuts the picture library down once; a second call does nothing
    static qint32 Get_DpiX();
    void Layout_Main(qint16 flag);
    void Init_ListView2();
    // Start-up of the "其它" panel (closed), and the place of one group of its menu:
    // `borderless` takes its border away, which only the open panel shows.
    void loadOtherPanel();
    void layOutMenuGroup(int k, int top, int width, int shapeWidth, bool borderless);

    // Layout and panels.
    void Form_Resize();
    void Command36_Click(); // "开其它功能" / "关其它功能"
    void Label8_Click();    // opens or closes the "其它" panel
    void Layout_OtherPanel();
    void Label2_MouseMove(int index);
    void Form_MouseMove();
    void Frame1_MouseMove();

    // Shutdown, when the window closes: saves the window's state, then unloads every
    // window.
    void Form_Unload();
    // Names the settings files that the close could not write: in a box, or on standard
    // error at the session's end.
    void reportUnsaved(const QStringList &failed);
    // The end of a session where a box is up or a handler waits: the close's writes,
    // the port closed, the process ended with exit code 0.
    [[noreturn]] void endHere();
    // The secondary window `form` was unloaded (closed): a fresh one in its design state
    // takes its place for the next use.
    void form2Unloaded(Form2 *form);

    // The window's own panels first, then each subsystem object (which builds its
    // controls on them), then what needs every control in place.
    void buildWindow(SerialControl &comm);
    void setupMain();
    void finishMain();
    static const ControlSpec kMainPanels[];
    static const ControlSpec kMainControls[];

    ControlMap m_controls; // every control of the window by designer name
    SettingsFiles m_settings;
    // False until the last steps of start-up (see MainServices::formLoaded).
    bool FormLoaded = false;
    QTimer *Timer6 = nullptr; // enables the rate list two seconds after start
    Form2 *m_form2 = nullptr;
    CloseRequests *m_closeRequests = nullptr; // no close request is lost to a modal box
    std::unique_ptr<Form1Link> m_link;
    std::unique_ptr<Form1Tests> m_tests;
    std::unique_ptr<Form1Pictures> m_pictures;
    std::unique_ptr<Form1Captions> m_captions;
    std::unique_ptr<Form1FontTool> m_fontTool;
    bool m_unloading = false; // the program is closing: unloaded windows stay gone
    QString m_ewmBmpPath;     // EwmBmpPath, set by start-up

    // Form-level state of the window itself (see FormState; the rest is in
    // MainServices).
    bool OtherPanelOpen = false;
    qint16 HoverItem = 0;
    quint32 GdipToken = 0;
    float TwipsPerPixel = 15;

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

    // The close is the session's end: nothing waits on a box.
    bool m_sessionEnding = false;
};
