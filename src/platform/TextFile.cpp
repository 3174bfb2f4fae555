#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray encodeCp936(const QString &text)
{
    QStringEncoder encoder("windows-936");
    return encoder.encode(text);
}

QString decodeCp936(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-936");
    return decoder.decode(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QString pathNoCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

std::optional<QString> readAnsiFile(const QString &path, qint64 maxBytes)
{
    const auto bytes = readWholeFile(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return decodeCp936(*bytes);
}

std::optional<QString> readFirstLine(const QString &path, qint64 maxBytes)
{
    const auto text = readAnsiFile(path, maxBytes);
    if (!text)
        return std::nullopt;
    const QStringList lines = splitLines(*text);
    return lines.isEmpty() ? QString() : lines.first();
}

bool writeAnsiFile(const QString &path, const QString &text)
{
    return writeWholeFile(path, encodeCp936(text));
}

std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Room for what the file holds, never for more than may be read; then read in
    // pieces up to the bound, so a file that grows meanwhile is cut there too.
    QByteArray bytes;
    bytes.reserve(qsizetype(qBound<qint64>(0, file.size(), maxBytes)));
    char piece[64 * 1024];
    while (bytes.size() < maxBytes) {
        const qint64 n = file.read(piece, qMin<qint64>(sizeof piece, maxBytes - bytes.size()));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(piece, qsizetype(n));
    }
    return bytes;
}

std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes)
{
    // One byte past the bound tells a file that is too long from one that just fits.
    const qint64 wanted = maxBytes < kWholeFile ? maxBytes + 1 : kWholeFile;
    auto bytes = readFileStart(path, wanted);
    if (!bytes || bytes->size() > maxBytes)
        return std::nullopt;
    return bytes;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes)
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
