#pragma once

#include <QObject>

class QSocketNotifier;

// The end of a session, told to the event loop: SIGTERM, SIGHUP and SIGINT (a desktop
// session that ends, a closed terminal, Ctrl+C), and the session manager's request to
// save before the session ends. The signal handler only writes a byte to a socket pair;
// the event loop reads it and emits endRequested, so that the program ends the ordinary
// way. A second signal, while the first one's end is still running, ends the process
// at once, by that signal's default action. A signal ignored when the program started
// (nohup, a background job) stays ignored, and the end puts back the actions found.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd &) = delete;
    SessionEnd &operator=(const SessionEnd &) = delete;

    // The handlers are in place (false: the socket pair could not be made; the signals
    // keep their default action).
    bool ok() const { return m_notifier != nullptr; }

signals:
    // The first of the signals came (its number).
    void endRequested(int signalNumber);
    // The session manager asks the program to save what it would save at its close;
    // the program goes on running.
    void saveRequested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

// SIGPIPE and SIGXFSZ, which end a process that writes to a pipe or socket whose reader
// has gone or past its file size limit, are ignored from here on when at their default
// action: such a write fails with its error (EPIPE, EFBIG), which the writer reports.
void setAsideWriteSignals();

// Ends the process here and now with `code`, after what is written to standard output
// and standard error has gone out, and the line log's last lines (closeLineLog, two
// seconds at most): no destructor runs, nothing else is written.
[[noreturn]] void exitAtOnce(int code);
