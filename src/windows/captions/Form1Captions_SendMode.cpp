#include "windows/captions/Form1Captions.h"

#include "core/settings/SettingsFiles.h"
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

using State = Form1Captions::CaptionState;

// The caption text kept for each text mode (0-3), and what the exit saves of it: the
// text's file and, for a static mode, the file of the parameters saved with it.
struct ModeText
{
    QString State::*text;
    bool State::*saveFlag;
    SettingsFile textFile;
    std::optional<StaticParamsFile> paramFile;
    SettingsFile paramFileName;
};
const std::array<ModeText, 4> kModeTexts{{
    {&State::GddText, &State::GddSaveYN, SettingsFile::CaptionGdBig, std::nullopt,
     SettingsFile::StaticParams},
    {&State::GdxText, &State::GdxSaveYN, SettingsFile::CaptionGdSmall, std::nullopt,
     SettingsFile::StaticParams},
    {&State::JzdText, &State::JzdSaveYN, SettingsFile::CaptionJzBig, StaticParamsFile::Large,
     SettingsFile::LargeStaticParams},
    {&State::JzxText, &State::JzxSaveYN, SettingsFile::CaptionJzSmall, StaticParamsFile::Small,
     SettingsFile::SmallStaticParams},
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
        setRichBoxText(RichTextBox4, m_main.settings().readPicChar(defaultPicCharText()));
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
    m_state.*kModeTexts[std::size_t(mode)].text = richBoxText(RichTextBox1[0]);
}

QStringList Form1Captions::Save_FszkAll()
{
    // Only a text marked for saving is written (an empty one writes nothing), a static
    // mode's text with its five parameter lines. Each file is written whatever became of
    // the one before; the names of those that could not be written are returned.
    SettingsFiles &settings = m_main.settings();
    QStringList failed;
    for (int m = 0; m < int(kModeTexts.size()); ++m) {
        const ModeText &mode = kModeTexts[std::size_t(m)];
        if (!(m_state.*mode.saveFlag))
            continue;
        if (!settings.writeCaption(m, m_state.*mode.text))
            failed.append(SettingsFiles::fileName(mode.textFile));
        if (mode.paramFile && !settings.writeStaticParams(*mode.paramFile, staticParams()))
            failed.append(SettingsFiles::fileName(mode.paramFileName));
    }
    return failed;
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
