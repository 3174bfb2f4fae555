/*
 * Sets up the caption panels at start-up, reports their places for the layout, and saves their
 * state when the main window closes. The load steps set list indices, clear the text and save
 * flags of the GD modes and stop Timer4. They also read the caption and send mode from the
 * settings. saveOnClose writes the static parameters, the send mode, the marked mode texts and the
 * picture-text message, and returns the names of the files that failed.
 */
#include "windows/captions/Form1Captions.h"

#include "core/captions/CaptionFrames.h"
#include "core/settings/SettingsFiles.h"
#include "interfaces/MainServices.h"
#include "platform/TimerControl.h"
#include "windows/captions/CaptionTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// What the main window's start-up, layout and close do on the caption panels.

void Form1Captions::loadEntryPanel()
{
    // The caption box offers the edit commands on a right click.
    RichTextBox1[0]->setContextMenuPolicy(Qt::DefaultContextMenu);
    setListIndex(Combo8, 0);
    Frame4->move(Frame4->x(), twipsToPixels(1020));
}

void Form1Captions::loadDefaults()
{
    // With every flag false, Save_FszkAll writes no caption file until a flag is set again.
    m_state.GddSaveYN = m_state.GdxSaveYN = m_state.JzdSaveYN = m_state.JzxSaveYN = false;
    m_state.GddText.clear();
    m_state.GdxText.clear();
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
    const QString text = m_main.settings().readCaption(defaultCaptionText());
    // The box gets LF line breaks, while GddText keeps the text as read, CRLF included.
    RichTextBox1[0]->setPlainText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_state.GddText = text;
}

void Form1Captions::loadSendMode()
{
    const auto stored = m_main.settings().readSendMode(Combo8->count());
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

StaticParams Form1Captions::staticParams() const
{
    // The five static parameters in a fixed order: Combo5, Text4, Text21, Combo26, Combo21.
    return {Combo5->currentIndex(), Text4->text(), Text21->text(), Combo26->currentIndex(),
            Combo21->currentIndex()};
}

bool Form1Captions::Save_JzCharCs()
{
    return m_main.settings().writeStaticParams(StaticParamsFile::AtExit, staticParams());
}

QStringList Form1Captions::saveOnClose()
{
    SettingsFiles &settings = m_main.settings();
    QStringList failed;
    // Each write is tried whatever became of the ones before, and each failure adds its file's
    // name to the list.
    if (!Save_JzCharCs())
        failed.append(SettingsFiles::fileName(SettingsFile::StaticParams));
    // Without Combo8 the send mode is written as -1.
    if (!settings.writeSendMode(Combo8 ? Combo8->currentIndex() : -1))
        failed.append(SettingsFiles::fileName(SettingsFile::SendMode));
    failed += Save_FszkAll();
    QString picChar = RichTextBox4->toPlainText();
    // Turning CRLF into LF first keeps existing pairs from becoming CR CR LF: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    picChar.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    picChar.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!settings.writePicChar(picChar))
        failed.append(SettingsFiles::fileName(SettingsFile::PicChar));
    return failed;
}
