#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The QR code picture of the logo and QR panel: the code of a text's UTF-8 bytes in
// 8-bit mode, error correction M, the smallest version that holds them, drawn with a
// whole number of pixels per module and a quiet zone of 4 modules, black modules on
// white. Its height fits the height box, so the loader draws it at its own size, and
// its width is a multiple of 16 (the extra columns widen the quiet zone), so the dot
// conversion samples it without stretching the modules.

// The text of the QR text box as it goes into the code: every line break (CR LF, LF,
// CR, or a paragraph or line separator) as CR LF.
QString qrText(const QString &boxText);

// The UTF-8 encoding of the text; an empty text gives an empty array.
QByteArray Get_Utf8Bytes(const QString &text);

// The largest number of bytes one code holds (version 40, error correction M).
constexpr int kQrMaxBytes = 2331;
// The quiet zone on each side, in modules.
constexpr int kQrQuietModules = 4;

struct QrPicture
{
    QImage image;       // 1 bit a pixel, index 0 white and 1 black; null on an error
    QString error;      // the operator's message when no code could be made
    int modules = 0;    // modules per side of the code
    int moduleSize = 0; // pixels per module
};

// The code of the text's UTF-8 bytes as a picture at most `height` pixels high. An
// empty text, one too long for any version, or a height too small for even one pixel
// a module gives the error message and no picture.
QrPicture makeQrPicture(const QString &text, int height);

// Makes the code picture of the text and saves it whole at path as a BMP file. Returns
// the error message, empty when the file was written. On an error the file at path is
// left as it was, so the caller must stop: that file is an earlier run's code.
QString Save_EwmPic(const QString &text, int height, const QString &path);
