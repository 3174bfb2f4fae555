/*
 * Builds the font library tool's window from a table of 36 controls laid out in twips, then looks
 * each one up by name into the typed members. It then wires click handlers and fills the font list
 * and the character set. The constructor's order matters: the table must exist before the lookups,
 * and the lookups must come before any connect or use of a member. Form_Load comes last because it
 * works on Combo1 and Text2. The link buttons hand Text3's text, or nothing, to helpers in
 * FontCommands together with the ComLink the window was given.
 */
#include "fonttool/Form3.h"

#include "fonttool/FontCommands.h"
#include "fonttool/FontToolLists.h"
#include "main/StartLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

using K = ControlKind;

// Every control of the window. Check1, Text4, Text5, Command10, Command13 and Label2
// have no place of their own in the design; they sit in the free band under the
// character set.
const std::array<ControlSpec, 36> kForm3Controls{{
    {.name = "Label3",
     .kind = K::Label,
     .left = 120,
     .top = 120,
     .width = 2415,
     .height = 375,
     .caption = "Label3",
     .font = "宋体",
     .fontPt = 15,
     .bold = true},
    {.name = "Label1",
     .kind = K::Label,
     .left = 840,
     .top = 600,
     .width = 615,
     .height = 255,
     .caption = "字体"},
    {.name = "Combo1", .kind = K::ComboBox, .left = 1560, .top = 600, .width = 2775, .height = 300},
    {.name = "Picture2",
     .kind = K::Picture,
     .left = 120,
     .top = 720,
     .width = 1215,
     .height = 1215},
    {.name = "Command5",
     .kind = K::Button,
     .left = 3600,
     .top = 120,
     .width = 495,
     .height = 375,
     .caption = "Command5"},
    {.name = "Command2(0)",
     .kind = K::Button,
     .left = 4800,
     .top = 360,
     .width = 375,
     .height = 495,
     .caption = "+",
     .enabled = false},
    {.name = "Text3",
     .kind = K::TextBox,
     .left = 5280,
     .top = 480,
     .width = 615,
     .height = 375,
     .caption = "0"},
    {.name = "Command2(1)",
     .kind = K::Button,
     .left = 5880,
     .top = 360,
     .width = 375,
     .height = 495,
     .caption = "-",
     .enabled = false},
    {.name = "Command11",
     .kind = K::Button,
     .left = 6600,
     .top = 0,
     .width = 1095,
     .height = 375,
     .caption = "清字符显示"},
    {.name = "Command9",
     .kind = K::Button,
     .left = 6480,
     .top = 480,
     .width = 1095,
     .height = 495,
     .caption = "发送字符"},
    {.name = "Command1",
     .kind = K::Button,
     .left = 8400,
     .top = 120,
     .width = 615,
     .height = 255,
     .caption = "Command1"},
    {.name = "Text1",
     .kind = K::TextBox,
     .left = 7920,
     .top = 480,
     .width = 2535,
     .height = 375,
     .caption = "Text1"},
    {.name = "Command4",
     .kind = K::Button,
     .left = 9240,
     .top = 600,
     .width = 975,
     .height = 855,
     .caption = "打开字库"},
    {.name = "Command14",
     .kind = K::Button,
     .left = 2760,
     .top = 960,
     .width = 3375,
     .height = 495,
     .caption = "打开Sarnoth字库并转化为Brelvik的24格式"},
    {.name = "Command3(0)",
     .kind = K::Button,
     .left = 7320,
     .top = 840,
     .width = 1095,
     .height = 495,
     .caption = "生成24字库"},
    {.name = "Command3(1)",
     .kind = K::Button,
     .left = 7320,
     .top = 1320,
     .width = 1095,
     .height = 495,
     .caption = "生成12字库"},
    {.name = "Command3(2)",
     .kind = K::Button,
     .left = 7320,
     .top = 1800,
     .width = 1095,
     .height = 495,
     .caption = "生成8字库"},
    {.name = "Command15",
     .kind = K::Button,
     .left = 4320,
     .top = 1680,
     .width = 1215,
     .height = 495,
     .caption = "Command15"},
    {.name = "Command6",
     .kind = K::Button,
     .left = 6960,
     .top = 2160,
     .width = 1095,
     .height = 495,
     .caption = "确认修改"},
    {.name = "Picture1",
     .kind = K::Picture,
     .left = 7560,
     .top = 2160,
     .width = 375,
     .height = 495},
    {.name = "Command7",
     .kind = K::Button,
     .left = 8160,
     .top = 2160,
     .width = 975,
     .height = 495,
     .caption = "保存字库"},
    {.name = "Command8",
     .kind = K::Button,
     .left = 9240,
     .top = 2160,
     .width = 975,
     .height = 495,
     .caption = "生成H文件"},
    {.name = "Frame1",
     .kind = K::Frame,
     .left = 480,
     .top = 2400,
     .width = 6375,
     .height = 3975,
     .caption = "字库",
     .font = "宋体",
     .fontPt = 9,
     .bold = true},
    {.name = "Text2",
     .kind = K::TextArea,
     .parent = "Frame1",
     .left = 120,
     .top = 360,
     .width = 6015,
     .height = 3375},
    {.name = "Frame3",
     .kind = K::Frame,
     .left = 6600,
     .top = 2880,
     .width = 855,
     .height = 1335,
     .caption = "Frame3"},
    {.name = "Option1(0)",
     .kind = K::Option,
     .parent = "Frame3",
     .left = 120,
     .top = 360,
     .width = 1095,
     .height = 375,
     .caption = "绿"},
    {.name = "Option1(1)",
     .kind = K::Option,
     .parent = "Frame3",
     .left = 120,
     .top = 840,
     .width = 615,
     .height = 375,
     .caption = "黑"},
    {.name = "Frame2", .kind = K::Frame, .left = 7560, .top = 2760, .width = 2535, .height = 3975},
    {.name = "Label26(0)",
     .kind = K::Label,
     .parent = "Frame2",
     .left = 90,
     .top = 170,
     .width = 135,
     .height = 135},
    {.name = "Check1",
     .kind = K::Check,
     .left = 480,
     .top = 6600,
     .width = 975,
     .height = 375,
     .caption = "粗体"},
    {.name = "Text5", .kind = K::TextBox, .left = 1560, .top = 6600, .width = 615, .height = 375},
    {.name = "Command13",
     .kind = K::Button,
     .left = 2280,
     .top = 6600,
     .width = 1215,
     .height = 495,
     .caption = "Command13"},
    {.name = "Text4",
     .kind = K::TextBox,
     .left = 480,
     .top = 7200,
     .width = 615,
     .height = 375,
     .caption = "E"},
    {.name = "Command10",
     .kind = K::Button,
     .left = 1560,
     .top = 7200,
     .width = 1215,
     .height = 495,
     .caption = "Command10"},
    {.name = "Label2",
     .kind = K::Label,
     .left = 480,
     .top = 7800,
     .width = 1215,
     .height = 255,
     .caption = "Label2"},
    {.name = "Command12",
     .kind = K::Button,
     .left = 8520,
     .top = 7560,
     .width = 1215,
     .height = 1095,
     .caption = "Command12"},
}};

