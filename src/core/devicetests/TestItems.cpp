/*
 * Holds the fixed table that describes each test menu item's panel layout, and builds the help
 * text for an item. testHelpText checks the index and starts with a header naming the item's
 * caption from kTestItems. It then appends the paragraphs that the private paragraphs function
 * returns for that index, each after a CR LF CR LF gap. The character test items 9 to 12 build
 * their paragraphs from the same table's caption, one of two built-in glyph lists and a
 * description for each size.
 */
#include "core/devicetests/TestItems.h"

#include <QStringList>

// clang-format off
const std::array<TestItem, kTestItemCount> kTestItems{{
    {"发送24x24点阵字符", BoxesX0Y0, "", "", "", nullptr, nullptr, false, -1, true},
    {"设置时钟位置", BoxesAll, "时间", "日期", "", "临时", "保存", false, -1, true},
    {"设置时钟模式", BoxesNone, "时间", "日期", "时钟模式：", "临时", "保存", true, -1, true},
    {"按字节清除或填充块", BoxesAll, "", "", "", "清除", "填充", false, -1, true},
    {"清除或填充线", BoxesY0Y1, "", "", "", "清除", "填充", false, -1, true},
    {"视频扫描线亮度", BoxesY0Y1, "", "", "", "正常", "较暗", false, -1, true},
    {"截屏", BoxesX0Y0, "", "", "图形编号：", "仅保存不做其它处理", "并设为开机信息", true, 4, false},
    {"调用截屏", BoxesNone, "", "", "截屏编号：", "临时", "并保存为开机信息", true, 4, false},
    {"修改地址码", BoxesNone, "", "", "地址码：", nullptr, nullptr, true, 254, true},
    {"16X16点阵字符测试", BoxesX0Y0, "", "", "", nullptr, nullptr, false, -1, true},
    {"32X32点阵字符测试", BoxesX0Y0, "", "", "", nullptr, nullptr, false, -1, true},
    {"48X48点阵字符测试", BoxesX0Y0, "", "", "", nullptr, nullptr, false, -1, true},
    {"64X64点阵字符测试", BoxesX0Y0, "", "", "", nullptr, nullptr, false, -1, true},
    {"画点、线/清点、线", BoxesAll, "", "", "", "清点线", "画点线", false, -1, true},
}};
// clang-format on

