// How long the program takes from the start of its process to the main window shown,
// on Qt's offscreen platform: each run starts this program anew as a child that builds
// the main window and runs its start-up, and reports the moment the window is shown.
// The child's program folder is a fresh temporary folder, so every run is a first
// start (settings files created, empty device list); goal: under 300 ms.
//
//   startup_bench [--runs N]

#include "main/AppSetup.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Tells the parent when the main window is first shown, and ends the child there: what
// start-up does after showing the window is not part of the measurement.
class ShownReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            std::fputs("shown\n", stdout);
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
    QtSerialControl comm;
    Form1 form(comm);
    ShownReporter reporter;
    form.installEventFilter(&reporter);
    form.Form_Load();
    return 1; // the window was never shown
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    int runs = 10;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));

    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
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
        bool shown = false;
        while (!shown && child.waitForReadyRead(10000))
            shown = child.readAll().contains("shown");
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        child.waitForFinished(5000);
        if (!shown) {
            std::fprintf(stderr, "run %d: the main window was not shown\n", run + 1);
            return 1;
        }
        times.append(ms);
        std::printf("run %2d: %7.1f ms\n", run + 1, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("process start to main window shown, %d runs: min %.1f ms, median %.1f ms, "
                "max %.1f ms (goal: under 300 ms)\n",
                int(times.size()), times.first(), times[times.size() / 2], times.last());
    return 0;
}
