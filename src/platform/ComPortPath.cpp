#include "platform/ComPortPath.h"

#include <QtGlobal>

QString comPortPath(int port)
{
    const QByteArray name = "TEMVANE_COM" + QByteArray::number(port);
    const QString fromEnv = qEnvironmentVariable(name.constData());
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}
