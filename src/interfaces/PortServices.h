#pragma once

#include "port/PortAccess.h"

// What a window that runs its own sequences on the serial port uses of the link: the
// port, which it opens only under a port guard (PortSession, or the Transaction of the
// main window's frames). The guard hands the sequence the transport while it holds the
// port, and closes it at its end; nothing here reaches the transport itself.
class PortServices
{
public:
    virtual PortAccess port() = 0;

protected:
    ~PortServices() = default;
};
