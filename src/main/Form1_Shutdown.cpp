#include "main/Form1.h"

#include "windows/captions/Form1Captions.h"
#include "windows/link/Form1Link.h"

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/SessionEnd.h"
#include "windows/form2/Form2.h"

#include <QApplication>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

// How often the end of a session looks again whether start-up has finished.
constexpr int kSessionEndRecheckMs = 50;

QString unsavedText(const QStringList &failed)
{
    return QStringLiteral("以下设置文件未能保存：") + failed.join(QStringLiteral("、"));
}

} // namespace

void Form1::Form_Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    // Each file is written whatever became of the one before; the window closes in
    // any case, and the files that could not be written are named once.
    const QStringList failed = m_captions->saveOnClose();
    if (!failed.isEmpty())
        reportUnsaved(failed);
    Stop_Gdip();
    // Every other window goes too; the program ends with the last one.
    m_form2->close();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window != m_form2 && window->isVisible())
            window->close();
    }
}

void Form1::reportUnsaved(const QStringList &failed)
{
    if (m_sessionEnding) {
        std::fprintf(stderr, "%s\n", unsavedText(failed).toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    MsgBox(unsavedText(failed), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告！"));
}

void Form1::endSession()
{
    m_sessionEnding = true;
    // A box or menu in its own loop waits for an answer that will not come.
    const bool boxUp = QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
                       QThread::currentThread()->loopLevel() > 1;
    // A handler that processes pending events is waiting in the middle of its work (a
    // download, a scan, a verify, a sweep), which may go on for minutes.
    const bool handlerWaiting = !boxUp && processingPendingEvents();
    if (handlerWaiting && !FormLoaded) {
        // Start-up is still reading the settings: the close follows its end, so that
        // the close writes what was read, not the defaults.
        QTimer::singleShot(kSessionEndRecheckMs, this, &Form1::endSession);
        return;
    }
    if (boxUp || handlerWaiting)
        endHere();
    close();
    // The program ends with its last window; should a window have stayed, it ends all
    // the same.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void Form1::endHere()
{
    // The handler under the box or at its wait must not go on: the close's writes
    // happen here (none again when the close has already made them), the port is
    // closed as the handler's transaction closes it (what it had still to send is not
    // sent), and the process ends. A box of start-up comes before the operator could
    // change anything and before every setting has been read: nothing is written then,
    // so no file gets the defaults of one not yet read.
    if (FormLoaded)
        Form_Unload();
    m_link->closePortAtSessionEnd();
    exitAtOnce(0);
}

void Form1::saveSession()
{
    // The session manager may wait on no box either.
    const bool sessionEnding = m_sessionEnding;
    m_sessionEnding = true;
    const QStringList failed = m_captions->saveOnClose();
    if (!failed.isEmpty())
        reportUnsaved(failed);
    m_sessionEnding = sessionEnding;
}
