#pragma once

#include "platform/MessageBox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// "ANSI" text is code page 936: it decodes all of GB2312 (and GBK), and what it
// cannot encode becomes "?", as Windows does.
QByteArray encodeCp936(const QString &text);
QString decodeCp936(const QByteArray &bytes);

// The lines of a text: CR LF, LF and a lone CR each end a line; a line end after the
// last line does not start another (empty) line.
QStringList splitLines(const QString &text);

// The path of `name` in `folder`, matched without regard to case; when no file matches,
// folder/name as given.
QString pathNoCase(const QString &folder, const QString &name);
bool fileExists(const QString &path);

// How much of a file a reader takes: one bound per kind of file, each far above any
// file of its kind that the program writes or ships, and low enough that a file just
// under it loads in a moment. A file longer than its bound is not read at all.
// Settings files (savefiles, SoFtwareName.TXT): a few bytes to a few kilobytes.
constexpr qint64 kSettingsFileBytes = 4 * 1024 * 1024;
// The device list data.txt, two lines per device (its address, its description), and its
// ticks Lv1Checked.TXT, one digit per device. The longest list the list's editor makes,
// each of the 365 address texts it takes (one to three digits, at most 254) with a
// description of 60 double-byte characters, is 46,355 bytes, and a list of the 255
// addresses with such descriptions 32,385. A list within the bound has at most 32,768
// entries (two empty lines of a bare line end each), so their ticks fit in it too. Every
// entry is a row of the list view that start-up fills: this bound, not the settings
// files', keeps start-up quick.
constexpr qint64 kDeviceListBytes = 64 * 1024;
// The operator's caption and picture texts (Fszk_Gdd.TXT, pic_char.TXT ...): a few
// kilobytes.
constexpr qint64 kCaptionFileBytes = 256 * 1024;
// The help texts in the folder "help": a few kilobytes.
constexpr qint64 kHelpFileBytes = 256 * 1024;
// The glyph editor's font library zk16x.bin: 32 bytes a glyph, a few hundred kilobytes
// for the whole of GB2312.
constexpr qint64 kFontLibraryBytes = 8 * 1024 * 1024;

// What a bounded read of a file found.
enum class ReadStatus {
    Ok,         // the whole file was read
    Missing,    // no such file (or not a file)
    Unreadable, // it could not be opened or read
    TooLarge,   // it is longer than the bound and was not read
};
struct FileBytes
{
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes; // the whole file when Ok, else empty
};
// The whole file when it is at most maxBytes long. A longer one is refused by its size,
// before anything is read; one that grows past the bound while it is read is refused too.
FileBytes readFileWithin(const QString &path, qint64 maxBytes);
// The message for a file that was not read because it is longer than its bound: it
// names the file and says what the program does instead.
Message fileTooLargeMessage(const QString &path, qint64 maxBytes);

// The first maxBytes bytes of the file, or all of it when it is shorter; nullopt when
// it is missing, not a file, or could not be read. No more than that is read or held,
// whatever the file's size. The one reader under the others here.
std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes);

// Replaces the file whole with the text in code page 936, no line end added. The write
// goes to a temporary file that is then renamed, so a failure never leaves half a file.
// False when it failed (the old file, if any, is kept).
bool writeAnsiFile(const QString &path, const QString &text);

// Replaces the file whole with the bytes, through a temporary file as writeAnsiFile
// does; false when it failed (the old file, if any, is kept).
bool writeWholeFile(const QString &path, const QByteArray &bytes);