namespace {

// The built-in glyphs of the 16- and 32-dot sets, and of the 48- and 64-dot sets, in
// the order of their codes (one backslash before the vertical bar belongs to the list).
const char kGlyphs16And32[] =
    "01234567890.1.2.3.4.5.6.7.8.9.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "→←↑↓<>℃□■△▲°●≈≠＝≤≥±＋－×÷／∥√%@#￥$&*()\\|.～。，、；：？！…—“”";
const char kGlyphs48And64[] = "01234567890.1.2.3.4.5.6.7.8.9.∶﹣";

// Item 13 and any index without a case get no paragraphs, so their help is the header line alone.
QStringList paragraphs(int item)
{
    switch (item) {
    case 0:
        return {
            "位置参数仅X0、Y0有用。X0表示在水平方向的位置（其数值单位为字节）；Y0表示在垂直方向的位"
            "置（单位为扫描线）",
            "在16:9模式时X0的取值范围为0～118，在4:"
            "3模式时X0的取值范围为0～90；Y0的取值范围为0～515。",
            "设备内置24x24点阵字符字库，包括GB2313所有的中英文字符共8192个汉字及字符，全部字符编码"
            "为汉字内码，每个字符占用2个字节。",
            "24x24点阵字符的水平位置的定位是按字节为单位的，垂直位置是按扫描线为单位。",
        };
    case 1:
        return {
            "位置参数X0、Y0表示时间位置。X1、Y1表示日期的位置。",
            "参数选择“保存”位置信息将永久保存在设备中，并可反复修改。",
        };
    case 2:
        return {
            "时钟显示模式共5种，取值范围0～4。数值取0：表示不显示时钟；数值取1：显示时间及日期如 "
            "12：32:48  2018-10-8；",
            "数值取2：仅显示时间如 12：32:48；  数值取3：仅显示时间如 12：32； "
            "数值取4：显示时间及日期如 12：32:48  8-10-2018；",
            "这个设置将永久保存在设备中，并可反复修改。",
        };
    case 3:
        return {
            "X0表示要清除或填充的水平方向的起始字节位置，X1表示要清除或填充的水平方向的结束字节位置"
            "；",
            "在16:9模式时X0的取值范围为0～119，在4:3模式时的取值范围为0～91；",
            "Y0表示要清除或填充的垂直方向的起始扫描线位置，Y1表示要清除或填充的垂直方向的结束扫描线"
            "位置；",
            "Y的取值范围为0～539。",
        };
    case 4:
        return {"位置参数仅Y0、Y1有用。表示清除或填充Y0～Y1的扫描线，Y的取值范围为0～543。"};
    case 5:
        return {"这个功能是调整指定视频扫描线的亮度，用于叠加字符时作为突出背景使用，位置参数仅Y0、"
                "Y1有用。Y的取值范围为0～543。"};
    case 6:
        return {"这个功能是用于截取当前叠加的所有字符或图形信息并保存于设备中，供用户调用或用于开机"
                "画面。截屏编号的取值范围为0～3。"};
    case 7:
        return {
            "这个功能是用于调用保存于设备中截屏信息，供用户调用或用于开机画面。截屏编号的取值范围为"
            "0～3，当截屏编号大于3时将取消开机调用显示。",
            "当选择\"并保存为开机信息\"时，下次开机将自动调用该截屏编号的叠加信息。",
        };
    case 8:
        return {
            "如果需要多台设备通过RS485组网，则应当保证每台设备的地址码各不相同，在投入组网运行前需"
            "要对各设重新修改地址码；",
            "出厂时默认地址码均为0，地址码范围为0～254，255为广播地址，不能作为设备的地址码。",
        };
    case 9:
    case 10:
    case 11:
    case 12: {
        // This list is indexed by item - 9, so its order must follow rows 9 to 12 of kTestItems.
        static const char *const descriptions[] = {
            "16x16点阵字符的水平位置的定位是按点阵为单位的，垂直位置是按扫描线为单位，可以精细的定"
            "位显示位置。字符编码按顺序值0～121,共122个字符。",
            "32x32点阵字符的水平位置的定位是按字节为单位的，垂直位置是按扫描线为单位。字符编码按顺"
            "序值0～121,共122个字符。",
            "48x48点阵字符的水平位置的定位是按字节为单位的，垂直位置是按扫描线为单位。字符编码按顺"
            "序值0～21,共22个字符。",
            "64x64点阵字符的水平位置的定位是按字节为单位的，垂直位置是按扫描线为单位。字符编码按顺"
            "序值0～21,共22个字符。",
        };
        // Items 9 and 10 list the 16/32-dot glyphs and items 11 and 12 the 48/64-dot ones; the
        // first paragraph embeds the row's caption.
        return {
            QStringLiteral("这个功能用于") + QString::fromUtf8(kTestItems[item].caption) +
                QStringLiteral("，其中设备内置字库包含以下字符："),
            QString::fromUtf8(item <= 10 ? kGlyphs16And32 : kGlyphs48And64),
            QString::fromUtf8(descriptions[item - 9]),
        };
    }
    default:
        return {};
    }
}

} // namespace

QString testHelpText(int item)
{
    // An out-of-range index gives an empty text rather than reading past kTestItems.
    if (item < 0 || item >= kTestItemCount)
        return {};
    QString text = QStringLiteral("当前测试选项选择了") + QStringLiteral(" --- ") +
                   QString::fromUtf8(kTestItems[item].caption);
    // For item 4 the result is the header with its caption, then "\r\n\r\n" and its single
    // paragraph; an item with no paragraphs ends right after the caption.
    for (const QString &paragraph : paragraphs(item))
        text += QStringLiteral("\r\n\r\n") + paragraph;
    return text;
}
