/*
 * Fits pictures read by readPictureFile into a PictureBox. fitPicture works out the target size
 * from the height limit and a width cap. loadFitted sizes the box by its shape and draws the
 * picture scaled into it, and the public loaders choose the cap and shape. A failure clears the
 * box and returns a PicLoad with a message. stretchScaleWidth and limitMessage help callers sample
 * the box at a multiple of columns and check a size against limits.
 */
#include "operations/pictures/DotBitmap.h"

#include "core/boxes/BoxNumbers.h"
#include "operations/pictures/PictureFile.h"

#include <QPainter>
#include <cmath>

const char kPictureFilter[] = "All files (*.bmp;*.gif;*.jpg;*.ico;*.jpeg)|"
                              "*.bmp;*.gif;*.jpg;*.ico;*.jpeg";

namespace {

// Nearest whole number, a half to the even neighbour.
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

constexpr int kWidthCap = 1024;
constexpr int kWidthCap880 = 880;
// Rows kept free above and below a QR picture.
constexpr int kQrMargin = 8;

enum class BoxShape { Normal, Qr, FourFifths };

PicLoad fail(PictureBox &box, const QString &message)
{
    box.Cls();
    PicLoad result;
    result.message = message;
    return result;
}

// The common road of the loaders: read, fit, size the box, draw.
PicLoad loadFitted(PictureBox &box, qint32 heightLimit, const QString &path, int widthCap,
                   BoxShape shape)
{
    // A height limit below 1 is refused before the file is read, and the box is cleared.
    if (heightLimit < 1)
        return fail(box, QString::fromUtf8(kBadInput));
    PictureFile file = readPictureFile(path);
    if (file.image.isNull())
        return fail(box, file.message);

    PicLoad result;
    result.width0 = file.image.width();
    result.height0 = file.image.height();
    result.fit = fitPicture(result.width0, result.height0, heightLimit, widthCap);
    const PicFit &fit = result.fit;
    // A picture so narrow or flat that it fits to no whole pixel has nothing to send.
    if (fit.h < 1 || roundEven(fit.w) < 1)
        return fail(box, QString::fromUtf8(kPicEmpty));

    int top = 0;
    switch (shape) {
    case BoxShape::Normal:
        // Normal boxes are widened to a multiple of 8 columns; the extra columns stay white
        // because the picture is drawn only fit.w wide. A fit.w of 203 gives a 208-wide box.
        box.setSize(roundUpTo(roundEven(fit.w), 8), fit.h);
        break;
    case BoxShape::Qr:
        // The QR shape adds kQrMargin white rows above and below, and the picture is drawn from
        // row 8.
        box.setSize(roundEven(fit.w), fit.h + 2 * kQrMargin);
        top = kQrMargin;
        break;
    case BoxShape::FourFifths:
        // Keeps four fifths of the fitted width, while the picture is still drawn fit.w wide, so
        // its right part is cut off. A fit.w of 880 gives 704 columns.
        box.setSize(roundEven(float(fit.w * 4 / 5)), fit.h);
        break;
    }

    // Bilinear scaling over the white background; transparent parts stay white.
    QPainter painter(&box.image());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, top, fit.w, fit.h), file.image, QRectF(file.image.rect()));
    painter.end();
    result.ok = true;
    return result;
}

} // namespace

PicFit fitPicture(int w0, int h0, qint32 heightLimit, int widthCap)
{
    PicFit fit;
    if (w0 <= 0 || h0 <= 0)
        return fit;
    // A picture taller than the limit is scaled to the limit's height, unless that makes it wider
    // than the cap, in which case the cap decides. 2000×1000 at limit 500 and cap 1024 gives 1000
    // × 500.
    if (h0 > heightLimit) {
        fit.w = double(w0) / h0 * heightLimit;
        if (fit.w > widthCap) {
            fit.w = widthCap;
            fit.h = roundEven(double(h0) / w0 * widthCap);
        } else {
            fit.h = heightLimit;
        }
    } else if (w0 <= widthCap) {
        fit.w = w0;
        fit.h = h0;
    } else {
        // 3000×600 under limit 1000 and cap 1024 gives 1024 columns, and 600/3000 × 1024 = 204.8
        // rounds to 205 rows.
        fit.w = widthCap;
        fit.h = roundEven(double(h0) / w0 * widthCap);
    }
    return fit;
}

int roundUpTo(int value, int multiple)
{
    const int rest = value % multiple;
    return rest == 0 ? value : value + (multiple - rest);
}

bool isQrMode(int qrFlag, int sendModeIndex)
{
    return qrFlag == 1 && sendModeIndex == 6;
}

PicLoad Load_PicFit(PictureBox &box, qint32 heightLimit, const QString &path, bool qrMode)
{
    return loadFitted(box, heightLimit, path, kWidthCap, qrMode ? BoxShape::Qr : BoxShape::Normal);
}

PicLoad Load_PicFit880(PictureBox &box, qint32 heightLimit, const QString &path)
{
    return loadFitted(box, heightLimit, path, kWidthCap880, BoxShape::FourFifths);
}

PicLoad loadPictureAtOwnSize(PictureBox &box, const QString &path)
{
    PictureFile file = readPictureFile(path);
    if (file.image.isNull())
        return fail(box, file.message);
    PicLoad result;
    result.width0 = file.image.width();
    result.height0 = file.image.height();
    result.fit = {double(result.width0), result.height0};
    box.setSize(result.width0, result.height0);
    QPainter painter(&box.image());
    painter.drawImage(0, 0, file.image);
    painter.end();
    result.ok = true;
    return result;
}

PicLoad Save_ScaledPic(PictureBox &box, const QString &source, const QString &target,
                       qint32 heightLimit)
{
    PicLoad result = Load_PicFit880(box, heightLimit, source);
    if (result.ok && !box.SavePicture(target)) {
        result.ok = false;
        result.message = QStringLiteral("无法保存图片文件！");
    }
    return result;
}

int stretchScaleWidth(PictureBox &box, int multiple)
{
    // A 203-wide box at multiple 16 gets scale width 208, so Point samples 208 columns over 203
    // pixels. A width already on the multiple keeps the pixel scale.
    const int sampled = roundUpTo(box.width(), multiple);
    if (sampled != box.width())
        box.setScaleWidth(sampled);
    return sampled;
}

QString limitMessage(const PicLimits &limits, int W, int H)
{
    // Checks width, then height, then the pixel count in 64 bits, and returns only the first
    // message that applies, or an empty string when everything fits.
    if (W > limits.maxWidth)
        return QString::fromUtf8(limits.widthMessage);
    if (H > limits.maxHeight)
        return QString::fromUtf8(limits.heightMessage);
    if (qint64(W) * H > limits.maxPixels)
        return QString::fromUtf8(limits.pixelMessage);
    return {};
}
