/*
 * Builds the font library tool window from its control table, wires the buttons handled in this
 * file and runs the load step that fills the font list, the glyph grid and the character set. The
 * constructor's order matters: buildControls must fill the control pointers before Option1 is set
 * and any handler is connected, and setupGenerators runs before Form_Load. The two character
 * commands here each build a frame and send it through a port session opened on the link for that
 * one command. That command's outcome is shown while the session is still alive.
 */
#include "windows/form3/Form3.h"

#include "core/boxes/BoxNumbers.h"
#include "core/settings/StartLists.h"
#include "interfaces/PortServices.h"
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFrames.h"
#include "operations/fonttool/FontToolLists.h"
#include "platform/MessageBox.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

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

using Self = Form3;
using K = ControlKind;

// The window's size in twips; clientSizeOf turns it into the client size passed to resize.
constexpr int kWindowWidthTwips = 10305;
constexpr int kWindowHeightTwips = 9165;

} // namespace

// Every control of the window. Check1, Text4, Text5, Command10, Command13 and Label2
// have no place of their own in the design; they sit in the free band under the
// character set.
const ControlSpec Form3::kForm3Controls[] = {
    {.BIND_NAMED(Label3),
     .kind = K::Label,
     .left = 120,
     .top = 120,
     .width = 2415,
     .height = 375,
     .caption = "Label3",
     .font = "宋体",
     .fontPt = 15,
     .bold = true},
    {.BIND_NAMED(Label1),
     .kind = K::Label,
     .left = 840,
     .top = 600,
     .width = 615,
     .height = 255,
     .caption = "字体"},
    {.BIND_NAMED(Combo1),
     .kind = K::ComboBox,
     .left = 1560,
     .top = 600,
     .width = 2775,
     .height = 300},
    {.BIND_NAMED(Picture2),
     .kind = K::Picture,
     .left = 120,
     .top = 720,
     .width = 1215,
     .height = 1215},
    {.BIND_NAMED(Command5),
     .kind = K::Button,
     .left = 3600,
     .top = 120,
     .width = 495,
     .height = 375,
     .caption = "Command5"},
    {.BIND_NAMED_AT(Command2, 0),
     .kind = K::Button,
     .left = 4800,
     .top = 360,
     .width = 375,
     .height = 495,
     .caption = "+",
     .enabled = false},
    {.BIND_NAMED(Text3),
     .kind = K::TextBox,
     .left = 5280,
     .top = 480,
     .width = 615,
     .height = 375,
     .caption = "0"},
    {.BIND_NAMED_AT(Command2, 1),
     .kind = K::Button,
     .left = 5880,
     .top = 360,
     .width = 375,
     .height = 495,
     .caption = "-",
     .enabled = false},
    {.BIND_NAMED(Command11),
     .kind = K::Button,
     .left = 6600,
     .top = 0,
     .width = 1095,
     .height = 375,
     .caption = "清字符显示"},
    {.BIND_NAMED(Command9),
     .kind = K::Button,
     .left = 6480,
     .top = 480,
     .width = 1095,
     .height = 495,
     .caption = "发送字符"},
    {.BIND_NAMED(Command1),
     .kind = K::Button,
     .left = 8400,
     .top = 120,
     .width = 615,
     .height = 255,
     .caption = "Command1"},
    {.BIND_NAMED(Text1),
     .kind = K::TextBox,
     .left = 7920,
     .top = 480,
     .width = 2535,
     .height = 375,
     .caption = "Text1"},
    {.BIND_NAMED(Command4),
     .kind = K::Button,
     .left = 9240,
     .top = 600,
     .width = 975,
     .height = 855,
     .caption = "打开字库"},
    {.BIND_NAMED(Command14),
     .kind = K::Button,
     .left = 2760,
     .top = 960,
     .width = 3375,
     .height = 495,
     .caption = "打开Sarnoth字库并转化为Brelvik的24格式"},
    {.BIND_NAMED_AT(Command3, 0),
     .kind = K::Button,
     .left = 7320,
     .top = 840,
     .width = 1095,
     .height = 495,
     .caption = "生成24字库"},
    {.BIND_NAMED_AT(Command3, 1),
     .kind = K::Button,
     .left = 7320,
     .top = 1320,
     .width = 1095,
     .height = 495,
     .caption = "生成12字库"},
    {.BIND_NAMED_AT(Command3, 2),
     .kind = K::Button,
     .left = 7320,
     .top = 1800,
     .width = 1095,
     .height = 495,
     .caption = "生成8字库"},
    {.BIND_NAMED(Command15),
     .kind = K::Button,
     .left = 4320,
     .top = 1680,
     .width = 1215,
     .height = 495,
     .caption = "Command15"},
    {.BIND_NAMED(Command6),
     .kind = K::Button,
     .left = 6960,
     .top = 2160,
     .width = 1095,
     .height = 495,
     .caption = "确认修改"},
    {.BIND_NAMED(Picture1),
     .kind = K::Picture,
     .left = 7560,
     .top = 2160,
     .width = 375,
     .height = 495},
    {.BIND_NAMED(Command7),
     .kind = K::Button,
     .left = 8160,
     .top = 2160,
     .width = 975,
     .height = 495,
     .caption = "保存字库"},
    {.BIND_NAMED(Command8),
     .kind = K::Button,
     .left = 9240,
     .top = 2160,
     .width = 975,
     .height = 495,
     .caption = "生成H文件"},
    {.BIND_NAMED(Frame1),
     .kind = K::Frame,
     .left = 480,
     .top = 2400,
     .width = 6375,
     .height = 3975,
     .caption = "字库",
     .font = "宋体",
     .fontPt = 9,
     .bold = true},
    {.BIND_NAMED(Text2),
     .kind = K::TextArea,
     .parent = "Frame1",
     .left = 120,
     .top = 360,
     .width = 6015,
     .height = 3375},
    {.BIND_NAMED(Frame3),
     .kind = K::Frame,
     .left = 6600,
     .top = 2880,
     .width = 855,
     .height = 1335,
     .caption = "Frame3"},
    {.BIND_NAMED_AT(Option1, 0),
     .kind = K::Option,
     .parent = "Frame3",
     .left = 120,
     .top = 360,
     .width = 1095,
     .height = 375,
     .caption = "绿"},
    {.BIND_NAMED_AT(Option1, 1),
     .kind = K::Option,
     .parent = "Frame3",
     .left = 120,
     .top = 840,
     .width = 615,
     .height = 375,
     .caption = "黑"},
    {.BIND_NAMED(Frame2),
     .kind = K::Frame,
     .left = 7560,
     .top = 2760,
     .width = 2535,
     .height = 3975},
    {.BIND_NAMED_AT(Label26, 0),
     .kind = K::Label,
     .parent = "Frame2",
     .left = 90,
     .top = 170,
     .width = 135,
     .height = 135},
    {.BIND_NAMED(Check1),
     .kind = K::Check,
     .left = 480,
     .top = 6600,
     .width = 975,
     .height = 375,
     .caption = "粗体"},
    {.BIND_NAMED(Text5),
     .kind = K::TextBox,
     .left = 1560,
     .top = 6600,
     .width = 615,
     .height = 375},
    {.BIND_NAMED(Command13),
     .kind = K::Button,
     .left = 2280,
     .top = 6600,
     .width = 1215,
     .height = 495,
     .caption = "Command13"},
    {.BIND_NAMED(Text4),
     .kind = K::TextBox,
     .left = 480,
     .top = 7200,
     .width = 615,
     .height = 375,
     .caption = "E"},
    {.BIND_NAMED(Command10),
     .kind = K::Button,
     .left = 1560,
     .top = 7200,
     .width = 1215,
     .height = 495,
     .caption = "Command10"},
    {.BIND_NAMED(Label2),
     .kind = K::Label,
     .left = 480,
     .top = 7800,
     .width = 1215,
     .height = 255,
     .caption = "Label2"},
    {.BIND_NAMED(Command12),
     .kind = K::Button,
     .left = 8520,
     .top = 7560,
     .width = 1215,
     .height = 1095,
     .caption = "Command12"},
};

