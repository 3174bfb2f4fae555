/*
 * Builds and fills the main window's reticle, graphic-slot, logo and QR, and picture-download
 * panels. Construction builds both control tables into the window's ControlMap, then ticks the
 * first choice of the option and check groups and wires the handlers. The load functions put in
 * the start-up values in the main window's order. The remaining methods answer the window and
 * PictureServices by reading and setting single controls: the drawing panel's place and
 * visibility, the unit index, and Text15's text and colour.
 */
#include "windows/pictures/Form1Pictures.h"

#include "platform/Colours.h"
#include "platform/MouseEvents.h"
#include "windows/pictures/PictureControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

// The newline-separated items of the reticle type list Combo4; its first item is a heading rather
// than a type.
const char kReticleTypes[] =
    "  操控当前图形\n0.十字线\n1.空心十字\n2.空心十字 + 中点\n3.十字 + 刻度\n4.矩形\n"
    "5.矩形 + 十字\n6.矩形 + 空心十字\n7.矩形 + 空心十字+中点\n8.矩形 + 刻度十字\n9.圆形\n"
    "10.圆形 + 十字\n11.圆形 + 空心十字\n12.圆形 + 空心十字 + 中点\n13.圆形 + 十字 + 刻度 \n"
    "14.圆形 + 矩形\n15.圆形+矩形 + 十字\n16.圆形+矩形 + 空心十字\n17.圆形+矩形+空心十字+中点\n"
    "18.圆形 + 矩形 + 刻度十字";

namespace {

using Self = Form1Pictures;

using enum ControlKind;

// The items of the unit list Combo7[0]; index 0 "不显示" hides the measurement, and index 2, the
// start-up choice, is "米(m)".
const char kUnits[] = "不显示\n公里(km)\n米(m)\n分米(dm)\n厘米(cm)\n毫米(mm)\n微米(μm) \n纳米(nm)\n"
                      "皮米(pm)\n飞米(fm)\n英里(mi)\n海里(nmi)\n英尺(ft)\n英寸(in) ";

// The QR code text that loadLogoDefaults puts in Text27.
const char kDefaultQrText[] = "http://www.temvane.com";

} // namespace

