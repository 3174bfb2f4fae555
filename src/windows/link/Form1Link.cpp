/*
 * Builds and wires the main window's serial link controls. A static ControlSpec table gives each
 * control's kind, parent, position and size in twips, caption, items and starting state. setupLink
 * builds the controls from that table, sets the states the table has no field for, and connects
 * signals and event hooks to Form1Link's handlers. The constructor ties MSComm1 and Link to the
 * same serial control and routes Link's errors to Show_ComErr before either setup runs. List view
 * mouse positions reach ListView1_MouseUp converted from pixels to twips.
 */
#include "windows/link/Form1Link.h"

#include "core/link/ComErrors.h"
#include "core/link/Frames.h"
#include "interfaces/MainServices.h"
#include "platform/EventHook.h"
#include "platform/Events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <array>

namespace {

using Self = Form1Link;

// A close entry followed by COM1 to COM18, separated by newlines as the items field expects.
const char kPortItems[] = "关闭\nCOM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\nCOM10\n"
                          "COM11\nCOM12\nCOM13\nCOM14\nCOM15\nCOM16\nCOM17\nCOM18";
// The same list, ending at COM12.
const char kPortItems12[] = "关闭\nCOM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\nCOM10\n"
                            "COM11\nCOM12";
// Baud rates from 1200 to 115200, one per line.
const char kRateItems[] = "1200\n2400\n4800\n9600\n19200\n38400\n57600\n115200";

} // namespace

