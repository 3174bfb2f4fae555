// An operation as the port rule has it: it asks the device under a port guard, which
// opens and closes the port. Built with -DBY_HAND, it also opens and closes the port
// itself through the transport (Open_Com, Open_ComErr, Close_Com, reopenAt,
// closeAtSessionEnd), which must not compile.
#include "port/ComLink.h"
#include "port/PortSession.h"

bool askOnce(PortAccess access, const QByteArray &request)
{
    PortSession port(access);
    if (!port.isOpen())
        return false;
    ComLink &link = port.transport();
#ifdef BY_HAND
    link.Open_Com();
    if (link.Open_ComErr() != 0)
        return false;
    link.Close_Com();
    link.reopenAt(QStringLiteral("19200,N,8,1"));
    link.closeAtSessionEnd();
#endif
    link.writeDrained(request, ComLink::InQueue::Cleared);
    return !link.Get_RxHex(1, 1000).isEmpty();
}
