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

FileBytes readFileWithin(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {ReadStatus::Missing, {}};
    if (info.size() > maxBytes)
        return {ReadStatus::TooLarge, {}};
    // One byte past the bound tells a file that has grown meanwhile from one that fits.
    auto bytes = readFileStart(path, maxBytes + 1);
    if (!bytes)
        return {fileExists(path) ? ReadStatus::Unreadable : ReadStatus::Missing, {}};
    if (bytes->size() > maxBytes)
        return {ReadStatus::TooLarge, {}};
    return {ReadStatus::Ok, *bytes};
}

namespace {

QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QString::number(bytes / 1024) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" 字节");
}

} // namespace

Message fileTooLargeMessage(const QString &path, qint64 maxBytes)
{
    return {QStringLiteral("文件太大，没有读取：\r\n") + QDir::toNativeSeparators(path) +
                QStringLiteral("\r\n\r\n这个文件超过 ") + sizeText(maxBytes) +
                QStringLiteral("，程序按没有这个文件处理。"),
            MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告！")};
}

bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The write may only fill the file's buffer: the flush is what meets a full disk,
    // and commit() would not see its failure and would put the short file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
