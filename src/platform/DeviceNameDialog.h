#pragma once

#include <QString>

// The small dialog that asks for the name of a device: a text box, "确定" and "取消".
// The windows call askDeviceName; tests put a stand-in with scripted answers in place of
// the real dialog, so no test waits on a dialog.

struct DeviceNameRequest
{
    QString title;
    QString label; // what to type, above the text box
};

class DeviceNameService
{
public:
    virtual ~DeviceNameService() = default;
    // The text typed; empty when the operator cancelled.
    virtual QString askDeviceName(const DeviceNameRequest &request) = 0;
};

// The service in use; the real dialog unless a test has set another.
DeviceNameService &deviceNameDialogs();
// Installs a service (nullptr restores the real dialog). The caller keeps ownership.
void setDeviceNameDialogs(DeviceNameService *service);

// Asks for a device name; empty when cancelled or nothing was typed.
QString askDeviceName(const QString &title, const QString &label);
