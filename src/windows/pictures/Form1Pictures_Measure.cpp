#include "windows/pictures/Form1Pictures.h"

#include "core/link/Commands.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "operations/pictures/MeasureFrames.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

#include <QComboBox>
#include <QLineEdit>

void Form1Pictures::Command29_Click(int Index)
{
    if (Index != 0)
        return;
    const CheckedFrame checked = measureFrame(Text43->text(), Text25[0]->text(), Text25[1]->text(),
                                              Combo7[0]->currentIndex(), m_link.dbMode());
    if (!checked) {
        MsgBox(checked.refusal->text, checked.refusal->buttons, checked.refusal->icon,
               checked.refusal->title);
        return;
    }
    Transaction t(m_link, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(checked.frame);
    if (!t.replied(Reply::Reply_OK, kMeasureReplyMs))
        MsgBox(QStringLiteral("通信错误！"));
}

void Form1Pictures::Command20_Click()
{
    // A text too long for the frame sends nothing; the box's own text never is one.
    const auto frame = instrumentFrame(Text44->text());
    if (!frame)
        return;
    // No reply belongs to this frame: the port stays open a while for the line.
    Transaction t(m_link, Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(*frame);
    Sleep(kInstrumentPauseMs);
}

void Form1Pictures::Timer1_Timer()
{
    // Answers whatever arrived with the instrument frame; with nothing waiting the port
    // is left open for the next tick (the instrument frame closes it after it is sent).
    PortSession port(m_link.port());
    port.leaveOpen();
    if (!port.isOpen() || port.transport().InBufferCount() <= 0)
        return;
    Command20_Click();
    port.transport().clearInBuffer();
}
