/*
 * Declares the control table for the picture-download part of the form: the logo and QR code frame
 * Frame8 with its inner frames Frame16 and Frame18, the picture download frame Frame14, and a few
 * controls placed beyond the right edge, among them the hidden drawing box in which pictures are
 * converted. Each row gives a name, plain or through BIND with a member binding, the control kind,
 * the parent frame's name or nullptr, a rectangle, and where needed a caption or start text, list
 * items and a visibility flag. buildPictureDownloadControls hands the whole table to buildControls
 * together with the window and the control map.
 */
#include "windows/pictures/PictureControls.h"

#include "windows/pictures/Form1Pictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace {

using Self = Form1Pictures;

using enum ControlKind;

// Each list holds one item per line: five brightness choices for Combo10 here, and eight
// background choices for Combo11 in kLogoBackground.
const char kLogoBrightness[] = "⒈字符最亮\n⒉字符较亮\n⒊字符较暗\n⒋字符最暗\n⒌黑色字符";
const char kLogoBackground[] = "⒈灰透明背景A\n⒉灰透明背景B\n⒊灰透明背景C\n⒋灰透明背景D\n"
                               "⒌黑背景覆盖\n⒍灰背景覆盖\n⒎无背景全透明\n⒏背景白色";

} // namespace

// clang-format off
const ControlSpec Form1Pictures::kPictureDownloadControls[] = {
    // Logo and QR code: position, brightness and background in Frame16, the QR caption
    // and text in Frame18.
    {BIND(Frame8), Frame, nullptr, 3600, 9000, 9495, 3675, "二维码/台标"},
    {"Frame16", nullptr, Frame, "Frame8", 120, 240, 3855, 2415},
    {"Frame16.XLabel", nullptr, Label, "Frame16", 120, 300, 855, 255, "水平偏移"},
    {BIND_AT(Text14, 0), TextBox, "Frame16", 1020, 270, 735, 285, "720"},
    {"Frame16.YLabel", nullptr, Label, "Frame16", 1920, 300, 855, 255, "垂直偏移"},
    {BIND_AT(Text14, 1), TextBox, "Frame16", 2820, 270, 735, 285, "470"},
    {"Frame16.BrightnessLabel", nullptr, Label, "Frame16", 120, 690, 855, 255, "图片亮度"},
    {BIND(Combo10), DropList, "Frame16", 1020, 660, 2535, 300, nullptr, kLogoBrightness},
    {"Frame16.BackgroundLabel", nullptr, Label, "Frame16", 120, 1080, 855, 255, "图片背景"},
    {BIND(Combo11), DropList, "Frame16", 1020, 1050, 2535, 300, nullptr, kLogoBackground},
    {BIND_AT(Command2, 0), Button, "Frame16", 1020, 1500, 2535, 420, "单独修改以上参数"},
    {"Frame8.EveryLabel", nullptr, Label, "Frame8", 4080, 300, 255, 255, "隔"},
    {BIND_AT(Text24, 2), TextBox, "Frame8", 4320, 270, 495, 285, "0"},
    {"Frame8.ShowLabel", nullptr, Label, "Frame8", 4860, 300, 615, 255, "秒显示"},
    {BIND_AT(Text24, 3), TextBox, "Frame8", 5520, 270, 495, 285, "20"},
    {"Frame8.QrSecondsLabel", nullptr, Label, "Frame8", 6060, 300, 855, 255, "秒二维码"},
    {"Frame8.HeightLabel", nullptr, Label, "Frame8", 4080, 690, 855, 255, "图片高度"},
    {BIND_AT(Text24, 0), TextBox, "Frame8", 4980, 660, 615, 285, "96"},
    {"Frame8.ThresholdLabel", nullptr, Label, "Frame8", 5760, 690, 855, 255, "灰度阀值"},
    {BIND_AT(Text24, 1), TextBox, "Frame8", 6660, 660, 615, 285, "650"},
    {BIND_AT(Command1, 0), Button, "Frame8", 4080, 1080, 1695, 420, "台标图片下载"},
    {BIND_AT(Command1, 1), Button, "Frame8", 5880, 1080, 1935, 420, "生成二维码并下载"},
    {"Frame18", nullptr, Frame, "Frame8", 4080, 1560, 5295, 1995},
    {"Frame18.TextLabel", nullptr, Label, "Frame18", 120, 270, 2895, 255, "二维码的文字信息或链接网址"},
    {BIND(Text27), TextArea, "Frame18", 120, 540, 5055, 615},
    {"Frame18.CaptionLabel", nullptr, Label, "Frame18", 120, 1260, 2415, 255, "二维码图片上方添加的文字"},
    {BIND(Text26), TextBox, "Frame18", 2520, 1230, 2655, 285},
    {"Frame18.FontLabel", nullptr, Label, "Frame18", 120, 1620, 495, 255, "字体"},
    {BIND(Combo12), DropList, "Frame18", 600, 1590, 1935, 300},
    {"Frame18.SizeLabel", nullptr, Label, "Frame18", 2640, 1620, 855, 255, "文字大小"},
    {"Text7", nullptr, TextBox, "Frame18", 3480, 1590, 615, 285, "16"},
    // Picture download.
    {BIND(Frame14), Frame, nullptr, 0, 8880, 3495, 2535, "图片下载（仅限样式0）"},
    {"Frame14.ColourLabel", nullptr, Label, "Frame14", 120, 330, 1095, 255, "图片黑/白"},
    {BIND(Combo27), DropList, "Frame14", 1200, 300, 1095, 300, nullptr, "白色\n黑色"},
    {"Frame14.XLabel", nullptr, Label, "Frame14", 120, 690, 1095, 255, "水平偏移"},
    {BIND(Text22), TextBox, "Frame14", 1200, 660, 615, 285, "1"},
    {"Frame14.YLabel", nullptr, Label, "Frame14", 1920, 690, 855, 255, "垂直位移"},
    {BIND(Text9), TextBox, "Frame14", 2760, 660, 615, 285, "470"},
    {"Frame14.HeightLabel", nullptr, Label, "Frame14", 120, 1050, 1095, 255, "图片限制高度"},
    {BIND(Text5), TextBox, "Frame14", 1200, 1020, 615, 285, "550"},
    {"Frame14.GreyLabel", nullptr, Label, "Frame14", 1920, 1050, 855, 255, "灰度调整"},
    {BIND(Text23), TextBox, "Frame14", 2760, 1020, 615, 285, "50"},
    {"Check3", nullptr, Check, "Frame14", 120, 1440, 1335, 255, "按实际尺寸", nullptr, false},
    {BIND(Command30), Button, "Frame14", 1920, 1380, 1455, 420, "图片下载"},
    {BIND(Label37), Label, "Frame14", 120, 1920, 3255, 255, "L37", nullptr, false},
    // Beyond the right edge: the instrument frame's button and its hidden number, the QR
    // picture box; the hidden drawing box in which pictures are converted.
    {BIND(Command20), Button, nullptr, 11160, 1320, 1095, 375, "Command20"},
    {BIND(Text44), TextBox, nullptr, 11160, 1800, 1095, 285, "13.5", nullptr, false},
    {BIND(Picture3), Picture, nullptr, 12720, 8160, 1215, 1215},
    // Its member is Picture1View: Picture1 names the drawing box that it shows.
    {"Picture1", &ControlBind<&Self::Picture1View>::to, Picture, nullptr, 11280, 9000, 1215, 1215, nullptr, nullptr, false},
};
// clang-format on

void Form1Pictures::buildPictureDownloadControls(QWidget *window, ControlMap &controls)
{
    // Rows are passed in table order, and the table names each frame before any row that uses it
    // as parent: Frame8 comes before Frame16 and Frame18, and each frame comes before its own
    // controls, Frame14 included.
    buildControls(window, kPictureDownloadControls, controls, this);
}
