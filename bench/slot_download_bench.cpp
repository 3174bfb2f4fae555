// The graphic slot download at 115200 baud against the simulated device on a
// pseudo-terminal, through the real serial control and the main window's handler: a
// picture of 800 × 500 dots (50000 bitmap bytes and the XOR, the largest a slot takes).
// Reports the time the bitmap took from the device's 88 to the header until the device
// had read its last byte, less the 100 ms pause before it, against its wire time at
// 10 bits a byte (goal: within 1.05 of it), and the whole download with both rate
// changes. Also the conversion of an 864 × 550 picture into its dot bitmap (goal: under
// 5 ms). The device is paced: it takes the bytes no faster than the line carries them,
// so the bitmap's time holds its wire time and the program's overhead on top of it.
//
//   slot_download_bench

#include "main/Form1.h"
#include "operations/pictures/DotBitmap.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/FileDialogRecorder.h"
#include "testing/MessageRecorder.h"
#include "testing/SimDevice.h"
#include "testing/SimDeviceCodes.h"
#include "windows/pictures/Form1Pictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double conversionMs()
{
    QImage image(864, 550, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x + y) & 255));
    PictureBox box;
    box.setSize(864, 550);
    box.image() = image;
    constexpr int kRuns = 50;
    QElapsedTimer timer;
    timer.start();
    int sink = 0;
    for (int i = 0; i < kRuns; ++i)
        sink += Make_DotBitmap(box, 864, 550, 0xD96000).at(0);
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kRuns;
    return sink == -1 ? 0 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("TEMVANE_HOME", home.path().toUtf8());

    SimDevice device(9600);
    if (!device.isRunning()) {
        std::fprintf(stderr, "slot_download_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    device.setPaced(true);
    qputenv("TEMVANE_COM1", device.slavePath().toLocal8Bit());
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    QtSerialControl comm;
    comm.setCommPort(1);
    Form1 form(comm);
    form.Form_Load();
    device.waitForCloses(1, 2000);
    device.clearRecords();
    messages.clear();

    const QString path = QDir(home.path()).filePath(QStringLiteral("slot.bmp"));
    QImage picture(800, 500, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 0));
    picture.save(path, "BMP");
    dialogs.answers = {path};

    QElapsedTimer whole;
    whole.start();
    control<QPushButton>(form.controls(), QStringLiteral("Command44"))->click();
    const double wholeMs = double(whole.nsecsElapsed()) / 1e6;

    std::int64_t headerNs = 0, blockNs = 0;
    qsizetype blockBytes = 0;
    for (const auto &r : device.requests()) {
        if (r.family == SimDevice::Family::Test && r.cmd == SimCode::GraphPic)
            headerNs = r.atNs;
        if (r.family == SimDevice::Family::Data) {
            blockNs = r.atNs;
            blockBytes = r.bytes.size();
        }
    }
    std::int64_t ackNs = 0;
    for (const auto &b : device.replyBytes())
        if (b.atNs >= headerNs && ackNs == 0)
            ackNs = b.atNs;
    const bool done = messages.texts() == QStringList{QStringLiteral("下载成功！")};
    if (!done || blockBytes != 50001 || ackNs == 0) {
        std::fprintf(stderr, "slot_download_bench: the download failed (%s)\n",
                     qPrintable(messages.texts().join(QLatin1Char(' '))));
        return 1;
    }
    const double wireMs = ComLink::CommTxTime(QStringLiteral("115200"), int(blockBytes));
    const double bitmapMs = double(blockNs - ackNs) / 1e6 - 100.0;
    const double ratio = bitmapMs / wireMs;
    const double convert = conversionMs();
    std::printf("slot bitmap %lld bytes at 115200: %.1f ms after the pause, wire time %.0f ms "
                "(%.3f of it)   goal <= 1.05: %s\n",
                static_cast<long long>(blockBytes), bitmapMs, wireMs, ratio,
                ratio <= 1.05 ? "met" : "MISSED");
    std::printf("whole download with both rate changes: %.0f ms\n", wholeMs);
    std::printf("864 x 550 picture to dot bitmap: %.2f ms   goal < 5 ms: %s\n", convert,
                convert < 5.0 ? "met" : "MISSED");
    return ratio <= 1.05 && convert < 5.0 ? 0 : 1;
}
