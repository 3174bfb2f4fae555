#include "platform/ProgramFolder.h"

#include "TemvaneIdentity.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString installedShareFolder(const QString &executableFolder)
{
    const QDir bin(QDir::cleanPath(executableFolder));
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString share =
        QDir::cleanPath(bin.filePath(QStringLiteral("../share/" TEMVANE_PROGRAM)));
    return QFileInfo(share).isDir() ? share : QString();
}

QString installedShareFolder()
{
    if (!QCoreApplication::instance())
        return {};
    // The executable does not move while it runs.
    static const QString share = installedShareFolder(QCoreApplication::applicationDirPath());
    return share;
}

QString userDataFolder()
{
    // The generic data folder, so that the name is the program's whatever organisation
    // and application names Qt has been given. A relative XDG_DATA_HOME is not a valid
    // setting of the variable and is ignored, as for an unset one (Qt would take it
    // relative to the working folder, a different folder at each start).
    const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString data =
        !xdgDataHome.isEmpty() && QDir::isRelativePath(xdgDataHome)
            ? QDir::homePath() + QStringLiteral("/.local/share")
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral(TEMVANE_PROGRAM));
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("TEMVANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    if (!QCoreApplication::instance())
        return QDir::currentPath();
    if (!installedShareFolder().isEmpty())
        return userDataFolder();
    return QCoreApplication::applicationDirPath();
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

QString helpFile(const QString &name)
{
    return helpFile(name, installedShareFolder());
}

QString helpFile(const QString &name, const QString &shareFolder)
{
    const QString own = pathNoCase(pathNoCase(programFolder(), QStringLiteral("help")), name);
    if (QFileInfo::exists(own) || shareFolder.isEmpty())
        return own;
    const QString shipped = pathNoCase(pathNoCase(shareFolder, QStringLiteral("help")), name);
    return QFileInfo::exists(shipped) ? shipped : own;
}

bool makeProgramFolder()
{
    const QString folder = programFolder();
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}
