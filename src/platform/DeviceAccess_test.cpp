#include "platform/DeviceAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Whether the user may read and write a device file, and the group that owns it, as the
// port's open needs them to tell a port the user may not use from one another program
// holds.

namespace {

// The check as a user outside the file's group sees it: run in a child that has become
// "nobody" when the test runs as root, else in this process. 0: refused, with `group`
// named; 1: allowed; 2: refused with another group; 3: the child could not drop root.
int refusedAs(const QString &path, const QString &group)
{
    const auto judge = [&] {
        const DeviceAccess access = deviceAccess(path);
        if (access.readWrite)
            return 1;
        return access.group == group ? 0 : 2;
    };
    if (geteuid() != 0)
        return judge();
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        _exit(judge());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DeviceAccess, DeviceTheUserMayNotUseNamesItsGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Others may pass through the folder, as through /dev.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ttyUSB0"));
    QFile device(path);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    // Read and write for its owner and group only, as a serial device is (root:dialout
    // 660); for a user who is not root, not even for the owner.
    const mode_t mode = geteuid() == 0 ? 0660 : 0;
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
    struct stat info{};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    const group *owner = getgrgid(info.st_gid);
    ASSERT_NE(owner, nullptr);

    EXPECT_EQ(refusedAs(path, QString::fromLocal8Bit(owner->gr_name)), 0);
    // Its owner may use it; a missing device is no refusal of access.
    if (geteuid() == 0) {
        EXPECT_TRUE(deviceAccess(path).readWrite);
    }
    EXPECT_TRUE(deviceAccess(QDir(dir.path()).filePath(QStringLiteral("ttyUSB9"))).readWrite);
}

} // namespace
