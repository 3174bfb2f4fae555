#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The two preview pictures of a read-back overlay: the dots in white over the
// background picture 1280X800.jpg, a large one in the folder Mypic and a small one in
// MypicX, both written as BMP files whatever their names say.

// The background picture in the program folder.
QString screenBackgroundPath(const QString &programFolder);

// The name part: the first two characters of the graphic type list's text with every
// "." removed, then Text45's text ("  操控当前图形" and "N1" give "  N1", "12.圆形 + ..."
// gives "12N1").
QString screenPicName(const QString &typeText, const QString &text45);

struct ScreenPicFiles
{
    QString large; // <folder>/Mypic/L<name>.jpg, LJ when the angle box is not "0"
    QString small; // <folder>/MypicX/S<name>.jpg, SJ when the angle box is not "0"
};
ScreenPicFiles screenPicFiles(const QString &programFolder, const QString &name,
                              const QString &text2);

// The background with the dots of the dump drawn in white: row i of bytesPerRow bytes
// starts at byte i × bytesPerRow, the leftmost dot in the most significant bit; a dot
// at (x, y) is a penWidth × penWidth square from (x - penWidth / 2, y - penWidth / 2),
// cut at the picture's edges. The caller has checked the sizes (checkScreenDump).
QImage drawScreenDots(const QImage &background, const QByteArray &dump, int rows, int bytesPerRow,
                      int penWidth);

// The preview of a composed picture: fitted to at most heightLimit rows and 880
// columns, keeping its proportions and never enlarged, drawn smoothly at the top
// left of a picture four fifths of the fitted width, so its right fifth is cut off.
QImage screenPreview(const QImage &composed, int heightLimit);

// Composes and writes both pictures: the large one with dots 2 wide fitted to 450
// rows, the small one with dots 3 wide fitted to 150 rows. The operator's message when
// nothing could be written (a dump whose sizes do not fit, a missing or unreadable
// background, a missing folder) or a file could not be saved; empty when both were
// written. A refused dump, background or folder writes no file at all.
QString Save_ScreenPic(const QByteArray &dump, int rows, int bytesPerRow,
                       const QString &backgroundPath, const ScreenPicFiles &files);
