/*
 * Builds the caption part of the main window from two control tables, fills its lists and connects
 * their handlers, all from the constructor. kCaptionControls comes first; the scroll parameter
 * rows of the second table sit in its Frame15. Then come the number lists, the send-mode and
 * display-item lists, the countdown timer Timer4 and the signal connections. The operations menu
 * and the scroll parameters are set up last. The text tables are newline-separated entry lists,
 * some shared by the hidden static row and the scroll parameter panel.
 */
#include "windows/captions/Form1Captions.h"

#include "core/captions/CaptionFrames.h"
#include "platform/MouseEvents.h"
#include "platform/TimerControl.h"
#include "windows/captions/CaptionTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

namespace {

using Self = Form1Captions;

// Five brightness entries, used by Combo26 in Frame7 and by Combo7(1).
const char kBrightnessItems[] = "⒈字符最亮\n⒉字符较亮\n⒊字符较暗\n⒋字符最暗\n⒌黑色字符";
// Eight background entries, used by Combo21 in Frame7 and by Combo7(2).
const char kBackgroundItems[] = "⒈灰透明背景A\n⒉灰透明背景B\n⒊灰透明背景C\n⒋灰透明背景D\n"
                                "⒌黑背景覆盖\n⒍灰背景覆盖\n⒎无背景全透明\n⒏背景白色";
// Sixteen speed entries for Combo7(5), fastest at index 0 and slowest at 15; the marked default
// sits at index 9.
const char kSpeedItems[] = "最快\n1\n2\n3\n4\n5\n6\n7\n8(默认)\n9\n10\n11\n12\n13\n14\n最慢";
// Eight entries for Combo7(7): the external input, then seven internal colours.
const char kVideoItems[] = "外部视频输入\n内部视频黑屏\n内部视频蓝屏\n内部视频红屏\n内部视频紫屏\n"
                           "内部视频绿屏\n内部视频青屏\n内部视频黄屏";
// Nineteen entries for Combo7(8): seven internal colours, then cycling from 5 to 60 seconds in
// 5-second steps.
const char kScreenItems[] = "内部视频黑屏\n内部视频蓝屏\n内部视频红屏\n内部视频紫屏\n内部视频绿屏\n"
                            "内部视频青屏\n内部视频黄屏\n循环切换5秒\n循环切换10秒\n循环切换15秒\n"
                            "循环切换20秒\n循环切换25秒\n循环切换30秒\n循环切换35秒\n"
                            "循环切换40秒\n循环切换45秒\n循环切换50秒\n循环切换55秒\n"
                            "循环切换60秒";

} // namespace

