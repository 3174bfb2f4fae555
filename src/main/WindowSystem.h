#pragma once

#include <QApplication>
#include <memory>

// Opens the window system: the application on the platform Qt chooses or is asked for
// (-platform, QT_QPA_PLATFORM). Qt ends a program whose platform cannot start (a plugin
// that is not there, a display that does not answer) with lines of its own and an
// abort; here such a start is told in one line on standard error, naming the platform
// and what Qt said of it, and the program exits with code 1, as without a display. Qt's
// other messages of the start are held back meanwhile and passed on once it is up.
std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv);
