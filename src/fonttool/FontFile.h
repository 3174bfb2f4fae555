#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Font library files: raw bytes, no header, count or checksum.

// zk16x.bin in the program folder, the glyph editor's font buffer.
QString zk16xPath();

// The whole file; nothing when it is missing or cannot be read.
std::optional<QByteArray> readFontFile(const QString &path);

// Replaces the file whole with the bytes (written to a temporary file, then renamed,
// so a failed save leaves the old file as it was). False when the save failed.
bool saveFontFile(const QString &path, const QByteArray &bytes);
