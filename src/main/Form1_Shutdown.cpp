#include "main/Form1.h"

#include "windows/captions/Form1Captions.h"

#include "platform/MessageBox.h"
#include "windows/form2/Form2.h"

#include <QApplication>
#include <QStringList>

void Form1::Form_Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    // Each file is written whatever became of the one before; the window closes in
    // any case, and the files that could not be written are named once.
    const QStringList failed = m_captions->saveOnClose();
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
