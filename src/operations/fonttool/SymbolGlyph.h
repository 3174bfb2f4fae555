#pragma once

#include "operations/fonttool/GlyphPrint.h"

#include <QImage>
#include <QList>
#include <QString>

// The symbol glyphs: numbers below 227 are 16 wide and 24 high, from 227 on 24 x 24;
// font, size and position go by the number alone.
PrintSpec symbolSpec(const QString &text, const QString &fontName, bool bold, int index);
// The glyph of `index` at its final size, with the decimal point of numbers 10-19 (when
// `text` is a digit) and the colon dots of numbers 20-29.
QImage Draw_ZkSymbol(const QString &text, const QString &fontName, bool bold, int index);

// "Command10": the glyph as the grid shows it: 384 cells, 24 rows of 16, true for a dot
// (cyan FFFF00), false for none (black). A glyph 24 wide shows its 16 left columns.
QList<bool> symbolGridDots(const QImage &glyph);
QList<bool> symbolForGrid(const QString &text4, const QString &fontName, int glyphNumber);