// The outer window size is in twips. The lowest control, Command12, ends at 7560 + 1095 = 8655,
// and Frame2's right edge is at 7560 + 2535 = 10095; both fit inside.
constexpr int kWindowWidthTwips = 10305;
constexpr int kWindowHeightTwips = 9165;

} // namespace

// Qt::Window makes the form a top-level window even when it has a parent, while the parent still
// owns it. The link is held by reference, so it must outlive the window.
Form3::Form3(ComLink &link, QWidget *parent) : QWidget(parent, Qt::Window), m_link(link)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    // This is set before the controls are made, so controls that name no font take 宋体 9 pt from
    // the window or from their frame. Label3 and Frame1 set their own fonts.
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(clientSizeOf(kWindowWidthTwips, kWindowHeightTwips));
    // Fills m_controls under the table's names, and every later lookup depends on these entries.
    buildControls(this, kForm3Controls, m_controls);
    bindControls();
    connectHandlers();
    setupGenerators();
    Form_Load();
}

// Resolves each member from m_controls by the name used in the table. An indexed name such as
// "Command3(2)" goes into slot 2 of its array, so each array index matches its name.
void Form3::bindControls()
{
    auto button = [this](const char *name) {
        return control<QPushButton>(m_controls, QString::fromUtf8(name));
    };
    Label1 = control<QLabel>(m_controls, QStringLiteral("Label1"));
    Label2 = control<QLabel>(m_controls, QStringLiteral("Label2"));
    Label3 = control<QLabel>(m_controls, QStringLiteral("Label3"));
    Combo1 = control<QComboBox>(m_controls, QStringLiteral("Combo1"));
    Frame1 = control<QGroupBox>(m_controls, QStringLiteral("Frame1"));
    Frame2 = control<QGroupBox>(m_controls, QStringLiteral("Frame2"));
    Frame3 = control<QGroupBox>(m_controls, QStringLiteral("Frame3"));
    Text2 = control<QPlainTextEdit>(m_controls, QStringLiteral("Text2"));
    Text1 = control<QLineEdit>(m_controls, QStringLiteral("Text1"));
    Text3 = control<QLineEdit>(m_controls, QStringLiteral("Text3"));
    Text4 = control<QLineEdit>(m_controls, QStringLiteral("Text4"));
    Text5 = control<QLineEdit>(m_controls, QStringLiteral("Text5"));
    Check1 = control<QCheckBox>(m_controls, QStringLiteral("Check1"));
    // Command2(0) is "+" and Command2(1) is "-". Both start disabled in the table, so their
    // handlers run only after something enables them.
    Command2 = {button("Command2(0)"), button("Command2(1)")};
    // Command3(0) to Command3(2) are the 24, 12 and 8 generators, in that order.
    Command3 = {button("Command3(0)"), button("Command3(1)"), button("Command3(2)")};
    Option1 = {control<QRadioButton>(m_controls, QStringLiteral("Option1(0)")),
               control<QRadioButton>(m_controls, QStringLiteral("Option1(1)"))};
    Command1 = button("Command1");
    Command4 = button("Command4");
    Command5 = button("Command5");
    Command6 = button("Command6");
    Command7 = button("Command7");
    Command8 = button("Command8");
    Command9 = button("Command9");
    Command10 = button("Command10");
    Command11 = button("Command11");
    Command12 = button("Command12");
    Command13 = button("Command13");
    Command14 = button("Command14");
    Command15 = button("Command15");
    Picture1 = control<QLabel>(m_controls, QStringLiteral("Picture1"));
    Picture2 = control<QLabel>(m_controls, QStringLiteral("Picture2"));
    Label26[0] = control<QLabel>(m_controls, QStringLiteral("Label26(0)"));
    // Both options sit in Frame3, so Qt's auto-exclusive radio buttons keep Option1(1) cleared
    // once Option1(0), "绿", is checked. This gives the 绿/黑 pair a starting choice.
    Option1[0]->setChecked(true);
}

