#pragma once

#include <QByteArray>
#include <QString>

// The log of the line (temvane --log FILE): one line per write to a port and per read
// from it, appended and flushed as it is written, such as
//   2026-12-16 11:03:15.123 COM1 rfc2217://192.168.1.50:4001 TX 5A 5B 60 FF 9E
// the local time to the millisecond, the port and its device or address, the direction
// (TX written to the port, RX read from it) and the bytes in hexadecimal.

// Opens the log for appending; false and the reason (the system's text) when it cannot
// be opened. Nothing is logged until it has been opened.
bool openLineLog(const QString &path, QString *reason);
bool lineLogOpen();
void closeLineLog();

enum class LineDirection { Written, Read };
void logLine(int port, const QString &device, LineDirection direction, const QByteArray &bytes);
// One line of what happened to the line, in the same form, the text in place of the
// direction and the bytes:
//   2026-12-16 11:03:15.100 COM1 rfc2217://192.168.1.50:4001 OPEN
void logEvent(int port, const QString &device, const QString &text);
// The line logLine writes, without its line end, for the given local time text.
QByteArray lineLogText(const QString &time, int port, const QString &device,
                       LineDirection direction, const QByteArray &bytes);
QByteArray lineLogEventText(const QString &time, int port, const QString &device,
                            const QString &text);
