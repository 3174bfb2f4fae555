// The graphic slot download and the picture download against the simulated device,
// through the real serial control and the main window's handlers, at the rate of --rate
// (default 115200): the program's rate list, the devices and a server's serial side.
//
// The slot: a picture of 800 × 500 dots (50000 bitmap bytes and the XOR, the largest a
// slot takes), which the download sends at 115200 between its two rate changes (from the
// list's rate and back to it). Reports the time the bitmap took from the device's 88 to
// the header until the device had read its last byte, less the 100 ms pause before it,
// against its wire time at 10 bits a byte (goal: within 1.01 of it), and the whole
// download with both rate changes.
//
// The picture: 864 × 545 dots (58860 bitmap bytes and the XOR, the largest the download
// takes: 5.1 s of line time at 115200, 61.3 s at 9600, 490.5 s at 1200). Reports the time
// from the device's read of the header to its answer, the check byte, which it gives once
// it has read the last byte, against the bitmap's wire time, and the whole download with
// the restart (from the click until it has returned) against the wire time of every byte
// it wrote plus every pause it took (goal: within 1.01 for the first; for the whole, within
// 1.01 at 9600 and below, 1.05 above).
//
// Also the conversion of an 864 × 550 picture into its dot bitmap (goal: under 5 ms).
// The device is paced: it takes the bytes no faster than the line carries them, so the
// times hold their wire time and the program's overhead on top of it.
//
// --line raw, rfc2217 or testserver puts a local server in front of the device (see
// BenchLine.h). The slot download sets the devices to 115200 itself: over raw TCP, whose
// server keeps the rate it was started at, it runs only at --rate 115200 (and is left out
// at another rate). --download slot or picture runs only that download.
//
//   slot_download_bench [--rate BAUD] [--line pty|raw|rfc2217|testserver]
//                       [--download slot|picture]

#include "BenchLine.h"
#include "PauseCount.h"
#include "core/link/BaudRate.h"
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
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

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

