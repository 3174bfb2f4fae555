// What a network port costs in time, against the simulated device behind ser2net (raw
// TCP and RFC 2217) and behind the tests' own RFC 2217 server, through the real serial
// control:
//
//   (a) the CPU time of the program's thread inside Get_RxHex(1, 1000) while it waits
//       out a device that never answers (goal: as on a pseudo-terminal, under 20 ms);
//   (b) the real time of each failing open, from the call to its error, the close
//       included (goal: under 3000 ms): a port nothing listens on, a server that closes
//       at once, one that floods the connection, a name that is not found.
//
//   network_line_bench [--waits N]

#include "core/link/Commands.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/NetworkBackendDoor.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDevice.h"
#include "testing/fixtures/PortDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <time.h>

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

// The real time of one open that fails, and its error number.
void failingOpen(const char *what, const QString &device)
{
    qputenv("TEMVANE_COM1", device.toUtf8());
    QtSerialControl comm;
    comm.setCommPort(1);
    QElapsedTimer elapsed;
    elapsed.start();
    const int error = comm.setPortOpen(true);
    comm.setPortOpen(false);
    const qint64 ms = elapsed.elapsed();
    std::printf("%-34s %6lld ms (bound %d ms), error %d   goal < 3000 ms: %s\n", what,
                static_cast<long long>(ms), NetworkBackendDoor::lastOpenBoundMs(), error,
                ms < 3000 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int waits = 3;
    if (argc == 3 && std::strcmp(argv[1], "--waits") == 0)
        waits = qMax(1, QByteArray(argv[2]).toInt());
    else if (argc != 1) {
        std::fprintf(stderr, "usage: network_line_bench [--waits N]\n");
        return 2;
    }

    SimDevice device;
    device.addCommand(
        {SimDevice::Family::Test, 0x92, SimDevice::fixedParams(0), SimDevice::silent()});
    std::printf("(a) CPU of a silent 1000 ms reply wait (worst of %d)\n", waits);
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

    std::printf("(b) failing opens\n");
    failingOpen("nothing listens",
                QStringLiteral("rfc2217://127.0.0.1:%1").arg(Ser2Net::freePort()));
    for (const auto behaviour :
         {Rfc2217Server::Behaviour::CloseAtAccept, Rfc2217Server::Behaviour::Flood}) {
        Rfc2217Server server(device.slavePath(), {behaviour, 0});
        server.start();
        failingOpen(behaviour == Rfc2217Server::Behaviour::Flood ? "server floods"
                                                                 : "server closes at once",
                    server.address());
    }
    failingOpen("name not found", QStringLiteral("rfc2217://no-such-host.invalid:4001"));
    return 0;
}
