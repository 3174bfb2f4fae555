#include "windows/captions/Form1Captions.h"

#include "core/captions/OperationsMenu.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "platform/MessageBox.h"

#include <QComboBox>

// The numbered operations menu of the "其它" panel. The items that send write one
// short frame to the send target and then show "操作完成"; the others drop a list down,
// open a dialog of the secondary window or show a read-out, and the list, dialog or
// read-out does the work.

namespace {

using Self = Form1Captions;

} // namespace

// An empty list of the main window, right of the start-up window; only the rate item
// touches it, to hide it.
const ControlSpec Form1Captions::kMenuControls[] = {
    {.BIND_NAMED(Combo3),
     .kind = ControlKind::ComboBox,
     .left = 13800,
     .top = 3360,
     .width = 1215,
     .height = 300,
     .caption = "Combo3"},
};

void Form1Captions::setupOperationsMenu(QWidget *window, ControlMap &controls)
{
    buildControls(window, kMenuControls, controls, this);
    Combo3->setEditText(QStringLiteral("Combo3"));
}

void Form1Captions::runMenuItem(int index)
{
    Label2_Click(index);
}

void Form1Captions::Label2_Click(int Index)
{
    const MenuItem *item = menuItem(Index);
    if (!item)
        return;
    if (Index != kMenuHelpIndex) {
        m_main.showLastOperation(lastOperationText(m_main.menuItemText(Index)));
    }

    SecondaryWindow &form2 = m_main.secondaryWindow();
    bool sent = false;
    switch (item->action) {
    case MenuAction::DisplaySwitch:
        sent = Set_DisplaySwitch(item->code);
        break;
    case MenuAction::CaptionOnOff:
        sent = Fs_ZmOnOff(item->code);
        break;
    case MenuAction::Restart:
        sent = Reset();
        break;
    case MenuAction::BaudRate:
        // Over a radio link the devices would leave the link's rate behind: two
        // warnings, No the default of both.
        if (MsgBox(baudRateWarning(), MsgButtons::YesNo, MsgIcon::Question, QString(), 2) !=
                MsgAnswer::Yes ||
            MsgBox(baudRateLastWarning(), MsgButtons::YesNo, MsgIcon::Question, QString(), 2) !=
                MsgAnswer::Yes)
            return;
        Combo3->hide();
        // The list lies on the main window and takes the place the label has in its
        // group.
        m_link.dropDownRateList(baudListPlace(m_main.menuItemPlace(5)));
        return;
    case MenuAction::StaticCaption: {
        const auto address = m_link.Text1_Byte();
        if (!address)
            return; // the box's message has been shown
        const QString report = m_link.Get_JzZm(*address);
        if (report.isEmpty())
            return;
        form2.setReportText(report);
        form2.setCaption(staticCaptionTitle());
        form2.showWindow();
        form2.setReportSize(kStaticCaptionBoxSize.width(), kStaticCaptionBoxSize.height());
        form2.setOuterSize(kStaticCaptionWindowSize.width(), kStaticCaptionWindowSize.height());
        form2.showReportBox();
        form2.raiseReportBox(); // over the splash labels
        return;
    }
    case MenuAction::DeviceParams: {
        if (!m_link.portChosen()) {
            MsgBox(noPortMessage(), MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        // The read-out asks every device at once: only one may be connected.
        if (MsgBox(deviceParamsQuestion(), MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        m_main.Show_Busy(readingBusyNote());
        const QString report = m_link.Get_BtlDzMVer(0);
        m_main.hideTip();
        if (!report.isEmpty())
            MsgBox(report);
        return;
    }
    case MenuAction::CaptionInfo:
        m_link.Read_ZmInfo();
        return;
    case MenuAction::AddressDialog:
        m_link.openAddressDialog();
        return;
    case MenuAction::FactoryReset:
        m_link.openFactoryResetDialog();
        return;
    case MenuAction::DisplayItems: {
        // The box stays hidden; its entries drop down beside the item.
        Combo20->setEnabled(true);
        const QPoint place =
            displayItemsListPlace(m_main.menuItemPlace(11).y(), m_main.menuGroupPlace(1).x());
        Combo20->move(twipsToPixels(place.x()), twipsToPixels(place.y()));
        Combo20->showPopup();
        return;
    }
    case MenuAction::Help:
        m_main.Show_Help(menuHelpCaption(), menuHelpFile());
        return;
    }
    // Only after the frame went out: a send target that could not be resolved or a
    // port that could not be opened has shown its message, and nothing was sent.
    if (sent)
        m_main.Show_TipMs(doneTip(), kDoneTipMs);
}
