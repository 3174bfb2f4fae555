#pragma once

#include "operations/fonttool/FontToolOutcome.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The code chart: positions 0..322, 16 to a line at a pitch of 24 pixels from (28, 28);
// positions up to 226 show glyph n of the font buffer (16 x 24 dots, 48 bytes) in black,
// positions from 227 glyph n - 96 in blue. Only dots are set; the rest of the surface
// shows through.
constexpr int kChartPositions = 323;
QPoint chartPlace(int n);
// Draws position n on `surface`. A glyph whose bytes run past the end of `zkBuf` is
// drawn up to its last whole row.
void Draw_ZkChart(QImage &surface, const QByteArray &zkBuf, int n);
// The whole chart drawn over `background` (the chart box's picture) on a surface big
// enough for it (at least 404 x 532 pixels, white beyond the background).
QImage zkChart(const QByteArray &zkBuf, const QImage &background);

// "Command12": draws the chart over `background` into `chart` and saves it as
// "字库代码图.jpg" in the program folder (a Windows bitmap whatever the extension). No
// message when it succeeds.
extern const char kChartFile[]; // "字库代码图.jpg"
Outcome saveZkChart(const QString &programFolder, const QByteArray &zkBuf, const QImage &background,
                    QImage &chart);

// "生成H文件" (Command8): writes the font buffer as `ZK16x.c` into `myRam`, the comments
// labelled from the character set in `text2`; "ok".
Outcome writeZk16xFromBuffer(const QString &programFolder, const QByteArray &zkBuf,
                             const QString &text2);

// The message of the chart and "生成H文件" before any font buffer is loaded.
extern const char kNoFontBuffer[]; // "请先打开字库"

// "Command15": the digits of "abdef 23423gj8901k", shown in a box ("234238901").
QString digitsOf(const QString &text);
Message command15Message();
