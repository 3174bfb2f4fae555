#pragma once

#include <QByteArray>
#include <QString>

// The log of the line (temvane --log FILE): one line per write to a port and per read
// from it, such as
//   2026-12-16 11:03:15.123 COM1 rfc2217://192.168.1.50:4001 TX 5A 5B 60 FF 9E
// the local time to the millisecond, the port and its device or address, the direction
// (TX written to the port, RX read from it) and the bytes in hexadecimal. RX holds every
// byte read, those a network line then drops too (a NOTE after them says so). The serial
// control adds a line, in the same form, for what happened to the line (QtSerialControl.h):
//   ... OPEN                       the open, stamped when it began
//   ... SETTINGS 9600,N,8,1        the settings given to the open line
//   ... CLOSE
//   ... ERROR 8002 该串口不存在！ (closed by the server: Device open failure: ...)
//                                  a failure: its number, its message, and for a network
//                                  server what happened and what the server said last
//   ... NOTE 12 bytes dropped, from before the server's first answer
//                                  what the line saw besides
//
// The log never holds up the program nor ends it. Logging a line queues it; a thread of
// the log's own appends it to the file in one write(). While the file does not take
// the lines (a FIFO whose reader stops reading), up to kLineLogQueueBytes wait in the
// queue; the lines beyond are counted, and once there is room again one line in their
// place says how many:
//   2026-12-16 11:03:16.002 LOST 37 lines (the log's reader did not keep up)
// A write that fails (a reader that has gone, the file size limit, a full disk) is
// named in one line on standard error, and nothing more is logged; a line that a file
// took only part of is taken back, so the file ends in a whole line (a FIFO keeps the
// part its reader may have read).

inline constexpr qsizetype kLineLogQueueBytes = 4 * 1024 * 1024;

// Opens the log for appending, without waiting for anything (a FIFO that nobody reads
// fails at once); false and the reason (the system's text) when it cannot be opened.
// Nothing is logged until it has been opened.
bool openLineLog(const QString &path, QString *reason);
// The log is open and its writes have not failed.
bool lineLogOpen();
// Writes what is queued and closes the log, waiting two seconds at most for the file
// to take it; the lines it did not take are counted in one line on standard error,
// those a line not taken said were lost among them. The end of the program closes the
// log so.
void closeLineLog();

enum class LineDirection { Written, Read };
void logLine(int port, const QString &device, LineDirection direction, const QByteArray &bytes);
// One line of what happened to the line, in the same form, the text in place of the
// direction and the bytes:
//   2026-12-16 11:03:15.100 COM1 rfc2217://192.168.1.50:4001 OPEN
void logEvent(int port, const QString &device, const QString &text);
// logEvent with the line stamped at an earlier time, taken then by lineLogTime(): the
// open's line is stamped when the open began.
void logEventAt(const QByteArray &time, int port, const QString &device, const QString &text);
// The local time now, as the log stamps its lines ("2026-12-16 11:03:15.123").
QByteArray lineLogTime();
// The line logLine writes, without its line end, for the given local time text.
QByteArray lineLogText(const QString &time, int port, const QString &device,
                       LineDirection direction, const QByteArray &bytes);
QByteArray lineLogEventText(const QString &time, int port, const QString &device,
                            const QString &text);
