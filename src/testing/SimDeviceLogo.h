#pragma once

#include "testing/SimDevice.h"

#include <QList>

// What the device does with the logo and QR code panel's requests and the overlay
// read-back. The logo picture and its look are taken in silence; the overlay dots come
// in two parts, the dots counting up byte by byte, the bytes per row at byte 65280.
QList<SimDevice::CommandRow> logoCommands();
