/*
 * Sends the screen capture items of the test menu and the address code change, each taking its
 * number from the value box Text28. Fs_CallJp and Fs_CallJp6B build capture recall frames with the
 * link's current send mode and the option byte, then go through sendTestFrame. Set_DzM asks for a
 * confirmation first, switches the link to send to all devices, and writes the new address with a
 * 2000 ms wait for the OK reply.
 */
#include "windows/devicetests/Form1Tests.h"

#include "core/boxes/BoxNumbers.h"
#include "core/devicetests/TestFrames.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/link/GuardBytes.h"
#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A capture number from 4 on cancels the recall at power-up.
constexpr int kCaptures = 4;

} // namespace

void Form1Tests::Fs_CallJp()
{
    if (Text28->text().isEmpty()) {
        MsgBox(QStringLiteral("输入的截屏编号数值不能为空"));
        return;
    }
    // Any non-negative number passes; one of 4 or more is sent as 4. For example, 9 becomes 4,
    // which cancels the recall.
    const auto number = boxInteger(Text28->text());
    if (!number || *number < 0) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    sendTestFrame(
        callJpFrame(m_link.dbMode(), int(std::min<qint64>(*number, kCaptures)), testOption()));
}

void Form1Tests::Fs_CallJp6B()
{
    if (Text28->text().isEmpty()) {
        MsgBox(QStringLiteral("输入的截屏编号数值不能为空"));
        return;
    }
    // Only 0 to 3 pass here, so unlike Fs_CallJp the cancel value 4 is refused.
    if (!byteUpTo(Text28->text(), kCaptures - 1)) {
        MsgBox(QStringLiteral("输入的截屏编号数值应取0～3"));
        return;
    }
    sendTestFrame(callJp6BFrame(m_link.dbMode(), *byteField(Text28->text()), testOption()));
}

void Form1Tests::Set_DzM()
{
    // The question comes before the box checks, so answering No sends nothing, even when the box
    // is empty.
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
    m_link.setDbMode(0);
    // Uses its own transaction rather than sendTestFrame, to wait 2000 ms for the reply.
    Transaction t(m_link, Transaction::TestReply);
    if (!t.isOpen())
        return;
    t.send(setDzMFrame(*byteField(Text28->text())));
    if (!t.replied(Reply::Reply_OK, 2000))
        MsgBox(QStringLiteral("通信错误！"));
}
