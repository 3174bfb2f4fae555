#pragma once

#include <QString>
#include <optional>

// Settings files in "savefiles": written whole in code page 936 with no line end
// added; read by first line or whole.

// Writes name + ".TXT" in savefiles. An empty text writes nothing. False when the
// write failed (the folder is missing, the disk is full ...); the old file is kept.
bool Write_SaveFile(const QString &name, const QString &text);
// The whole text of name + ".TXT", lines joined by CR LF (none after the last); ""
// when the file does not exist.
QString Read_SaveFile(const QString &name);

// Writes a settings file by its full file name ("COM.TXT"); an empty text gives an
// empty file. False when the write failed.
bool writeSettingsFile(const QString &fileName, const QString &text);
// The first line of a settings file as a whole number in [low, high]; nullopt when the
// file is missing, empty, not a whole number or out of range (the default applies).
std::optional<int> readSettingsNumber(const QString &fileName, int low, int high);
