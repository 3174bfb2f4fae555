#pragma once

#include <QString>

// What the user may do with a device file, as the system decides it for this process.
struct DeviceAccess
{
    bool readWrite = true; // may read and write it (also when it cannot be looked at)
    QString group;         // the group that owns it: its name, else its number
};
DeviceAccess deviceAccess(const QString &path);
