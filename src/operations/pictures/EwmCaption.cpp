/*
 * Lays out QR-mode pictures with a caption above them. Get_EwmTextWidth measures caption lines,
 * Get_LineCount counts them and Draw_EwmText paints them into a PictureBox. Load_EwmPicText reads
 * a picture file and fits it under the 816-pixel width cap. In QR mode it sizes the box with extra
 * rows for zero, one, or two or more caption lines, paints the caption, then draws the scaled
 * picture below it. Any failure clears the box and returns a message.
 */
#include "operations/pictures/EwmCaption.h"

#include "core/boxes/BoxNumbers.h"
#include "operations/pictures/PictureFile.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace {

// The width cap passed to fitPicture here, narrower than the 1024 that Load_PicFit uses.
constexpr int kEwmWidthCap = 816;

QFont captionFont(const QString &fontName, bool bold)
{
    QFont font(fontName);
    font.setBold(bold);
    return font;
}

} // namespace

EwmTextWidth Get_EwmTextWidth(const QString &fontName, int sizePx, const QString &text, bool bold,
                              double twipsPerPixel)
{
    EwmTextWidth result;
    result.EwmLines = text.split(QStringLiteral("\r\n"));
    result.EwmLineCount = int(result.EwmLines.size());
    QFont font = captionFont(fontName, bold);
    // The font is measured in points at three quarters of the pixel size, so 16 px gives 12 pt,
    // with 1 pt as the floor.
    font.setPointSizeF(qMax(sizePx * 3.0 / 4.0, 1.0));
    const QFontMetrics metrics(font);
    // Starting at -1 means the first line, even an empty one (width 2), always sets EwmWidestLine;
    // a later line of equal width does not replace it.
    int widest = -1;
    for (int i = 0; i < result.EwmLineCount; ++i) {
        // The label sizes itself to its text, plus one pixel of border on each side.
        const int w = metrics.horizontalAdvance(result.EwmLines[i]) + 2;
        if (w > widest) {
            widest = w;
            result.EwmWidestLine = i;
        }
    }
    // A widest line of 100 + 2 pixels at 15 twips a pixel gives 1530.
    result.width = int(std::nearbyint(widest * twipsPerPixel));
    return result;
}

int Get_LineCount(const QString &text)
{
    // \r\n comes first in the alternation, so a CRLF counts as one break: "a\r\nb" has 2 lines,
    // while "a\r\rb" has 3.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return int(text.split(breaks).size());
}

void Draw_EwmText(PictureBox &box, const QString &text, const QString &fontName, int sizePx,
                  int top, int gap, bool bold)
{
    QFont font = captionFont(fontName, bold);
    font.setPixelSize(qMax(sizePx, 1));
    QPainter painter(&box.image());
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        // Line i starts at top + i × (sizePx + gap); with size 16, gap 2 and top 2 the second line
        // starts at row 20.
        const QRect cell(0, i * (sizePx + gap) + top, box.width(), sizePx + gap);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
    }
}

PicLoad Load_EwmPicText(PictureBox &box, qint32 heightLimit, const QString &path, bool qrMode,
                        const EwmCaption &caption)
{
    PicLoad result;
    const auto fail = [&](const char *message) {
        box.Cls();
        result.ok = false;
        result.message = QString::fromUtf8(message);
        return result;
    };
    // A height limit below 1 is refused before the file is read.
    if (heightLimit < 1)
        return fail(kBadInput);
    PictureFile file = readPictureFile(path);
    // A reader failure clears the box too, and passes the reader's own message on, leaving ok
    // false.
    if (file.image.isNull()) {
        box.Cls();
        result.message = file.message;
        return result;
    }
    result.width0 = file.image.width();
    result.height0 = file.image.height();
    result.fit = fitPicture(result.width0, result.height0, heightLimit, kEwmWidthCap);
    const int w = int(std::nearbyint(result.fit.w));
    const int h = result.fit.h;
    // A very thin or very short picture can fit to zero rows or columns and is refused as empty.
    if (w < 1 || h < 1)
        return fail(kPicEmpty);

    int top = 0;
    if (qrMode) {
        // e is 0 with no caption, 1 for one line and 2 for more. The picture's top e(e + 15) + 8
        // is 8, 24 or 42 against 16, 32 or 50 extra rows, leaving 8 rows below it in each case.
        int e = 0;
        if (!caption.text.isEmpty())
            e = Get_LineCount(caption.text) == 1 ? 1 : 2;
        static constexpr int kExtraRows[] = {16, 32, 50};
        box.setSize(w, h + kExtraRows[e]);
        if (e > 0)
            Draw_EwmText(box, caption.text, caption.fontName, caption.sizePx, 2, 2, false);
        top = e * (e + 15) + 8;
    } else {
        box.setSize(w, h);
    }
    // The picture is painted after the caption, so where they overlap it covers the text.
    QPainter painter(&box.image());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The target width is the unrounded fit.w, while the box uses the rounded w, so the picture
    // may reach a fraction of a pixel past the box.
    painter.drawImage(QRectF(0, top, result.fit.w, h), file.image, QRectF(file.image.rect()));
    painter.end();
    result.ok = true;
    return result;
}
