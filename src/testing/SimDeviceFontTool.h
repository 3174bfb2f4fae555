#pragma once

#include "testing/SimDevice.h"

#include <QList>

// What the device takes of the font tool, all addressed to every device (FF): clearing
// the character display (answered 88) and the font library download, each block a
// header with its number, 0 to 50, then 4096 bytes of the library; the device answers 55
// once the block has come whole. The character run is among the test functions.
QList<SimDevice::CommandRow> fontToolCommands();
