#pragma once

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>

// The glyph grid of the font tool as colours: 24 rows of 16 cells, cell 16 × row +
// column, rows 0 to 15 the visible 16 × 16 glyph, rows 16 to 23 kept but never shown.
//
// The font buffer is seen as 16 × 16 glyphs of 32 bytes: row r of glyph n is bytes
// 32n + 2r (columns 0 to 7) and 32n + 2r + 1 (columns 8 to 15), the leftmost column in
// the most significant bit, a 1 bit a dot.
class GlyphGrid
{
public:
    static constexpr int kColumns = 16;
    static constexpr int kRows = 24;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kGlyphRows = 16;
    static constexpr int kGlyphBytes = 32;

    // Whole glyphs in a buffer; a remainder of fewer than 32 bytes is no glyph.
    static qint64 glyphCount(const QByteArray &zkBuf) { return zkBuf.size() / kGlyphBytes; }

    std::uint32_t cell(int index) const { return m_cells.at(index); }
    void setCell(int index, std::uint32_t colour) { m_cells.at(index) = colour; }
    const std::array<std::uint32_t, kCells> &cells() const { return m_cells; }

    // Show_Zk16: paints glyph n on rows 0 to 15, row by row, cyan for a dot and black
    // for none. A row whose two bytes are not both in the buffer ends the display: the
    // rows painted so far keep their new colours, the others their old ones. Returns
    // the number of rows painted.
    int showGlyph(const QByteArray &zkBuf, qint64 n);

    // Save_GridZk: writes rows 0 to 15 into glyph n of the buffer, a cell exactly cyan
    // being a dot and any other colour none. A glyph that is not wholly in the buffer
    // is refused (false) and nothing changes.
    bool saveGlyph(QByteArray &zkBuf, qint64 n) const;

    // Show_PicGrid: all 24 × 16 cells from the pixels (x = column, y = row) of a
    // rendered picture: white where the pixel is a dot, green where it is not. A point
    // outside the picture reads as -1, a dot.
    void showPicture(const QImage &picture);

    // The colour value (00BBGGRR) of a picture's pixel, -1 outside the picture.
    static std::int32_t pointColour(const QImage &picture, int x, int y);

private:
    std::array<std::uint32_t, kCells> m_cells{};
};
