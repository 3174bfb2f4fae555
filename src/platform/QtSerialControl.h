#pragma once

#include "platform/SerialControl.h"

#include <QSerialPort>
#include <memory>

class NetworkLine;
enum class LineDirection;

// The serial control over a real port. COMn opens the device that comPortPath(n)
// names: a serial device through QSerialPort, or a network address (tcp://HOST:PORT,
// rfc2217://HOST:PORT) through a NetworkLine. Every write and read goes to the line log
// when one is open (LineLog.h).
class QtSerialControl : public SerialControl
{
public:
    QtSerialControl();
    ~QtSerialControl() override;

    int CommPort() const override { return m_commPort; }
    int setCommPort(int port) override;
    QString Settings() const override { return m_settings; }
    int setSettings(const QString &settings) override;
    bool PortOpen() const override { return m_net || m_port.isOpen(); }
    int setPortOpen(bool open) override;
    int InBufferCount() override;
    void clearInBuffer() override;
    int OutBufferCount() override;
    QByteArray Input() override;
    int Output(const QByteArray &bytes) override;
    void waitForInput(int count, int ms) override;
    void waitForOutput(int ms) override;
    void drain() override;
    int failure() const override;
    std::optional<NoAccess> openNoAccess() const override { return m_noAccess; }
    std::optional<OpenUnreachable> openUnreachable() const override { return m_unreachable; }
    std::optional<LineDropped> lineDropped() const override;

    // The control's error number for a failed open (one table, also in the README).
    static int errorNumberOf(QSerialPort::SerialPortError error);

private:
    void pull();
    int applySettings();
    // Takes the port's error after a read, a write or a wait: a timed-out wait is no
    // error; a read, write or resource error is the port's failure from then on.
    void takePortError();
    int openNetwork(const QString &device);
    // Logs the bytes that have come into QSerialPort's buffer since it was last looked at.
    void logArrivals();
    void logBytes(LineDirection direction, const QByteArray &bytes);

    QSerialPort m_port;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int m_failure = 0;
    std::optional<NoAccess> m_noAccess;
    std::optional<OpenUnreachable> m_unreachable;
    std::optional<LineDropped> m_dropped;
    // The open network line, when the port's device is an address.
    std::unique_ptr<NetworkLine> m_net;
    QString m_device; // what the open port opened, for the log
    qint64 m_logged = 0; // bytes of QSerialPort's buffer already logged
};
