#include "platform/DeviceAccess.h"

#include <QFile>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

DeviceAccess deviceAccess(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    DeviceAccess access;
    // Only a refusal of the access itself counts: a missing file is another matter.
    if (::access(name.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return access;
    access.readWrite = false;
    struct stat info{};
    if (::stat(name.constData(), &info) != 0)
        return access;
    const group *owner = ::getgrgid(info.st_gid);
    access.group = owner && owner->gr_name ? QString::fromLocal8Bit(owner->gr_name)
                                           : QString::number(info.st_gid);
    return access;
}
