/*
 * Sets and reads the device clock and sends the two clock items of the test menu. Command33_Click
 * writes the PC's time and reports success or failure itself. Read_Clock sends a read request and
 * shows the five-byte reply as it came, under a time or date title. Fs_ClockPos and Fs_ClockMode
 * check their boxes and send through sendTestFrame with the option byte.
 */
#include "windows/devicetests/Form1Tests.h"

#include "core/boxes/BoxNumbers.h"
#include "core/devicetests/TestFrames.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"

#include <QDateTime>
#include <QLineEdit>

void Form1Tests::Command33_Click()
{
    // All seven fields from one reading of the PC's clock.
    const QDateTime now = QDateTime::currentDateTime();
    // EchoAtEnd echoes the frame after the close, like sendTestFrame's echo. The wait here is 2000
    // ms rather than the usual 1000.
    Transaction t(m_link, Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(clockFrame(now));
    if (t.replied(Reply::Reply_OK, 2000))
        MsgBox(QStringLiteral("时钟设置成功"));
    else
        MsgBox(QStringLiteral("时钟设置失败"), MsgButtons::Ok, MsgIcon::Critical);
}

void Form1Tests::Command35_Click()
{
    // The date read, then the last frame built is echoed.
    Read_Clock(1);
    m_link.TX_msgbox();
}

void Form1Tests::Read_Clock(std::uint8_t which)
{
    // The value box is checked even though the read does not send it. A non-number or a value
    // above 4 stops the read before the port opens.
    if (!byteUpTo(Text28->text(), 4)) {
        MsgBox(QStringLiteral("时间模式数据错误！"));
        return;
    }
    Transaction t(m_link, Transaction::ClearReply);
    if (!t.isOpen())
        return;
    // The one parameter byte is `which`: 0 for the time, 1 for the date.
    t.send(testFrame(TestCmd::Cmd_ReadClock, m_link.dbMode(), QByteArray(1, char(which))));
    // Five bytes the program does not decode; empty when they did not come.
    const QString reply = t.reply(5, 1000);
    MsgBox(reply, MsgButtons::Ok, MsgIcon::None,
           which == 0 ? QStringLiteral("读出时间") : QStringLiteral("读出日期"));
}

void Form1Tests::Fs_ClockPos()
{
    // The X values must be bytes up to 102 and 100, and the Y values 16-bit words up to 519. The
    // frame takes X1, Y1, X2, Y2 in that order.
    if (!wordUpTo(Text35->text(), 519) || !byteUpTo(Text34->text(), 102)) {
        MsgBox(QStringLiteral("X1或y1输入的数值大于局限值"));
        return;
    }
    if (!wordUpTo(Text37->text(), 519) || !byteUpTo(Text36->text(), 100)) {
        MsgBox(QStringLiteral("x2或Y2输入的数值大于局限值"));
        return;
    }
    sendTestFrame(clockPosFrame(m_link.dbMode(), *byteField(Text34->text()),
                                *wordField(Text35->text()), *byteField(Text36->text()),
                                *wordField(Text37->text()), testOption()));
}

void Form1Tests::Fs_ClockMode()
{
    if (!byteUpTo(Text28->text(), 4)) {
        MsgBox(QStringLiteral("时间模式数据错误！"));
        return;
    }
    sendTestFrame(clockModeFrame(m_link.dbMode(), *byteField(Text28->text()), testOption()));
}
