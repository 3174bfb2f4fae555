/*
 * Builds pic tables and writes them as "pic" + N + ".H" C arrays; a table is a picture's dot
 * bitmap followed by a three-byte size trailer. picTable checks the size limits and appends the
 * trailer to the bits from readBackDots. Write_PicH writes one table. writeCircleTables runs the
 * circle series through picTable and picHText and reports through `feedback` as it goes.
 */
#include "operations/fonttool/CircleTables.h"

#include "operations/fonttool/CArrayText.h"
#include "operations/fonttool/GlyphPrint.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QPainter>

QList<int> circleSizes()
{
    QList<int> sizes;
    // Counting down from 500 by 8 to 20 gives (500 - 20) / 8 + 1 = 61 sizes.
    for (int n = 500; n >= 20; n -= 8)
        sizes.append(n);
    return sizes;
}

QImage circlePicture(int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // No antialiasing and a zero-width pen give a one-pixel outline of pure black on white.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // For size 500 the circle is centred at 250 with radius 248, reaching from 2 to 498, so rows 0
    // and 1 stay white.
    const int radius = size / 2 - 2;
    painter.drawEllipse(QPoint(size / 2, size / 2), radius, radius);
    return picture;
}

std::variant<QByteArray, Message> picTable(const QImage &picture)
{
    const int h = picture.height();
    const int w = picture.width();
    // The width is tested first, so a picture over both limits gets the width message. 896 x 550
    // is exactly 492800 pixels and passes.
    if (w > 896)
        return toolMessage(QString::fromUtf8("图片的宽度不能大于896像素"), MsgIcon::None,
                           QString());
    if (h > 550)
        return toolMessage(QString::fromUtf8("图片的高度不能大于550线"), MsgIcon::None, QString());
    if (qint64(w) * h > 492800)
        return toolMessage(QString::fromUtf8("这张图片太大了，图片的最大像素不能大于475136像素"),
                           MsgIcon::None, QString());
    QByteArray table = readBackDots(picture, 16);
    const int readW = roundedWidth(w, 16);
    // For the 500-pixel circle the read width is 512, so the trailer is 64, 1, 244 (0x40 0x01
    // 0xF4).
    table.append(char(readW / 8));
    table.append(char(h / 256));
    table.append(char(h % 256));
    return table;
}

std::optional<Message> Write_PicH(const QString &folder, int number, const QImage &picture)
{
    auto table = picTable(picture);
    if (auto *message = std::get_if<Message>(&table))
        return *message;
    const QString path = pathNoCase(folder, QStringLiteral("pic%1.H").arg(number));
    if (!writeAnsiFile(path, picHText(std::get<QByteArray>(table))))
        return writeFailedMessage(path);
    return std::nullopt;
}

Outcome writeCircleTables(const QString &programFolder, const ToolFeedback &feedback,
                          QByteArray *lastTable)
{
    Outcome outcome;
    feedback.showMessage(toolMessage(QDir::toNativeSeparators(programFolder)));
    const auto folder = mypicFolder(programFolder);
    if (!folder) {
        outcome.messages.append(missingFolderMessage(mypicPath(programFolder)));
        return outcome;
    }
    qint64 total = 0;
    int number = 0;
    for (const int n : circleSizes()) {
        const QImage picture = circlePicture(n);
        feedback.showProgress(QStringLiteral("PicW=%1   %2").arg(n).arg(n / 2));
        auto table = picTable(picture);
        if (const auto *limit = std::get_if<Message>(&table)) {
            // No file for this number; the series goes on with the next.
            feedback.showMessage(*limit);
        } else {
            const QString path = pathNoCase(*folder, QStringLiteral("pic%1.H").arg(number));
            if (!writeAnsiFile(path, picHText(std::get<QByteArray>(table)))) {
                outcome.messages.append(writeFailedMessage(path));
                return outcome;
            }
            if (lastTable)
                *lastTable = std::get<QByteArray>(table);
        }
        // The number advances even when a picture is refused, so a refused size leaves its number
        // unused.
        ++number;
        // The total counts n x n / 8 bytes from the size itself, not from the rounded read width.
        total += qint64(n) * n / 8;
    }
    outcome.done = true;
    outcome.messages.append(toolMessage(QString::number(double(total) / 1024, 'g', 15)));
    return outcome;
}
