#include "platform/NetworkSerialLine.h"

#define TEMVANE_BACKEND_ENTRY extern "C" __attribute__((visibility("default")))

// The network backend's entry, looked up by name once the module is loaded.
TEMVANE_BACKEND_ENTRY SerialLine *temvane_new_network_line()
{
    return new NetworkSerialLine;
}

// For the tests of the program's network lines, which live in this module: the bound of
// the last open, and the name lookup replaced (null: the system's again).
TEMVANE_BACKEND_ENTRY int temvane_network_last_open_bound_ms()
{
    return NetworkLine::lastOpenBoundMs();
}

TEMVANE_BACKEND_ENTRY void temvane_network_set_look_up(const NetworkLine::LookUp *lookUp)
{
    NetworkLine::setLookUp(lookUp ? *lookUp : NetworkLine::LookUp());
}
