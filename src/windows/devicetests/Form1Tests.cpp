/*
 * Builds the device-test controls of the main window from three ControlSpec tables, then gives
 * them their design state and connects each one's click to a handler of this class. The object is
 * a QObject child of the window and keeps references to the link and main services for those
 * handlers. Construction only builds, checks and connects. The start-up values are applied later,
 * when the window's loading calls loadDefaults and loadVideoSource. Other parts read the test
 * panel through the small accessors, which return control state as it stands, with no checking.
 */
#include "windows/devicetests/Form1Tests.h"

#include "core/devicetests/TestItems.h"
#include "interfaces/LinkServices.h"
#include "platform/Colours.h"
#include "platform/EventHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <array>

namespace {

using Self = Form1Tests;

using K = ControlKind;

// The newline-separated entries of Combo30, nine in all, the last being the exit entry; the list
// is built hidden and disabled.
const char kVideoColors[] = "外部视频输入\n内部视频黑屏\n内部视频蓝屏\n内部视频红屏\n内部视频紫屏\n"
                            "内部视频绿屏\n内部视频青屏\n内部视频黄屏\n退出";

} // namespace

// The top rows of the window: clock, video format, clear screen; outline and
// brightness. The second button of the first row and "重启" belong to the serial link.
// clang-format off
const ControlSpec Form1Tests::kTopRows[] = {
    {.BIND_NAMED(Command33), .kind = K::Button, .left = 2760, .top = 120, .width = 1335, .height = 495, .caption = "写入电脑时钟"},
    {.BIND_NAMED_AT(Command32, 0), .kind = K::Button, .left = 4200, .top = 120, .width = 1095, .height = 495, .caption = "PAL16:9"},
    {.BIND_NAMED_AT(Command32, 1), .kind = K::Button, .left = 5355, .top = 120, .width = 1095, .height = 495, .caption = "PAL4:3"},
    {.BIND_NAMED_AT(Command32, 2), .kind = K::Button, .left = 6510, .top = 120, .width = 1095, .height = 495, .caption = "NTSC16:9"},
    {.BIND_NAMED_AT(Command32, 3), .kind = K::Button, .left = 7665, .top = 120, .width = 1095, .height = 495, .caption = "NTSC4:3"},
    {.BIND_NAMED(Command38), .kind = K::Button, .left = 10200, .top = 120, .width = 735, .height = 495, .caption = "清屏"},
    {.BIND_NAMED_AT(Command17, 0), .kind = K::Button, .left = 4320, .top = 720, .width = 1095, .height = 495, .caption = "字符描边"},
    {.BIND_NAMED_AT(Command17, 1), .kind = K::Button, .left = 5460, .top = 720, .width = 1215, .height = 495, .caption = "字符不描边"},
    {.BIND_NAMED(Check9), .kind = K::Check, .left = 6720, .top = 840, .width = 735, .height = 255, .caption = "保存"},
    {.BIND_NAMED_AT(Command16, 0), .kind = K::Button, .left = 7500, .top = 720, .width = 1095, .height = 495, .caption = "亮度调整"},
    {.BIND_NAMED(Label1), .kind = K::Label, .left = 8640, .top = 720, .width = 1455, .height = 255, .caption = "参数(50～155)"},
    {.BIND_NAMED(Text16), .kind = K::TextBox, .left = 8640, .top = 960, .width = 615, .height = 270, .caption = "85"},
    {.BIND_NAMED(Check4), .kind = K::Check, .left = 9360, .top = 960, .width = 735, .height = 255, .caption = "保存"},
    // Beyond the right edge of the start-up window, or hidden.
    {.BIND_NAMED(Command40), .kind = K::Button, .left = 11520, .top = 1920, .width = 1215, .height = 495, .caption = "产品编号"},
    {.BIND_NAMED(Combo30), .kind = K::DropList, .left = 12360, .top = 1200, .width = 1935, .height = 300, .items = kVideoColors, .visible = false, .enabled = false},
    {.BIND_NAMED(Command35), .kind = K::Button, .left = 11520, .top = 2520, .width = 1215, .height = 495, .caption = "读时间日期", .visible = false},
    // On the panel of further functions.
    {.BIND_NAMED_AT(Command5, 0), .kind = K::Button, .parent = "Frame23", .left = 240, .top = 360, .width = 1815, .height = 495, .caption = "外部视频输入"},
    {.BIND_NAMED_AT(Command5, 1), .kind = K::Button, .parent = "Frame23", .left = 2160, .top = 360, .width = 1815, .height = 495, .caption = "内部视频"},
};

