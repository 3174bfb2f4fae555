#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real Ethernet-to-serial server for the tests: ser2net (Debian package ser2net) on a
// free port of the loopback address, its serial side a device of the test's (the
// simulated device's pseudo-terminal), its accepter raw TCP or Telnet with the Com Port
// Control Option. Started by start(), ended by stop() or the destructor.

// How the server drives its serial side: the rate it opens the device at (the one it
// keeps in raw TCP, where no client sets it), and ser2net's chardelay, its wait of two
// characters' time (at least 1 ms) after each byte from the device before it sends what
// it has on to the network (on by default, as in ser2net itself).
struct Ser2NetOptions
{
    int rate = 9600;
    bool chardelay = true;
};

class Ser2Net
{
public:
    enum class Mode { RawTcp, Rfc2217, TelnetOnly };

    Ser2Net(QString serialDevice, Mode mode, Ser2NetOptions options = {});
    ~Ser2Net();
    Ser2Net(const Ser2Net &) = delete;
    Ser2Net &operator=(const Ser2Net &) = delete;

    // Starts the server (again on the same port after stop()) and waits until it
    // listens; false with error() when it did not.
    bool start();
    // Ends the server (SIGTERM, then SIGKILL) and waits for it.
    void stop();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    QString error() const { return m_error; }

    int port() const { return m_port; }
    // The port's device as the program names it: "rfc2217://127.0.0.1:PORT" or
    // "tcp://127.0.0.1:PORT".
    QString address() const;

    // Whether something listens on the loopback port.
    static bool listening(int port);

private:
    QString m_device;
    Mode m_mode;
    Ser2NetOptions m_options;
    int m_port = 0;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_error;
};
