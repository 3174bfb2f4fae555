#include "main/AppSetup.h"
#include "main/CommandLine.h"
#include "main/Form1.h"
#include "main/ProgramName.h"
#include "platform/QtSerialControl.h"
#include "windows/fonttool/Form1FontTool.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    // --help and --version, and a missing display, are answered before the window
    // system is opened.
    CommandLine options;
    if (const auto exitCode = options.answerBeforeWindows(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    // The desktop entry that an installed program is started from.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kApplicationId));
    options.process(app);

    installFontSubstitutes();
    QtSerialControl comm;
    Form1 form(comm);
    form.Form_Load();
    if (options.fontTool())
        QTimer::singleShot(0, &form, [&form] { form.fontTool().showFontTool(); });
    return app.exec();
}
