#include "fonttool/Form1FontTool.h"
#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Temvane 视频字符图形叠加器测试软件"));
    options.addHelpOption();
    const QCommandLineOption fontTool(
        QStringLiteral("font-tool"),
        QStringLiteral("Also opens the font library tool once the main window is up (its button "
                       "\"生成字库\" is hidden in the main window)."));
    options.addOption(fontTool);
    options.process(app);

    installFontSubstitutes();
    QtSerialControl comm;
    Form1 form(comm);
    form.Form_Load();
    if (options.isSet(fontTool))
        QTimer::singleShot(0, &form, [&form] { form.fontTool().showFontTool(); });
    return app.exec();
}
