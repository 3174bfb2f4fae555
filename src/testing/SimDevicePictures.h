#pragma once

#include "testing/SimDevice.h"

#include <QList>

// What the device answers to the pictures and graphics. A picture for a graphic slot:
// the header answered 88 (77 for a slot or a size the device has no room for), then the
// bitmap with its XOR answered 88 when the XOR fits (99 when not). A static picture:
// the header unanswered, then the bitmap with its check byte answered with the XOR the
// device computed itself (the device takes no queued addresses behind this header).
// Call, move, the power-up mask and the test request: 88.
QList<SimDevice::CommandRow> pictureCommands();
