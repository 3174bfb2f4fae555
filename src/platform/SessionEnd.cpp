#include "platform/SessionEnd.h"

#include "platform/LineLog.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The socket pair between the handler (writes to [0]) and the event loop (reads [1]),
// and the number of signals seen. One process, one set of handlers.
int g_pair[2] = {-1, -1};
volatile sig_atomic_t g_seen = 0;
// The actions the signals had before, put back at the end. A signal that was ignored
// (a program started with nohup, or in the background by a shell without job control)
// stays ignored: the one who started the program chose so.
struct sigaction g_found[std::size(kSignals)];

// Only async-signal-safe work here: a counter, write(), and for a second signal its
// default action.
void onSignal(int signalNumber)
{
    if (g_seen) {
        std::signal(signalNumber, SIG_DFL);
        raise(signalNumber); // delivered when this handler returns
        return;
    }
    g_seen = 1;
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(g_pair[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    if (g_pair[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0) {
        if (g_pair[0] < 0)
            g_pair[0] = g_pair[1] = -1;
        return;
    }
    fcntl(g_pair[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignal);

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &g_found[i]);
        if (g_found[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }

    // The session manager's save request is answered while it waits: directly, as Qt
    // asks of the slots of this signal.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(
            app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { emit saveRequested(); }, Qt::DirectConnection);
    }
}

SessionEnd::~SessionEnd()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &g_found[i], nullptr);
    delete m_notifier;
    close(g_pair[0]);
    close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
    g_seen = 0;
}

void SessionEnd::readSignal()
{
    unsigned char byte = 0;
    if (read(g_pair[1], &byte, 1) != 1)
        return;
    // Once: a second signal no longer comes here.
    m_notifier->setEnabled(false);
    emit endRequested(int(byte));
}

void setAsideWriteSignals()
{
    for (const int s : {SIGPIPE, SIGXFSZ}) {
        struct sigaction found
        {
        };
        if (sigaction(s, nullptr, &found) == 0 && found.sa_handler == SIG_DFL)
            std::signal(s, SIG_IGN);
    }
}

void exitAtOnce(int code)
{
    closeLineLog();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