QString settingsAt(int rate)
{
    return QStringLiteral("%1,N,8,1").arg(rate);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchLine line;
    int rate = 115200;
    bool slot = true;
    bool pictureToo = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
            rate = QByteArray(argv[++i]).toInt();
            if (BTL_String2Byte(QString::number(rate)) == 0 && rate != kRates[0]) {
                std::fprintf(stderr, "slot_download_bench: --rate: not a rate of the list\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--download") == 0 && i + 1 < argc) {
            const QByteArray which = argv[++i];
            slot = which == "slot";
            pictureToo = which == "picture";
            if (!slot && !pictureToo) {
                std::fprintf(stderr, "slot_download_bench: --download slot|picture\n");
                return 2;
            }
        } else if (!line.parse(argc, argv, i)) {
            std::fprintf(
                stderr, "usage: slot_download_bench [--rate BAUD] [%s] [--download slot|picture]\n",
                BenchLine::usage());
            return 2;
        }
    }
    QTemporaryDir home;
    qputenv("TEMVANE_HOME", home.path().toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    {
        QFile code(QDir(home.path()).filePath(QStringLiteral("savefiles/BTL.TXT")));
        const QByteArray text = QByteArray::number(BTL_String2Byte(QString::number(rate)));
        if (!code.open(QIODevice::WriteOnly) || code.write(text) != text.size())
            return 1;
    }
    // The slot's bitmap goes at 115200, to which the download sets the devices.
    constexpr int slotRate = 115200;
    if (slot && !line.carriesTheRate() && rate != slotRate) {
        std::printf("the slot download is left out: over raw TCP the server's serial side "
                    "stays at %d, while the download sets the devices to %d\n",
                    rate, slotRate);
        slot = false;
        if (!pictureToo)
            return 2;
    }

    SimDevice device(rate);
    if (!device.isRunning()) {
        std::fprintf(stderr, "slot_download_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    device.setPaced(true);
    if (!line.start(device, rate)) {
        std::fprintf(stderr, "slot_download_bench: %s\n", qPrintable(line.error()));
        return 1;
    }
    qputenv("TEMVANE_COM1", line.device().toUtf8());
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    QtSerialControl comm;
    comm.setCommPort(1);
    Form1 form(comm);
    form.Form_Load();
    device.waitForCloses(1, 2000);
    device.clearRecords();
    messages.clear();
    std::printf("%s, the list at %d\n", qPrintable(line.name()), rate);
    bool met = true;

    if (slot) {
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
            std::fprintf(stderr, "slot_download_bench: the slot download failed (%s)\n",
                         qPrintable(messages.texts().join(QLatin1Char(' '))));
            return 1;
        }
        const double wireMs = ComLink::CommTxTime(settingsAt(slotRate), int(blockBytes));
        const double bitmapMs = double(blockNs - ackNs) / 1e6 - 100.0;
        const double ratio = bitmapMs / wireMs;
        std::printf("slot bitmap %lld bytes at %d: %.1f ms after the pause, wire time %.0f ms "
                    "(%.4f of it)   goal <= 1.01: %s\n",
                    static_cast<long long>(blockBytes), slotRate, bitmapMs, wireMs, ratio,
                    ratio <= 1.01 ? "met" : "MISSED");
        std::printf("whole slot download with both rate changes: %.0f ms\n", wholeMs);
        met = met && ratio <= 1.01;
    }

    if (pictureToo) {
        device.clearRecords();
        messages.clear();
        const QString picturePath = QDir(home.path()).filePath(QStringLiteral("picture.bmp"));
        QImage large(864, 545, QImage::Format_RGB32);
        large.fill(qRgb(0, 0, 0));
        large.setPixel(0, 0, qRgb(255, 255, 255)); // a check byte other than 00
        large.save(picturePath, "BMP");
        control<QLineEdit>(form.controls(), QStringLiteral("Text5"))
            ->setText(QStringLiteral("545"));
        dialogs.answers = {picturePath};
        QElapsedTimer whole;
        double pictureWholeMs = 0;
        quint32 pausedMs = 0;
        {
            const PauseCount pauses;
            whole.start();
            control<QPushButton>(form.controls(), QStringLiteral("Command30"))->click();
            pictureWholeMs = double(whole.nsecsElapsed()) / 1e6;
            pausedMs = pauses.paused();
        }
        std::int64_t picHeadNs = 0, picDataNs = 0;
        qsizetype picBytes = 0, writtenBytes = 0;
        for (const auto &r : device.requests()) {
            writtenBytes += r.bytes.size();
            if (r.family == SimDevice::Family::Address && r.cmd == SimCode::PicHead)
                picHeadNs = r.atNs;
            if (r.family == SimDevice::Family::Data) {
                picDataNs = r.atNs;
                picBytes = r.bytes.size();
            }
        }
        std::int64_t checkNs = 0;
        for (const auto &b : device.replyBytes())
            if (b.atNs >= picDataNs && checkNs == 0)
                checkNs = b.atNs;
        const bool pictureDone = messages.texts() == QStringList{QStringLiteral("下载成功！")};
        if (!pictureDone || picBytes != 58861 || checkNs == 0 || picHeadNs == 0) {
            std::fprintf(stderr, "slot_download_bench: the picture download failed (%s)\n",
                         qPrintable(messages.texts().join(QLatin1Char(' '))));
            return 1;
        }
        const double picWireMs = ComLink::CommTxTime(settingsAt(rate), int(picBytes));
        // The device answers once it has the last byte; the program asks after its 10 ms.
        const double picMs = double(checkNs - picHeadNs) / 1e6;
        const double picRatio = picMs / picWireMs;
        std::printf("picture bitmap %lld bytes at %d: %.1f ms from the header to its check "
                    "byte, wire time %.0f ms (%.4f of it)   goal <= 1.01: %s\n",
                    static_cast<long long>(picBytes), rate, picMs, picWireMs, picRatio,
                    picRatio <= 1.01 ? "met" : "MISSED");
        // The whole, against the wire time of everything it wrote (the header, the bitmap
        // and the restart) and every pause it took (after the open, after the bitmap, the
        // port's openings and closings); the picture's conversion and the answers are
        // beyond.
        const double pictureBudgetMs =
            ComLink::CommTxTime(settingsAt(rate), int(writtenBytes)) + double(pausedMs);
        const double wholeRatio = pictureWholeMs / pictureBudgetMs;
        const double goal = wholeDownloadGoal(rate);
        std::printf("whole picture download with the restart: %.0f ms, wire time of its %lld "
                    "bytes + its pauses (%u ms) %.0f ms (%.4f of it)   goal <= %.2f: %s\n",
                    pictureWholeMs, static_cast<long long>(writtenBytes), pausedMs, pictureBudgetMs,
                    wholeRatio, goal, wholeRatio <= goal ? "met" : "MISSED");
        met = met && picRatio <= 1.01 && wholeRatio <= goal;
    }

    const double convert = conversionMs();
    std::printf("864 x 550 picture to dot bitmap: %.2f ms   goal < 5 ms: %s\n", convert,
                convert < 5.0 ? "met" : "MISSED");
    return met && convert < 5.0 ? 0 : 1;
}
