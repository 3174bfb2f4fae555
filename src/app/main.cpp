#include "core/link/ComErrors.h"
#include "main/AppSetup.h"
#include "main/CommandLine.h"
#include "main/Form1.h"
#include "main/ProgramName.h"
#include "main/WindowSystem.h"
#include "platform/ComPortPath.h"
#include "platform/QtSerialControl.h"
#include "platform/SessionEnd.h"
#include "windows/fonttool/Form1FontTool.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int main(int argc, char **argv)
{
    // A write to a reader that has gone (a FIFO, a network server) or past the file size
    // limit fails as a write and is reported, instead of ending the program.
    setAsideWriteSignals();
    // --help and --version, and a missing display, are answered before the window
    // system is opened.
    CommandLine options;
    if (const auto exitCode = options.answerBeforeWindows(argc, argv))
        return *exitCode;
    // The ports given with --port, for this run.
    setCommandLinePorts(options.ports());
    // A window system that cannot start is told in one line, as a missing display is.
    const std::unique_ptr<QApplication> app = startWindowSystem(argc, argv);
    // The desktop entry that an installed program is started from.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kApplicationId));
    options.process(*app);

    installFontSubstitutes();
    // From here on the end of a session (SIGTERM, SIGHUP, SIGINT) closes the window as
    // its close button does, or, while a box is up or an operation waits on the port,
    // makes the close's writes and ends the program there; the session manager's save
    // request writes what the close writes.
    SessionEnd sessionEnd;
    // The line log names each failure of the line with the operator's message for it.
    QtSerialControl::setErrorText(
        [](int error, int port) { return comErrorText(error, QStringLiteral("COM%1").arg(port)); });
    QtSerialControl comm;
    Form1 form(comm);
    QObject::connect(&sessionEnd, &SessionEnd::endRequested, &form, &Form1::endSession);
    QObject::connect(&sessionEnd, &SessionEnd::saveRequested, &form, &Form1::saveSession,
                     Qt::DirectConnection);
    form.Form_Load();
    if (options.fontTool())
        QTimer::singleShot(0, &form, [&form] { form.fontTool().showFontTool(); });
    return app->exec();
}
