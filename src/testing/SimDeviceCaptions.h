#pragma once

#include "testing/SimDevice.h"

#include <QList>

// What the device takes of the captions: the display switches (flag, code, then the
// queue inline), caption off and restore (one parameter, then a count of queued
// addresses that follow in a second write) and the scroll parameters (the count, the
// queue, then the 14-byte block), all in silence. The restart and the check after a send
// are among the network requests.
QList<SimDevice::CommandRow> captionCommands();
