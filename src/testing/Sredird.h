#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Debian's sredird (package sredird), an RFC 2217 server written apart from ser2net and
// from the tests' own, for the tests: it serves one connection per instance, as inetd
// starts it, the connection on its standard input and output and its serial side a
// device of the test's (the simulated device's pseudo-terminal), locked by a lock file of
// its own. This fixture does inetd's part: it listens on a free port of the loopback
// address and starts /usr/sbin/sredird for each connection it accepts.
//
// Unlike ser2net, sredird offers its options and asks for COM-PORT-OPTION (DO) at the
// accept, notifies the modem lines' state at every turn, answers SET-BAUDRATE with the
// rate followed by four bytes more, and refuses a connection while the instance before
// still holds the lock (the new instance ends at once).
class Sredird
{
public:
    explicit Sredird(QString serialDevice);
    ~Sredird();
    Sredird(const Sredird &) = delete;
    Sredird &operator=(const Sredird &) = delete;

    // Starts listening; false with error() when it could not.
    bool start();
    // Stops listening, ends the instances still running (SIGTERM, then SIGKILL) and
    // waits for them.
    void stop();
    QString error() const { return m_error; }

    int port() const { return m_port; }
    // "rfc2217://127.0.0.1:PORT".
    QString address() const;

    // Connections accepted, and the exit status of each instance that has ended, in the
    // order they ended.
    int connections() const;
    QList<int> exits() const;

    static constexpr char kProgram[] = "/usr/sbin/sredird";

private:
    struct State;
    QString m_device;
    QTemporaryDir m_dir; // the lock file's
    int m_port = 0;
    QString m_error;
    std::unique_ptr<State> m_state;
};
