/*
 * Locates the glyph editor's buffer file, and reads or replaces font library files whole. A failed
 * read gives nothing, and a failed save gives false.
 */
#include "fonttool/FontFile.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString zk16xPath()
{
    return programFile(QStringLiteral("zk16x.bin"));
}

std::optional<QByteArray> readFontFile(const QString &path)
{
    // A folder or a missing path gives nothing here, before any open is tried.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // An error during the read gives nothing, never part of the file.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool saveFontFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
