#pragma once

#include "platform/SerialControl.h"

#include <QSerialPort>

// The serial control over a real port (QSerialPort). COMn opens the device that
// comPortPath(n) names.
class QtSerialControl : public SerialControl
{
public:
    QtSerialControl();
    ~QtSerialControl() override;

    int CommPort() const override { return m_commPort; }
    int setCommPort(int port) override;
    QString Settings() const override { return m_settings; }
    int setSettings(const QString &settings) override;
    bool PortOpen() const override { return m_port.isOpen(); }
    int setPortOpen(bool open) override;
    int InBufferCount() override;
    void clearInBuffer() override;
    int OutBufferCount() override;
    QByteArray Input() override;
    int Output(const QByteArray &bytes) override;
    void waitForInput(int count, int ms) override;
    void waitForOutput(int ms) override;
    void drain() override;
    int failure() const override { return m_failure; }
    std::optional<NoAccess> openNoAccess() const override { return m_noAccess; }

    // The control's error number for a failed open (one table, also in the README).
    static int errorNumberOf(QSerialPort::SerialPortError error);

private:
    void pull();
    int applySettings();
    // Takes the port's error after a read, a write or a wait: a timed-out wait is no
    // error; a read, write or resource error is the port's failure from then on.
    void takePortError();

    QSerialPort m_port;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int m_failure = 0;
    std::optional<NoAccess> m_noAccess;
};
