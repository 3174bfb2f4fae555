/*
 * Handles the clock commands: write the PC's time, read back time or date, and set the clock's
 * position and mode. Each handler opens the port, puts a frame in TxBuf, sends it and closes the
 * port; a single reply byte 88 counts as acceptance.
 */
#include "main/Form1.h"

#include "link/Commands.h"
#include "link/Frames.h"
#include "platform/MessageBox.h"
#include "tests/BoxNumbers.h"
#include "tests/TestFrames.h"

#include <QDateTime>
#include <QLineEdit>

void Form1::Command33_Click()
{
    // All seven fields from one reading of the PC's clock.
    const QDateTime now = QDateTime::currentDateTime();
    // If the port did not open, nothing is sent and the echo is skipped.
    Link.Open_Com();
    if (!MSComm1.PortOpen())
        return;
    TxBuf = clockFrame(now);
    sendTxBuf();
    // One byte within 2000 ms; an empty reply after a timeout fails like any other byte.
    if (Link.Get_RxHex(1, 2000) == QLatin1String("88"))
        MsgBox(QStringLiteral("时钟设置成功"));
    else
        MsgBox(QStringLiteral("时钟设置失败"), MsgButtons::Ok, MsgIcon::Critical);
    Link.Close_Com();
    TX_msgbox();
}

void Form1::Command35_Click()
{
    Read_Clock(1);
    TX_msgbox();
}

void Form1::Read_Clock(std::uint8_t which)
{
    // Checked before any port is opened, so a bad mode sends nothing.
    if (!byteUpTo(Text28->text(), 4)) {
        MsgBox(QStringLiteral("时间模式数据错误！"));
        return;
    }
    if (!beginTestTransaction())
        return;
    // The one parameter byte is `which`; DbMode picks the target.
    TxBuf = testFrame(TestCmd::Cmd_ReadClock, DbMode, QByteArray(1, char(which)));
    sendTxBuf();
    // Five bytes the program does not decode; empty when they did not come.
    const QString reply = Link.Get_RxHex(5, 1000);
    MsgBox(reply, MsgButtons::Ok, MsgIcon::None,
           which == 0 ? QStringLiteral("读出时间") : QStringLiteral("读出日期"));
    Link.Close_Com();
}

void Form1::Fs_ClockPos()
{
    // Text35 and Text37 are checked as words up to 519; Text34 and Text36 as bytes up to 102 and
    // 100.
    if (!wordUpTo(Text35->text(), 519) || !byteUpTo(Text34->text(), 102)) {
        MsgBox(QStringLiteral("X1或y1输入的数值大于局限值"));
        return;
    }
    if (!wordUpTo(Text37->text(), 519) || !byteUpTo(Text36->text(), 100)) {
        MsgBox(QStringLiteral("x2或Y2输入的数值大于局限值"));
        return;
    }
    if (!beginTestTransaction())
        return;
    QByteArray params;
    // Order on the wire: Text34 byte, Text35 word, Text36 byte, Text37 word, option byte.
    params.append(char(*byteField(Text34->text())))
        .append(wordBytes(*wordField(Text35->text())))
        .append(char(*byteField(Text36->text())))
        .append(wordBytes(*wordField(Text37->text())))
        .append(char(testOption()));
    if (exchangeTestFrame(TestCmd::Cmd_ClockPos, params, 1, 1000) != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误！"));
    Link.Close_Com();
}

void Form1::Fs_ClockMode()
{
    if (!byteUpTo(Text28->text(), 4)) {
        MsgBox(QStringLiteral("时间模式数据错误！"));
        return;
    }
    if (!beginTestTransaction())
        return;
    QByteArray params;
    params.append(char(*byteField(Text28->text()))).append(char(testOption()));
    if (exchangeTestFrame(TestCmd::Cmd_ClockMode, params, 1, 1000) != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误！"));
    Link.Close_Com();
}
