#pragma once

#include "testing/SimDevice.h"

#include <QList>

// The simulated device's reticle graphic: it keeps the parameters and type it was sent
// and answers the parameter read-back with them; the arrows move its centre or change
// one of its sizes, and it can delete or keep the graphic. Its measurement overlay and
// drawing request are taken and acknowledged.
QList<SimDevice::CommandRow> reticleCommands();
