// How long the program takes from the start of its process to the main window shown,
// and how much memory it takes by then, on Qt's offscreen platform: each run starts this
// program anew as a child that builds the main window and runs its start-up, and reports
// the moment the window is shown. The child's program folder is a fresh temporary
// folder, so every run is a first start (settings files created); goal: under 300 ms.
// --data-txt BYTES puts a device list of that size there, entries of an address 0-254
// and a short Chinese description (--entries shortest: two empty lines, the most
// entries the size holds), every device ticked in Lv1Checked.TXT.
// At the list's bound, kDeviceListBytes, goal: within 1000 ms and under 100 MB; above
// it, the refusal.
//
//   startup_bench [--runs N] [--data-txt BYTES [--entries shortest]]

#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/MessageBox.h"
#include "platform/QtSerialControl.h"
#include "platform/TextFile.h"
#include "testing/MessageRecorder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Message boxes answered at once (a missing port, a refused file), the refusals counted.
MessageRecorder *g_boxes = nullptr;

// Tells the parent when the main window is first shown, with the most memory the
// process has taken (KB) and the refusals, and ends the child there: what start-up does
// after showing the window is not part of the measurement.
class ShownReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("shown %ld %d\n", usage.ru_maxrss,
                        g_boxes->countContaining(QStringLiteral("文件太大")));
            std::fflush(stdout);
            _exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutes();
    MessageRecorder boxes;
    g_boxes = &boxes;
    QtSerialControl comm;
    Form1 form(comm);
    ShownReporter reporter;
    form.installEventFilter(&reporter);
    form.Form_Load();
    return 1; // the window was never shown
}

// data.txt of `bytes` bytes (the last entry padded to the size), and the ticks of its
// entries; the number of entries. With `shortest`, entries of two empty lines with bare
// line ends: the most entries that many bytes hold.
int writeDeviceList(const QString &folder, qint64 bytes, bool shortest)
{
    const auto entryOf = [shortest](int i) {
        if (shortest)
            return QByteArray("\n\n");
        return QByteArray::number(i % 255) + "\r\n" + encodeCp936(QStringLiteral("设备%1").arg(i)) +
               "\r\n";
    };
    QByteArray list;
    QByteArray last;
    int entries = 0;
    for (;; ++entries) {
        const QByteArray entry = entryOf(entries);
        if (list.size() + last.size() + entry.size() > bytes)
            break;
        list += last;
        last = entry;
    }
    // The padding goes at the end of the last line.
    last.insert(last.size() - (shortest ? 1 : 2),
                QByteArray(bytes - list.size() - last.size(), 'x'));
    list += last;
    QFile data(QDir(folder).filePath(QStringLiteral("data.txt")));
    QFile ticks(QDir(folder).filePath(QStringLiteral("savefiles/Lv1Checked.TXT")));
    if (!QDir(folder).mkpath(QStringLiteral("savefiles")) || !data.open(QIODevice::WriteOnly) ||
        data.write(list) != list.size() || !ticks.open(QIODevice::WriteOnly) ||
        ticks.write(QByteArray(entries, '1')) != entries)
        return -1;
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    int runs = 10;
    qint64 dataBytes = -1;
    bool shortest = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--data-txt") == 0)
            dataBytes = std::max<qint64>(16, std::atoll(argv[i + 1]));
        else if (std::strcmp(argv[i], "--entries") == 0)
            shortest = std::strcmp(argv[i + 1], "shortest") == 0;
    }

    QList<double> times;
    long mostKb = 0;
    int entries = 0;
    int refusals = 0;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        if (dataBytes >= 0 && (entries = writeDeviceList(home.path(), dataBytes, shortest)) < 0) {
            std::fprintf(stderr, "the device list could not be written\n");
            return 1;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TEMVANE_HOME"), home.path());
        env.insert(QStringLiteral("TEMVANE_COM1"), home.filePath(QStringLiteral("no-such-port")));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child")});
        QByteArray out;
        while (!out.contains('\n') && child.waitForReadyRead(10000))
            out += child.readAll();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        child.waitForFinished(5000);
        long kb = 0;
        if (std::sscanf(out.constData(), "shown %ld %d", &kb, &refusals) != 2) {
            std::fprintf(stderr, "run %d: the main window was not shown\n", run + 1);
            return 1;
        }
        times.append(ms);
        mostKb = std::max(mostKb, kb);
        std::printf("run %2d: %7.1f ms, %ld MB\n", run + 1, ms, kb / 1024);
    }
    std::sort(times.begin(), times.end());
    if (dataBytes >= 0)
        std::printf("data.txt of %lld bytes, %d entries (bound %lld): %s\n",
                    static_cast<long long>(dataBytes), entries,
                    static_cast<long long>(kDeviceListBytes), refusals ? "refused" : "loaded");
    std::printf("process start to main window shown, %d runs: min %.1f ms, median %.1f ms, "
                "max %.1f ms, at most %ld MB (goal: under 300 ms without a device list; "
                "within 1000 ms and under 100 MB with one at its bound)\n",
                int(times.size()), times.first(), times[times.size() / 2], times.last(),
                mostKb / 1024);
    return 0;
}
