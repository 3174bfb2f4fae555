#pragma once

#include "operations/fonttool/GlyphBits.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

// One character printed with a screen font into a picture of its own, the way the font
// tool's renderers draw: white background, black ink, the top-left corner of the text
// cell at (x, y) (negative values push the character over the top or left edge). The
// print is clipped to `printBox`; the picture is then cut or widened (white) to `cell`.
struct PrintSpec
{
    QString text;
    QString fontName;
    int pixelSize = 24;
    bool bold = false;
    int x = 0;
    int y = 0;
    QSize printBox{24, 24};
    QSize cell{24, 24};
};

// The picture of `spec`, `spec.cell` in size, format RGB32. Each call draws into a new
// picture, so nothing else can draw into it between the print and the read-back.
QImage printGlyph(const PrintSpec &spec);

// The font that draws for a font name. The Windows fonts the tool asks for are drawn with
// their installed stand-ins: "Courier New CE" and "Courier New" with Liberation Mono,
// "Arial" with Liberation Sans (both metric-compatible), "黑体", "汉仪旗黑-55S" and other
// Chinese sans fonts with WenQuanYi Zen Hei, "宋体" with AR PL UMing. Other names are used
// as given (the platform substitutes what is not installed).
QString screenFontFamily(const QString &fontName);

// A pixel's colour value as the window controls give it: blue * 65536 + green * 256 + red.
int colourValue(QRgb pixel);
// A pixel counts as a dot when its colour value is below kDotThreshold (D96000): black
// ink with the darker grey of its smoothed edges.
inline bool isDot(QRgb pixel)
{
    return colourValue(pixel) < kDotThreshold;
}

// The picture as a dot bitmap: rows from the top, 8 pixels a byte, the first in bit 7,
// 1 = dot. A width that is not a multiple of `multiple` is read at the next multiple,
// the columns spread evenly over the picture's width.
QByteArray readBackDots(const QImage &picture, int multiple = 8);
// The width readBackDots reads `width` at.
int roundedWidth(int width, int multiple);
