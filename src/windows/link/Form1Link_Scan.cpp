#include "windows/link/Form1Link.h"

#include "interfaces/MainServices.h"
#include "operations/network/DeviceScan.h"
#include "windows/link/Form2Link.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

using Self = Form1Link;

} // namespace

// The scan button below the device list's editor, and the hidden switch of the verify
// operations beside "发送后校验是否成功".
const ControlSpec Form1Link::kNetworkControls[] = {
    {.BIND_NAMED(Command28),
     .kind = ControlKind::Button,
     .parent = "Frame13",
     .left = 3720,
     .top = 3720,
     .width = 1335,
     .height = 435,
     .caption = "扫描连接的设备"},
    {.BIND_NAMED(Check8),
     .kind = ControlKind::Check,
     .left = 13320,
     .top = 1620,
     .width = 2295,
     .height = 255,
     .caption = "校验发送是否正确",
     .visible = false},
};

void Form1Link::setupNetwork(QWidget *window, ControlMap &controls)
{
    buildControls(window, kNetworkControls, controls, this);
    connect(Command28, &QPushButton::clicked, this, &Form1Link::Command28_Click);
    Form2Dialogs = new Form2Link(*this, m_main);
}

void Form1Link::Command28_Click()
{
    Scan_DzM();
}

void Form1Link::Scan_DzM()
{
    // The scan walks the address queue whatever the send mode; the mode comes back after.
    const bool broadcast = Option2[FsMode_Gb]->isChecked();
    const bool oneAddress = Option2[FsMode_Dz]->isChecked();
    Option2[FsMode_Dl]->setChecked(true);
    const auto restoreMode = [&] {
        if (broadcast)
            Option2[FsMode_Gb]->setChecked(true);
        if (oneAddress)
            Option2[FsMode_Dz]->setChecked(true);
    };
    const auto target = Get_FsDzM();
    if (!target) {
        restoreMode(); // the queue message has been shown
        return;
    }
    const auto result = scanDevices(port(), target->queue);
    restoreMode();
    if (result)
        m_main.Show_Form2Msg(scanReport(target->count, *result));
}
