#include "windows/pictures/Form1Pictures.h"

#include "core/boxes/BoxNumbers.h"
#include "interfaces/CaptionServices.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "operations/pictures/DotBitmap.h"
#include "operations/pictures/PicDownload.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

// The older forms of the picture download. No control of the window runs them. They
// share the download's open dialog, its width rounding to 16 columns and its scan; the
// static and dots forms send their bitmap without a check byte, and none of them waits
// for an answer or restarts the device.

namespace {

// The picture of the box as a bitmap of a whole number of 16-pixel groups a row,
// without the check byte; the sampling width in `sampled`.
QByteArray rowsOf(PictureBox &box, qint32 threshold, int &sampled)
{
    sampled = stretchScaleWidth(box, 16);
    QByteArray bitmap = Make_DotBitmap(box, sampled, box.height(), threshold);
    bitmap.chop(1);
    return bitmap;
}

} // namespace

// The static picture at its own size, to the send target behind a 14 + N byte header
// that carries the static caption row's position and look.
void Form1Pictures::Fs_JzPic()
{
    const CaptionServices &captions = m_main.captionServices();
    const auto inputs = checkJzPic(m_main.Combo25_Index(), captions.Text21_Text(),
                                   captions.Combo26_Index(), captions.Combo21_Index());
    if (!inputs) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }

    Picture1.Cls();
    const QString file = pictureFileName();
    if (file.isEmpty())
        return;
    const PicLoad load = loadPictureAtOwnSize(Picture1, file);
    if (!load.ok) {
        MsgBox(load.message);
        return;
    }
    const int H = Picture1.height();
    if (const QString refusal = limitMessage(kJzPicLimits, Picture1.width(), H);
        !refusal.isEmpty()) {
        MsgBox(refusal);
        return;
    }
    int sampled = 0;
    PicBuf = rowsOf(Picture1, PicThreshold, sampled);

    // In the queue mode the header ends in the ticked devices' addresses; with none
    // ticked nothing is sent (Get_FsDzM has told the operator).
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return;
    const QByteArray queue = target->queued();
    const QByteArray header =
        jzPicHeadFrame(target->address, std::uint8_t(sampled / 8), std::uint16_t(H),
                       inputs->numberIndex, inputs->yPos, inputs->look, queue);
    {
        const PortSession port(m_link.port());
        if (!port.isOpen())
            return;
        writeHeadAndBitmap(port.transport(), header, PicBuf);
    }
    Sleep(500);
}

// The picture fitted under the height of the step box Text12, as dots for the header
// form Fs_PicHead88.
void Form1Pictures::Fs_PicDots()
{
    // The queue is looked at first: without a ticked device nothing happens.
    if (m_link.FsMode() == LinkServices::FsMode_Dl && !m_link.Get_FsDzM())
        return;
    // The hidden grey box holds nothing at start: no adjustment.
    const QString grey = m_olderForms.Text20.isEmpty() ? QStringLiteral("0") : m_olderForms.Text20;
    const auto threshold = greyThreshold(grey);
    const auto heightLimit = boxInteger(Text12->text());
    if (!threshold || !heightLimit) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }

    const QString file = pictureFileName();
    if (file.isEmpty())
        return;
    const PicLoad load = Load_PicFit(Picture1, *heightLimit, file, false);
    if (!load.ok) {
        MsgBox(load.message);
        return;
    }
    const int H = Picture1.height();
    if (const QString refusal = limitMessage(kPicDotsLimits, Picture1.width(), H);
        !refusal.isEmpty()) {
        MsgBox(refusal);
        return;
    }
    int sampled = 0;
    PicBuf = rowsOf(Picture1, *threshold, sampled);
    Fs_PicHead88(sampled, H);
}

// The dots' header to the send target, then the bitmap in PicBuf and one byte, its
// 8-bit sum.
void Form1Pictures::Fs_PicHead88(qint32 width, qint32 height)
{
    const auto inputs = checkPicHead88(Text22->text(), Text9->text(), Combo27->currentIndex());
    if (!inputs) {
        MsgBox(QString::fromUtf8(kBadInput));
        return;
    }
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return;
    const QByteArray queue = target->queued();
    const QByteArray header =
        picHead88Frame(target->address, std::uint8_t(width / 8), std::uint16_t(height),
                       inputs->xOffset, inputs->yPos, inputs->colourIndex, m_olderForms.background,
                       m_olderForms.modeValue, m_olderForms.Check7, queue);

    const PortSession port(m_link.port());
    if (!port.isOpen())
        return;
    ComLink &link = port.transport();
    writeHeadAndBitmap(link, header, PicBuf);
    link.writeDrained(QByteArray(1, char(byteSum(PicBuf))));
}

// A bitmap of (product of the three size values) × 32 bytes, in blocks of 2048 bytes
// and a last, shorter one, each behind its 9-byte header.
void Form1Pictures::Fs_PicBlocks()
{
    const auto &sizes = m_olderForms.blockSizes;
    const int bytes = int(sizes[0]) * sizes[1] * sizes[2] * 32;
    if (bytes > kPicBlocksMaxBytes) {
        MsgBox(QString::fromUtf8(kPicBlocksTooLarge), MsgButtons::Ok, MsgIcon::None,
               QCoreApplication::applicationName());
        return;
    }
    // A buffer shorter than the sizes say is sent filled up with 00.
    QByteArray bitmap = m_olderForms.blockBuf.left(bytes);
    bitmap.append(QByteArray(bytes - bitmap.size(), '\0'));

    {
        const PortSession port(m_link.port());
        if (!port.isOpen())
            return;
        writePicBlocks(port.transport(), picBlocks(bitmap, sizes[0], sizes[1]),
                       [this](const QString &note) { m_olderForms.blockNote = note; });
    }
    Sleep(500);
}
