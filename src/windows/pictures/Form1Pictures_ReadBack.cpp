#include "windows/pictures/Form1Pictures.h"

#include "interfaces/LinkServices.h"
#include "interfaces/Transaction.h"
#include "operations/pictures/ScreenDump.h"
#include "operations/pictures/ScreenPic.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

void Form1Pictures::Command39_Click()
{
    // The graphic type and the angle name the pictures: read them from the device first,
    // on a port of that read's own. When it fails ("读出错！") the read-back goes on with
    // the boxes as they were.
    Command25_Click();

    ScreenReadHooks hooks;
    hooks.sent = [this](const QByteArray &frame) { Transaction::echoSent(m_link, frame); };
    hooks.busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    QByteArray dump;
    const ScreenRead outcome = readScreenDump(m_link.port(), hooks, dump);
    if (outcome == ScreenRead::PortNotOpen)
        return; // the serial error has been shown
    if (outcome != ScreenRead::Done) {
        MsgBox(screenReadMessage(outcome));
        return;
    }

    const QString folder = programFolder();
    const ScreenPicFiles files =
        screenPicFiles(folder, screenPicName(Combo4->currentText(), Text45->text()), Text2->text());
    const QString message = Save_ScreenPic(dump, kScreenRows, screenRowBytes(dump),
                                           screenBackgroundPath(folder), files);
    MsgBox(message.isEmpty() ? QStringLiteral("ok") : message);
}
