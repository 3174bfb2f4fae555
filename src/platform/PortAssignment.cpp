/*
 * Chooses the COM entry, 1 to kListedPorts, for a device chosen in the port list. One scan returns
 * the lowest entry whose mapped path opens any name of the device, leaving the file untouched.
 * Otherwise two passes look for an entry whose mapped device is absent: first only default-sourced
 * entries, then also those the file maps. The chosen entry is appended to the map read at the
 * start, and the outcome reports whether that write succeeded.
 */
#include "platform/PortAssignment.h"

#include <array>

namespace {

bool opensOneOf(const QString &mapped, const QStringList &names)
{
    for (const QString &name : names)
        if (sameDevice(mapped, name))
            return true;
    return false;
}

} // namespace

PortAssignment assignPort(const QString &device, const QStringList &aliases,
                          const QList<SerialDevice> &present, const SerialDeviceList &list)
{
    PortAssignment result;
    result.map = readPortMap();
    // The device's own name and its aliases, later widened by the other name of any listed device
    // that matches one of them.
    QStringList names = QStringList{device} + aliases;
    // A typed name of a listed device is that device, under its other name too.
    for (const SerialDevice &listed : present) {
        if (names.contains(listed.name) || names.contains(listed.systemPath))
            names << listed.name << listed.systemPath;
    }

    // Index 0 stays unused, so mapped[port] is the entry COMport.
    std::array<PortDevice, kListedPorts + 1> mapped;
    for (int port = 1; port <= kListedPorts; ++port) {
        mapped[port] = comPortDevice(port, result.map);
        // The scan goes upward and returns at the first match, so the lowest entry that already
        // opens the device wins.
        if (opensOneOf(mapped[port].path, names)) {
            result.outcome = PortAssignment::Outcome::Found;
            result.port = port;
            return result;
        }
    }
    const auto absent = [&](int port) { return !devicePresent(mapped[port].path, present, list); };
    // Zero means nothing is chosen yet; each loop stops as soon as an entry is set.
    int chosen = 0;
    for (int port = 1; port <= kListedPorts && chosen == 0; ++port) {
        if (mapped[port].source == PortSource::Default && absent(port))
            chosen = port;
    }
    // This pass also accepts entries the file maps; entries of any other source are never chosen.
    for (int port = 1; port <= kListedPorts && chosen == 0; ++port) {
        const PortSource source = mapped[port].source;
        if ((source == PortSource::PortMap || source == PortSource::Default) && absent(port))
            chosen = port;
    }
    if (chosen == 0) {
        result.outcome = PortAssignment::Outcome::AllInUse;
        return result;
    }
    result.port = chosen;
    // The outcome depends only on whether appendPortLine succeeded; result.port is set either way.
    result.outcome = appendPortLine(result.map, chosen, device)
                         ? PortAssignment::Outcome::Written
                         : PortAssignment::Outcome::NotWritten;
    return result;
}
