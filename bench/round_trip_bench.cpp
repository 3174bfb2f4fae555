// The round-trip time of one request and its reply through the real serial control:
// the rate read-back request (5A 5B 92 FF 6C, five bytes back) written, drained and
// its reply read, 50 times on a port opened once; the median and the spread, on the
// simulated device's pseudo-terminal directly and behind a local ser2net (raw TCP and
// Telnet with the Com Port Control Option), each with ser2net's chardelay on (its
// default: it holds what the device sends for two characters' time, at least 1 ms,
// before it goes on to the network) and off. The device answers at once, unpaced, so
// the figures are the transport's own time.
//
// Beside each server, another client's round trip on the same server: Debian's
// python3-serial (pyserial's RFC 2217 client) for rfc2217, a plain socket for raw TCP. The
// program waits out the request's time on the serial line before it waits for the
// answer, so its round trip should come within a little of the other client's plus that
// wire time.
//
//   round_trip_bench [--rate BAUD]

#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/Ser2Net.h"
#include "testing/SimDevice.h"
#include "testing/fixtures/PortDoor.h"

#include <QCoreApplication>
#include <QProcess>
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

// The other client: each round the request written and its five bytes read, on a
// connection opened once; the times of the rounds in ms, sorted, one a line.
constexpr char kOtherClient[] = R"(
import socket, sys, time
url, rate, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
request = bytes.fromhex("5a5b92ff6c")
times = []
if url.startswith("rfc2217://"):
    import serial
    # ser2net does not answer modem-line control on a pseudo-terminal: not waited for.
    port = serial.serial_for_url(url + "?ign_set_control", baudrate=rate, timeout=1)
    for _ in range(rounds):
        start = time.perf_counter()
        port.write(request)
        if len(port.read(5)) != 5:
            sys.exit(1)
        times.append((time.perf_counter() - start) * 1e3)
    port.close()
else:
    host, port = url[len("tcp://"):].rsplit(":", 1)
    sock = socket.create_connection((host, int(port)))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    sock.settimeout(1)
    for _ in range(rounds):
        start = time.perf_counter()
        sock.sendall(request)
        got = b""
        while len(got) < 5:
            got += sock.recv(5 - len(got))
        times.append((time.perf_counter() - start) * 1e3)
    sock.close()
for t in sorted(times):
    print("%.4f" % t)
)";

// The other client's rounds on the server at `address`; empty when it could not run.
std::vector<double> otherRounds(const QString &address, int rate)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kOtherClient), address,
                  QString::number(rate), QString::number(kRounds)});
    std::vector<double> ms;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        std::fprintf(stderr, "round_trip_bench: the other client: %s\n",
                     python.readAllStandardError().constData());
        return ms;
    }
    for (const QByteArray &line : python.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            ms.push_back(line.toDouble());
    return ms;
}

double median(const std::vector<double> &ms)
{
    return (ms[kRounds / 2 - 1] + ms[kRounds / 2]) / 2;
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
                    qPrintable(label), median(ms), ms.front(), ms.back(), kRounds, rate);
        if (i < 0)
            continue;
        device.waitForCloses(device.opens(), 3000);
        const std::vector<double> other = otherRounds(name, rate);
        device.waitForCloses(device.opens(), 3000);
        if (other.size() != size_t(kRounds)) {
            std::printf("%-48s no reply to the other client\n", "");
            continue;
        }
        // The request's five bytes of ten bits on the serial line.
        const double wireMs = 5 * 10 * 1000.0 / rate;
        std::printf("%-48s another client: median %.3f ms (min %.3f); with the request's "
                    "%.3f ms on the line %.3f ms, the program %+.3f ms from that\n",
                    "", median(other), other.front(), wireMs, median(other) + wireMs,
                    median(ms) - (median(other) + wireMs));
    }
    return failed == 0 ? 0 : 1;
}
