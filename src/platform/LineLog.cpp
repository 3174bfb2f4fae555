#include "platform/LineLog.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// A line is queued whole whenever less than kLineLogQueueBytes is queued, so a frame of
// any size can be logged.
constexpr qsizetype kQueueBytes = kLineLogQueueBytes;
// How long the end of the program waits for the lines still queued to reach the file.
constexpr auto kCloseWait = std::chrono::seconds(2);

// A line of the queue, and how many logged lines it stands for: one, or for the line
// that says how many were lost, that many.
struct QueuedLine
{
    QByteArray text;
    qint64 lines = 1;
};

// One open log: the file, its queue and the thread that writes the queue to the file.
// The thread owns the file descriptor; the log's callers only queue lines, so a file
// that does not take them never holds up the caller.
struct OpenLog
{
    int fd = -1;
    QByteArray path;

    std::mutex mutex;
    std::condition_variable wake;     // a line queued, or the end asked for
    std::condition_variable finished; // the thread is done
    std::deque<QueuedLine> queue;
    qsizetype queuedBytes = 0;
    qint64 lost = 0;         // lines not queued since the last one that was
    qint64 writingLines = 0; // the thread is in a write() of a line standing for these
    bool ending = false;    // closeLineLog: write what is queued, then end
    bool failed = false;    // a write failed: nothing more is logged
    bool abandoned = false; // the end did not wait for the thread any longer
    bool done = false;
};

std::mutex g_current;
std::shared_ptr<OpenLog> g_log;

std::shared_ptr<OpenLog> currentLog()
{
    const std::lock_guard<std::mutex> lock(g_current);
    return g_log;
}

// The local time to the millisecond, "2026-12-16 11:03:15.123", from the C library
// alone: the end of the program logs after Qt's own data may be gone.
QByteArray logTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[32];
    const int n =
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      int(now.tv_nsec / 1000000));
    return QByteArray(text, qBound(0, n, int(sizeof text) - 1));
}

QueuedLine lostLine(qint64 lost)
{
    return {logTime() + " LOST " + QByteArray::number(lost) +
                " lines (the log's reader did not keep up)\n",
            lost};
}

// The line in one write(), so that a reader following the file, or another program
// appending to it, never sees it cut. Only a file that stops taking bytes (its size
// limit, a full disk) takes part of it: the rest is offered again, and when that fails
// too (the write that fails gives the reason) the part is taken back, the file cut to
// where the line began, so that the file ends in a whole line. A FIFO cannot give back
// what its reader may have read: there the part stays.
bool writeWhole(int fd, const QByteArray &line, int *error)
{
    const char *data = line.constData();
    size_t left = size_t(line.size());
    off_t lineStart = -1; // where the line began, once a write has taken part of it
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : EIO;
            struct stat status
            {
            };
            if (lineStart >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
                // Making a file shorter needs no room: under the size limit and on a
                // full disk alike it can be done.
                [[maybe_unused]] const int cut = ::ftruncate(fd, lineStart);
            }
            return false;
        }
        // Appending, the file's offset is the end of what this write took.
        if (lineStart < 0 && size_t(n) < left)
            lineStart = ::lseek(fd, 0, SEEK_CUR) - off_t(n);
        data += n;
        left -= size_t(n);
    }
    return true;
}

void runWriter(const std::shared_ptr<OpenLog> &log)
{
    std::unique_lock<std::mutex> lock(log->mutex);
    for (;;) {
        log->wake.wait(lock, [&] { return !log->queue.empty() || log->ending; });
        if (log->queue.empty())
            break;
        QueuedLine line = std::move(log->queue.front());
        log->queue.pop_front();
        log->queuedBytes -= line.text.size();
        log->writingLines = line.lines;
        lock.unlock();
        int error = 0;
        const bool written = writeWhole(log->fd, line.text, &error);
        lock.lock();
        log->writingLines = 0;
        if (log->abandoned)
            break;
        if (!written) {
            log->failed = true;
            log->queue.clear();
            log->queuedBytes = 0;
            lock.unlock();
            std::fprintf(stderr, "%s: cannot write the line log %s: %s; nothing more is logged\n",
                         program_invocation_short_name, log->path.constData(),
                         std::strerror(error));
            lock.lock();
            break;
        }
    }
    ::close(log->fd);
    log->done = true;
    log->finished.notify_all();
}