// m_link is a reference, so the link passed in must outlive the window.
Form3::Form3(PortServices &link, QWidget *parent) : QWidget(parent, Qt::Window), m_link(link)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    // Set before the controls are built, so a control with no font of its own in the table
    // inherits this font from the window.
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(clientSizeOf(kWindowWidthTwips, kWindowHeightTwips));
    // After this call the named pointers such as Combo1, Command2 and Option1 point to their
    // controls; every later step of the constructor dereferences them.
    buildControls(this, kForm3Controls, m_controls, this);
    Option1[0]->setChecked(true); // chosen in the design
    // Only the buttons whose handlers live in this file are connected here; Command3, Command14
    // and the other generator buttons are connected in setupGenerators.
    connectHandlers();
    // Creates the generators' zero-filled buffers and moves Picture2 into its scroll area before
    // Form_Load fills the lists.
    setupGenerators();
    Form_Load();
}

void Form3::connectHandlers()
{
    // Both Command2 buttons start disabled in the table, so these two connections only matter once
    // something enables them; the index tells "+" (0) from "-" (1).
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(Command4, &QPushButton::clicked, this, &Form3::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form3::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form3::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form3::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &Form3::Command9_Click);
    connect(Command11, &QPushButton::clicked, this, &Form3::Command11_Click);
}

void Form3::Form_Load()
{
    // Clearing first keeps a repeated Form_Load from listing each family twice.
    Combo1->clear();
    // fontListOrder decides the order in which the installed families appear.
    Combo1->addItems(fontListOrder(QFontDatabase::families()));
    // The renderers' default font, whether it is installed or not.
    Combo1->setEditText(QStringLiteral("Courier New CE"));
    // Init_Grid prepares the cell grid before the character set is loaded.
    Init_Grid();
    // The generators read Text2 back with toPlainText, so edits the operator makes to this set
    // change what they build.
    Text2->setPlainText(fontToolCharSet());
}

void Form3::Command9_Click()
{
    // A box that holds no whole number from 0 to 65486 is refused before the port opens.
    const auto n = charRunStart(Text3->text());
    // An empty result means Text3 was refused, for example when it holds "abc"; the bad-input box
    // is shown and no port is opened.
    if (!n) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    // The accepted number is the start of the run passed to fontCharRunFrame; the frame is built
    // before any port is opened.
    sendCharCommand(fontCharRunFrame(*n));
}

void Form3::Command11_Click()
{
    // This command takes no input, so its frame goes straight to the port.
    sendCharCommand(clearCharsFrame());
}

void Form3::sendCharCommand(const QByteArray &frame)
{
    // A port that does not open ends the command after the transport's message; the
    // command's own message comes before the close.
    const PortSession port(m_link.port());
    // When the port does not open, no frame is sent and nothing more is shown here.
    if (port.isOpen())
        showOutcome(sendCharFrame(port.transport(), frame));
}