// The 24x24 character input and the test menu, in the left part of Frame10.
const ControlSpec Form1Tests::kTestMenu[] = {
    {.BIND_NAMED(Label23), .kind = K::Label, .parent = "Frame10", .left = 120, .top = 240, .width = 5280, .height = 255, .caption = "这里输入要发送的24x24点阵字符↓"},
    {.BIND_NAMED(RichTextBox3), .kind = K::RichText, .parent = "Frame10", .left = 120, .top = 480, .width = 5280, .height = 735, .caption = "视频字符图形叠加器测试2021"},
    {.BIND_NAMED(Frame22), .kind = K::Frame, .parent = "Frame10", .left = 120, .top = 1320, .width = 5280, .height = 5055, .caption = "字符选项"},
    {.BIND_NAMED_AT(Option4, 0), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 240, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 1), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 540, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 2), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 840, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 3), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 1140, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 4), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 1440, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 5), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 1740, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 6), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 2040, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 7), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 2340, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 8), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 2640, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 9), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 2940, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 10), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 3240, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 11), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 3540, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 12), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 3840, .width = 2400, .height = 300},
    {.BIND_NAMED_AT(Option4, 13), .kind = K::Option, .parent = "Frame22", .left = 120, .top = 4140, .width = 2400, .height = 300},
    {.BIND_NAMED(Label24), .kind = K::Label, .parent = "Frame22", .left = 2640, .top = 240, .width = 2520, .height = 255, .caption = "发送24x24点阵字符"},
    {.BIND_NAMED(Frame21), .kind = K::Frame, .parent = "Frame22", .left = 2640, .top = 540, .width = 2520, .height = 2880, .caption = "位置及其它参数"},
    {.BIND_NAMED(Label40), .kind = K::Label, .parent = "Frame21", .left = 480, .top = 240, .width = 855, .height = 255, .caption = "时间"},
    {.BIND_NAMED(Label44), .kind = K::Label, .parent = "Frame21", .left = 1680, .top = 240, .width = 735, .height = 255, .caption = "日期"},
    {.BIND_NAMED_AT(Label42, 0), .kind = K::Label, .parent = "Frame21", .left = 120, .top = 560, .width = 375, .height = 255, .caption = "X0"},
    {.BIND_NAMED(Text34), .kind = K::TextBox, .parent = "Frame21", .left = 480, .top = 510, .width = 855, .height = 300, .caption = "0"},
    {.BIND_NAMED_AT(Label42, 2), .kind = K::Label, .parent = "Frame21", .left = 1380, .top = 560, .width = 375, .height = 255, .caption = "X1"},
    {.BIND_NAMED(Text36), .kind = K::TextBox, .parent = "Frame21", .left = 1680, .top = 510, .width = 735, .height = 300, .caption = "15"},
    {.BIND_NAMED_AT(Label42, 1), .kind = K::Label, .parent = "Frame21", .left = 120, .top = 920, .width = 375, .height = 255, .caption = "Y0"},
    {.BIND_NAMED(Text35), .kind = K::TextBox, .parent = "Frame21", .left = 480, .top = 870, .width = 855, .height = 300, .caption = "118"},
    {.BIND_NAMED_AT(Label42, 3), .kind = K::Label, .parent = "Frame21", .left = 1380, .top = 920, .width = 375, .height = 255, .caption = "Y1"},
    {.BIND_NAMED(Text37), .kind = K::TextBox, .parent = "Frame21", .left = 1680, .top = 870, .width = 735, .height = 300, .caption = "400"},
    {.BIND_NAMED(Label45), .kind = K::Label, .parent = "Frame21", .left = 120, .top = 1320, .width = 1200, .height = 255, .caption = "时钟模式："},
    {.BIND_NAMED(Text28), .kind = K::TextBox, .parent = "Frame21", .left = 1320, .top = 1270, .width = 855, .height = 300, .caption = "0"},
    {.BIND_NAMED_AT(Option3, 0), .kind = K::Option, .parent = "Frame21", .left = 120, .top = 1680, .width = 2280, .height = 300},
    {.BIND_NAMED_AT(Option3, 1), .kind = K::Option, .parent = "Frame21", .left = 120, .top = 1980, .width = 2280, .height = 300},
    {.BIND_NAMED(Label43), .kind = K::Label, .parent = "Frame21", .left = 120, .top = 2460, .width = 615, .height = 255, .caption = "直径"},
    {.BIND_NAMED(Command6), .kind = K::Button, .parent = "Frame21", .left = 1680, .top = 2400, .width = 735, .height = 375, .caption = "帮助"},
    {.BIND_NAMED(Frame20), .kind = K::Frame, .parent = "Frame22", .left = 2640, .top = 3480, .width = 2520, .height = 975},
    {.BIND_NAMED_AT(Option6, 0), .kind = K::Option, .parent = "Frame20", .left = 120, .top = 240, .width = 1000, .height = 300, .caption = "广播"},
    {.BIND_NAMED_AT(Option6, 1), .kind = K::Option, .parent = "Frame20", .left = 1200, .top = 240, .width = 1000, .height = 300, .caption = "点播"},
    {.BIND_NAMED(Label16), .kind = K::Label, .parent = "Frame20", .left = 120, .top = 600, .width = 2280, .height = 255, .caption = "广播播测试"},
    {.BIND_NAMED(Command42), .kind = K::Button, .parent = "Frame22", .left = 2640, .top = 4560, .width = 2520, .height = 375, .caption = "确认发送"},
};

