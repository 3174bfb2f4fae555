/*
 * Runs ser2net as a child process that serves a given serial device on a loopback port chosen when
 * the object is built. Each start() writes a fresh YAML config into the object's temporary
 * directory. It then polls /proc/net/tcp through listening() until the port shows LISTEN, the
 * process exits, or five seconds pass. The destructor uses the same stop() path, so a running
 * server is ended with the object.
 */
#include "testing/Ser2Net.h"

#include "testing/Loopback.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <unistd.h>

Ser2Net::Ser2Net(QString serialDevice, Mode mode, Ser2NetOptions options)
    : m_device(std::move(serialDevice)), m_mode(mode), m_options(options),
      m_port(Loopback::freePort())
{
    // Merged channels put ser2net's error messages into readAll(), which start() quotes when the
    // port never opens.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

Ser2Net::~Ser2Net()
{
    stop();
}

QString Ser2Net::address() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_mode == Mode::RawTcp ? QStringLiteral("tcp") : QStringLiteral("rfc2217"))
        .arg(m_port);
}

bool Ser2Net::listening(int port)
{
    // /proc/net/tcp: local address 0100007F:PORT (hex), state 0A is LISTEN. Looked up
    // there rather than by connecting, which would make the server open its device.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // Example: port 8080 is hex 1F90, giving "0100007F:1F90". rightJustified pads smaller ports,
    // so port 80 becomes "0050".
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        // simplified() collapses the leading spaces and column padding, so field 1 is the local
        // address and field 3 the state.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == local && fields[3] == "0A")
            return true;
    }
    return false;
}

bool Ser2Net::start()
{
    stop();
    const char *accepter = m_mode == Mode::RawTcp    ? "tcp"
                           : m_mode == Mode::Rfc2217 ? "telnet(rfc2217),tcp"
                                                     : "telnet,tcp";
    const QString config =
        QStringLiteral("connection: &c0\n"
                       "  accepter: %1,127.0.0.1,%2\n"
                       "  connector: serialdev,%3,%4n81,local\n"
                       "  options:\n"
                       "    kickolduser: true\n"
                       "    chardelay: %5\n")
            .arg(QLatin1String(accepter))
            .arg(m_port)
            .arg(m_device)
            .arg(m_options.rate)
            .arg(m_options.chardelay ? QStringLiteral("true") : QStringLiteral("false"));
    const QString path = m_dir.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    // -n keeps ser2net in the foreground so QProcess can watch and end it, and -d sends its
    // messages to the merged output.
    m_process.start(QStringLiteral("ser2net"),
                    {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), path});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("ser2net did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (!listening(m_port)) {
        if (m_process.state() == QProcess::NotRunning || timer.elapsed() > 5000) {
            m_error = QStringLiteral("ser2net does not listen on %1: %2")
                          .arg(m_port)
                          .arg(QString::fromLocal8Bit(m_process.readAll()));
            // Ends a process that started but never listened, so a failed start leaves no server
            // behind.
            stop();
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

void Ser2Net::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // If SIGTERM is ignored for three seconds, SIGKILL follows.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
