#pragma once

#include "platform/DeviceNameDialog.h"

#include <QList>
#include <QStringList>

// Records every device name dialog instead of showing it and answers from a script: the
// next text, or cancel (an empty text) once the script is used up. Installs itself
// while it lives.
class DeviceNameRecorder : public DeviceNameService
{
public:
    DeviceNameRecorder() { setDeviceNameDialogs(this); }
    ~DeviceNameRecorder() override { setDeviceNameDialogs(nullptr); }

    QString askDeviceName(const DeviceNameRequest &request) override
    {
        asked.append(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QList<DeviceNameRequest> asked;
    QStringList answers;
};
