// The simulated device as a program of its own, for running the window against it:
//
//   temvane-simdevice [--link PATH] [--rate N] [--paced]
//
// prints the device node to open (one line on stdout), optionally links PATH to it,
// logs every request, reply and port event on stderr, and runs until SIGINT or SIGTERM.
// --paced makes it take the program's bytes no faster than the line carries them.

#include "testing/SimDevice.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Options
{
    QByteArray link;
    int rate = 9600;
    bool paced = false;
};

void usage()
{
    std::fprintf(stderr, "usage: temvane-simdevice [--link PATH] [--rate N] [--paced]\n");
}

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--link") == 0 && hasValue) {
            options.link = argv[++i];
        } else if (std::strcmp(arg, "--rate") == 0 && hasValue) {
            bool ok = false;
            options.rate = QByteArray(argv[++i]).toInt(&ok);
            if (!ok || options.rate <= 0)
                return false;
        } else if (std::strcmp(arg, "--paced") == 0) {
            options.paced = true;
        } else {
            return false;
        }
    }
    return true;
}

// Replaces an earlier link of ours; refuses to overwrite anything that is not a link.
bool makeLink(const QByteArray &link, const QString &target)
{
    struct stat st
    {
    };
    if (lstat(link.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "temvane-simdevice: %s exists and is not a link\n",
                         link.constData());
            return false;
        }
        unlink(link.constData());
    }
    if (symlink(target.toLocal8Bit().constData(), link.constData()) != 0) {
        std::fprintf(stderr, "temvane-simdevice: cannot link %s: %s\n", link.constData(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }

    // The signals are taken by sigwait below; blocked before the device's thread starts
    // so that thread inherits the mask and never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SimDevice device(options.rate);
    if (!device.isRunning()) {
        std::fprintf(stderr, "temvane-simdevice: %s\n", device.error().toLocal8Bit().constData());
        return 1;
    }
    device.setPaced(options.paced);
    device.setLogger([](const QString &line) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    });
    if (!options.link.isEmpty() && !makeLink(options.link, device.slavePath()))
        return 1;

    std::printf("%s\n", device.slavePath().toLocal8Bit().constData());
    std::fflush(stdout);
    std::fprintf(stderr, "device at %d%s on %s\n", options.rate, options.paced ? ", paced" : "",
                 device.slavePath().toLocal8Bit().constData());

    int received = 0;
    sigwait(&stopSignals, &received);

    device.stop();
    if (!options.link.isEmpty())
        unlink(options.link.constData());
    return 0;
}
