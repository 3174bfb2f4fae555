#include "main/Form1.h"

#include "platform/Colours.h"
#include "platform/MouseEvents.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QTextOption>
#include <QTreeWidget>
#include <array>

namespace {

using Self = Form1;

using enum ControlKind;

constexpr int kNumberListCount = 64;

} // namespace

// The window's own panels, which hold controls of several subsystems, and the
// numbered operations menu of the "其它" panel Frame1 (hidden by start-up): four
// groups Frame3(0) to Frame3(3), five items each, one under the other.
// clang-format off
const ControlSpec Form1::kMainPanels[] = {
    {BIND(Frame10), Frame, nullptr, 120, 1320, 10935, 6495},
    {BIND(Command36), Button, "Frame10", 5520, 240, 1695, 420, "开其它功能"},
    // Form_Resize puts it over Frame12.
    {BIND(Frame23), Frame, "Frame10", 5520, 720, 5295, 4815, "其它功能", nullptr, false},
    {BIND(Frame1), Frame, nullptr, 2040, 8880, 11700, 2550, "其它"},
    {BIND_AT(Frame3, 0), Frame, "Frame1", 100, 100, 2860, 2295},
    {BIND_AT(Frame3, 1), Frame, "Frame1", 3020, 100, 2860, 2295},
    {BIND_AT(Frame3, 2), Frame, "Frame1", 5940, 100, 2860, 2295},
    {BIND_AT(Frame3, 3), Frame, "Frame1", 8860, 100, 2860, 2295},
    {BIND_AT(Shape1, 0), Shape, "Frame3(0)", 30, 240, 2800, 1935},
    {BIND_AT(Shape1, 1), Shape, "Frame3(1)", 30, 240, 2800, 1935},
    {BIND_AT(Shape1, 2), Shape, "Frame3(2)", 30, 240, 2800, 1935},
    {BIND_AT(Shape1, 3), Shape, "Frame3(3)", 30, 240, 2800, 1935},
    {BIND_AT(Label2, 10), Label, "Frame3(0)", 120, 360, 2535, 255, "⒈ 修改设备地址"},
    {BIND_AT(Label2, 5), Label, "Frame3(0)", 120, 720, 2535, 255, "⒉ 修改波特率"},
    {BIND_AT(Label2, 6), Label, "Frame3(0)", 120, 1080, 2535, 255, "⒊ 指定地址静止字幕"},
    {BIND_AT(Label2, 7), Label, "Frame3(0)", 120, 1440, 2535, 255, "⒋ 读出设备参数"},
    {BIND_AT(Label2, 9), Label, "Frame3(0)", 120, 1800, 2535, 255, "⒌ 恢复出厂"},
    {BIND_AT(Label2, 11), Label, "Frame3(1)", 120, 360, 2535, 255, "⒍ 设置开机字幕显示项目"},
    {BIND_AT(Label2, 8), Label, "Frame3(1)", 120, 720, 2535, 255, "⒎ 指定地址当前字幕信息"},
    {BIND_AT(Label2, 2), Label, "Frame3(1)", 120, 1080, 2535, 255, "⒏ 关闭字幕"},
    {BIND_AT(Label2, 3), Label, "Frame3(1)", 120, 1440, 2535, 255, "⒐ 恢复字幕"},
    {BIND_AT(Label2, 4), Label, "Frame3(1)", 120, 1800, 2535, 255, "⒑ 设备重启"},
    {BIND_AT(Label2, 0), Label, "Frame3(2)", 120, 360, 2535, 255, "⒒ 取消间歇滚动"},
    {BIND_AT(Label2, 1), Label, "Frame3(2)", 120, 720, 2535, 255, "⒓ 恢复间歇滚动"},
    {BIND_AT(Label2, 12), Label, "Frame3(2)", 120, 1080, 2535, 255, "⒔ 关闭静止字幕"},
    {BIND_AT(Label2, 13), Label, "Frame3(2)", 120, 1440, 2535, 255, "⒕ 打开静止字幕"},
    {BIND_AT(Label2, 14), Label, "Frame3(2)", 120, 1800, 2535, 255, "⒖ 打开滚动"},
    {BIND_AT(Label2, 15), Label, "Frame3(3)", 120, 360, 2535, 255, "⒗ 关闭台标/角标"},
    {BIND_AT(Label2, 16), Label, "Frame3(3)", 120, 720, 2535, 255, "⒘ 打开台标/角标"},
    {BIND_AT(Label2, 17), Label, "Frame3(3)", 120, 1080, 2535, 255, "⒙ 关滚动及其间歇功能"},
    {BIND_AT(Label2, 18), Label, "Frame3(3)", 120, 1440, 2535, 255, "⒚ 开滚动及其间歇功能"},
    {BIND_AT(Label2, 19), Label, "Frame3(3)", 120, 1800, 2535, 255, "⒛ 不停滚动"},
    // Dividers of the panel; hidden when it opens.
    {BIND(Line2), Line, "Frame1", 0, 60, 11700, 30},
    {BIND(Line4), Line, "Frame1", 0, 2460, 11700, 30},
    {BIND(Line7), Line, "Frame1", 2960, 2430, 60, 30},
    {BIND(Line8), Line, "Frame1", 5880, 2430, 60, 30},
    {BIND(Line9), Line, "Frame1", 8800, 2430, 60, 30},
    // The frame of the panel opened: Line5 runs along its top edge.
    {BIND(Shape2), Shape, nullptr, 0, 4395, 12000, 2490, nullptr, nullptr, false},
    {BIND(Frame9), Frame, nullptr, 13680, 9000, 2895, 1215, nullptr, nullptr, false},
};