// Connects only Command2, 4, 5, 6, 7, 9 and 11. Command1, Command8, Command10, Command12 to
// Command15 and the Command3 array get no handler here.
void Form3::connectHandlers()
{
    // Both Command2 buttons share one handler and are told apart by the index the lambda passes.
    // `this` as context drops the connection when the window is destroyed.
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(Command4, &QPushButton::clicked, this, &Form3::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form3::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form3::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form3::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &Form3::Command9_Click);
    connect(Command11, &QPushButton::clicked, this, &Form3::Command11_Click);
}

// Reloads from scratch: clearing Combo1 first keeps a second call from listing every font twice.
void Form3::Form_Load()
{
    Combo1->clear();
    Combo1->addItems(fontListOrder(QFontDatabase::families()));
    // The renderers' default font, whether it is installed or not.
    Combo1->setEditText(QStringLiteral("Courier New CE"));
    Init_Grid();
    // Text2 is the text area inside Frame1, and it gets the whole 288-character run as its text.
    Text2->setPlainText(fontToolCharSet());
}

void Form3::Command9_Click()
{
    // Sends whatever Text3 holds, "0" until edited, with no check here; sendCharRun gets the
    // window's link.
    sendCharRun(m_link, Text3->text());
}

void Form3::Command11_Click()
{
    // Takes no input from the window; clearCharDisplay works on the link alone.
    clearCharDisplay(m_link);
}
