#pragma once

#include "platform/SerialControl.h"

#include <QString>

// The operator's message for a serial control error number; portName is the chosen
// port list entry (for "串口COM3已被其它程序占用"). Error 0 has no message (empty).
QString comErrorText(int error, const QString &portName);

// The line under 8005's message when the user may not read or write the port's device:
// it names the device and the group that owns it (the group left out when unknown).
QString noAccessLine(const QString &device, const QString &group);

// The line under 8002's message when the port's device is a network server that could
// not be reached: the address and what happened, then what the server said as it closed
// the connection, if anything ("无法连接 ADDR：服务器关闭了连接（Device open failure: ...）").
QString unreachableLine(const OpenUnreachable &unreachable);

// The line under 8020's message when the port's device is a network server whose
// connection dropped: the address and how, then what the server said last, as for 8002.
QString droppedLine(const LineDropped &dropped);

// The line under 8010's message when a library the open needed could not be loaded (the
// network backend or a library under it): the system's reason, which names it.
QString missingLibraryLine(const MissingLibrary &missing);

// The number a failed settings or list file write shows (the old run-time "path not
// found").
constexpr int kFileWriteError = 76;
