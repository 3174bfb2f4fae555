#include "windows/captions/Form1Captions.h"

#include "core/settings/SettingsFiles.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/PictureServices.h"
#include "interfaces/TestServices.h"
#include "interfaces/Transaction.h"
#include "operations/captions/ScrollParams.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// The scroll parameter panel: the header of command 20 to the send target, then the
// 14-byte parameter block, the panel's values in GDCS.txt, and the verify after the send.
// No reply is read and nothing is echoed.

void Form1Captions::setupScrollParams()
{
    connect(Command45, &QPushButton::clicked, this, &Form1Captions::Command45_Click);
}

void Form1Captions::Command45_Click()
{
    // The vertical position is the brightness box of the top row, the unit the
    // measurement panel's list.
    ScrollPanel panel;
    panel.unit = m_pictures.Combo7_Index();
    panel.position = m_main.testServices().Text16_Text();
    for (int k = 1; k <= 8; ++k)
        panel.lists[std::size_t(k - 1)] = Combo7[std::size_t(k)]->currentIndex();
    panel.save = Check6->isChecked();
    panel.interval = Text17->text();

    // Every value is checked before a folder, file or port is touched.
    const ScrollCheck check = checkScrollPanel(panel);
    if (!check.values) {
        MsgBox(check.message, MsgButtons::Ok, check.icon, check.title);
        return;
    }
    SettingsFiles &settings = m_main.settings();
    settings.makeFolder();
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return; // its message has been shown
    if (!saveGdcsFile(settings, *check.values)) {
        // The old file stays as it was; the parameters still go to the devices.
        MsgBox(SettingsFiles::fileName(SettingsFile::ScrollParams) + QStringLiteral("无法保存"),
               MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("错误"));
    }

    {
        Transaction t(m_link);
        if (!t.isOpen())
            return; // the port's message has been shown; nothing was sent
        const QByteArray block = GdCsBlock(*check.values);
        sendGdCs(t.transport(), gdCsHeader(target->address, target->queued()), block);
        t.keep(block);
        m_main.Show_TipMs(scrollDoneTip(), 1000);
    }
    // The verify shows its own report of the devices that did not confirm.
    m_link.TestOK();
}
