#pragma once

#include "operations/pictures/PictureBox.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// Pictures as the devices take them: a picture file is loaded, fitted to a height
// limit and a width cap keeping its proportions, drawn into a PictureBox and read back
// into a dot bitmap: 1 bit a pixel, rows from the top, 8 pixels a byte with the
// leftmost in bit 7, bit 1 for a dot, followed by one byte, the XOR of all bitmap bytes.

// The base colour threshold of the picture conversions (the picture and logo
// downloads).
constexpr qint32 PicThreshold = 0xD64000;

// The open dialog's filter for picture files.
extern const char kPictureFilter[]; // "All files (*.bmp;*.gif;*.jpg;*.ico;*.jpeg)|..."

// The fitted size: w the drawing width in pixels (it may be fractional), h the height.
struct PicFit
{
    double w = 0;
    int h = 0;
};

// Fits a picture of w0 × h0 pixels to the height limit and the width cap (1024 for
// Load_PicFit, 880 for Load_PicFit880): never enlarged, the width cap winning over the
// height limit; heights computed from the width cap are rounded half to even.
PicFit fitPicture(int w0, int h0, qint32 heightLimit, int widthCap);

// value raised to the next multiple of `multiple` (unchanged when it is one).
int roundUpTo(int value, int multiple);

// The outcome of a load. On failure the message tells the operator why (the file is
// missing, cannot be read as a picture, has no pixels ...) and the box is left
// cleared to white, never holding an older picture.
struct PicLoad
{
    bool ok = false;
    QString message; // empty on success
    int width0 = 0;  // the picture file's own size in pixels
    int height0 = 0;
    PicFit fit; // the fitted drawing size
};

// QR mode of Load_PicFit: the caller's flag is 1 and the send mode list stands at
// index 6 ("二维码或台标").
bool isQrMode(int qrFlag, int sendModeIndex);

// Loads the picture file, fits it (cap 1024) and draws it, smoothly scaled, into the
// box. Normal mode: the box is the fitted width rounded and raised to a multiple of 8
// wide and h high, the picture at the top left, the added columns white. QR mode: the
// box is the fitted width (rounded) wide and h + 16 high, the picture 8 rows down.
// A height limit below 1 is refused.
PicLoad Load_PicFit(PictureBox &box, qint32 heightLimit, const QString &path, bool qrMode);

// The same with the cap 880 and a box four fifths of the fitted width wide; the picture
// is drawn at its full fitted width, so its right fifth lies beyond the box.
PicLoad Load_PicFit880(PictureBox &box, qint32 heightLimit, const QString &path);

// Loads the picture file at its own size as the box's picture: the box takes the
// picture's size (the scale is pixels again) and the picture is drawn unscaled over
// the white background. No fit, no width rounding.
PicLoad loadPictureAtOwnSize(PictureBox &box, const QString &path);

// Loads source with Load_PicFit880 and saves the box as a Windows bitmap at target.
PicLoad Save_ScaledPic(PictureBox &box, const QString &source, const QString &target,
                       qint32 heightLimit);

// Raises the box's horizontal scale width to the next multiple of `multiple` when its
// pixel width is not one, so that the picture is sampled stretched at that many
// columns; returns the sampling width.
int stretchScaleWidth(PictureBox &box, int multiple);

// Reads the box on a grid of W × H positions in its scale units (W a multiple of 8)
// into a dot bitmap: a position is a dot when its colour value (Point) is below the
// threshold, as signed numbers. Returns W / 8 × H bitmap bytes followed by their XOR.
QByteArray Make_DotBitmap(const PictureBox &box, int W, int H, qint32 threshold);

// The check byte of a bitmap: the XOR of all its bytes.
std::uint8_t bitmapXor(const QByteArray &bitmap);

// Eight flags, element k being bit k of the byte (element 7 is the leftmost pixel).
using ByteBits = std::array<bool, 8>;
ByteBits Ls2_8(std::uint8_t Byt);

// The size limits of a picture sender and their refusal messages, checked in this
// order on the fitted box: width, height, pixel count.
struct PicLimits
{
    int maxWidth;
    int maxHeight;
    int maxPixels;
    const char *widthMessage;
    const char *heightMessage;
    const char *pixelMessage;
};

// The refusal message for a box of W × H pixels, or an empty text when it passes.
QString limitMessage(const PicLimits &limits, int W, int H);
