/*
 * Builds the message boxes and paths that the font tool's commands return. Each message goes
 * through toolMessage, which falls back to the application name for the title. The folder paths
 * are found case-insensitively through pathNoCase, and the folder lookups return a path only when
 * it is an existing directory. The file messages show the path with native separators.
 */
#include "operations/fonttool/FontToolOutcome.h"

#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

Message toolMessage(const QString &text, MsgIcon icon)
{
    // With no title given, the title is the application name.
    return toolMessage(text, icon, QCoreApplication::applicationName());
}

Message toolMessage(const QString &text, MsgIcon icon, const QString &title)
{
    Message m;
    m.text = text;
    m.icon = icon;
    m.title = title;
    return m;
}

namespace {

std::optional<QString> existingFolder(const QString &path)
{
    // A missing path, or a path to a file, gives nullopt.
    if (QFileInfo(path).isDir())
        return path;
    return std::nullopt;
}

QString parentFolder(const QString &programFolder)
{
    QDir dir(programFolder);
    // At a drive's (or the file system's) root the parent is the root itself.
    if (!dir.cdUp())
        return QDir(programFolder).absolutePath();
    return dir.absolutePath();
}

} // namespace

QString myRamPath(const QString &programFolder)
{
    // myRam is looked up beside the program folder, in its parent, not inside it.
    return pathNoCase(parentFolder(programFolder), "myRam");
}

QString mypicPath(const QString &programFolder)
{
    // mypic is looked up inside the program folder itself.
    return pathNoCase(programFolder, "mypic");
}

std::optional<QString> myRamFolder(const QString &programFolder)
{
    return existingFolder(myRamPath(programFolder));
}

std::optional<QString> mypicFolder(const QString &programFolder)
{
    return existingFolder(mypicPath(programFolder));
}

QString toolFile(const QString &programFolder, const QString &name)
{
    return pathNoCase(programFolder, name);
}

Message missingFolderMessage(const QString &path)
{
    // Native separators, so the path reads as the platform writes it.
    return toolMessage(QString::fromUtf8("文件夹不存在：") + QDir::toNativeSeparators(path),
                       MsgIcon::Exclamation);
}

Message missingFileMessage(const QString &path)
{
    return toolMessage(QString::fromUtf8("文件不存在：") + QDir::toNativeSeparators(path),
                       MsgIcon::Exclamation);
}

Message shortFileMessage(const QString &path, qint64 need)
{
    return toolMessage(QString::fromUtf8("文件长度不足 %1 字节：").arg(need) +
                           QDir::toNativeSeparators(path),
                       MsgIcon::Exclamation);
}

Message writeFailedMessage(const QString &path)
{
    return toolMessage(QString::fromUtf8("文件写入失败：") + QDir::toNativeSeparators(path),
                       MsgIcon::Exclamation);
}
