#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

// The time the machine kept threads from a processor while they were ready to run: the
// scheduler's run-queue wait, the second field of /proc/PID/task/TID/schedstat. A test
// whose verdict is a bound in real time adds it to its margin: a busy machine holds the
// program back without the program doing anything, and that time is not the program's,
// while every moment the program itself spends on a processor still counts against the
// bound. Where the system keeps no such figure, nothing is added.
class HeldBack
{
public:
    struct Thread
    {
        qint64 pid = 0;
        qint64 tid = 0;
    };

    // This thread.
    static Thread thisThread() { return {qint64(::getpid()), qint64(::gettid())}; }
    // The main thread of a process (another program's, for one started by the test).
    static Thread mainThreadOf(qint64 pid) { return {pid, pid}; }

    // Counts from now, for these threads.
    explicit HeldBack(QList<Thread> threads) : m_threads(std::move(threads))
    {
        for (const Thread &thread : m_threads)
            m_since.append(waitedNs(thread));
    }

    // How long, in ms, the threads have waited for a processor since the count began:
    // the sum of their waits.
    qint64 ms() const
    {
        qint64 total = 0;
        for (qsizetype i = 0; i < m_threads.size(); ++i) {
            const qint64 now = waitedNs(m_threads[i]);
            if (now >= m_since[i])
                total += now - m_since[i];
        }
        return total / 1000000;
    }

    // The thread's run-queue wait since it began, in ns; 0 where it cannot be read.
    static qint64 waitedNs(const Thread &thread)
    {
        QFile file(QStringLiteral("/proc/%1/task/%2/schedstat").arg(thread.pid).arg(thread.tid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() : 0;
    }

private:
    QList<Thread> m_threads;
    QList<qint64> m_since;
};
