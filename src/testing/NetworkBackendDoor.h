#pragma once

#include "platform/NetworkBackend.h"

#include <QString>
#include <QStringList>
#include <functional>

// The program's network lines live in the network backend, which the serial control
// loads at the first network open: a test that looks at what such a line did, or gives
// host names addresses of its own, does so through the backend's entries, so that it
// sees the lines the serial control opened (the same as NetworkLine's static members
// inside the backend).
struct NetworkBackendDoor
{
    using LookUp = std::function<QStringList(const QString &host, int ms)>;

    // What an operation takes on the clock around a network open beyond the bound the
    // open gives its waits (lastOpenBoundMs): its own steps before and after, the close
    // of a connection that failed, the message. The open's bound and this make the time
    // from the click to the message (6.2 s and 0.3 s: the 6.5 s of a silent server).
    static constexpr int kAroundTheOpenMs = 300;

    // NetworkLine::lastOpenBoundMs() of the backend; -1 when it cannot be loaded.
    static int lastOpenBoundMs()
    {
        QString reason;
        const auto entry = reinterpret_cast<int (*)()>(
            networkBackendEntry("temvane_network_last_open_bound_ms", &reason));
        return entry ? entry() : -1;
    }
    // NetworkLine::setLookUp() of the backend; an empty function restores the system's.
    static void setLookUp(const LookUp &lookUp)
    {
        QString reason;
        const auto entry = reinterpret_cast<void (*)(const LookUp *)>(
            networkBackendEntry("temvane_network_set_look_up", &reason));
        if (entry)
            entry(lookUp ? &lookUp : nullptr);
    }
};
