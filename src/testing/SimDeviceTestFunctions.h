#pragma once

#include "testing/SimDevice.h"

#include <QList>

// What the device answers to the test functions: 88 for what it does, 77 for values it
// refuses, and its data for the read-outs. The clock keeps what was last written.
QList<SimDevice::CommandRow> testFunctionCommands();
