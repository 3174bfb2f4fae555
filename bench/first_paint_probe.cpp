// Loaded into the built program with LD_PRELOAD, it ends the process right after the
// main window's first paint, so that a profiler (callgrind, heaptrack) sees the start
// from exec to the first paint and nothing after it. Before ending it prints the
// process's memory then (from /proc/self/smaps_rollup) on standard error, and copies
// /proc/self/smaps to the file $TEMVANE_PROBE_SMAPS where that is set.
//
//   LD_PRELOAD=build/bench/libfirst_paint_probe.so build/src/app/temvane
//   valgrind --tool=callgrind --trace-children=yes env LD_PRELOAD=... build/src/app/temvane
//
// It works on any build of the program (it looks for the window named "Form1"), so the
// start of two versions can be measured side by side with the same probe.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

void reportAndEnd()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    QByteArray text;
    if (rollup.open(QIODevice::ReadOnly))
        text = rollup.readAll();
    const QByteArray smapsCopy = qgetenv("TEMVANE_PROBE_SMAPS");
    if (!smapsCopy.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        QFile copy(QString::fromLocal8Bit(smapsCopy));
        if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(smaps.readAll());
    }
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "first paint: heap in use %zu kB, heap held %zu kB\n%s",
                 heap.uordblks / 1024, heap.arena / 1024, text.constData());
    std::fflush(stderr);
    _exit(0);
}

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() ==
                QLatin1String("Form1")) {
            // The rest of this paint and its flush to the window happen first.
            m_seen = true;
            QTimer::singleShot(0, &reportAndEnd);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
