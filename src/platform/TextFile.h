#pragma once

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

// The whole file decoded from code page 936; nullopt when it is missing or unreadable.
std::optional<QString> readAnsiFile(const QString &path);
// Its first line, "" for an empty file; nullopt when it is missing or unreadable.
std::optional<QString> readFirstLine(const QString &path);
// Replaces the file whole with the text in code page 936, no line end added. The write
// goes to a temporary file that is then renamed, so a failure never leaves half a file.
// False when it failed (the old file, if any, is kept).
bool writeAnsiFile(const QString &path, const QString &text);

// The whole file as bytes; nullopt when it is missing, not a file, or could not be read
// to its end.
std::optional<QByteArray> readWholeFile(const QString &path);
// Replaces the file whole with the bytes, through a temporary file as writeAnsiFile
// does; false when it failed (the old file, if any, is kept).
bool writeWholeFile(const QString &path, const QByteArray &bytes);
