// The device scan against the simulated device on a pseudo-terminal, through the real
// serial control, with nobody answering: 20 queued addresses, each waited out for its
// 301 ms window and the 51 ms pause (about 7 s). Reports the processor time of the
// program's thread against the elapsed time (goal: under 2 %).
//
//   scan_bench [--addresses N]

#include "operations/network/DeviceScan.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/SimDevice.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <time.h>

namespace {

double cpuMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int addresses = 20;
    if (argc == 3 && std::strcmp(argv[1], "--addresses") == 0)
        addresses = qBound(1, QByteArray(argv[2]).toInt(), 254);
    else if (argc != 1) {
        std::fprintf(stderr, "usage: scan_bench [--addresses N]\n");
        return 2;
    }

    SimDevice device;
    if (!device.isRunning()) {
        std::fprintf(stderr, "scan_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    device.setFaults({.noReply = true});
    qputenv("TEMVANE_COM1", device.slavePath().toLocal8Bit());
    QtSerialControl comm;
    comm.setCommPort(1);
    ComLink link(comm);
    link.showComErr = [](int error) { std::fprintf(stderr, "scan_bench: error %d\n", error); };

    QByteArray queue;
    for (int a = 1; a <= addresses; ++a)
        queue.append(char(a));

    const double wall0 = cpuMs(CLOCK_MONOTONIC);
    const double cpu0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const auto result = scanDevices(PortAccess(link), queue);
    const double cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    const double wall = cpuMs(CLOCK_MONOTONIC) - wall0;
    if (!result) {
        std::fprintf(stderr, "scan_bench: the port did not open\n");
        return 1;
    }
    const double share = 100.0 * cpu / wall;
    std::printf(
        "%d addresses, %d unconnected: elapsed %.0f ms, cpu %.1f ms (%.2f %%)   goal < 2 %%: "
        "%s\n",
        addresses, result->unconnected, wall, cpu, share, share < 2.0 ? "met" : "MISSED");
    return share < 2.0 ? 0 : 1;
}
