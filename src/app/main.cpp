#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutes();
    QtSerialControl comm;
    Form1 form(comm);
    form.Form_Load();
    return app.exec();
}
