#include "platform/LineLog.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::FILE *g_log = nullptr;

} // namespace

bool openLineLog(const QString &path, QString *reason)
{
    closeLineLog();
    g_log = std::fopen(QFile::encodeName(path).constData(), "a");
    if (!g_log) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool lineLogOpen()
{
    return g_log != nullptr;
}

void closeLineLog()
{
    if (g_log)
        std::fclose(g_log);
    g_log = nullptr;
}

QByteArray lineLogText(const QString &time, int port, const QString &device,
                       LineDirection direction, const QByteArray &bytes)
{
    QByteArray line = time.toUtf8();
    line += " COM" + QByteArray::number(port) + ' ' + device.toUtf8();
    line += direction == LineDirection::Written ? " TX " : " RX ";
    line += bytes.toHex(' ').toUpper();
    return line;
}

void logLine(int port, const QString &device, LineDirection direction, const QByteArray &bytes)
{
    if (!g_log || bytes.isEmpty())
        return;
    const QString time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QByteArray line = lineLogText(time, port, device, direction, bytes) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), g_log);
    std::fflush(g_log);
}