// The serial link's controls of the main window.
const ControlSpec Form1Link::kLinkControls[] = {
    {.BIND_NAMED_AT(Command11, 0),
     .kind = ControlKind::Button,
     .left = 120,
     .top = 120,
     .width = 1215,
     .height = 495,
     .caption = "选择串口"},
    {.BIND_NAMED(Command4),
     .kind = ControlKind::Button,
     .left = 1440,
     .top = 120,
     .width = 1215,
     .height = 495,
     .caption = "修改波特率"},
    {.BIND_NAMED(Command26),
     .kind = ControlKind::Button,
     .left = 9360,
     .top = 120,
     .width = 735,
     .height = 495,
     .caption = "重启"},
    {.BIND_NAMED(Label25),
     .kind = ControlKind::Label,
     .left = 120,
     .top = 720,
     .width = 4095,
     .height = 255,
     .caption = "串口、波特率"},
    {.BIND_NAMED(Text32),
     .kind = ControlKind::TextArea,
     .left = 120,
     .top = 7800,
     .width = 10935,
     .height = 855,
     .caption = "这里显示发送的数据，供编程参考\n"},
    {.BIND_NAMED(Combo2),
     .kind = ControlKind::DropList,
     .left = 120,
     .top = 960,
     .width = 1215,
     .height = 300,
     .items = kRateItems,
     .visible = false,
     .enabled = false},
    {.BIND_NAMED(Combo1),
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
    {.BIND_NAMED(Combo29),
     .kind = ControlKind::DropList,
     .left = 12720,
     .top = 2040,
     .width = 1215,
     .height = 300,
     .items = kPortItems12,
     .visible = false,
     .tip = "选择或关闭串口"},
    {.BIND_NAMED(Label41),
     .kind = ControlKind::Label,
     .left = 11280,
     .top = 7800,
     .width = 1215,
     .height = 255,
     .visible = false},
    // The send target: designed hidden with the buttons disabled; the resize handler
    // chooses the mode from Gb_Dl_Dz.txt.
    {.BIND_NAMED(Frame2),
     .kind = ControlKind::Frame,
     .left = 12240,
     .top = 785,
     .width = 3015,
     .height = 1455,
     .visible = false},
    {.BIND_NAMED_AT(Option2, 0),
     .kind = ControlKind::Option,
     .parent = "Frame2",
     .left = 120,
     .top = 240,
     .width = 1575,
     .height = 255,
     .caption = "按广播",
     .enabled = false},
    {.BIND_NAMED_AT(Option2, 2),
     .kind = ControlKind::Option,
     .parent = "Frame2",
     .left = 120,
     .top = 600,
     .width = 1575,
     .height = 255,
     .caption = "按地址队列",
     .enabled = false},
    {.BIND_NAMED_AT(Option2, 1),
     .kind = ControlKind::Option,
     .parent = "Frame2",
     .left = 120,
     .top = 960,
     .width = 1575,
     .height = 255,
     .caption = "按指定地址",
     .enabled = false},
    {.BIND_NAMED(Text1),
     .kind = ControlKind::TextBox,
     .parent = "Frame2",
     .left = 1800,
     .top = 960,
     .width = 735,
     .height = 300,
     .caption = "0"},
    {.BIND_NAMED(Text49),
     .kind = ControlKind::TextBox,
     .left = 11280,
     .top = 8160,
     .width = 735,
     .height = 300,
     .visible = false},
    {.BIND_NAMED(Check1),
     .kind = ControlKind::Check,
     .left = 13320,
     .top = 1320,
     .width = 2295,
     .height = 255,
     .caption = "发送后校验是否成功"},
    // On the panel of further functions.
    {.BIND_NAMED(Command24),
     .kind = ControlKind::Button,
     .parent = "Frame23",
     .left = 240,
     .top = 1200,
     .width = 4815,
     .height = 495,
     .caption = "读波特率地址码屏显模式及内外屏"},
    {.BIND_NAMED(Command12),
     .kind = ControlKind::Button,
     .parent = "Frame23",
     .left = 240,
     .top = 4200,
     .width = 1575,
     .height = 495,
     .caption = "恢复出厂",
     .visible = false},
    // The device address list and its editor; the layout places the panel.
    {.BIND_NAMED(Frame13),
     .kind = ControlKind::Frame,
     .left = 13680,
     .top = 4035,
     .width = 5175,
     .height = 4335,
     .visible = false},
    {.BIND_NAMED(ListView1),
     .kind = ControlKind::ListView,
     .parent = "Frame13",
     .left = 120,
     .top = 240,
     .width = 4935,
     .height = 2895,
     .font = "宋体",
     .fontPt = 9},
    {.BIND_NAMED(Label4),
     .kind = ControlKind::Label,
     .parent = "Frame13",
     .left = 120,
     .top = 3300,
     .width = 615,
     .height = 255,
     .caption = "地址码"},
    {.BIND_NAMED_AT(Text8, 0),
     .kind = ControlKind::TextBox,
     .parent = "Frame13",
     .left = 780,
     .top = 3240,
     .width = 615,
     .height = 300,
     .caption = "0"},
    {.BIND_NAMED_AT(Text8, 1),
     .kind = ControlKind::TextBox,
     .parent = "Frame13",
     .left = 1500,
     .top = 3240,
     .width = 3555,
     .height = 300,
     .caption = "行政楼三楼第一会议室"},
    {.BIND_NAMED(Command19),
     .kind = ControlKind::Button,
     .parent = "Frame13",
     .left = 120,
     .top = 3720,
     .width = 1095,
     .height = 435,
     .caption = "添加"},
    {.BIND_NAMED(Command22),
     .kind = ControlKind::Button,
     .parent = "Frame13",
     .left = 1320,
     .top = 3720,
     .width = 1095,
     .height = 435,
     .caption = "修改"},
    {.BIND_NAMED(Command23),
     .kind = ControlKind::Button,
     .parent = "Frame13",
     .left = 2520,
     .top = 3720,
     .width = 1095,
     .height = 435,
     .caption = "帮助"},
};

namespace {

// The list view's columns: a narrow address column and a wide description column.
constexpr int kAddressColumnTwips = 900;
// 900 + 3735 = 4635 twips, which fits inside the 4935-twip width of ListView1.
constexpr int kDescriptionColumnTwips = 3735;

} // namespace

// With window as its QObject parent, this object is deleted along with the window; MSComm1 and
// Link share the one serial control.
Form1Link::Form1Link(QWidget *window, SerialControl &comm, MainServices &main, ControlMap &controls)
    : QObject(window), MSComm1(comm), Link(comm), m_main(main)
{
    // Set before the setups run, so any error Link reports reaches Show_ComErr.
    Link.showComErr = [this](int error) { Show_ComErr(error); };
    setupLink(window, controls);
    setupNetwork(window, controls);
}

void Form1Link::setupLink(QWidget *window, ControlMap &controls)
{
    // The members named in the table, such as Command11[0] and ListView1, are first used only
    // after this call.
    buildControls(window, kLinkControls, controls, this);

    // Designed states the table has no column for.
    Option2[FsMode_Dl]->setChecked(true);
    Check1->setChecked(true);
    Text8[0]->setAlignment(Qt::AlignCenter);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("地址码"), QStringLiteral("设备地址说明")});
    // Column widths are kept in twips and converted to pixels, as the control table's sizes are.
    ListView1->setColumnWidth(0, twipsToPixels(kAddressColumnTwips));
    ListView1->setColumnWidth(1, twipsToPixels(kDescriptionColumnTwips));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setAllColumnsShowFocus(true);
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 255));
    ListView1->setPalette(palette);

    // Command11 is an indexed array, so the handler gets its index, 0.
    connect(Command11[0], &QPushButton::clicked, this, [this] { Command11_Click(0); });
    // activated fires only on the operator's choice, not when code sets the index, so code changes
    // never run the handlers.
    connect(Combo1, &QComboBox::activated, this, &Form1Link::Combo1_Click);
    connect(Combo29, &QComboBox::activated, this, &Form1Link::Combo29_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1Link::Command4_Click);
    connect(Combo2, &QComboBox::activated, this, &Form1Link::Combo2_Click);
    connect(Command24, &QPushButton::clicked, this, &Form1Link::Command24_Click);
    connect(Command26, &QPushButton::clicked, this, &Form1Link::Command26_Click);
    connect(Command12, &QPushButton::clicked, this, &Form1Link::Command12_Click);
    connect(Command19, &QPushButton::clicked, this, &Form1Link::Command19_Click);
    connect(Command22, &QPushButton::clicked, this, &Form1Link::Command22_Click);
    connect(Command23, &QPushButton::clicked, this, &Form1Link::Command23_Click);
    // Code changes the entries with the list's signals blocked, so this is the
    // operator's tick.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Only changes in column 0 reach ListView1_ItemCheck; edits in the description column are
        // ignored.
        if (column == 0)
            ListView1_ItemCheck(item);
    });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1_Click(); });
    // Mouse events over the items go to the viewport, not to the tree widget, so the release hook
    // sits there.
    EventHook::install(ListView1->viewport(), [this](QEvent *event) {
        if (event->type() != QEvent::MouseButtonRelease)
            return;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // Pixel positions become twips by multiplying by kTwipsPerPixel, so x pixels arrive as x *
        // kTwipsPerPixel twips.
        ListView1_MouseUp(mouse->button(), mouse->modifiers(), at.x() * kTwipsPerPixel,
                          at.y() * kTwipsPerPixel);
    });
    // Focus changes are delivered to the tree widget itself, so this hook is on ListView1 rather
    // than on its viewport.
    EventHook::install(ListView1, [this](QEvent *event) {
        if (event->type() == QEvent::FocusIn)
            ListView1_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            ListView1_LostFocus();
    });
}
