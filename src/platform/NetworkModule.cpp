#include "platform/NetworkSerialLine.h"

// The network backend's one entry, looked up by name once the module is loaded.
extern "C" __attribute__((visibility("default"))) SerialLine *temvane_new_network_line()
{
    return new NetworkSerialLine;
}
