#include "windows/pictures/Form1Pictures.h"

#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "operations/pictures/DotBitmap.h"
#include "operations/pictures/PicDownload.h"
#include "operations/pictures/PictureFile.h"
#include "platform/Events.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The static picture download: the picture's dot bitmap and check byte behind the
// picture header to all devices, the device's one-byte answer judged against the check
// byte, then the device restarted before the outcome is told.
void Form1Pictures::Command30_Click()
{
    if (Text23->text().isEmpty())
        Text23->setText(QStringLiteral("0"));
    const PicDownloadCheck check = checkPicDownload(
        Text22->text(), Text9->text(), Combo27->currentIndex(), Text5->text(), Text23->text());
    if (!check.inputs) {
        MsgBox(check.message);
        return;
    }
    const PicDownloadInputs &inputs = *check.inputs;

    if (!choosePicture(inputs.heightLimit))
        return;
    const int W = Picture1.width();
    const int H = Picture1.height();
    m_main.Show_Busy(QStringLiteral("正在发送 …"));
    if (const QString refusal = limitMessage(kPicDownloadLimits, W, H); !refusal.isEmpty()) {
        m_main.hideTip();
        m_main.secondaryWindow().hideWindow();
        processPendingEvents();
        MsgBox(refusal);
        return;
    }

    // The bitmap's rows are a whole number of 16-pixel groups: a box whose width is not
    // one is sampled stretched at that many columns.
    const int sampled = stretchScaleWidth(Picture1, 16);
    PicBuf = Make_DotBitmap(Picture1, sampled, H, inputs.threshold);
    processPendingEvents();

    // In the queue mode the header carries a byte for each ticked device; with none
    // ticked nothing is sent (Get_FsDzM has told the operator).
    const auto target = m_link.Get_FsDzM();
    if (!target) {
        m_main.hideTip();
        return;
    }
    const QByteArray header =
        picHeadFrame(std::uint8_t(sampled / 8), std::uint16_t(H), inputs, target->count);
    // The port stays open through the restart, which closes it at its end; it is closed
    // again once the outcome has been told. When it could not be opened its error has
    // been shown, and nothing more happens.
    const std::uint8_t checkByte = std::uint8_t(PicBuf.back());
    picDownloadTransfer(m_link.port(), header, PicBuf, [&](const QString &reply) {
        const bool taken = picDownloadSucceeded(reply, checkByte);
        // The device restarts whatever it answered, before the outcome is told.
        m_link.Command26_Click();
        MsgBox(QString::fromUtf8(taken ? kPicDownloadOk : kPicDownloadFailed));
    });
}

QString Form1Pictures::pictureFileName()
{
    return openFileName(qtFileFilter(QString::fromUtf8(kPictureFilter)), programFolder());
}

bool Form1Pictures::choosePicture(int heightLimit)
{
    Picture1.Cls();
    const QString file = pictureFileName();
    if (file.isEmpty())
        return false;
    Label37->show();
    const PicLoad load = Load_PicFit(Picture1, heightLimit, file, false);
    if (!load.ok) {
        // Never a blank or stale bitmap on the wire: the port is not touched.
        MsgBox(load.message);
        return false;
    }
    Label37->setText(pictureSizeText(Picture1.width(), Picture1.height()));
    processPendingEvents();
    return true;
}
