#include "platform/ProgramFolder.h"

#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder()
{
    const QString home = qEnvironmentVariable("TEMVANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString savefilesFolder()
{
    return pathNoCase(programFolder(), QStringLiteral("savefiles"));
}

QString programFile(const QString &name)
{
    return pathNoCase(programFolder(), name);
}

QString savefile(const QString &name)
{
    return pathNoCase(savefilesFolder(), name);
}