// The character overlay test, below the bottom edge of the start-up window.
const ControlSpec Form1Tests::kCharOverlay[] = {
    {.BIND_NAMED(Frame6), .kind = K::Frame, .left = 4800, .top = 8880, .width = 4455, .height = 1455, .caption = "字符叠加测试"},
    {.name = "Label_Text29", .kind = K::Label, .parent = "Frame6", .left = 120, .top = 300, .width = 1095, .height = 255, .caption = "起始位置："},
    {.BIND_NAMED(Text29), .kind = K::TextBox, .parent = "Frame6", .left = 1200, .top = 240, .width = 735, .height = 300, .caption = "1"},
    {.name = "Label_Text30", .kind = K::Label, .parent = "Frame6", .left = 120, .top = 660, .width = 1095, .height = 255, .caption = "起始代码："},
    {.BIND_NAMED(Text30), .kind = K::TextBox, .parent = "Frame6", .left = 1200, .top = 600, .width = 735, .height = 300, .caption = "0"},
    {.name = "Label_Text31", .kind = K::Label, .parent = "Frame6", .left = 120, .top = 1020, .width = 1095, .height = 255, .caption = "显示个数："},
    {.BIND_NAMED(Text31), .kind = K::TextBox, .parent = "Frame6", .left = 1200, .top = 960, .width = 735, .height = 300, .caption = "54"},
    {.BIND_NAMED(Command8), .kind = K::Button, .parent = "Frame6", .left = 2280, .top = 600, .width = 1215, .height = 495, .caption = "发送"},
};
// clang-format on

namespace {

// A label has no click signal: a released left button over it is its click.
void onLabelClick(QLabel *label, std::function<void()> handler)
{
    // The hook passes every event of the label to this lambda; everything but a button release is
    // ignored.
    EventHook::install(label, [label, handler = std::move(handler)](QEvent *event) {
        if (event->type() != QEvent::MouseButtonRelease)
            return;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the label's own rectangle counts, so pressing on the
        // label and dragging off it before letting go runs nothing, as with a button.
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint()))
            handler();
    });
}

} // namespace

// Parenting to the window makes Qt delete this object with it; link and main are held by
// reference, so both must outlive the window.
Form1Tests::Form1Tests(QWidget *window, LinkServices &link, MainServices &main,
                       ControlMap &controls)
    : QObject(window), m_link(link), m_main(main)
{
    // Every control is built and connected here, so the accessors below can be used as soon as
    // construction ends.
    setupTests(window, controls);
}

QString Form1Tests::Text16_Text() const
{
    // The raw text of the brightness box, unchecked against the range its label shows.
    return Text16->text();
}

QPoint Form1Tests::testMenuPlace() const
{
    // Frame22's position relative to its parent, scaled by kTwipsPerPixel.
    return Frame22->pos() * kTwipsPerPixel;
}

std::array<QString, 4> Form1Tests::positionTexts() const
{
    // Ordered X0, Y0, X1, Y1 by the Label42 beside each box: Text34, Text35, Text36, Text37. This
    // is not the order of the box numbers.
    return {Text34->text(), Text35->text(), Text36->text(), Text37->text()};
}

bool Form1Tests::option3UpperChosen() const
{
    // Option3[0] is the upper button of the pair (top 1680 against 1980); the design checks the
    // lower one.
    return Option3[0]->isChecked();
}

