#pragma once

#include "testing/SimDevice.h"

#include <QList>

// What the device answers to the network commands: the baud change (88 at the old rate,
// then, after a pause in which the program reopens its port, 88 again at the new one
// once the program listens there), the read-back of its
// rate and address, restart and factory reset. A wrong guard pair changes nothing.
QList<SimDevice::CommandRow> networkCommands();

// What the device answers to the address-first network requests: the send check and
// the verify after a send, the caption read-outs, its address and version, the scan's
// presence check, and the frames of the address-write and factory-reset dialogs, which
// it takes without a word. A request to another address is not for this device.
QList<SimDevice::CommandRow> addressNetworkCommands();
