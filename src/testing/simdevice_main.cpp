// The simulated device as a program of its own, for running the window against it:
//
//   temvane-simdevice [--link PATH] [--rate N] [--paced]
//
// prints the device node to open (one line on stdout), optionally links PATH to it,
// logs every request, reply and port event on stderr, and runs until SIGINT or SIGTERM.
// --paced makes it take the program's bytes no faster than the line carries them.
// --help and --version answer on stdout; the manual page is made from them.

#include "TemvaneIdentity.h"
#include "core/link/BaudRate.h"
#include "testing/SimDevice.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kUsage[] = "usage: " TEMVANE_SIMDEVICE " [--link PATH] [--rate N] [--paced]\n";

struct Options
{
    QByteArray link;
    int rate = 9600;
    bool paced = false;
    bool help = false;
    bool version = false;
};

// The rates the program can set a device to (its rate list), "1200, 2400, ... 115200".
std::string rateList()
{
    std::string list;
    for (const int rate : kRates)
        list += (list.empty() ? "" : ", ") + std::to_string(rate);
    return list;
}

void printHelp()
{
    std::printf("Usage: " TEMVANE_SIMDEVICE " [--link PATH] [--rate N] [--paced]\n");
    std::printf(
        "A simulated video caption and graphics overlay device on a pseudo-terminal, for\n"
        "running " TEMVANE_PROGRAM " without the hardware. It prints the path of its end of the line\n"
        "(for example /dev/pts/5) on standard output, logs every request, reply and port\n"
        "event on standard error, and runs until it is stopped with Ctrl-C (SIGINT) or\n"
        "SIGTERM.\n"
        "\n"
        "Options:\n"
        "  --link PATH    also make PATH a symbolic link to the pseudo-terminal (an\n"
        "                 earlier link is replaced, anything else at PATH is refused);\n"
        "                 the link is removed when the device stops\n"
        "  --rate N       the device's own rate, one of %s\n"
        "                 (default 9600): the device hears nothing sent at another rate\n"
        "  --paced        take the program's bytes no faster than the line carries them\n"
        "                 (rate/10 bytes a second at the rate the program's port is set to)\n"
        "  -h, --help     print this help and exit\n"
        "  -v, --version  print the version and exit\n",
        rateList().c_str());
}

// Reads the command line into options; on a wrong one, the one line that says why.
bool parse(int argc, char **argv, Options &options, std::string &error)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--link") == 0 && hasValue) {
            options.link = argv[++i];
        } else if (std::strcmp(arg, "--rate") == 0 && hasValue) {
            const char *value = argv[++i];
            bool ok = false;
            options.rate = QByteArray(value).toInt(&ok);
            // Only the rates the program can ask for: at any other rate the device
            // could never be reached.
            if (!ok || std::find(kRates.begin(), kRates.end(), options.rate) == kRates.end()) {
                error = std::string(TEMVANE_SIMDEVICE ": --rate ") + value +
                        ": not a rate of the program (" + rateList() + ")\n";
                return false;
            }
        } else if (std::strcmp(arg, "--paced") == 0) {
            options.paced = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
            options.version = true;
        } else {
            error = kUsage;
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
            std::fprintf(stderr, TEMVANE_SIMDEVICE ": %s exists and is not a link\n",
                         link.constData());
            return false;
        }
        unlink(link.constData());
    }
    if (symlink(target.toLocal8Bit().constData(), link.constData()) != 0) {
        std::fprintf(stderr, TEMVANE_SIMDEVICE ": cannot link %s: %s\n", link.constData(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    if (options.help) {
        printHelp();
        return 0;
    }
    if (options.version) {
        std::printf(TEMVANE_SIMDEVICE " %s\n", TEMVANE_VERSION);
        return 0;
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
        std::fprintf(stderr, TEMVANE_SIMDEVICE ": %s\n", device.error().toLocal8Bit().constData());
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