// clang-format off
const ControlSpec Form1Pictures::kReticleControls[] = {
    {BIND(Command27), Button, "Frame10", 7320, 240, 1695, 420, "下载图形"},
    {BIND(Command31), Button, "Frame10", 9120, 240, 1695, 420, "内置图形"},
    {BIND(Frame12), Frame, "Frame10", 5520, 720, 5295, 4815, "画图"},
    // Only the list of the type list is ever seen, dropped down by "内置图形".
    {BIND(Combo4), DropList, "Frame12", 120, 240, 3000, 300, nullptr, kReticleTypes, false, false},
    {BIND(Frame11), Frame, "Frame12", 120, 240, 5055, 1275, "移动/缩放"},
    {BIND_AT(Option5, 0), Option, "Frame11", 120, 270, 1095, 255, "图形移动"},
    {BIND_AT(Option5, 1), Option, "Frame11", 1230, 270, 1095, 255, "十字缩放"},
    {BIND_AT(Option5, 2), Option, "Frame11", 2340, 270, 1095, 255, "矩形缩放"},
    {BIND_AT(Option5, 3), Option, "Frame11", 120, 630, 1095, 255, "圆形缩放"},
    {BIND_AT(Option5, 4), Option, "Frame11", 1230, 630, 1095, 255, "角度加减"},
    {BIND_AT(Command34, 2), Button, "Frame11", 4080, 210, 420, 330, "↑"},
    {BIND_AT(Command34, 0), Button, "Frame11", 3660, 540, 420, 330, "←"},
    {BIND_AT(Command34, 1), Button, "Frame11", 4500, 540, 420, 330, "→"},
    {BIND_AT(Command34, 3), Button, "Frame11", 4080, 870, 420, 330, "↓"},
    {BIND(Text12), TextBox, "Frame12", 120, 1590, 615, 285, "10"},
    {BIND_AT(Command21, 0), Button, "Frame12", 2880, 1560, 1095, 345, "删除图形"},
    {BIND_AT(Command21, 1), Button, "Frame12", 4020, 1560, 1095, 345, "保存图形"},
    {BIND(Frame24), Frame, "Frame12", 120, 1980, 5055, 1455, "图形参数"},
    {"Frame24.CentreLabel", nullptr, Label, "Frame24", 120, 330, 1095, 255, "中心XY："},
    {BIND(Text33), TextBox, "Frame24", 1200, 300, 615, 285, "480"},
    {BIND(Text38), TextBox, "Frame24", 1860, 300, 615, 285, "260"},
    {"Frame24.CrossLabel", nullptr, Label, "Frame24", 2640, 330, 1095, 255, "十字宽高："},
    {BIND(Text39), TextBox, "Frame24", 3720, 300, 615, 285, "400"},
    {BIND(Text40), TextBox, "Frame24", 4380, 300, 615, 285, "400"},
    {"Frame24.RectangleLabel", nullptr, Label, "Frame24", 120, 690, 1095, 255, "矩形宽高："},
    {BIND(Text41), TextBox, "Frame24", 1200, 660, 615, 285, "300"},
    {BIND(Text42), TextBox, "Frame24", 1860, 660, 615, 285, "300"},
    {"Frame24.AngleLabel", nullptr, Label, "Frame24", 2640, 690, 1095, 255, "附角度线："},
    {BIND(Text2), TextBox, "Frame24", 3720, 660, 615, 285, "45"},
    {"Frame24.DegreeLabel", nullptr, Label, "Frame24", 4380, 690, 300, 255, "度"},
    {"Frame24.CircleLabel", nullptr, Label, "Frame24", 120, 1050, 1095, 255, "圆形直径："},
    {BIND(Text15), TextBox, "Frame24", 1200, 1020, 615, 285, "150"},
    {BIND(Command25), Button, "Frame24", 2640, 990, 1215, 345, "读图形参数"},
    {BIND(Command15), Button, "Frame24", 3960, 990, 1035, 345, "确认"},
    {BIND(Frame26), Frame, "Frame12", 120, 3540, 5055, 1095, "测量数据设置（倍率=0不显示）"},
    {"Frame26.RatioLabel", nullptr, Label, "Frame26", 120, 330, 495, 255, "倍率"},
    {BIND(Text43), TextBox, "Frame26", 600, 300, 855, 285, "1"},
    {"Frame26.UnitLabel", nullptr, Label, "Frame26", 1560, 330, 495, 255, "单位"},
    {BIND_AT(Combo7, 0), DropList, "Frame26", 2040, 300, 1455, 300, nullptr, kUnits},
    {"Frame26.PositionLabel", nullptr, Label, "Frame26", 120, 690, 855, 255, "显示位置"},
    {"Frame26.XLabel", nullptr, Label, "Frame26", 1020, 690, 255, 255, "X："},
    {BIND_AT(Text25, 0), TextBox, "Frame26", 1260, 660, 615, 285, "10"},
    {"Frame26.YLabel", nullptr, Label, "Frame26", 1980, 690, 255, 255, "Y："},
    {BIND_AT(Text25, 1), TextBox, "Frame26", 2220, 660, 615, 285, "80"},
    {BIND_AT(Command29, 0), Button, "Frame26", 3960, 630, 1035, 345, "OK"},
    // The graphic slots, shown by "下载图形" over the reticle controls.
    {BIND(Frame27), Frame, "Frame12", 120, 1980, 5055, 4415, nullptr, nullptr, false},
    {BIND(Label54), Label, "Frame27", 120, 150, 3255, 255, "图形显示的坐标位置（左上角）XY："},
    {BIND_AT(Text46, 0), TextBox, "Frame27", 3360, 120, 615, 285, "0"},
    {BIND_AT(Text46, 1), TextBox, "Frame27", 4020, 120, 615, 285, "50"},
    {BIND(Label50), Label, "Frame27", 120, 510, 1455, 255, "要操作的图形："},
    {BIND_AT(Option7, 0), Option, "Frame27", 1560, 480, 795, 285, "0号"},
    {BIND_AT(Option7, 1), Option, "Frame27", 2400, 480, 795, 285, "1号"},
    {BIND_AT(Option7, 2), Option, "Frame27", 3240, 480, 795, 285, "2号"},
    {BIND_AT(Option7, 3), Option, "Frame27", 4080, 480, 795, 285, "3号"},
    {BIND_AT(Command47, 1), Button, "Frame27", 120, 870, 975, 375, "调用"},
    {BIND_AT(Command47, 0), Button, "Frame27", 1200, 870, 975, 375, "清除"},
    {BIND(Command44), Button, "Frame27", 2280, 870, 2655, 375, "下载", nullptr, false},
    {BIND(Label53), Label, "Frame27", 120, 1380, 1815, 255, "Label53", nullptr, false},
    {BIND(Label52), Label, "Frame27", 2040, 1380, 1095, 255, "移动点数：", nullptr, false},
    {BIND(Text47), TextBox, "Frame27", 3120, 1350, 615, 285, "10", nullptr, false},
    {BIND_AT(Command46, 0), Button, "Frame27", 120, 1740, 615, 375, "←", nullptr, false},
    {BIND_AT(Command46, 1), Button, "Frame27", 780, 1740, 615, 375, "→", nullptr, false},
    {BIND_AT(Command46, 2), Button, "Frame27", 1440, 1740, 615, 375, "↑", nullptr, false},
    {BIND_AT(Command46, 3), Button, "Frame27", 2100, 1740, 615, 375, "↓", nullptr, false},
    {BIND_AT(Command46, 4), Button, "Frame27", 2760, 1740, 975, 375, "保存", nullptr, false},
    {BIND(Label51), Label, "Frame27", 120, 2250, 1095, 255, "开机显示：", nullptr, false},
    {BIND_AT(Check10, 0), Check, "Frame27", 1200, 2220, 795, 285, "0号", nullptr, false},
    {BIND_AT(Check10, 1), Check, "Frame27", 2040, 2220, 795, 285, "1号", nullptr, false},
    {BIND_AT(Check10, 2), Check, "Frame27", 2880, 2220, 795, 285, "2号", nullptr, false},
    {BIND_AT(Check10, 3), Check, "Frame27", 3720, 2220, 795, 285, "3号", nullptr, false},
    {BIND(Command43), Button, "Frame27", 120, 2640, 975, 375, "确认", nullptr, false},
    {BIND(Command14), Button, "Frame27", 1200, 2640, 975, 375, "Command14", nullptr, false},
    // The overlay read-back of the further functions: hidden and never shown.
    {BIND(Command39), Button, "Frame23", 120, 3240, 4215, 375, "读取当前叠加信息并保存为图片",
     nullptr, false},
    {BIND(Text45), TextBox, "Frame23", 4440, 3270, 615, 285, "N1", nullptr, false},
};
// clang-format on

