// The round-trip time of one request and its reply through the real serial control:
// the rate read-back request (5A 5B 92 FF 6C, five bytes back) written, drained and
// its reply read, 50 times on a port opened once; the median and the spread, on the
// simulated device's pseudo-terminal directly and behind a local ser2net (raw TCP and
// Telnet with the Com Port Control Option), each with ser2net's chardelay on (its
// default: it holds what the device sends for two characters' time, at least 1 ms,
// before it goes on to the network) and off. The device answers at once, unpaced, so
// the figures are the transport's own time.
//
//   round_trip_bench [--rate BAUD]

#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/Ser2Net.h"
#include "testing/SimDevice.h"
#include "testing/fixtures/PortDoor.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 50;

// Milliseconds of each round, sorted; empty when a reply did not come.
std::vector<double> rounds(const QString &device, int rate)
{
    qputenv("TEMVANE_COM1", device.toUtf8());
    QtSerialControl comm;
    comm.setCommPort(1);
    comm.setSettings(QStringLiteral("%1,N,8,1").arg(rate));
    ComLink link(comm);
    PortDoor::Open_Com(link);
    std::vector<double> ms;
    if (!comm.PortOpen())
        return ms;
    const QByteArray request = QByteArray::fromHex("5a5b92ff6c");
    for (int i = 0; i < kRounds; ++i) {
        const std::int64_t start = SimDevice::monotonicNs();
        link.write(request);
        link.Wait_TxEnd();
        const QString reply = link.Get_RxHex(5, 1000);
        const double took = double(SimDevice::monotonicNs() - start) / 1e6;
        if (reply.isEmpty())
            return {};
        ms.push_back(took);
    }
    PortDoor::Close_Com(link);
    std::sort(ms.begin(), ms.end());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rate = 115200;
    if (argc == 3 && std::strcmp(argv[1], "--rate") == 0)
        rate = QByteArray(argv[2]).toInt();
    else if (argc != 1) {
        std::fprintf(stderr, "usage: round_trip_bench [--rate BAUD]\n");
        return 2;
    }
    SimDevice device(rate);
    if (!device.isRunning()) {
        std::fprintf(stderr, "round_trip_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    struct Server
    {
        Ser2Net::Mode mode;
        bool chardelay;
    };
    const Server kinds[] = {{Ser2Net::Mode::RawTcp, true},
                            {Ser2Net::Mode::RawTcp, false},
                            {Ser2Net::Mode::Rfc2217, true},
                            {Ser2Net::Mode::Rfc2217, false}};
    std::vector<std::unique_ptr<Ser2Net>> servers;
    for (const Server &kind : kinds) {
        servers.push_back(
            std::make_unique<Ser2Net>(device.slavePath(), kind.mode,
                                      Ser2NetOptions{.rate = rate, .chardelay = kind.chardelay}));
        if (!servers.back()->start()) {
            std::fprintf(stderr, "round_trip_bench: %s\n", qPrintable(servers.back()->error()));
            return 1;
        }
    }
    int failed = 0;
    for (int i = -1; i < int(servers.size()); ++i) {
        const QString name = i < 0 ? device.slavePath() : servers[i]->address();
        const QString label = i < 0
                                  ? name
                                  : name + (kinds[i].chardelay ? QStringLiteral(" chardelay on")
                                                               : QStringLiteral(" chardelay off"));
        const std::vector<double> ms = rounds(name, rate);
        // The server closes its side of the line a little after the connection: the next
        // one opens it only once it has, so that no two read the device's answers.
        device.waitForCloses(device.opens(), 3000);
        if (ms.empty()) {
            std::printf("%-48s no reply\n", qPrintable(label));
            ++failed;
            continue;
        }
        std::printf("%-48s median %.3f ms (min %.3f, max %.3f) over %d rounds at %d\n",
                    qPrintable(label), (ms[kRounds / 2 - 1] + ms[kRounds / 2]) / 2, ms.front(),
                    ms.back(), kRounds, rate);
    }
    return failed == 0 ? 0 : 1;
}
