#pragma once

#include "operations/pictures/DotBitmap.h"

#include <QString>
#include <QStringList>

// A variant of the picture loader that prints a caption of up to a few lines above a
// QR picture, with its helpers. No control runs it.

// The caption split at each CR LF, its line count, the widest line's index (the first
// of equally wide lines) and that line's width in window units (twips), as a label with
// a single border in the font at sizePx × 3 / 4 points shows it.
struct EwmTextWidth
{
    QStringList EwmLines;
    int EwmLineCount = 0;
    int EwmWidestLine = 0;
    int width = 0;
};
EwmTextWidth Get_EwmTextWidth(const QString &fontName, int sizePx, const QString &text, bool bold,
                              double twipsPerPixel);

// The number of lines of a multi-line text box's text: 1 for an empty text, one more for
// each line break (CR LF, CR or LF).
int Get_LineCount(const QString &text);

// Prints the caption into the box in black: line i from the left edge, its top at
// i × (sizePx + gap) + top; bold when asked.
void Draw_EwmText(PictureBox &box, const QString &text, const QString &fontName, int sizePx,
                  int top, int gap, bool bold);

// The caption's source: the caption box's text, the chosen font and the size box's
// whole number of pixels.
struct EwmCaption
{
    QString text;
    QString fontName;
    int sizePx = 16;
};

// Loads and fits the picture with the width cap 816. QR mode: the box is the fitted
// width wide and 16, 32 or 50 rows higher than the picture for no caption, one line or
// more; the caption is printed from row 2 and the picture drawn from row 8, 24 or 42.
// Normal mode: the box is the fitted size and the picture at the top.
PicLoad Load_EwmPicText(PictureBox &box, qint32 heightLimit, const QString &path, bool qrMode,
                        const EwmCaption &caption);
