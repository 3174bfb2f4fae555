// How the reply wait of the transport behaves on a real port, against the simulated
// device on a pseudo-terminal, through the real serial control:
//
//   (a) the CPU time of the program's thread inside Get_RxHex(1, 1000) while it waits
//       out a device that never answers (goal: under 20 ms per transaction);
//   (b) the time from the device writing its reply to Get_RxHex returning it
//       (goal: under 2 ms), the device answering 50 ms after each request.
//
//   reply_wait_bench [--timeouts N] [--replies N] [--delay MS]

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/SimDevice.h"
#include "testing/fixtures/PortDoor.h"

#include <QCoreApplication>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <time.h>

namespace {

struct Options
{
    int timeouts = 5;
    int replies = 20;
    int delayMs = 50;
};

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = QByteArray(argv[i + 1]).toInt();
        if (std::strcmp(argv[i], "--timeouts") == 0)
            options.timeouts = value;
        else if (std::strcmp(argv[i], "--replies") == 0)
            options.replies = value;
        else if (std::strcmp(argv[i], "--delay") == 0)
            options.delayMs = value;
        else
            return false;
    }
    return argc % 2 == 1 && options.timeouts > 0 && options.replies > 0;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double msSince(std::int64_t ns)
{
    return double(SimDevice::monotonicNs() - ns) / 1e6;
}

struct Summary
{
    double min, median, max;
};

Summary summarize(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.first(), median, values.last()};
}

void printSummary(const char *what, const QList<double> &values, double goal)
{
    const Summary s = summarize(values);
    std::printf("%-34s min %8.3f  median %8.3f  max %8.3f ms   goal < %g ms: %s\n", what, s.min,
                s.median, s.max, goal, s.max < goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: reply_wait_bench [--timeouts N] [--replies N] [--delay MS]\n");
        return 2;
    }

    SimDevice device;
    if (!device.isRunning()) {
        std::fprintf(stderr, "reply_wait_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    qputenv("TEMVANE_COM1", device.slavePath().toLocal8Bit());
    QtSerialControl comm;
    comm.setCommPort(1);
    ComLink link(comm);
    const QByteArray frame = testFrame(TestCmd::Cmd_ClearScreen, 0);
    std::printf("device on %s, port at %s\n", qPrintable(device.slavePath()),
                qPrintable(comm.Settings()));

    // (a) A device that says nothing: the whole 1000 ms gap time-out is waited out.
    device.setFaults({.noReply = true});
    QList<double> waitCpu;
    for (int i = 0; i < options.timeouts; ++i) {
        PortDoor::Open_Com(link);
        if (!comm.PortOpen()) {
            std::fprintf(stderr, "reply_wait_bench: cannot open %s\n",
                         qPrintable(device.slavePath()));
            return 1;
        }
        link.write(frame);
        link.Wait_TxEnd();
        const std::int64_t start = SimDevice::monotonicNs();
        const double cpu0 = threadCpuMs();
        const QString reply = link.Get_RxHex(1, 1000);
        const double cpu = threadCpuMs() - cpu0;
        const double wall = msSince(start);
        PortDoor::Close_Com(link);
        waitCpu.append(cpu);
        std::printf("time-out %2d: cpu %7.3f ms  wall %7.1f ms  reply \"%s\"\n", i + 1, cpu, wall,
                    qPrintable(reply));
    }

    // (b) A device that answers 88 after the delay.
    device.clearFaults();
    device.setReplyDelayMs(options.delayMs);
    QList<double> handOver;
    QList<double> replyCpu;
    for (int i = 0; i < options.replies; ++i) {
        PortDoor::Open_Com(link);
        const qsizetype before = device.replyBytes().size();
        link.write(frame);
        link.Wait_TxEnd();
        const double cpu0 = threadCpuMs();
        const QString reply = link.Get_RxHex(1, 1000);
        const std::int64_t returned = SimDevice::monotonicNs();
        const double cpu = threadCpuMs() - cpu0;
        PortDoor::Close_Com(link);
        const auto written = device.replyBytes();
        if (written.size() != before + 1 || reply != QLatin1String("88")) {
            std::printf("reply %2d: reply \"%s\", %lld bytes written: not counted\n", i + 1,
                        qPrintable(reply), static_cast<long long>(written.size() - before));
            continue;
        }
        const double latency = double(returned - written.last().atNs) / 1e6;
        handOver.append(latency);
        replyCpu.append(cpu);
        std::printf("reply    %2d: handed on %6.3f ms after it was written  cpu %6.3f ms\n", i + 1,
                    latency, cpu);
    }

    std::printf("\n");
    printSummary("(a) cpu waiting out 1000 ms", waitCpu, 20);
    if (handOver.isEmpty()) {
        std::printf("(b) no reply came\n");
        return 1;
    }
    printSummary("(b) reply written -> Get_RxHex out", handOver, 2);
    printSummary("    cpu of those waits", replyCpu, 20);
    return 0;
}
