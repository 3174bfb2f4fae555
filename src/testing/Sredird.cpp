/*
 * Plays inetd's part for the sredird program. A thread polls a loopback listener and a wake-up
 * pipe, and spawns one instance for each connection it accepts, with the connection as the
 * instance's standard input and output. State holds what that thread and the caller share under
 * one mutex: the pids still running, the count of connections accepted and the exit statuses
 * reaped. stop() writes to the pipe to end the thread, closes the descriptors, then signals and
 * reaps what is left.
 */
#include "testing/Sredird.h"

#include "testing/Loopback.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

// The thread holds a reference to this State, which m_state keeps at one address for the Sredird's
// whole life.
struct Sredird::State
{
    std::mutex mutex;
    std::thread thread;
    int listener = -1;
    // The thread polls the read end; stop() writes one byte to the write end to end it.
    int wake[2] = {-1, -1};
    QList<pid_t> running;
    int connections = 0;
    QList<int> exits;

    // The instances that have ended, their exit status kept.
    void reap()
    {
        std::lock_guard lock(mutex);
        // Going from the back, removeAt never shifts an element that is still to be visited.
        for (qsizetype i = running.size() - 1; i >= 0; --i) {
            int status = 0;
            // With WNOHANG, waitpid returns 0 for an instance still running, so it stays in the
            // list.
            if (::waitpid(running[i], &status, WNOHANG) != running[i])
                continue;
            // A signal is kept as 128 plus its number, so an instance ended by SIGKILL (9) is kept
            // as 137.
            exits.append(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            running.removeAt(i);
        }
    }

    // inetd's "nowait": each connection to an instance of its own, the listener left to
    // this thread.
    void run(const QByteArray &device, const QByteArray &lock)
    {
        for (;;) {
            pollfd fds[2] = {{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
            ::poll(fds, 2, 50);
            reap();
            // Any event on the pipe ends the thread, a hang-up or error as well as the byte.
            if (fds[0].revents)
                return;
            if (!(fds[1].revents & POLLIN))
                continue;
            // With SOCK_CLOEXEC, later instances do not inherit this socket; dup2's copies on 0
            // and 1 carry no close-on-exec flag, so this instance gets it there.
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, connection, 0);
            posix_spawn_file_actions_adddup2(&actions, connection, 1);
            // Log level 0: nothing to syslog.
            char *const argv[] = {const_cast<char *>("sredird"), const_cast<char *>("0"),
                                  const_cast<char *>(device.constData()),
                                  const_cast<char *>(lock.constData()), nullptr};
            pid_t pid = -1;
            const int spawned = posix_spawn(&pid, kProgram, &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(connection);
            std::lock_guard guard(mutex);
            // A failed spawn still counts as a connection, but only a spawned pid is waited for.
            ++connections;
            if (spawned == 0)
                running.append(pid);
        }
    }
};

Sredird::Sredird(QString serialDevice)
    : m_device(std::move(serialDevice)), m_state(std::make_unique<State>())
{
}

Sredird::~Sredird()
{
    // Joins the thread before State goes; a std::thread still joinable when destroyed calls
    // std::terminate.
    stop();
}

QString Sredird::address() const
{
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_port);
}

bool Sredird::start()
{
    // A second start() first ends the run before it.
    stop();
    State &s = *m_state;
    if (!QFile::exists(QString::fromLatin1(kProgram))) {
        m_error = QStringLiteral("%1 is not installed (Debian package sredird)")
                      .arg(QString::fromLatin1(kProgram));
        return false;
    }
    s.listener = Loopback::listen(m_port, 8);
    const int port = s.listener >= 0 ? Loopback::portOf(s.listener) : 0;
    // A port of 0 counts as failure, like a failed pipe; the listener is closed either way.
    if (port == 0 || ::pipe2(s.wake, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1");
        if (s.listener >= 0)
            ::close(s.listener);
        s.listener = -1;
        return false;
    }
    m_port = port;
    const QByteArray device = m_device.toLocal8Bit();
    // The lock file lies in the fixture's own temporary directory, so fixtures do not share a
    // lock.
    const QByteArray lock = m_dir.filePath(QStringLiteral("LCK..device")).toLocal8Bit();
    // device and lock are copied into the lambda, so they outlive start()'s locals.
    s.thread = std::thread([&s, device, lock] { s.run(device, lock); });
    return true;
}

void Sredird::stop()
{
    State &s = *m_state;
    // Not started, or already stopped: nothing to do, so the destructor after stop() is harmless.
    if (!s.thread.joinable())
        return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(s.wake[1], &byte, 1);
    // Joined before the close, so the thread never polls a closed descriptor.
    s.thread.join();
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    ::close(s.listener);
    s.listener = -1;
    // What still runs is asked to end, then made to.
    for (const int signal : {SIGTERM, SIGKILL}) {
        {
            std::lock_guard lock(s.mutex);
            for (const pid_t pid : s.running)
                ::kill(pid, signal);
        }
        // Up to 300 rounds of 10 ms, about 3 s for each signal, returning as soon as nothing runs.
        for (int i = 0; i < 300; ++i) {
            s.reap();
            // Locked only after reap(), which takes the same mutex itself.
            std::lock_guard lock(s.mutex);
            if (s.running.isEmpty())
                return;
            ::usleep(10000);
        }
    }
}

int Sredird::connections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

QList<int> Sredird::exits() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->exits;
}
