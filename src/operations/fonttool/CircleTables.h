#pragma once

#include "operations/fonttool/FontToolOutcome.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <variant>

// The circle series: sizes 500, 492, ..., 20 pixels (61), each a one-pixel black circle
// of radius size / 2 - 2 on white, written as "pic" + N + ".H" in `mypic`.
QList<int> circleSizes();
QImage circlePicture(int size);

// A picture as the bitmap of a pic table: read at a width rounded up to a multiple of
// 16, followed by W / 8, H div 256, H mod 256. A picture beyond the limits gives its
// message instead (empty title): wider than 896 "图片的宽度不能大于896像素", higher
// than 550 "图片的高度不能大于550线", more than 492800 pixels
// "这张图片太大了，图片的最大像素不能大于475136像素".
std::variant<QByteArray, Message> picTable(const QImage &picture);

// Writes the picture's table as "pic" + N + ".H" into `folder`: nullopt when written,
// else the message to show (a limit, or a failed write).
std::optional<Message> Write_PicH(const QString &folder, int number, const QImage &picture);

// "Command1": shows the program folder in a box, writes the 61 tables into `mypic`
// (`progress` gets the text of Text1, "PicW=500   250", for each circle) and ends with
// the sum of the bitmap sizes in KiB: "651.103515625". `lastTable` receives the last
// table written.
Outcome writeCircleTables(const QString &programFolder, const ToolFeedback &feedback,
                          QByteArray *lastTable = nullptr);
