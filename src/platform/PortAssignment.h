#pragma once

#include "platform/ComPortPath.h"
#include "platform/SerialDeviceList.h"

#include <QStringList>

// A device chosen in the port list (one the system lists, or one the operator typed)
// made a COM entry of the list's COM1 to COM18:
//   - the lowest COMn that already opens it (by --port, the environment, the mapping
//     file or its default /dev/ttyS(n-1)) is taken as it is;
//   - else it is written into the mapping file for the lowest COMn that nothing maps and
//     whose default device is not present;
//   - else for the lowest COMn whose mapped device is not present, when the file maps it
//     or nothing does (a port that --port or the environment maps stays theirs);
//   - else every entry is in use, and nothing changes.
// A new line goes at the end of the file, whose other bytes stay as they are.

struct PortAssignment
{
    enum class Outcome {
        Found,      // `port` opens it already
        Written,    // the file now maps it to `port`
        AllInUse,   // every listed port opens a device that is present
        NotWritten, // the file could not be written (or read whole first)
    };
    Outcome outcome = Outcome::AllInUse;
    int port = 0;
    PortMap map; // the file as it was read
};

// `device` is the name to write; `aliases` are other names of the same device (the
// node that the system lists beside its by-id link).
PortAssignment assignPort(const QString &device, const QStringList &aliases,
                          const QList<SerialDevice> &present, const SerialDeviceList &list);
