#include "windows/captions/Form1Captions.h"

#include "core/captions/CaptionFrames.h"
#include "core/settings/SaveFiles.h"
#include "windows/captions/CaptionTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

// What the main window's start-up, layout and close do on the caption panels.

namespace {

// A list's index as the settings files hold it: "-1" when nothing is selected or the
// list is missing.
QString indexText(const QComboBox *list)
{
    return QString::number(list ? list->currentIndex() : -1);
}

} // namespace

void Form1Captions::loadEntryPanel()
{
    // The caption box offers the edit commands on a right click.
    RichTextBox1[0]->setContextMenuPolicy(Qt::DefaultContextMenu);
    setListIndex(Combo8, 0);
    Frame4->move(Frame4->x(), twipsToPixels(1020));
}

void Form1Captions::loadDefaults()
{
    GddSaveYN = GdxSaveYN = JzdSaveYN = JzxSaveYN = false;
    GddText.clear();
    GdxText.clear();
    setListIndex(Combo26, 0);
    Combo20->clear();
    Combo20->addItems(displayItemTexts());
    setListIndex(Combo20, 7);
    setListIndex(Combo21, 6);
    setListIndex(Combo5, 5);
    Timer4->stop();
}

void Form1Captions::loadCaption()
{
    const QString caption = Read_SaveFile(QStringLiteral("Fszk_Gdd"));
    const QString text = caption.isEmpty() ? defaultCaptionText() : caption;
    RichTextBox1[0]->setPlainText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    GddText = text;
}

void Form1Captions::loadSendMode()
{
    const auto stored =
        readSettingsNumber(QStringLiteral("end_fs_mode.txt"), 0, Combo8->count() - 1);
    setListIndex(Combo8, stored.value_or(0));
    setListIndex(Combo8, 5);
}

QRect Form1Captions::entryPanelPlace() const
{
    return Frame4->geometry();
}

QRect Form1Captions::captionBoxPlace() const
{
    return RichTextBox1[0]->geometry();
}

void Form1Captions::showModePanels()
{
    Combo8_Click();
}

void Form1Captions::showModeTitle()
{
    Frame4->setTitle(QStringLiteral("当前发送模式 → ") + Combo8->currentText());
    RichTextBox1[0]->setVisible(true);
}

void Form1Captions::Frame4_MouseMove()
{
    if (Combo8->isVisible())
        Combo8->hide();
}

bool Form1Captions::Save_JzCharCs()
{
    return writeSettingsFile(QStringLiteral("jz_char_cs.txt"),
                             staticParamLines(Combo5->currentIndex(), Text4->text(), Text21->text(),
                                              Combo26->currentIndex(), Combo21->currentIndex()));
}

QStringList Form1Captions::saveOnClose()
{
    QStringList failed;
    if (!Save_JzCharCs())
        failed.append(QStringLiteral("jz_char_cs.txt"));
    if (!writeSettingsFile(QStringLiteral("end_fs_mode.txt"), indexText(Combo8)))
        failed.append(QStringLiteral("end_fs_mode.txt"));
    Save_FszkAll();
    QString picChar = RichTextBox4->toPlainText();
    picChar.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    picChar.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!writeSettingsFile(QStringLiteral("pic_char.txt"), picChar))
        failed.append(QStringLiteral("pic_char.txt"));
    return failed;
}
