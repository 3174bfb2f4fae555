/*
 * Hands the transaction code the form's controls and its serial control: the echo box, the rate
 * and port lists, the reply label, port open and close, the transmit time and the received bytes.
 */
#include "windows/link/Form1Link.h"

#include "core/link/Frames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

QString Form1Link::TX_msgbox()
{
    // With nothing in TxBuf the box's current text is returned and left unchanged.
    if (TxBuf.isEmpty())
        return Text32->toPlainText();
    const QString echo = echoString(TxBuf);
    Text32->setPlainText(echo);
    return echo;
}

QString Form1Link::Combo2_Text() const
{
    return Combo2->currentText();
}

bool Form1Link::portChosen() const
{
    // Index 0 is the "关闭" entry.
    return Combo1->currentIndex() != 0;
}

void Form1Link::setLastReply(const QString &reply)
{
    Label41->setText(reply);
}

QString Form1Link::lastReply() const
{
    return Label41->text();
}

void Form1Link::OpenP()
{
    // OpenP opens only a closed port, while CloseP closes whatever the state.
    if (!MSComm1.PortOpen())
        MSComm1.setPortOpen(true);
}

void Form1Link::CloseP()
{
    MSComm1.setPortOpen(false);
}

qint32 Form1Link::CommTxTime(const QString &btl, int nByte)
{
    return ComLink::CommTxTime(btl, nByte);
}

QString Form1Link::Get_ReceiveString()
{
    // The count shown is read before Input takes the bytes.
    Text49->setText(QString::number(MSComm1.InBufferCount()));
    return hexString(MSComm1.Input());
}