// The caption entry panel, the send-mode list, the picture-text box and the start-up
// display items list. Frame4 and RichTextBox4 lie beyond the right edge of the start-up
// window; Frame7, Text18, Text19, Combo8 and Combo20 are hidden.
const ControlSpec Form1Captions::kCaptionControls[] = {
    {.BIND_NAMED(Frame4),
     .kind = ControlKind::Frame,
     .left = 13680,
     .top = 1020,
     .width = 11700,
     .height = 2415,
     .caption = "滚动界面"},
    {.BIND_NAMED_AT(RichTextBox1, 0),
     .kind = ControlKind::TextArea,
     .parent = "Frame4",
     .left = 120,
     .top = 360,
     .width = 5895,
     .height = 855},
    {.BIND_NAMED(Text18),
     .kind = ControlKind::TextBox,
     .parent = "Frame4",
     .left = 6240,
     .top = 360,
     .width = 735,
     .height = 300,
     .caption = "0",
     .visible = false},
    {.name = "Text19",
     .kind = ControlKind::TextBox,
     .parent = "Frame4",
     .left = 7080,
     .top = 360,
     .width = 735,
     .height = 300,
     .caption = "32",
     .visible = false},
    {.name = "Frame7",
     .kind = ControlKind::Frame,
     .parent = "Frame4",
     .left = 120,
     .top = 1320,
     .width = 7095,
     .height = 855,
     .visible = false},
    {.BIND_NAMED(Combo5),
     .kind = ControlKind::DropList,
     .parent = "Frame7",
     .left = 120,
     .top = 360,
     .width = 855,
     .height = 300},
    {.BIND_NAMED(Text4),
     .kind = ControlKind::TextBox,
     .parent = "Frame7",
     .left = 1080,
     .top = 360,
     .width = 855,
     .height = 300,
     .caption = "5"},
    {.BIND_NAMED(Text21),
     .kind = ControlKind::TextBox,
     .parent = "Frame7",
     .left = 2040,
     .top = 360,
     .width = 855,
     .height = 300,
     .caption = "150"},
    {.BIND_NAMED(Combo26),
     .kind = ControlKind::DropList,
     .parent = "Frame7",
     .left = 3000,
     .top = 360,
     .width = 1695,
     .height = 300,
     .items = kBrightnessItems},
    {.BIND_NAMED(Combo21),
     .kind = ControlKind::DropList,
     .parent = "Frame7",
     .left = 4800,
     .top = 360,
     .width = 2055,
     .height = 300,
     .items = kBackgroundItems},
    {.BIND_NAMED(Check5),
     .kind = ControlKind::Check,
     .parent = "Frame4",
     .left = 9600,
     .top = 2040,
     .width = 1815,
     .height = 255,
     .caption = "并保存为开机信息"},
    {.BIND_NAMED(RichTextBox4),
     .kind = ControlKind::TextArea,
     .left = 12600,
     .top = 1920,
     .width = 7575,
     .height = 255},
    {.BIND_NAMED(Combo8),
     .kind = ControlKind::DropList,
     .left = 11760,
     .top = 3600,
     .width = 1815,
     .height = 300,
     .visible = false},
    // Only the operations menu drops its list down; the box itself stays hidden.
    {.BIND_NAMED(Combo20),
     .kind = ControlKind::DropList,
     .parent = "Frame1",
     .left = 3120,
     .top = 720,
     .width = 2895,
     .height = 300,
     .visible = false,
     .enabled = false},
    {.BIND_NAMED(Frame15),
     .kind = ControlKind::Frame,
     .left = 12600,
     .top = 5760,
     .width = 11700,
     .height = 2535,
     .caption = "滚动参数设置",
     .font = "宋体",
     .fontPt = 9,
     .bold = true},
};

// The scroll parameter panel; its lists start without a selection.
const ControlSpec Form1Captions::kScrollParamControls[] = {
    {BIND_AT(Combo7, 1), ControlKind::DropList, "Frame15", 3480, 720, 1335, 300, nullptr,
     kBrightnessItems},
    {BIND_AT(Combo7, 2), ControlKind::DropList, "Frame15", 5280, 720, 1575, 300, nullptr,
     kBackgroundItems},
    {BIND_AT(Combo7, 3), ControlKind::DropList, "Frame15", 7440, 720, 1695, 300},
    {BIND_AT(Combo7, 4), ControlKind::DropList, "Frame15", 9720, 720, 1695, 300},
    {BIND_AT(Combo7, 5), ControlKind::DropList, "Frame15", 240, 1680, 1095, 300, nullptr,
     kSpeedItems},
    {BIND_AT(Combo7, 6), ControlKind::DropList, "Frame15", 1920, 1680, 1095, 300},
    {BIND_AT(Combo7, 7), ControlKind::DropList, "Frame15", 3480, 1680, 1335, 300, nullptr,
     kVideoItems, false},
    {BIND_AT(Combo7, 8), ControlKind::DropList, "Frame15", 4440, 1200, 975, 300, nullptr,
     kScreenItems, false},
    {BIND(Text17), ControlKind::TextBox, "Frame15", 5280, 1680, 1575, 270, "30"},
    {BIND(Check6), ControlKind::Check, "Frame15", 10920, 1800, 735, 255, "保存"},
    {BIND(Command45), ControlKind::Button, "Frame15", 9720, 1560, 1095, 615, "设置"},
    {"Command10(0)", nullptr, ControlKind::Button, "Frame15", 8520, 1560, 975, 615, "返回"},
    {"Label12(4)", nullptr, ControlKind::Label, "Frame15", 480, 360, 1335, 255, "Label12"},
    {"Label12(5)", nullptr, ControlKind::Label, "Frame15", 9720, 480, 1335, 255, "Label12"},
    {"Label12(6)", nullptr, ControlKind::Label, "Frame15", 240, 1440, 1335, 255, "Label12"},
    {"Label12(7)", nullptr, ControlKind::Label, "Frame15", 1920, 1440, 1335, 255, "Label12"},
    {"Label12(8)", nullptr, ControlKind::Label, "Frame15", 3480, 1440, 1335, 255, "Label12",
     nullptr, false},
    {"Label12(9)", nullptr, ControlKind::Label, "Frame15", 5400, 1440, 1335, 255, "Label12"},
    {"Label12(10)", nullptr, ControlKind::Label, "Frame15", 4440, 1080, 1335, 255, "Label12",
     nullptr, false},
};

