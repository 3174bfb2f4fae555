// The 51-block font library download against the simulated device on a
// pseudo-terminal, through the real serial control: the time of the whole download
// ("下载完成"), from before the port opens until it has closed, against the wire time of
// every byte sent (each block's header and data, 10 bits a byte) plus the 20 ms pause
// after each block and the pauses of the port's opening and closing (goal: within 1.05
// of that). The device is paced: it takes the bytes no faster than the line carries
// them, so the time holds their wire time as on a port. Its one-byte answers go out at
// once, as they do unpaced, so their wire time is in neither figure.
//
//   zk_download_bench [--rate BAUD]

#include "core/link/Commands.h"
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFrames.h"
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
    if (argc == 3 && std::strcmp(argv[1], "--rate") == 0)
        rate = QByteArray(argv[2]).toInt();
    else if (argc != 1) {
        std::fprintf(stderr, "usage: zk_download_bench [--rate BAUD]\n");
        return 2;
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
    qputenv("TEMVANE_COM1", device.slavePath().toLocal8Bit());
    QtSerialControl comm;
    comm.setCommPort(1);
    comm.setSettings(QStringLiteral("%1,N,8,1").arg(rate));
    ComLink link(comm);
    MessageRecorder messages;

    QByteArray file(kZkDownloadBytes, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);

    const std::int64_t start = SimDevice::monotonicNs();
    const ZkDownloadResult result = downloadZkFile(PortAccess(link), file).result;
    const double elapsedMs = double(SimDevice::monotonicNs() - start) / 1e6;

    // What the download sends, block by block, and what the device took off the line.
    const qsizetype bytes = kZkBlocks * (zkBlockHeader(0).size() + kZkBlockBytes);
    qsizetype taken = device.droppedBytes();
    for (const auto &r : device.requests())
        taken += r.bytes.size();
    const bool whole = result == ZkDownloadResult::Done && taken == bytes;
    const double wireMs = double(bytes) * 10.0 / rate * 1000.0;
    const double pausesMs = kZkBlocks * 20.0;
    // Opening (5 ms) and closing (105 ms) the port once.
    const double portMs = 110.0;
    const double budget = wireMs + pausesMs + portMs;
    std::printf("rate %d: %s, %lld requests seen, %lld of %lld bytes taken\n", rate,
                result == ZkDownloadResult::Done ? "下载完成" : "failed",
                static_cast<long long>(device.requests().size()), static_cast<long long>(taken),
                static_cast<long long>(bytes));
    const bool met = whole && elapsedMs <= 1.05 * budget;
    std::printf("elapsed %.1f ms; wire %.1f ms + pauses %.1f ms + port %.1f ms = %.1f ms; "
                "ratio %.3f (goal <= 1.05): %s\n",
                elapsedMs, wireMs, pausesMs, portMs, budget, elapsedMs / budget,
                met ? "met" : "MISSED");
    // As the other benchmarks: a goal missed is a failed run.
    return met ? 0 : 1;
}