// Controls of the main window itself. The tab of the "其它" panel: Label19 in Shape4,
// the help item Label2(20) in Shape3, joined by Line5. Everything from x 11160 on lies
// beyond the right edge of the start-up window, from y 8880 on below its bottom edge.
const ControlSpec Form1::kMainControls[] = {
    {BIND(Label19), Label, nullptr, 80, 8630, 6015, 255, "其它功能"},
    {BIND(Shape4), Shape, nullptr, 0, 8530, 1335, 350},
    {BIND_AT(Label2, 20), Label, nullptr, 10700, 8630, 1095, 255, "使用帮助"},
    {BIND(Shape3), Shape, nullptr, 10700, 8530, 1220, 350},
    {BIND(Line5), Line, nullptr, 1335, 8865, 9365, 45},
    {BIND(Line6), Line, nullptr, 0, 11430, 12000, 30},
    {BIND(Line3), Line, nullptr, 0, 8880, 12000, 30, nullptr, nullptr, false},
    {BIND(Label8), Label, nullptr, 12720, 6960, 1335, 255, "打开其它功能"},
    {BIND(Text11), RichText, nullptr, 14400, 5520, 2175, 735, nullptr, nullptr, true, true, nullptr,
     "宋体", 12, true},
    {BIND(Combo28), DropList, nullptr, 12840, 960, 1215, 300,  nullptr,
     "外屏\n内黑\n内蓝\n内红\n内品红\n内绿\n内青\n内黄\n内白\n不描边\n描边"},
    {BIND(Combo6), DropList, nullptr, 14400, 960, 735, 300, nullptr, "0\n1\n2\n3\n4"},
    {BIND(Combo16), DropList, nullptr, 12840, 6600, 735, 300},
    {BIND(Combo15), DropList, nullptr, 13620, 6600, 735, 300},
    {BIND(Combo17), DropList, nullptr, 14400, 6600, 1095, 300},
    // The hidden number list; setupMain fills it.
    {BIND(Combo25), DropList, nullptr, 14400, 1560, 735, 300, nullptr, nullptr, false},
    {BIND(ListView2), ListView, nullptr, 13800, 3840, 5995, 2000, nullptr, nullptr, false},
};
// clang-format on

void Form1::setupMain()
{
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(twipsToPixels(16440), twipsToPixels(11460));
    buildControls(this, kMainPanels, m_controls, this);
    buildControls(this, kMainControls, m_controls, this);

    // The tip box: yellow, red text, centred, multi-line, never edited by the operator.
    setBackColour(Text11, VbColour::Yellow);
    setForeColour(Text11, VbColour::Red);
    Text11->setReadOnly(true);
    Text11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text11->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // The hidden number list holds "0" to "63", the fourth chosen; the static picture
    // form sends its index.
    QStringList numbers;
    for (int n = 0; n < kNumberListCount; ++n)
        numbers.append(QString::number(n));
    Combo25->addItems(numbers);
    Combo25->setCurrentIndex(3);
    // The panels of the operations menu: Frame3 keeps its moves to itself, so the
    // highlight stays while the mouse is over a group.
    for (QGroupBox *group : Frame3)
        group->setAttribute(Qt::WA_NoMousePropagation);
    for (QLabel *item : Label2)
        item->setAttribute(Qt::WA_NoMousePropagation);

    connect(Command36, &QPushButton::clicked, this, &Form1::Command36_Click);
    onClick(Label8, [this] { Label8_Click(); });
    for (int k = 0; k < int(Label2.size()); ++k)
        onMouseMove(Label2[k], [this, k] { Label2_MouseMove(k); });
    onMouseMove(this, [this] { Form_MouseMove(); });
    onMouseMove(Frame1, [this] { Frame1_MouseMove(); });
}