Form1Pictures::Form1Pictures(QWidget *window, LinkServices &link, MainServices &main,
                             ControlMap &controls)
    : QObject(window), m_link(link), m_main(main)
{
    // All controls exist once the constructor returns; the window owns this object as its QObject
    // parent.
    setupPictures(window, controls);
}

// Combo4 is set while its list is still disabled, so the type is chosen without the operator
// seeing the list.
void Form1Pictures::loadReticleDefaults()
{
    // The reticle type, while its list is still disabled.
    setListIndex(Combo4, 18);
    ComboBoxSetHeight(Combo4, 400);
    // The panel caption is "画图：" followed by the chosen item's text without its first two
    // characters.
    Frame12->setTitle(QStringLiteral("画图：") + Combo4->currentText().mid(2));
    // Index 2 of kUnits, "米(m)".
    setListIndex(Combo7[0], 2);
    // The reticle boxes; each passes its check.
    Text33->setText(QStringLiteral("480"));
    Text38->setText(QStringLiteral("260"));
    Text39->setText(QStringLiteral("400"));
    Text40->setText(QStringLiteral("400"));
    Text41->setText(QStringLiteral("300"));
    Text42->setText(QStringLiteral("300"));
    Text15->setText(QStringLiteral("150"));
    // The graphic slots cover the reticle parameters.
    Frame27->setGeometry(Frame24->x(), Frame24->y(), Frame24->width(),
                         Frame12->height() - twipsToPixels(400));
}

void Form1Pictures::loadLogoDefaults()
{
    // The QR picture box starts white and the panel takes the system inactive-border colour.
    setBackColour(Picture3, VbColour::White);
    setListIndex(Combo10, 4);
    setListIndex(Combo11, 7);
    Text26->setText(QStringLiteral("扫描服务指南"));
    Text27->setPlainText(QString::fromUtf8(kDefaultQrText));
    setBackColour(Frame8, VbColour::InactiveBorder);
}

// The fonts are appended after whatever Combo12 already holds, and the first item is chosen.
void Form1Pictures::loadLists(const QStringList &fonts)
{
    setListIndex(Combo27, 1);
    Combo12->addItems(fonts);
    setListIndex(Combo12, 0);
}

// The further functions panel takes this rectangle when it opens, so it lands exactly over the
// drawing panel.
QRect Form1Pictures::drawingPanelGeometry() const
{
    return Frame12->geometry();
}

// The button "内置图形" is shown and hidden together with the panel whose list it drops down.
void Form1Pictures::showDrawingPanel(bool shown)
{
    Frame12->setVisible(shown);
    Command31->setVisible(shown);
}

void Form1Pictures::onLabel52Click(const std::function<void()> &handler)
{
    onClick(Label52, handler);
}

// Combo7 is an array of one, so the unit list is element 0.
int Form1Pictures::Combo7_Index() const
{
    return Combo7[0]->currentIndex();
}

QString Form1Pictures::Text15_Text() const
{
    return Text15->text();
}

void Form1Pictures::setText15_Text(const QString &text)
{
    Text15->setText(text);
}

// With no colour given, Text15 returns to the system field colour; with one, it takes that colour.
void Form1Pictures::setText15_BackColour(std::optional<QColor> colour)
{
    setFieldColour(Text15, colour ? *colour : systemFieldColour(Text15));
}

void Form1Pictures::hideLogoPanel()
{
    Frame8->hide();
}

// The members start as null, so both tables are built before any of them is ticked, connected or
// used by the setup steps below.
void Form1Pictures::setupPictures(QWidget *window, ControlMap &controls)
{
    buildControls(window, kReticleControls, controls, this);
    buildPictureDownloadControls(window, controls);

    // Chosen in the design.
    Option5[0]->setChecked(true);
    Option7[0]->setChecked(true);
    Check10[0]->setChecked(true);

    // Combo4_Click is bound here; the other handlers are wired by the three setup steps that
    // follow.
    connect(Combo4, &QComboBox::activated, this, &Form1Pictures::Combo4_Click);
    setupReticle();
    setupPictureSenders();
    setupLogo();
}
