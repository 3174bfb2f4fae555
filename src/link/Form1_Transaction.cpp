/*
 * Form1's side of a device exchange. beginTestTransaction clears the reply label and opens the
 * port. exchangeTestFrame builds TxBuf, writes and drains it, and puts the reply in Label41.
 * TX_msgbox echoes TxBuf into Text32. Callers close the port and echo for themselves.
 */
#include "main/Form1.h"

#include "link/Frames.h"
#include "platform/Events.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

bool Form1::beginTestTransaction()
{
    Label41->clear();
    processPendingEvents();
    Link.Open_Com();
    return MSComm1.PortOpen();
}

QString Form1::exchangeTestFrame(std::uint8_t cmd, const QByteArray &params, int n, int ms)
{
    TxBuf = testFrame(cmd, DbMode, params);
    sendTxBuf();
    const QString reply = Link.Get_RxHex(n, ms);
    Label41->setText(reply);
    return reply;
}

void Form1::sendTxBuf()
{
    Link.write(TxBuf);
    Link.Wait_TxEnd();
}

QString Form1::TX_msgbox()
{
    // With no frame kept, the previous echo stays and is returned.
    if (TxBuf.isEmpty())
        return Text32->toPlainText();
    const QString echo = echoString(TxBuf);
    Text32->setPlainText(echo);
    return echo;
}

void Form1::OpenP()
{
    if (!MSComm1.PortOpen())
        MSComm1.setPortOpen(true);
}

void Form1::CloseP()
{
    MSComm1.setPortOpen(false);
}

qint32 Form1::CommTxTime(const QString &btl, int nByte)
{
    return ComLink::CommTxTime(btl, nByte);
}

QString Form1::Get_ReceiveString()
{
    Text49->setText(QString::number(MSComm1.InBufferCount()));
    return hexString(MSComm1.Input());
}