// Queues a line of the open log; a line that does not fit is counted instead. After a
// gap, the line that says how many were lost goes first.
void queueLine(OpenLog *log, const QByteArray &line)
{
    const std::lock_guard<std::mutex> lock(log->mutex);
    if (log->failed || log->ending)
        return;
    if (log->queuedBytes >= kQueueBytes) {
        ++log->lost;
        return;
    }
    if (log->lost > 0) {
        QueuedLine lost = lostLine(log->lost);
        log->queuedBytes += lost.text.size();
        log->queue.push_back(std::move(lost));
        log->lost = 0;
    }
    log->queue.push_back({line});
    log->queuedBytes += line.size();
    log->wake.notify_one();
}

// The program's end writes what is still queued, as closeLineLog does.
void closeAtExit()
{
    closeLineLog();
}

} // namespace

bool openLineLog(const QString &path, QString *reason)
{
    closeLineLog();
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, a FIFO that nobody reads would hold the open for ever; with it,
    // such an open fails (ENXIO) at once.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (reason) {
            *reason = QString::fromLocal8Bit(std::strerror(error));
            struct stat status
            {
            };
            if (error == ENXIO && ::stat(name.constData(), &status) == 0 &&
                S_ISFIFO(status.st_mode))
                *reason += QStringLiteral(" (nothing reads the FIFO)");
        }
        return false;
    }
    // The writer thread may wait in its writes; the caller never does.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    tzset();
    auto log = std::make_shared<OpenLog>();
    log->fd = fd;
    log->path = name;
    // The writer thread takes no signal: they go to the program's other threads, and a
    // write to a FIFO whose reader has gone, or past the file size limit, fails with its
    // error instead of ending the program, whatever SIGPIPE and SIGXFSZ do.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    bool started = true;
    try {
        std::thread(runWriter, log).detach();
    } catch (const std::system_error &error) {
        started = false;
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error.code().value()));
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!started) {
        ::close(fd);
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(g_current);
        g_log = log;
    }
    static const bool atExit = std::atexit(closeAtExit) == 0;
    (void)atExit;
    return true;
}

bool lineLogOpen()
{
    const std::shared_ptr<OpenLog> log = currentLog();
    if (!log)
        return false;
    const std::lock_guard<std::mutex> lock(log->mutex);
    return !log->failed;
}

void closeLineLog()
{
    std::shared_ptr<OpenLog> log;
    {
        const std::lock_guard<std::mutex> lock(g_current);
        log.swap(g_log);
    }
    if (!log)
        return;
    std::unique_lock<std::mutex> lock(log->mutex);
    if (log->lost > 0 && !log->failed) {
        log->queue.push_back(lostLine(log->lost));
        log->lost = 0;
    }
    log->ending = true;
    log->wake.notify_one();
    if (log->finished.wait_for(lock, kCloseWait, [&] { return log->done; }))
        return;
    // The file does not take the lines (a reader that does not read): the program does
    // not wait for it any longer. The thread ends when its write returns. What did not
    // reach the file is counted as the lines logged, a line that says how many were
    // lost as those it stands for, and the line in the write as one not taken.
    log->abandoned = true;
    qint64 unwritten = log->writingLines;
    for (const QueuedLine &line : log->queue)
        unwritten += line.lines;
    log->queue.clear();
    lock.unlock();
    std::fprintf(stderr, "%s: the line log %s did not take its last %lld lines\n",
                 program_invocation_short_name, log->path.constData(),
                 static_cast<long long>(unwritten));
}

QByteArray lineLogText(const QString &time, int port, const QString &device,
                       LineDirection direction, const QByteArray &bytes)
{
    QByteArray line = time.toUtf8();
    line += " COM" + QByteArray::number(port) + ' ' + device.toUtf8();
    line += direction == LineDirection::Written ? " TX " : " RX ";
    line += bytes.toHex(' ').toUpper();
    return line;
}

QByteArray lineLogEventText(const QString &time, int port, const QString &device,
                            const QString &text)
{
    return time.toUtf8() + " COM" + QByteArray::number(port) + ' ' + device.toUtf8() + ' ' +
           text.toUtf8();
}

void logEvent(int port, const QString &device, const QString &text)
{
    if (const std::shared_ptr<OpenLog> log = currentLog())
        queueLine(log.get(),
                  lineLogEventText(QString::fromLatin1(logTime()), port, device, text) + '\n');
}

void logEventAt(const QByteArray &time, int port, const QString &device, const QString &text)
{
    if (const std::shared_ptr<OpenLog> log = currentLog())
        queueLine(log.get(), lineLogEventText(QString::fromLatin1(time), port, device, text) + '\n');
}

QByteArray lineLogTime()
{
    return logTime();
}

void logLine(int port, const QString &device, LineDirection direction, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (const std::shared_ptr<OpenLog> log = currentLog())
        queueLine(log.get(),
                  lineLogText(QString::fromLatin1(logTime()), port, device, direction, bytes) +
                      '\n');
}