void Form1Tests::setupTests(QWidget *window, ControlMap &controls)
{
    // The lines below use the members these tables bind, so all three builds come first; each
    // table puts a frame ahead of the controls placed in it.
    buildControls(window, kTopRows, controls, this);
    buildControls(window, kTestMenu, controls, this);
    buildControls(window, kCharOverlay, controls, this);

    // The design's choices: both save flags ticked, item 0, the lower option button,
    // broadcast. Items 6 and 7 cannot be chosen.
    Check9->setChecked(true);
    Check4->setChecked(true);
    // Each of the first kTestItemCount option buttons takes its caption and its enabled state from
    // kTestItems at the same index.
    for (int i = 0; i < kTestItemCount; ++i) {
        Option4[i]->setText(QString::fromUtf8(kTestItems[i].caption));
        Option4[i]->setEnabled(kTestItems[i].enabled);
    }
    // setChecked emits no clicked signal, so checking the design's choices here runs none of the
    // Option handlers.
    Option4[0]->setChecked(true);
    Option3[1]->setChecked(true);
    Option6[0]->setChecked(true);

    // Timer5 is owned by this object and ticks every 500 ms once started, but nothing here starts
    // it.
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(500);
    connect(Timer5, &QTimer::timeout, this, &Form1Tests::Timer5_Timer);

    connect(Command33, &QPushButton::clicked, this, [this] { Command33_Click(); });
    connect(Command35, &QPushButton::clicked, this, [this] { Command35_Click(); });
    // Each lambda captures its own i by value, so every button of a group reports its own index to
    // the shared handler.
    for (int i = 0; i < int(Command32.size()); ++i)
        connect(Command32[i], &QPushButton::clicked, this, [this, i] { Command32_Click(i); });
    connect(Command38, &QPushButton::clicked, this, [this] { Command38_Click(); });
    for (int i = 0; i < int(Command17.size()); ++i)
        connect(Command17[i], &QPushButton::clicked, this, [this, i] { Command17_Click(i); });
    // The table builds only Command16[0], so only that index is connected.
    connect(Command16[0], &QPushButton::clicked, this, [this] { Command16_Click(0); });
    for (int i = 0; i < int(Command5.size()); ++i)
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    // activated fires only on an operator's choice, not on index changes made in code, such as the
    // one in loadVideoSource.
    connect(Combo30, &QComboBox::activated, this, &Form1Tests::Combo30_Click);
    connect(Command40, &QPushButton::clicked, this, [this] { Command40_Click(); });

    // An option button's Click runs when the operator chooses it.
    for (int i = 0; i < kTestItemCount; ++i)
        connect(Option4[i], &QRadioButton::clicked, this, [this, i] { Option4_Click(i); });
    // Option6 is the broadcast/point pair; its handler gets 0 or 1.
    for (int i = 0; i < int(Option6.size()); ++i)
        connect(Option6[i], &QRadioButton::clicked, this, [this, i] { Option6_Click(i); });
    connect(Command42, &QPushButton::clicked, this, [this] { Command42_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // The four Label42 labels get their clicks through the release hook above, with the same
    // index-capturing pattern as the buttons.
    for (int i = 0; i < int(Label42.size()); ++i)
        onLabelClick(Label42[i], [this, i] { Label42_Click(i); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

// Resets the test panel to the layout of item 0: the option pair and the clock-mode box hidden,
// the X1 and Y1 boxes disabled, and the position boxes back to their start values.
void Form1Tests::loadDefaults()
{
    // The option pair hidden; the items on the button colour.
    Option3[0]->hide();
    Option3[1]->hide();
    // Sets the button colour on items 0 to 12.
    for (int k = 0; k <= 12; ++k)
        setBackColour(Option4[k], VbColour::ButtonFace);
    // The layout of item 0.
    Label45->clear();
    Label40->clear();
    Label44->clear();
    // Disabled rather than cleared: Text36 and Text37 keep their values, which positionTexts still
    // returns.
    Text36->setEnabled(false);
    Text37->setEnabled(false);
    Text28->hide();
    // The boxes' start values; each passes its check.
    Text34->setText(QStringLiteral("0"));
    Text35->setText(QStringLiteral("118"));
    Text36->setText(QStringLiteral("15"));
    Text37->setText(QStringLiteral("400"));
}

// Leaves the video source list disabled with its first entry chosen, and through setListIndex
// rather than a click, so Combo30_Click is not run.
void Form1Tests::loadVideoSource()
{
    Combo30->setEnabled(false);
    setListIndex(Combo30, 0);
}

void Form1Tests::readDiagnostics()
{
    // Runs the same handler as a click on Label52, with no event involved.
    Label52_Click();
}

void Form1Tests::chooseTestItem(int index)
{
    // Calls the item handler directly without checking Option4[index], so whether that button
    // shows as chosen depends on Option4_Click.
    Option4_Click(index);
}
