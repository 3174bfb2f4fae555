// The 51-block font library download against the simulated device on a
// pseudo-terminal, through the real serial control, at the rate of --rate (default
// 115200): the time of the whole download ("下载完成"), from before the port opens until
// it has closed, against the wire time of every byte sent (each block's header and data,
// 10 bits a byte) plus the pauses it takes, the 20 ms after each block and those of the
// port's opening and closing (goal: within 1.01 of that at 9600 and below, 1.05 above).
// The device is paced: it takes the bytes no faster than the line carries them, so the
// time holds their wire time as on a port. Its one-byte answers go out at once, as they
// do unpaced, so their wire time is in neither figure.
//
// With --line raw, rfc2217 or testserver the device sits behind a local server (see
// BenchLine.h) and the program reaches it as tcp://127.0.0.1:PORT (the server's serial
// side at the rate of the run) or rfc2217://127.0.0.1:PORT (the server takes the rate
// at the open); --rfc2217 is --line rfc2217. With --log FILE every write and read of
// the port goes to the line log (temvane --log), to see that it costs nothing measurable.
//
//   zk_download_bench [--rate BAUD] [--line pty|raw|rfc2217|testserver] [--rfc2217] [--log FILE]

#include "BenchLine.h"
#include "PauseCount.h"
#include "core/link/Commands.h"
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFrames.h"
#include "platform/LineLog.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/MessageRecorder.h"
#include "testing/SimDevice.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rate = 115200;
    BenchLine line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
            rate = QByteArray(argv[++i]).toInt();
        } else if (std::strcmp(argv[i], "--rfc2217") == 0) {
            line.select(BenchLine::Kind::Rfc2217);
        } else if (line.parse(argc, argv, i)) {
        } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            QString reason;
            if (!openLineLog(QString::fromLocal8Bit(argv[++i]), &reason)) {
                std::fprintf(stderr, "zk_download_bench: %s\n", qPrintable(reason));
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: zk_download_bench [--rate BAUD] [%s] [--rfc2217] [--log FILE]\n",
                         BenchLine::usage());
            return 2;
        }
    }

    SimDevice device(rate);
    if (!device.isRunning()) {
        std::fprintf(stderr, "zk_download_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    device.setPaced(true);
    // The device takes a block (its number and 4096 bytes) with 55.
    device.addCommand({SimDevice::Family::Address, AddrCmd::Cmd_ZkBlock,
                       SimDevice::fixedParams(1 + kZkBlockBytes),
                       SimDevice::answers(Reply::Reply_Invalid)});
    if (!line.start(device, rate)) {
        std::fprintf(stderr, "zk_download_bench: %s\n", qPrintable(line.error()));
        return 1;
    }
    qputenv("TEMVANE_COM1", line.device().toUtf8());
    QtSerialControl comm;
    comm.setCommPort(1);
    comm.setSettings(QStringLiteral("%1,N,8,1").arg(rate));
    ComLink link(comm);
    MessageRecorder messages;

    QByteArray file(kZkDownloadBytes, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);

    quint32 pausedMs = 0;
    const std::int64_t start = SimDevice::monotonicNs();
    ZkDownloadResult result = ZkDownloadResult::NoPort;
    {
        const PauseCount pauses;
        result = downloadZkFile(PortAccess(link), file).result;
        pausedMs = pauses.paused();
    }
    const double elapsedMs = double(SimDevice::monotonicNs() - start) / 1e6;

    // Where the time went: from each reply to the end of the next block on the device's
    // side, beyond that block's wire time.
    {
        const auto requests = device.requests();
        const auto replies = device.replyBytes();
        double beyond = 0;
        int counted = 0;
        for (int i = 1; i < requests.size() && i - 1 < replies.size(); ++i) {
            const double ms = double(requests[i].atNs - replies[i - 1].atNs) / 1e6;
            beyond += ms - double(requests[i].bytes.size()) * 10.0 / rate * 1000.0;
            ++counted;
        }
        if (counted > 0 && !requests.isEmpty())
            std::printf("per block beyond its wire time (pause included): %.1f ms; first block "
                        "ends %.1f ms after the start\n",
                        beyond / counted, double(requests[0].atNs - start) / 1e6);
    }
    // What the download sends, block by block, and what the device took off the line.
    const qsizetype bytes = kZkBlocks * (zkBlockHeader(0).size() + kZkBlockBytes);
    qsizetype taken = device.droppedBytes();
    for (const auto &r : device.requests())
        taken += r.bytes.size();
    const bool whole = result == ZkDownloadResult::Done && taken == bytes;
    const double wireMs = double(bytes) * 10.0 / rate * 1000.0;
    // The 20 ms after each block, and the opening (5 ms) and closing (105 ms) of the port.
    const double pausesMs = double(pausedMs);
    const double budget = wireMs + pausesMs;
    std::printf("%s, rate %d: %s, %lld requests seen, %lld of %lld bytes taken\n",
                qPrintable(line.name()), rate,
                result == ZkDownloadResult::Done ? "下载完成" : "failed",
                static_cast<long long>(device.requests().size()), static_cast<long long>(taken),
                static_cast<long long>(bytes));
    const double goal = wholeDownloadGoal(rate);
    const bool met = whole && elapsedMs <= goal * budget;
    std::printf("elapsed %.1f ms; wire %.1f ms + pauses %.1f ms = %.1f ms; "
                "ratio %.4f (goal <= %.2f): %s\n",
                elapsedMs, wireMs, pausesMs, budget, elapsedMs / budget, goal,
                met ? "met" : "MISSED");
    // As the other benchmarks: a goal missed is a failed run.
    return met ? 0 : 1;
}
