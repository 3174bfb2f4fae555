#include "operations/pictures/LogoSend.h"

#include "platform/Clock.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

bool sendLogoPicture(ComLink &link, const QByteArray &request, const QByteArray &picBuf)
{
    link.Open_Com();
    if (!link.comm().PortOpen())
        return false;
    Sleep(10);
    Sleep(10);
    link.write(request);
    link.Wait_TxEnd();
    link.write(picBuf);
    link.Wait_TxEnd();
    return true;
}

bool sendLogoLook(ComLink &link, const QByteArray &request, const QByteArray &queue)
{
    PortSession port(link);
    if (!port.isOpen())
        return false;
    link.Fs_Data64(request);
    link.Wait_TxEnd();
    if (!queue.isEmpty()) {
        link.Fs_Data64(queue);
        link.Wait_TxEnd();
    }
    return true;
}
