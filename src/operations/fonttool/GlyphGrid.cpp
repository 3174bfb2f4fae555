/*
 * Moves glyphs between the font buffer and the 16-column cell array: showGlyph paints rows 0 to 15
 * from the buffer, saveGlyph writes them back with only exact cyan counting as a dot, and
 * showPicture fills all 24 rows from a rendered picture. A preview's white cells are not cyan, so
 * saving a preview writes zeros.
 */
#include "operations/fonttool/GlyphGrid.h"

#include "operations/fonttool/GlyphBits.h"

#include <QString>

int GlyphGrid::showGlyph(const QByteArray &zkBuf, qint64 n)
{
    for (int r = 0; r < kGlyphRows; ++r) {
        const qint64 first = kGlyphBytes * n + 2 * r;
        // Stops at the first row whose two bytes are not both there: with 100 bytes, glyph 3's row
        // 2 would start at 100, so 2 rows are painted.
        if (first < 0 || first + 1 >= zkBuf.size())
            return r;
        for (int half = 0; half < 2; ++half) {
            const auto bits = byteBits(std::uint8_t(zkBuf.at(first + half)));
            for (int k = 0; k < 8; ++k)
                m_cells[kColumns * r + 8 * half + k] =
                    bits[7 - k] ? GridColour::Cyan : GridColour::Black;
        }
    }
    return kGlyphRows;
}

bool GlyphGrid::saveGlyph(QByteArray &zkBuf, qint64 n) const
{
    // glyphCount counts whole glyphs only: 100 bytes give 3, so glyph 3 is refused.
    if (n < 0 || n >= glyphCount(zkBuf))
        return false;
    for (int r = 0; r < kGlyphRows; ++r) {
        for (int half = 0; half < 2; ++half) {
            QString bits;
            for (int k = 0; k < 8; ++k)
                bits.append(m_cells[kColumns * r + 8 * half + k] == GridColour::Cyan
                                ? QLatin1Char('1')
                                : QLatin1Char('0'));
            // Row r's left half goes to byte 32n + 2r and its right half to the next byte.
            zkBuf[kGlyphBytes * n + 2 * r + half] = char(Sh1(bits));
        }
    }
    return true;
}

void GlyphGrid::showPicture(const QImage &picture)
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            m_cells[kColumns * r + c] =
                pointColour(picture, c, r) < kDotThreshold ? GridColour::White : GridColour::Green;
}

std::int32_t GlyphGrid::pointColour(const QImage &picture, int x, int y)
{
    if (picture.isNull() || !picture.valid(x, y))
        return -1;
    const QRgb rgb = picture.pixel(x, y);
    // Packed as 00BBGGRR; a value of at most 00FFFFFF is never negative, so only -1 marks a
    // missing point.
    return std::int32_t((qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb));
}
