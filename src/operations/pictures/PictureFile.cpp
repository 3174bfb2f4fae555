/*
 * Loads the operator's picture files through QImageReader, with a memory cap and header size
 * checks. It also converts pipe-separated open filters into Qt's dialog form. It saves images as
 * BMP by encoding them in memory and then writing the whole file. A failed read returns a
 * PictureFile with a null image and one of the message constants.
 */
#include "operations/pictures/PictureFile.h"

#include "platform/TextFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

const char kPicMissing[] = "图片文件不存在！";
const char kPicUnreadable[] = "无法读取这个图片文件，文件已损坏或不是图片！";
const char kPicTooLarge[] = "图片太大，无法读取！";
const char kPicEmpty[] = "这张图片没有像素！";

PictureFile readPictureFile(const QString &path)
{
    PictureFile result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) {
        result.message = QString::fromUtf8(kPicMissing);
        return result;
    }
    // The allocation limit is static in QImageReader, so it holds for every reader in the process
    // from here on.
    QImageReader::setAllocationLimit(kMaxPictureMegabytes);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // The size from the file's header, when the format tells it before decoding.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.isEmpty()) {
            result.message = QString::fromUtf8(kPicEmpty);
            return result;
        }
        // Four bytes a pixel are compared with the cap in bytes, in 64 bits so the product cannot
        // overflow. A 16384 × 4096 picture is exactly 256 MB and passes; one more row is refused.
        if (qint64(size.width()) * size.height() * 4 > qint64(kMaxPictureMegabytes) << 20) {
            result.message = QString::fromUtf8(kPicTooLarge);
            return result;
        }
    }
    QImage image;
    if (!reader.read(&image)) {
        result.message = QString::fromUtf8(kPicUnreadable);
        return result;
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        result.message = QString::fromUtf8(kPicEmpty);
        return result;
    }
    result.image = std::move(image);
    return result;
}

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Walks description and pattern pairs, and drops a trailing part without patterns. "All
    // (*.bmp)|*.bmp;*.jpg" gives "All (*.bmp *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype bracket = description.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            description = description.left(bracket).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(QStringLiteral("%1 (%2)").arg(description, patterns.trimmed()));
    }
    return entries.join(QStringLiteral(";;"));
}

bool saveBmpFile(const QImage &image, const QString &path)
{
    // The picture is made whole in memory, then written as any whole file is, so that
    // a disk that fills up keeps the old file and reports the failure.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP") &&
           writeWholeFile(path, bytes);
}
