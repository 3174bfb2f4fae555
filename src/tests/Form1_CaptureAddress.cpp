/*
 * Form1 handlers that recall a stored screen capture and set a device's address code, all reading
 * Text28. Each checks the box, opens a test transaction with beginTestTransaction and sends one
 * frame. Each treats only the reply "88" as success and closes the port with Link.Close_Com once
 * the transaction has opened.
 */
#include "main/Form1.h"

#include "link/Commands.h"
#include "link/GuardBytes.h"
#include "platform/MessageBox.h"
#include "tests/BoxNumbers.h"
#include "tests/TestFrames.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A capture number from 4 on cancels the recall at power-up.
constexpr int kCaptures = 4;

} // namespace

void Form1::Fs_CallJp()
{
    if (Text28->text().isEmpty()) {
        MsgBox(QStringLiteral("输入的截屏编号数值不能为空"));
        return;
    }
    const auto number = boxInteger(Text28->text());
    // Only a negative number or text that is not an integer is refused; there is no upper limit
    // here.
    if (!number || *number < 0) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    if (!beginTestTransaction())
        return;
    QByteArray params;
    // For example, 7 sends FF 01, which cancels the recall, while 2 sends 02 followed by the test
    // option.
    if (*number >= kCaptures)
        params.append(char(0xFF)).append(char(0x01));
    else
        params.append(char(*number)).append(char(testOption()));
    if (exchangeTestFrame(TestCmd::Cmd_CallJp, params, 1, 1000) != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误！"));
    Link.Close_Com();
}

void Form1::Fs_CallJp6B()
{
    if (Text28->text().isEmpty()) {
        MsgBox(QStringLiteral("输入的截屏编号数值不能为空"));
        return;
    }
    // Only 0 to 3: this form has no cancel value.
    if (!byteUpTo(Text28->text(), kCaptures - 1)) {
        MsgBox(QStringLiteral("输入的截屏编号数值应取0～3"));
        return;
    }
    if (!beginTestTransaction())
        return;
    QByteArray params;
    // The capture number, the two recall guard bytes, then the test option.
    params.append(char(*byteField(Text28->text())))
        .append(char(Guard::Recall_1))
        .append(char(Guard::Recall_2))
        .append(char(testOption()));
    if (exchangeTestFrame(TestCmd::Cmd_CallJp6B, params, 1, 1000) != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误！"));
    Link.Close_Com();
}

void Form1::Set_DzM()
{
    // Any answer but Yes ends the handler before the box is read.
    if (MsgBox(QStringLiteral("修改地址码只能连接单台设备，确认只连接一台设备吗？"),
               MsgButtons::YesNo, MsgIcon::Question, QString(), 2) != MsgAnswer::Yes)
        return;
    if (Text28->text().isEmpty()) {
        MsgBox(QStringLiteral("输入的地址码数值不能为空"));
        return;
    }
    if (!byteUpTo(Text28->text(), 254)) {
        MsgBox(QStringLiteral("输入的地址码数值不能大于254"));
        return;
    }
    // From here on the test frames go to all devices, whatever the switch shows.
    DbMode = 0;
    if (!beginTestTransaction())
        return;
    // The frame is built whole by setDzMFrame and sent through TxBuf, not through
    // exchangeTestFrame.
    TxBuf = setDzMFrame(*byteField(Text28->text()));
    sendTxBuf();
    // Label41 shows whatever came within 2000 ms, even when it is not "88".
    Label41->setText(Link.Get_RxHex(1, 2000));
    if (Label41->text() != QLatin1String("88"))
        MsgBox(QStringLiteral("通信错误！"));
    Link.Close_Com();
}
