/*
 * Turns a whole overlay dump into two BMP pictures on a background image and names the files they
 * go to. Save_ScreenPic checks the dump, the background and both target folders before writing
 * anything. It then paints the dots white with drawScreenDots and scales each result through
 * screenPreview. The large picture uses a 2-dot pen and is limited to 450 rows; the small one uses
 * a 3-dot pen and is limited to 150. The first failure returns its message, and an empty result
 * means both files were written.
 */
#include "operations/pictures/ScreenPic.h"

#include "operations/pictures/PictureFile.h"
#include "operations/pictures/ScreenDump.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace {

// Row limits and pen widths of the large and small pictures. The scaled width before cropping is
// capped at 880.
constexpr int kLargeRows = 450;
constexpr int kSmallRows = 150;
constexpr int kLargePen = 2;
constexpr int kSmallPen = 3;
constexpr int kPreviewWidthCap = 880;

const QString kBackgroundName = QStringLiteral("1280X800.jpg");

} // namespace

QString screenBackgroundPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(kBackgroundName);
}

QString screenPicName(const QString &typeText, const QString &text45)
{
    // For example, "10.xx" gives "10", and "3.xx" gives "3.", which becomes "3".
    QString name = typeText.left(2);
    name.remove(QLatin1Char('.'));
    return name + text45;
}

ScreenPicFiles screenPicFiles(const QString &programFolder, const QString &name,
                              const QString &text2)
{
    // The names keep the extension ".jpg" that the operators know, though the files
    // are BMP; the blank that once followed it is not kept.
    const QString angle = text2 == QLatin1String("0") ? QString() : QStringLiteral("J");
    const QDir folder(programFolder);
    return {folder.filePath(QStringLiteral("Mypic/L") + angle + name + QStringLiteral(".jpg")),
            folder.filePath(QStringLiteral("MypicX/S") + angle + name + QStringLiteral(".jpg"))};
}

QImage drawScreenDots(const QImage &background, const QByteArray &dump, int rows, int bytesPerRow,
                      int penWidth)
{
    QImage picture = background.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width();
    const int h = picture.height();
    // The pen square starts half a pen width up and left of the dot. Pen 2 covers the dot and the
    // one before it; pen 3 covers the dot and one on each side.
    const int before = penWidth / 2;
    const QRgb white = qRgb(255, 255, 255);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < bytesPerRow; ++j) {
            const qsizetype at = qsizetype(i) * bytesPerRow + j;
            // A dump shorter than rows × bytesPerRow ends the drawing early, returning what was
            // drawn so far.
            if (at >= dump.size())
                return picture;
            const std::uint8_t byte = std::uint8_t(dump.at(at));
            for (int k = 0; k < 8; ++k) {
                // Bits are read high first: bit 0x80 of byte j is column 8j.
                if (!(byte & (0x80 >> k)))
                    continue;
                const int x0 = 8 * j + k - before;
                const int y0 = i - before;
                // Clipped to the picture, so dots beyond its size are dropped.
                for (int y = qMax(y0, 0); y < qMin(y0 + penWidth, h); ++y) {
                    QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                    for (int x = qMax(x0, 0); x < qMin(x0 + penWidth, w); ++x)
                        line[x] = white;
                }
            }
        }
    }
    return picture;
}

QImage screenPreview(const QImage &composed, int heightLimit)
{
    const double w0 = composed.width();
    const double h0 = composed.height();
    double w = w0;
    double h = h0;
    // For example, a 1280 × 800 picture with limit 450 scales to 720 × 450; with limit 150 it
    // scales to 240 × 150.
    if (h0 > heightLimit) {
        w = w0 / h0 * heightLimit;
        h = heightLimit;
    }
    // Past 880, the width is capped and the height is recomputed from the original ratio.
    if (w > kPreviewWidthCap) {
        w = kPreviewWidthCap;
        h = std::nearbyint(h0 / w0 * kPreviewWidthCap);
    }
    // The box keeps only the left four fifths of the scaled picture, so a width of 720 becomes
    // 576.
    const int boxWidth = int(std::nearbyint(w * 4.0 / 5.0));
    // At least 1 × 1, so an empty composed image still yields a picture.
    QImage preview(qMax(boxWidth, 1), qMax(int(h), 1), QImage::Format_RGB32);
    preview.fill(Qt::white);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, w, h), composed);
    painter.end();
    return preview;
}

QString Save_ScreenPic(const QByteArray &dump, int rows, int bytesPerRow,
                       const QString &backgroundPath, const ScreenPicFiles &files)
{
    if (const QString refusal = checkScreenDump(dump, rows, bytesPerRow); !refusal.isEmpty())
        return refusal;
    if (!QFileInfo(backgroundPath).isFile())
        return QStringLiteral("背景图片%1未找到，未保存图片").arg(backgroundPath);
    QImageReader reader(backgroundPath);
    const QImage background = reader.read();
    if (background.isNull())
        return QStringLiteral("背景图片%1无法读取，未保存图片").arg(backgroundPath);
    // Both folders are checked before drawing, so a missing small-picture folder cannot leave a
    // newly written large file behind.
    for (const QString &file : {files.large, files.small}) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("文件夹%1不存在，未保存图片").arg(folder);
    }
    const QImage large =
        screenPreview(drawScreenDots(background, dump, rows, bytesPerRow, kLargePen), kLargeRows);
    if (!saveBmpFile(large, files.large))
        return QStringLiteral("图片%1无法保存").arg(files.large);
    const QImage small =
        screenPreview(drawScreenDots(background, dump, rows, bytesPerRow, kSmallPen), kSmallRows);
    // If this save fails, the large file has already been written.
    if (!saveBmpFile(small, files.small))
        return QStringLiteral("图片%1无法保存").arg(files.small);
    return {};
}
