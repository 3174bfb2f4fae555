/*
 * Builds the serial-link controls of the main window from a table of specs, then finds each widget
 * again by its name to fill Form1's members, and connects the port button and the two port lists
 * to their handlers. Combo2, the rate list, starts hidden and is not connected here.
 */
#include "main/Form1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

namespace {

// One entry per line: the first entry sits at index 0, so each COMn entry sits at index n; this
// list runs to COM18, the next one to COM12.
const char kPortItems[] = "关闭\nCOM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\nCOM10\n"
                          "COM11\nCOM12\nCOM13\nCOM14\nCOM15\nCOM16\nCOM17\nCOM18";
const char kPortItems12[] = "关闭\nCOM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\nCOM10\n"
                            "COM11\nCOM12";
// Eight rates; Combo2's index is the rate code that Combo2_Click passes to baudChangeFrame and
// writes to the BTL file, so the order here must not change.
const char kRateItems[] = "1200\n2400\n4800\n9600\n19200\n38400\n57600\n115200";

// The serial link's controls of the main window.
const std::array<ControlSpec, 10> kLinkControls{{
    {.name = "Command11(0)",
     .kind = ControlKind::Button,
     .left = 120,
     .top = 120,
     .width = 1215,
     .height = 495,
     .caption = "选择串口"},
    {.name = "Label25",
     .kind = ControlKind::Label,
     .left = 120,
     .top = 720,
     .width = 4095,
     .height = 255,
     .caption = "串口、波特率"},
    {.name = "Text32",
     .kind = ControlKind::TextArea,
     .left = 120,
     .top = 7800,
     .width = 10935,
     .height = 855,
     .caption = "这里显示发送的数据，供编程参考\n"},
    {.name = "Combo2",
     .kind = ControlKind::DropList,
     .left = 120,
     .top = 960,
     .width = 1215,
     .height = 300,
     .items = kRateItems,
     .visible = false},
    {.name = "Combo1",
     .kind = ControlKind::DropList,
     .left = 12720,
     .top = 1560,
     .width = 1215,
     .height = 330,
     .items = kPortItems,
     .enabled = false,
     .tip = "选择或关闭串口",
     .font = "宋体",
     .fontPt = 10.5},
    {.name = "Combo29",
     .kind = ControlKind::DropList,
     .left = 12720,
     .top = 2040,
     .width = 1215,
     .height = 300,
     .items = kPortItems12,
     .visible = false,
     .tip = "选择或关闭串口"},
    {.name = "Label41",
     .kind = ControlKind::Label,
     .left = 11280,
     .top = 7800,
     .width = 1215,
     .height = 255,
     .visible = false},
    {.name = "Frame2",
     .kind = ControlKind::Frame,
     .left = 12240,
     .top = 785,
     .width = 3015,
     .height = 1455,
     .visible = false},
    {.name = "Text1",
     .kind = ControlKind::TextBox,
     .parent = "Frame2",
     .left = 1800,
     .top = 960,
     .width = 735,
     .height = 300,
     .caption = "0"},
    {.name = "Text49",
     .kind = ControlKind::TextBox,
     .left = 11280,
     .top = 8160,
     .width = 735,
     .height = 300,
     .visible = false},
}};

} // namespace

void Form1::setupLink()
{
    // The widgets go into m_controls first; the lookups below find them by the same names as in
    // the table, so a renamed spec must be renamed in both places.
    buildControls(this, kLinkControls, m_controls);
    // Command11 is indexed, and only its element 0 is built here.
    Command11[0] = control<QPushButton>(m_controls, QStringLiteral("Command11(0)"));
    Combo1 = control<QComboBox>(m_controls, QStringLiteral("Combo1"));
    Combo2 = control<QComboBox>(m_controls, QStringLiteral("Combo2"));
    Combo29 = control<QComboBox>(m_controls, QStringLiteral("Combo29"));
    Label25 = control<QLabel>(m_controls, QStringLiteral("Label25"));
    Label41 = control<QLabel>(m_controls, QStringLiteral("Label41"));
    Text32 = control<QPlainTextEdit>(m_controls, QStringLiteral("Text32"));
    Text1 = control<QLineEdit>(m_controls, QStringLiteral("Text1"));
    Text49 = control<QLineEdit>(m_controls, QStringLiteral("Text49"));

    connect(Command11[0], &QPushButton::clicked, this, [this] { Command11_Click(0); });
    // activated fires only on a user's choice, not when code sets the index.
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    connect(Combo29, &QComboBox::activated, this, &Form1::Combo29_Click);
}

void Form1::Combo2_Click() {}

void Form1::Load_DeviceList() {}

// Clears the address to 255, its count and its list, and always reports success.
bool Form1::Get_FsDzM()
{
    FsDzM = 255;
    FsDzMCount = 0;
    FsDzMList.clear();
    return true;
}
