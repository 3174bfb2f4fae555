#pragma once

#include "platform/SerialLine.h"

#include <QString>
#include <memory>

// The network lines live in a module of their own, the network backend
// (temvane-network.so), which links Qt Network and what it pulls in. The serial control
// loads it at the first open of a network address, so a program that opens serial
// devices only never maps those libraries. It is looked for
//   - in an installed program (installedShareFolder()), in the lib folder beside its bin:
//     <prefix>/lib/x86_64-linux-gnu/temvane/temvane-network.so (the architecture's);
//   - else in the build tree, where the build puts it.

// A new network line from the backend, which is loaded at the first call (and kept
// loaded); nothing when the backend cannot be loaded, with the system's reason in
// *reason (it names the file or the library that is missing).
std::unique_ptr<SerialLine> newNetworkLine(QString *reason);

// The backend's entry of this name (the backend loaded first, as above); null when the
// backend cannot be loaded or has no such entry, with the system's reason in *reason.
void *networkBackendEntry(const char *name, QString *reason);

// The backend file newNetworkLine loads.
QString networkBackendPath();
// Tests: loads the backend from this file instead (empty: the usual place again), at the
// next network open.
void setNetworkBackendPath(const QString &path);
