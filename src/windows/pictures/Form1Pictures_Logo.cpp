#include "windows/pictures/Form1Pictures.h"

#include "interfaces/CaptionServices.h"
#include "interfaces/LinkServices.h"
#include "interfaces/MainServices.h"
#include "interfaces/SecondaryWindow.h"
#include "operations/pictures/DotBitmap.h"
#include "operations/pictures/LogoFrames.h"
#include "operations/pictures/LogoSend.h"
#include "operations/pictures/PictureFile.h"
#include "operations/pictures/QrPicture.h"
#include "platform/Events.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

// The operator's refusal of a box of the panel.
void showBoxRefusal(const QString &message)
{
    MsgBox(message, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("错误"));
}

// The main window back from minimized or maximized, without showing a hidden one.
void setStateNormal(QWidget *window)
{
    if (window)
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

} // namespace

void Form1Pictures::setupLogo()
{
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command39, &QPushButton::clicked, this, [this] { Command39_Click(); });
}

LogoBoxTexts Form1Pictures::logoBoxTexts() const
{
    LogoBoxTexts boxes;
    boxes.hOffset = Text14[0]->text();
    boxes.vOffset = Text14[1]->text();
    // During a countdown Text15 shows the seconds left; the requests carry the value the
    // countdown starts again from, so the device and the box count the same seconds.
    boxes.showNumber = m_main.captionServices().Text15_Value();
    boxes.interval = Text24[2]->text();
    boxes.showing = Text24[3]->text();
    boxes.height = Text24[0]->text();
    boxes.grey = Text24[1]->text();
    boxes.brightness = Combo10->currentIndex();
    boxes.background = Combo11->currentIndex();
    return boxes;
}

void Form1Pictures::Command1_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    const LogoButton button = LogoButton(index);
    CaptionServices &captions = m_main.captionServices();
    const LogoBoxCheck check = checkLogoPicBoxes(logoBoxTexts(), button);
    if (!check.values) {
        showBoxRefusal(check.message);
        return;
    }
    const LogoValues &v = *check.values;
    const int mode = captions.Combo8_Index();
    auto *window = qobject_cast<QWidget *>(parent());

    Picture1.setSize(0, 0);
    PicLoad load;
    if (makesQrCode(button, mode)) {
        // A code that cannot be made stops here: the EWM.bmp in the folder is an
        // earlier run's code and must not go out in place of this text's.
        const QString error =
            Save_EwmPic(qrText(Text27->toPlainText()), v.height, m_main.EwmBmpPath());
        if (!error.isEmpty()) {
            MsgBox(error);
            return;
        }
        load = Load_PicFit(Picture1, v.height, m_main.EwmBmpPath(), true);
    } else {
        const QString file = pictureFileName();
        if (file.isEmpty())
            return;
        load = Load_PicFit(Picture1, v.height, file, false);
    }
    // A picture that could not be drawn would go out as a white box reported as done.
    if (!load.ok) {
        MsgBox(load.message);
        Picture1.setSize(0, 0);
        return;
    }
    processPendingEvents();
    m_main.Show_Busy(QStringLiteral("正在发送 …"));

    const int W = Picture1.width();
    const int H = Picture1.height();
    const QString refusal = checkLogoPictureSize(W, H);
    if (!refusal.isEmpty()) {
        m_main.hideTip();
        m_main.secondaryWindow().hideWindow();
        processPendingEvents();
        MsgBox(refusal);
        return;
    }
    // A width that is not a multiple of 16 is sampled stretched to the next one.
    const int W16 = stretchScaleWidth(Picture1, 16);
    const QByteArray PicBuf = Make_DotBitmap(Picture1, W16, H, logoThreshold(button, v.grey));

    const auto target = m_link.Get_FsDzM();
    if (!target) {
        m_main.hideTip();
        return;
    }
    LogoPicFields fields;
    fields.target = target->address;
    fields.sampleWidth = W16;
    fields.lines = std::uint16_t(H);
    fields.hOffset = v.hOffset;
    fields.vOffset = v.vOffset;
    fields.look = logoPicLookByte(button, mode, v.look);
    fields.mode = logoModeCode(mode);
    fields.bootFlag = mode == kSendModeBootPicText ? 1 : 0;
    fields.showNumber = v.showNumber;
    fields.interval = v.interval;
    fields.showing = v.showing;
    const QByteArray queue = target->queued();
    // The port stays open through the note and the countdown's start, and is closed
    // before the verify and the restart.
    const bool sent = sendLogoPicture(m_link.port(), logoPicFrame(fields, queue), PicBuf, [&] {
        m_main.secondaryWindow().hideWindow();
        processPendingEvents();
        if (window)
            window->setEnabled(false);
        captions.startText15Countdown();
        m_main.Show_TipMs(QStringLiteral("操作完成"), 2000);
        if (window)
            window->setEnabled(true);
        setStateNormal(window);

        processPendingEvents();
    });
    if (!sent) {
        m_main.hideTip();
        return;
    }
    m_link.TestOK(); // it reports the devices that failed itself
    captions.Reset();
    setStateNormal(window);
    Picture1.Cls();
}

void Form1Pictures::Command2_Click(int index)
{
    if (index != 0)
        return;
    const LogoBoxCheck check = checkLogoCsBoxes(logoBoxTexts());
    if (!check.values) {
        showBoxRefusal(check.message);
        return;
    }
    const auto target = m_link.Get_FsDzM();
    if (!target)
        return;
    const LogoValues &v = *check.values;
    const int mode = m_main.captionServices().Combo8_Index();
    const QByteArray request = logoCsFrame(target->address, v.hOffset, v.vOffset, v.look,
                                           logoModeCode(mode), target->count);
    const QByteArray queue = target->queued();
    if (!sendLogoLook(m_link.port(), request, queue))
        return;
    m_main.Show_TipMs(QStringLiteral("操作完成"), 1000);
}
