#include "main/Form1.h"

#include "link/Commands.h"
#include "link/GuardBytes.h"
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

void runDeviceCommand(Form1 &form, const DeviceCommand &command)
{
    if (!form.beginTestTransaction())
        return;
    if (form.exchangeTestFrame(command.cmd, command.params, 1, 1000) != QStringLiteral("88"))
        MsgBox(QStringLiteral("通信错误！"));
    form.Link.Close_Com();
    form.TX_msgbox();
}

} // namespace

void Form1::Command26_Click()
{
    runDeviceCommand(*this, kRestart);
}

void Form1::Command12_Click()
{
    runDeviceCommand(*this, kFactoryReset);
}
