// The picture download (864 × 545 dots, 58,861 bytes) through the main window to a
// server that takes 3400 bytes of the connection and then reads nothing more, its receive
// buffer small: the tests' own RFC 2217 server in front of the simulated device, or the
// plain raw server. Reports the time from the click to the operator's first message
// against what the program's waits allow: the serial time at --rate of what the server
// took (its 3400 bytes and what its receive buffer holds), the drain's 5 s after it, the
// picture's reply wait of 3 s, then the restart behind it (its own 5 s and 1 s).
//
//   stalled_server_bench [--rate BAUD] [--line rfc2217|tcp]

#include "core/link/BaudRate.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/FileDialogRecorder.h"
#include "testing/MessageRecorder.h"
#include "testing/PlainServer.h"
#include "testing/Rfc2217Server.h"
#include "testing/SimDevice.h"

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
#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rate = 9600;
    bool rfc2217 = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
            rate = QByteArray(argv[++i]).toInt();
        } else if (std::strcmp(argv[i], "--line") == 0 && i + 1 < argc) {
            rfc2217 = std::strcmp(argv[++i], "tcp") != 0;
        } else {
            std::fprintf(stderr, "usage: stalled_server_bench [--rate BAUD] [--line rfc2217|tcp]\n");
            return 2;
        }
    }
    if (BTL_String2Byte(QString::number(rate)) == 0 && rate != kRates[0]) {
        std::fprintf(stderr, "stalled_server_bench: --rate: not a rate of the list\n");
        return 2;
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
    SimDevice device(rate);
    if (!device.isRunning()) {
        std::fprintf(stderr, "stalled_server_bench: %s\n", qPrintable(device.error()));
        return 1;
    }
    device.setPaced(true);
    // Start-up on the device's pseudo-terminal, then COM1 the server.
    qputenv("TEMVANE_COM1", device.slavePath().toUtf8());
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    QtSerialControl comm;
    comm.setCommPort(1);
    Form1 form(comm);
    form.Form_Load();
    device.waitForCloses(1, 2000);
    messages.clear();

    constexpr int kTakes = 3400;
    std::unique_ptr<Rfc2217Server> own;
    std::unique_ptr<PlainServer> plain;
    QString address;
    if (rfc2217) {
        own = std::make_unique<Rfc2217Server>(device.slavePath(),
                                              Rfc2217Server::Options{.stopReadingAfter = kTakes});
        if (!own->start())
            return 1;
        address = own->address();
    } else {
        plain = std::make_unique<PlainServer>(PlainServer::Options{.stopReadingAfter = kTakes});
        if (!plain->start())
            return 1;
        address = plain->address();
    }
    qputenv("TEMVANE_COM1", address.toUtf8());

    const QString picturePath = QDir(home.path()).filePath(QStringLiteral("picture.bmp"));
    QImage large(864, 545, QImage::Format_RGB32);
    large.fill(qRgb(0, 0, 0));
    large.save(picturePath, "BMP");
    control<QLineEdit>(form.controls(), QStringLiteral("Text5"))->setText(QStringLiteral("545"));
    dialogs.answers = {picturePath};
    QElapsedTimer clicked;
    clicked.start();
    control<QPushButton>(form.controls(), QStringLiteral("Command30"))->click();
    const qint64 ms = clicked.elapsed();

    const QString settings = QStringLiteral("%1,N,8,1").arg(rate);
    const qint64 tookMs =
        ComLink::CommTxTime(settings, kTakes + 2 * Rfc2217Server::kSmallReceiveBuffer);
    const qint64 pictureMs = ComLink::CommTxTime(settings, 58861);
    const qint64 allowedMs = tookMs + ComLink::kDrainStallMs + 3000;
    std::printf("%s at %d: the messages \"%s\" %lld ms after the click\n", qPrintable(address),
                rate, qPrintable(messages.texts().join(QLatin1Char('|'))),
                static_cast<long long>(ms));
    std::printf("  what the server took at most has %lld ms of serial time; with the drain's "
                "5 s and the reply wait %lld ms, the restart's 6 s more %lld ms; the whole "
                "picture's serial time %lld ms\n",
                static_cast<long long>(tookMs), static_cast<long long>(allowedMs),
                static_cast<long long>(allowedMs + ComLink::kDrainStallMs + 1000),
                static_cast<long long>(pictureMs));
    return ms <= allowedMs + ComLink::kDrainStallMs + 1000 + 1000 ? 0 : 1;
}
