#include "main/Form1.h"

#include "captions/Form1Captions.h"

#include "captions/CaptionTexts.h"
#include "main/BoxChecks.h"
#include "main/Form2.h"
#include "main/SaveFiles.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QPlainTextEdit>

namespace {

// A list's index as the settings files hold it: "-1" when nothing is selected or the
// list is missing.
QString indexText(const QComboBox *list)
{
    return QString::number(list ? list->currentIndex() : -1);
}

} // namespace

bool Form1::Save_JzCharCs()
{
    return writeSettingsFile(QStringLiteral("jz_char_cs.txt"),
                             staticParamLines(m_captions->Combo5->currentIndex(),
                                              m_captions->Text4->text(), m_captions->Text21->text(),
                                              m_captions->Combo26->currentIndex(),
                                              m_captions->Combo21->currentIndex()));
}

void Form1::Form_Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    // Each file is written whatever became of the one before; the window closes in
    // any case, and the files that could not be written are named once.
    QStringList failed;
    if (!Save_JzCharCs())
        failed.append(QStringLiteral("jz_char_cs.txt"));
    if (!writeSettingsFile(QStringLiteral("end_fs_mode.txt"), indexText(m_captions->Combo8)))
        failed.append(QStringLiteral("end_fs_mode.txt"));
    m_captions->Save_FszkAll();
    QString picChar = boxText(m_captions->RichTextBox4);
    picChar.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    picChar.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!writeSettingsFile(QStringLiteral("pic_char.txt"), picChar))
        failed.append(QStringLiteral("pic_char.txt"));
    if (!failed.isEmpty()) {
        MsgBox(QStringLiteral("以下设置文件未能保存：") + failed.join(QStringLiteral("、")),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告！"));
    }
    Stop_Gdip();
    // Every other window goes too; the program ends with the last one.
    m_form2->close();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window != m_form2 && window->isVisible())
            window->close();
    }
}
