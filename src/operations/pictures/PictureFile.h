#pragma once

#include <QImage>
#include <QString>

// Reads the operator's picture file. The format is decided by the file's content, not
// its name (the program itself saves bitmaps under .jpg names); the picture is taken
// as stored, without turning it by its EXIF orientation; a picture that would need
// more memory than kMaxPictureMegabytes to decode is refused before it is decoded.
constexpr int kMaxPictureMegabytes = 256;

struct PictureFile
{
    QImage image;    // null on failure
    QString message; // why it failed; empty on success
};

PictureFile readPictureFile(const QString &path);

// Saves the image as a Windows bitmap, written whole or not at all: an older file of
// that name survives a failure. False when it could not be written.
bool saveBmpFile(const QImage &image, const QString &path);

// The operator's messages of a picture that cannot be used.
extern const char kPicMissing[];    // the file does not exist
extern const char kPicUnreadable[]; // not a picture, or a broken one
extern const char kPicTooLarge[];   // beyond the memory limit
extern const char kPicEmpty[];      // no pixels, or none left once fitted

// An open dialog's filter of "description|patterns" pairs ("|"-separated, patterns
// split by ";") as Qt's file dialog takes it: "description (*.a *.b)", ";;" between.
QString qtFileFilter(const QString &filter);
