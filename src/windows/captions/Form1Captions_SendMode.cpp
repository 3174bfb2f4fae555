#include "windows/captions/Form1Captions.h"

#include "core/settings/SaveFiles.h"
#include "interfaces/MainServices.h"
#include "interfaces/PictureServices.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "windows/captions/CaptionTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <array>

namespace {

// The caption text kept for each text mode (0-3), and what the exit saves of it.
struct ModeText
{
    QString Form1Captions::*text;
    bool Form1Captions::*saveFlag;
    const char *textFile;  // through Write_SaveFile: name without ".TXT"
    const char *paramFile; // the static parameter file saved with it, or nullptr
};
const std::array<ModeText, 4> kModeTexts{{
    {&Form1Captions::GddText, &Form1Captions::GddSaveYN, "Fszk_Gdd", nullptr},
    {&Form1Captions::GdxText, &Form1Captions::GdxSaveYN, "Fszk_Gdx", nullptr},
    {&Form1Captions::JzdText, &Form1Captions::JzdSaveYN, "Fszk_jzd", "jz_zkda_cs.txt"},
    {&Form1Captions::JzxText, &Form1Captions::JzxSaveYN, "Fszk_jzx", "jz_zkxia_cs.txt"},
}};

} // namespace

void Form1Captions::Combo8_Click()
{
    // Every mode prepares its content on the caption panel: the logo and QR code panel
    // goes away.
    m_pictures.hideLogoPanel();
    Frame4->show();
    Check5->hide();

    const int mode = Combo8->currentIndex();
    if (mode >= Mode_GdBig && mode <= Mode_JzSmall) {
        Check5->show();
    } else if (mode >= Mode_PicTemp && mode <= Mode_Ewm && !m_main.formLoaded()) {
        // The picture-text message is read once, while the program starts.
        const QString text = Read_SaveFile(QStringLiteral("pic_char"));
        setRichBoxText(RichTextBox4, text.isEmpty() ? defaultPicCharText() : text);
    }

    if (mode == Mode_Ewm)
        MsgBox(ewmModeWarning(), MsgButtons::Ok, MsgIcon::None, QString());

    RichTextBox1[0]->hide();
    processPendingEvents();
    RichTextBox1[0]->show();
    processPendingEvents();
}

void Form1Captions::RichTextBox1_Change()
{
    const int mode = Combo8->currentIndex();
    if (mode < 0 || mode >= int(kModeTexts.size()))
        return;
    this->*kModeTexts[std::size_t(mode)].text = richBoxText(RichTextBox1[0]);
}

void Form1Captions::Save_FszkAll()
{
    // Only a text marked for saving is written (an empty one writes nothing), a static
    // mode's text with its five parameter lines, each line ended by CR LF.
    for (const ModeText &mode : kModeTexts) {
        if (!(this->*mode.saveFlag))
            continue;
        Write_SaveFile(QString::fromUtf8(mode.textFile), this->*mode.text);
        if (mode.paramFile)
            writeSettingsFile(QString::fromUtf8(mode.paramFile),
                              staticParamLines(Combo5->currentIndex(), Text4->text(),
                                               Text21->text(), Combo26->currentIndex(),
                                               Combo21->currentIndex()) +
                                  QStringLiteral("\r\n"));
    }
}

int Form1Captions::Combo8_Index() const
{
    return Combo8->currentIndex();
}

QString Form1Captions::RichTextBox1_Text() const
{
    return richBoxText(RichTextBox1[0]);
}

QString Form1Captions::Text21_Text() const
{
    return Text21->text();
}

int Form1Captions::Combo26_Index() const
{
    return Combo26->currentIndex();
}

int Form1Captions::Combo21_Index() const
{
    return Combo21->currentIndex();
}

void Form1Captions::setRichTextBox1_Text(const QString &text)
{
    RichTextBox1[0]->setPlainText(text);
}
