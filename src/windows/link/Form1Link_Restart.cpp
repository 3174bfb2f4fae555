#include "windows/link/Form1Link.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/link/GuardBytes.h"
#include "interfaces/Transaction.h"
#include "platform/MessageBox.h"

namespace {

// The two one-button device commands: the command and its parameters. Both go to all
// devices, or to the point-cast addresses, and are answered 88 within a second.
struct DeviceCommand
{
    std::uint8_t cmd;
    QByteArray params;
};

const DeviceCommand kRestart{TestCmd::Cmd_Restart, {}};
const DeviceCommand kFactoryReset{TestCmd::Cmd_FactoryReset,
                                  QByteArray(1, char(Guard::Reset_1)) + char(Guard::Reset_2)};

void runDeviceCommand(Form1Link &form, const DeviceCommand &command)
{
    Transaction t(form, Transaction::TestReply | Transaction::EchoAtEnd);
    if (!t.isOpen())
        return;
    t.send(testFrame(command.cmd, form.dbMode(), command.params));
    if (!t.replied(Reply::Reply_OK, 1000))
        MsgBox(QStringLiteral("通信错误！"));
}

} // namespace

void Form1Link::Command26_Click()
{
    runDeviceCommand(*this, kRestart);
}

void Form1Link::Command12_Click()
{
    runDeviceCommand(*this, kFactoryReset);
}
