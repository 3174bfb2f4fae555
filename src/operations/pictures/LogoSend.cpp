/*
 * Sends the logo panel's prepared requests on a port session opened from the given access. Both
 * functions return false, sending nothing, when the port does not open, and the port closes when
 * the session ends at return. The picture path writes the request, then the bitmap, each drained.
 * The look path writes the request, then any queued addresses, in 64-byte slices with the input
 * queue kept.
 */
#include "operations/pictures/LogoSend.h"

#include "platform/Clock.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

bool sendLogoPicture(PortAccess access, const QByteArray &request, const QByteArray &picBuf,
                     const std::function<void()> &whileOpen)
{
    const PortSession port(access);
    if (!port.isOpen())
        return false;
    ComLink &link = port.transport();
    // Two 10 ms pauses come before the picture request goes out.
    Sleep(10);
    Sleep(10);
    link.writeDrained(request);
    link.writeDrained(picBuf);
    // whileOpen runs after both writes and before the session closes the port.
    if (whileOpen)
        whileOpen();
    return true;
}

bool sendLogoLook(PortAccess access, const QByteArray &request, const QByteArray &queue)
{
    const PortSession port(access);
    if (!port.isOpen())
        return false;
    ComLink &link = port.transport();
    link.writeDrained(request, ComLink::InQueue::Kept, ComLink::Slices::Of64);
    // A broadcast has an empty queue and gets no second write.
    if (!queue.isEmpty())
        link.writeDrained(queue, ComLink::InQueue::Kept, ComLink::Slices::Of64);
    return true;
}
