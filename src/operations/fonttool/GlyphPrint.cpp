#include "operations/fonttool/GlyphPrint.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>
#include <array>

namespace {

struct Substitute
{
    const char *windowsName;
    const char *family;
};

// The fonts of the Windows system the libraries were first built on and what draws them here.
const std::array<Substitute, 12> kSubstitutes{{
    {"Courier New CE", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"黑体", "WenQuanYi Zen Hei"},
    {"SimHei", "WenQuanYi Zen Hei"},
    {"汉仪旗黑-55S", "WenQuanYi Zen Hei"},
    {"微软雅黑", "WenQuanYi Zen Hei"},
    {"Microsoft YaHei", "WenQuanYi Zen Hei"},
    {"宋体", "AR PL UMing CN"},
    {"SimSun", "AR PL UMing CN"},
    {"新宋体", "AR PL UMing CN"},
}};

// Drawn when the chosen font has no glyph for a Chinese character, as Windows links a
// Chinese font to its Latin ones.
const char kChineseFallback[] = "WenQuanYi Zen Hei";

// A font at one pixel size: the font to draw with and the distance from the top of its
// text cell to its baseline.
struct CellFont
{
    QFont font;
    QRawFont raw;
    qreal ascent = 0;
    // Bold asked of a font without a bold face: printed twice, one pixel apart, as
    // Windows emboldens such a font (the platform's own emboldening is much heavier).
    bool overstrike = false;
};

bool hasBoldFace(const QString &family)
{
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &style : styles)
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold)
            return true;
    return false;
}

// The distance from the top of the text cell to the baseline. A Chinese font is placed by
// its em square (the Windows Chinese fonts' ascent and descent make up exactly the em), so
// its characters sit in the cell as there; other fonts by their own ascent, which the
// metric-compatible stand-ins share with the fonts they replace.
qreal cellAscent(const QRawFont &raw, const QString &family, int pixelSize)
{
    const bool chinese =
        QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (chinese && os2.size() >= 72) {
        const qint16 typoAscender = qFromBigEndian<qint16>(os2.constData() + 68);
        const qint16 typoDescender = qFromBigEndian<qint16>(os2.constData() + 70);
        const int em = typoAscender - typoDescender;
        if (typoAscender > 0 && em > 0)
            return qreal(pixelSize) * typoAscender / em;
    }
    return raw.ascent();
}

const CellFont &cellFont(const QString &family, int pixelSize, bool bold)
{
    static QHash<QString, CellFont> cache;
    const QString key = family + QChar(0) + QString::number(pixelSize) + (bold ? "b" : "n");
    auto it = cache.find(key);
    if (it == cache.end()) {
        CellFont f;
        f.font = QFont(family);
        f.font.setPixelSize(qMax(1, pixelSize));
        f.font.setHintingPreference(QFont::PreferFullHinting);
        // Printed without smoothing, as the dot-matrix cells need whole pixels.
        f.font.setStyleStrategy(QFont::NoAntialias);
        f.raw = QRawFont::fromFont(f.font);
        f.overstrike = bold && !hasBoldFace(f.raw.familyName());
        if (bold && !f.overstrike) {
            f.font.setBold(true);
            f.raw = QRawFont::fromFont(f.font);
        }
        f.ascent = cellAscent(f.raw, f.raw.familyName(), pixelSize);
        it = cache.insert(key, f);
    }
    return it.value();
}

// The font that draws `text`: the chosen one, or the Chinese fallback for a character the
// chosen one lacks.
const CellFont &fontFor(const QString &family, const QString &text, int pixelSize, bool bold)
{
    const CellFont &chosen = cellFont(family, pixelSize, bold);
    for (const QChar c : text) {
        if (c.unicode() < 0x2E80 || chosen.raw.supportsCharacter(c))
            continue;
        const CellFont &fallback = cellFont(kChineseFallback, pixelSize, bold);
        if (fallback.raw.supportsCharacter(c))
            return fallback;
    }
    return chosen;
}

} // namespace

QString screenFontFamily(const QString &fontName)
{
    for (const Substitute &s : kSubstitutes)
        if (fontName.compare(QString::fromUtf8(s.windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(s.family);
    return fontName;
}

QImage printGlyph(const PrintSpec &spec)
{
    QImage box(spec.printBox.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    box.fill(Qt::white);
    {
        const CellFont &f =
            fontFor(screenFontFamily(spec.fontName), spec.text, spec.pixelSize, spec.bold);
        QPainter painter(&box);
        painter.setPen(Qt::black);
        painter.setFont(f.font);
        painter.drawText(QPointF(spec.x, spec.y + f.ascent), spec.text);
        if (f.overstrike)
            painter.drawText(QPointF(spec.x + 1, spec.y + f.ascent), spec.text);
    }
    QImage cell(spec.cell.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.drawImage(0, 0, box);
    return cell;
}

int colourValue(QRgb pixel)
{
    return qBlue(pixel) * 65536 + qGreen(pixel) * 256 + qRed(pixel);
}

int roundedWidth(int width, int multiple)
{
    return width % multiple == 0 ? width : width + multiple - width % multiple;
}

QByteArray readBackDots(const QImage &picture, int multiple)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const int readW = roundedWidth(w, multiple);
    QByteArray dots(qsizetype(h) * readW / 8, '\0');
    auto *out = reinterpret_cast<uchar *>(dots.data());
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < readW; ++x) {
            const int source = readW == w ? x : int(qint64(x) * w / readW);
            if (isDot(line[source]))
                out[(qsizetype(y) * readW + x) / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return dots;
}
