#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>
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

// How much of a file a reader takes. A settings or list file (savefiles, data.txt)
// is a few bytes to a few kilobytes; one longer than kSettingsFileBytes is no file the
// program wrote, and counts as unreadable. kWholeFile: no bound, for the operator's
// own texts (the captions), which are read whole however long.
constexpr qint64 kSettingsFileBytes = 4 * 1024 * 1024;
constexpr qint64 kWholeFile = std::numeric_limits<qint64>::max();

// The first maxBytes bytes of the file, or all of it when it is shorter; nullopt when
// it is missing, not a file, or could not be read. No more than that is read or held,
// whatever the file's size. The one reader under the others here.
std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes);

// The whole file decoded from code page 936; nullopt when it is missing, unreadable or
// longer than maxBytes.
std::optional<QString> readAnsiFile(const QString &path, qint64 maxBytes);
// Its first line, "" for an empty file; nullopt when it is missing, unreadable or
// longer than maxBytes.
std::optional<QString> readFirstLine(const QString &path, qint64 maxBytes);
// Replaces the file whole with the text in code page 936, no line end added. The write
// goes to a temporary file that is then renamed, so a failure never leaves half a file.
// False when it failed (the old file, if any, is kept).
bool writeAnsiFile(const QString &path, const QString &text);

// The whole file as bytes; nullopt when it is missing, not a file, could not be read to
// its end, or is longer than maxBytes.
std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes);
// Replaces the file whole with the bytes, through a temporary file as writeAnsiFile
// does; false when it failed (the old file, if any, is kept).
bool writeWholeFile(const QString &path, const QByteArray &bytes);
