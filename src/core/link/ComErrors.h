#pragma once

#include <QString>

// The operator's message for a serial control error number; portName is the chosen
// port list entry (for "串口COM3已被其它程序占用"). Error 0 has no message (empty).
QString comErrorText(int error, const QString &portName);

// The number a failed settings or list file write shows (the old run-time "path not
// found").
constexpr int kFileWriteError = 76;
