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
    Sleep(10);
    Sleep(10);
    link.writeDrained(request);
    link.writeDrained(picBuf);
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
    link.Fs_Data64(request);
    link.Wait_TxEnd();
    if (!queue.isEmpty()) {
        link.Fs_Data64(queue);
        link.Wait_TxEnd();
    }
    return true;
}
