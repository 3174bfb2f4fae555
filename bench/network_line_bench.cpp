// What a network port costs in time, against the simulated device behind ser2net (raw
// TCP and RFC 2217) and behind the tests' own RFC 2217 server, through the real serial
// control:
//
//   (a) the first network open of the process, which loads the network backend and Qt
//       Network under it, against the second: the real time of each open and close, and
//       the resident memory they add (with --first-open only this, for a profiler:
//       `valgrind --tool=callgrind --dump-after='QtSerialControl::setPortOpen*'` gives
//       the instructions of each open and close);
//   (b) the CPU time of the program's thread inside Get_RxHex(1, 1000) while it waits
//       out a device that never answers (goal: as on a pseudo-terminal, under 20 ms);
//   (c) the real time of each failing open, from the call to its error, the close
//       included (goal: under 3000 ms where the server cannot be reached or shows at once
//       what it is, under 6500 ms where it is connected and says nothing): a port nothing
//       listens on, a server that closes at once, one that floods the connection, one
//       that says nothing, a name that is not found.
//
//   network_line_bench [--waits N] [--first-open]

#include "core/link/Commands.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/Loopback.h"
#include "testing/NetworkBackendDoor.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDevice.h"
#include "testing/fixtures/PortDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <memory>
#include <time.h>
#include <unistd.h>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The worst CPU time of `waits` silent reply waits of 1000 ms on the device's address.
double silentWaitCpu(const QString &device, int waits)
{
    qputenv("TEMVANE_COM1", device.toUtf8());
    QtSerialControl comm;
    comm.setCommPort(1);
    ComLink link(comm);
    PortDoor::Open_Com(link);
    if (!comm.PortOpen())
        return -1;
    double worst = 0;
    for (int i = 0; i < waits; ++i) {
        link.write(QByteArray::fromHex("5a5b92ff6c"));
        link.Wait_TxEnd();
        const double before = threadCpuMs();
        link.Get_RxHex(1, 1000);
        worst = qMax(worst, threadCpuMs() - before);
    }
    PortDoor::Close_Com(link);
    return worst;
}

// The process's resident memory, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Opens and closes a raw TCP port twice on a server that takes the connection (a socket
// that listens and never accepts: the system completes the connection from its queue).
void firstOpens()
{
    const Loopback::QuietListener listener;
    qputenv("TEMVANE_COM1", QStringLiteral("tcp://127.0.0.1:%1").arg(listener.port()).toUtf8());
    for (const char *which : {"first", "second"}) {
        const long before = residentKb();
        QtSerialControl comm;
        comm.setCommPort(1);
        QElapsedTimer elapsed;
        elapsed.start();
        const int error = comm.setPortOpen(true);
        const double openMs = double(elapsed.nsecsElapsed()) / 1e6;
        comm.setPortOpen(false);
        const double ms = double(elapsed.nsecsElapsed()) / 1e6;
        std::printf("%-6s network open %8.3f ms, with its close %8.3f ms, error %d, "
                    "resident %+ld kB (%ld kB)\n",
                    which, openMs, ms, error, residentKb() - before, residentKb());
    }
}

// The real time of one open that fails, and its error number.
void failingOpen(const char *what, const QString &device, int goalMs = 3000)
{
    qputenv("TEMVANE_COM1", device.toUtf8());
    QtSerialControl comm;
    comm.setCommPort(1);
    QElapsedTimer elapsed;
    elapsed.start();
    const int error = comm.setPortOpen(true);
    comm.setPortOpen(false);
    const qint64 ms = elapsed.elapsed();
    std::printf("%-34s %6lld ms (bound %d ms), error %d   goal < %d ms: %s\n", what,
                static_cast<long long>(ms), NetworkBackendDoor::lastOpenBoundMs(), error, goalMs,
                ms < goalMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int waits = 3;
    bool firstOpenOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--waits") == 0 && i + 1 < argc) {
            waits = qMax(1, QByteArray(argv[++i]).toInt());
        } else if (std::strcmp(argv[i], "--first-open") == 0) {
            firstOpenOnly = true;
        } else {
            std::fprintf(stderr, "usage: network_line_bench [--waits N] [--first-open]\n");
            return 2;
        }
    }
    std::printf("(a) the first network open, which loads Qt Network, and the second\n");
    firstOpens();
    if (firstOpenOnly)
        return 0;

    SimDevice device;
    device.addCommand(
        {SimDevice::Family::Test, 0x92, SimDevice::fixedParams(0), SimDevice::silent()});
    std::printf("(b) CPU of a silent 1000 ms reply wait (worst of %d)\n", waits);
    std::printf("%-34s %8.3f ms\n", "pseudo-terminal", silentWaitCpu(device.slavePath(), waits));
    for (const auto mode : {Ser2Net::Mode::RawTcp, Ser2Net::Mode::Rfc2217}) {
        Ser2Net server(device.slavePath(), mode);
        if (!server.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            return 1;
        }
        std::printf("%-34s %8.3f ms\n",
                    mode == Ser2Net::Mode::RawTcp ? "ser2net, raw TCP" : "ser2net, RFC 2217",
                    silentWaitCpu(server.address(), waits));
    }
    {
        Rfc2217Server server(device.slavePath());
        server.start();
        std::printf("%-34s %8.3f ms\n", "own server, RFC 2217",
                    silentWaitCpu(server.address(), waits));
    }

    std::printf("(c) failing opens\n");
    failingOpen("nothing listens",
                QStringLiteral("rfc2217://127.0.0.1:%1").arg(Loopback::freePort()));
    for (const auto behaviour :
         {Rfc2217Server::Behaviour::CloseAtAccept, Rfc2217Server::Behaviour::Flood}) {
        Rfc2217Server server(device.slavePath(), {behaviour, 0});
        server.start();
        failingOpen(behaviour == Rfc2217Server::Behaviour::Flood ? "server floods"
                                                                 : "server closes at once",
                    server.address());
    }
    {
        Rfc2217Server server(device.slavePath(), {Rfc2217Server::Behaviour::Silent, 0});
        server.start();
        failingOpen("server says nothing", server.address(), 6500);
    }
    failingOpen("name not found", QStringLiteral("rfc2217://no-such-host.invalid:4001"));
    return 0;
}