namespace {

// A list whose entries are the numbers first to last.
struct NumberList
{
    // The list that receives the numbers.
    QComboBox *box;
    // Inclusive bounds; because each list starts at 0, an entry's index equals its number.
    int first, last;
};

} // namespace

// With the window as QObject parent, the part is deleted with the window; the three service
// references must outlive it.
Form1Captions::Form1Captions(QWidget *window, LinkServices &link, MainServices &main,
                             PictureServices &pictures, ControlMap &controls)
    : QObject(window), m_link(link), m_main(main), m_pictures(pictures)
{
    setupCaptions(window, controls);
}

void Form1Captions::setupCaptions(QWidget *window, ControlMap &controls)
{
    // This table comes first because the scroll parameter rows name Frame15, its last row, as
    // their parent.
    buildControls(window, kCaptionControls, controls, this);
    buildControls(window, kScrollParamControls, controls, this);
    // Combo5 gets 17 entries (0 to 16), Combo7(3) and Combo7(4) 46 each, and Combo7(6) 64.
    const std::array<NumberList, 4> numberLists{{
        {Combo5, 0, 16},
        {Combo7[3], 0, 45},
        {Combo7[4], 0, 45},
        {Combo7[6], 0, 63},
    }};
    for (const NumberList &list : numberLists) {
        for (int n = list.first; n <= list.last; ++n)
            list.box->addItem(QString::number(n));
        // No selection, so each list starts blank until a value is loaded into it.
        list.box->setCurrentIndex(-1);
    }
    // The scroll panel's "保存" starts ticked.
    Check6->setChecked(true);

    // The two lists' entries come from the tables their handlers read.
    Combo8->addItems(sendModeTexts());
    // No mode is selected until a stored send mode is loaded.
    Combo8->setCurrentIndex(-1);
    // The entries come from displayItemTexts, which Combo20_Click's table also serves.
    Combo20->addItems(displayItemTexts());
    Combo20->setCurrentIndex(-1);

    // The countdown timer: once a second, started only after a logo or QR code send. A
    // second that the download's handler held up shows late, once, and the next value
    // still stays a whole second.
    Timer4 = new TimerControl(this);
    // The name lets the timer be found among the window's children.
    Timer4->setObjectName(QStringLiteral("Timer4"));
    // Not started here; it runs only once a countdown begins.
    Timer4->setInterval(1000);

    // activated fires only on the operator's choice, so the setCurrentIndex calls above and any
    // later ones do not run these handlers.
    connect(Combo8, &QComboBox::activated, this, &Form1Captions::Combo8_Click);
    connect(Combo20, &QComboBox::activated, this, &Form1Captions::Combo20_Click);
    // textChanged also fires on programmatic edits, so setRichBoxText on this box runs
    // RichTextBox1_Change too.
    connect(RichTextBox1[0], &QPlainTextEdit::textChanged, this,
            &Form1Captions::RichTextBox1_Change);
    connect(Timer4, &TimerControl::timeout, this, &Form1Captions::Timer4_Timer);
    // Moving the pointer over the entry panel calls Frame4_MouseMove.
    onMouseMove(Frame4, [this] { Frame4_MouseMove(); });
    // Runs after the lists are filled and the handlers are connected.
    setupOperationsMenu(window, controls);
    // Runs last, after the Combo7 lists hold their number entries.
    setupScrollParams();
}
