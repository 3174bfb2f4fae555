#pragma once

#include <QString>

// The program folder: $TEMVANE_HOME when set, else the executable's folder. The
// settings files live in its folder "savefiles", the device list beside the program.
QString programFolder();
QString savefilesFolder();
// A file in the program folder or in savefiles, its name matched without regard to case.
QString programFile(const QString &name);
QString savefile(const QString &name);
