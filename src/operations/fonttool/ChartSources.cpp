/*
 * Draws the font buffer as a code chart and saves it, and writes the buffer as ZK16x.c. zkChart
 * fills a surface, lays the background over it and calls Draw_ZkChart for every position;
 * Draw_ZkChart finds each position's origin through chartPlace. saveZkChart and
 * writeZk16xFromBuffer both refuse an empty buffer before they touch any file. Each returns an
 * Outcome whose done flag is set only after its write has succeeded.
 */
#include "operations/fonttool/ChartSources.h"

#include "operations/fonttool/CArrayText.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <QPainter>

const char kChartFile[] = "字库代码图.jpg";
const char kNoFontBuffer[] = "请先打开字库";

QPoint chartPlace(int n)
{
    // Position 226 sits in column 226 % 16 = 2 and row 226 / 16 = 14, which puts it at (76, 364).
    return {28 + 24 * (n % 16), 28 + 24 * (n / 16)};
}

void Draw_ZkChart(QImage &surface, const QByteArray &zkBuf, int n)
{
    const int glyph = n <= 226 ? n : n - 96;
    const QRgb colour = n <= 226 ? qRgb(0, 0, 0) : qRgb(0, 0, 255);
    const QPoint origin = chartPlace(n);
    for (int r = 0; r < 24; ++r) {
        // Each glyph is 24 rows of two bytes, with the high bit leftmost. A row is drawn only when
        // both of its bytes lie in the buffer, so a 5-byte buffer draws rows 0 and 1 and stops at
        // row 2.
        const qsizetype at = qsizetype(48) * glyph + 2 * r;
        if (at + 1 >= zkBuf.size())
            return;
        for (int k = 0; k < 2; ++k) {
            const auto byte = static_cast<unsigned char>(zkBuf.at(at + k));
            for (int t = 0; t < 8; ++t) {
                const QPoint p = origin + QPoint(8 * k + t, r);
                // A dot that falls outside the surface is skipped rather than written.
                if ((byte & (0x80 >> t)) && surface.rect().contains(p))
                    surface.setPixel(p, colour);
            }
        }
    }
}

QImage zkChart(const QByteArray &zkBuf, const QImage &background)
{
    // The 323 positions need 21 rows of 16.
    const QSize needed(28 + 24 * 16, 28 + 24 * ((kChartPositions + 15) / 16)); // 412 x 532
    QImage surface(background.size().expandedTo(needed), QImage::Format_RGB32);
    surface.fill(Qt::white);
    if (!background.isNull()) {
        QPainter painter(&surface);
        painter.drawImage(0, 0, background);
    }
    for (int n = 0; n < kChartPositions; ++n)
        Draw_ZkChart(surface, zkBuf, n);
    return surface;
}

Outcome saveZkChart(const QString &programFolder, const QByteArray &zkBuf, const QImage &background,
                    QImage &chart)
{
    Outcome outcome;
    if (zkBuf.isEmpty()) {
        outcome.messages.append(toolMessage(QString::fromUtf8(kNoFontBuffer)));
        return outcome;
    }
    chart = zkChart(zkBuf, background);
    const QString path = toolFile(programFolder, QString::fromUtf8(kChartFile));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The bitmap is encoded whole in memory before the file is written, so a failed encoding never
    // reaches the file. `chart` keeps the new picture even when the write fails.
    if (!buffer.open(QIODevice::WriteOnly) || !chart.save(&buffer, "BMP") ||
        !writeWholeFile(path, bytes)) {
        outcome.messages.append(writeFailedMessage(path));
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

Outcome writeZk16xFromBuffer(const QString &programFolder, const QByteArray &zkBuf,
                             const QString &text2)
{
    Outcome outcome;
    if (zkBuf.isEmpty()) {
        outcome.messages.append(toolMessage(QString::fromUtf8(kNoFontBuffer)));
        return outcome;
    }
    const auto ram = myRamFolder(programFolder);
    if (!ram) {
        outcome.messages.append(missingFolderMessage(myRamPath(programFolder)));
        return outcome;
    }
    const QString path = pathNoCase(*ram, "ZK16x.c");
    if (!writeAnsiFile(path, zk16xBufferText(zkBuf, charSetOf(text2)))) {
        outcome.messages.append(writeFailedMessage(path));
        return outcome;
    }
    outcome.done = true;
    outcome.messages.append(toolMessage(QStringLiteral("ok")));
    return outcome;
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QChar('0') && c <= QChar('9'))
            digits.append(c);
    return digits;
}

Message command15Message()
{
    return toolMessage(digitsOf(QStringLiteral("abdef 23423gj8901k")));
}
