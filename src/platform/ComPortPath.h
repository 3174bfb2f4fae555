#pragma once

#include <QString>

// The device path of COMn: $TEMVANE_COMn when set, else /dev/ttyS(n-1).
QString comPortPath(int port);
