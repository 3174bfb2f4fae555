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

QByteArray lineLogEventText(const QString &time, int port, const QString &device,
                            const QString &text)
{
    return time.toUtf8() + " COM" + QByteArray::number(port) + ' ' + device.toUtf8() + ' ' +
           text.toUtf8();
}

namespace {

QString logTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void writeLogLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), g_log);
    std::fflush(g_log);
}

} // namespace

void logEvent(int port, const QString &device, const QString &text)
{
    if (!g_log)
        return;
    writeLogLine(lineLogEventText(logTime(), port, device, text) + '\n');
}

void logLine(int port, const QString &device, LineDirection direction, const QByteArray &bytes)
{
    if (!g_log || bytes.isEmpty())
        return;
    writeLogLine(lineLogText(logTime(), port, device, direction, bytes) + '\n');
}
