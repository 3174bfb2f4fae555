/*
 * Reads and writes settings files in savefiles by name, through the ANSI text functions of the
 * platform layer. A number is taken from the trimmed first line and checked against a range.
 */
#include "core/settings/SaveFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

bool Write_SaveFile(const QString &name, const QString &text)
{
    // Returns true without touching the disk, so an older file of that name stays as it is.
    if (text.isEmpty())
        return true;
    return writeSettingsFile(name + QStringLiteral(".TXT"), text);
}

QString Read_SaveFile(const QString &name)
{
    // The caption and picture-text files are the operator's own texts: read whole.
    const auto text = readAnsiFile(savefile(name + QStringLiteral(".TXT")), kWholeFile);
    if (!text)
        return {};
    return splitLines(*text).join(QStringLiteral("\r\n"));
}

bool writeSettingsFile(const QString &fileName, const QString &text)
{
    return writeAnsiFile(savefile(fileName), text);
}

std::optional<int> readSettingsNumber(const QString &fileName, int low, int high)
{
    const auto line = readFirstLine(savefile(fileName), kSettingsFileBytes);
    if (!line)
        return std::nullopt;
    bool ok = false;
    // The line is trimmed before toInt, so " 7" gives 7. "2.5" and "x" fail toInt and count as
    // missing, as an out-of-range value does.
    const int value = line->trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}
