#pragma once

#include "platform/LineSettings.h"
#include "platform/SerialControl.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class SerialLine;

// The serial control over a real line. COMn opens the device that comPortPath(n) names:
// the open makes the line that the name asks for, a serial device (SerialDeviceLine) or,
// for a network address (tcp://HOST:PORT, rfc2217://HOST:PORT), a network line from the
// network backend (NetworkBackend.h), and everything until the close goes to that line.
//
// The line log (LineLog.h), when it is open, gets every write and read, and a line for
// the open (OPEN, stamped when the open began, so that a server's delay shows before the
// SETTINGS line), the settings given to the open line (SETTINGS 9600,N,8,1), the close
// (CLOSE), each failure: of an open, of a setting, and the line's own (ERROR 8020
// Error reading comm device), a network server's with what happened and what the server
// said last (ERROR 8002 (connection refused), ERROR 8020 (closed by the server: ...)), and
// the line's notes of what it saw besides (NOTE SET-BAUDRATE 00 00 25 80 answered with 4
// more bytes: 00 00 00 00). What a failed open read goes to the log before its ERROR line.
class QtSerialControl : public SerialControl
{
public:
    QtSerialControl();
    ~QtSerialControl() override;

    int CommPort() const override { return m_commPort; }
    int setCommPort(int port) override;
    QString Settings() const override { return m_settings; }
    int setSettings(const QString &settings) override;
    bool PortOpen() const override { return m_line != nullptr; }
    int setPortOpen(bool open) override;
    int InBufferCount() override;
    void clearInBuffer() override;
    void clearOutBuffer() override;
    int OutBufferCount() override;
    qint64 outputQueued() override;
    QByteArray Input() override;
    int Output(const QByteArray &bytes) override;
    void waitForInput(int count, int ms) override;
    void waitForOutput(int ms) override;
    void drain() override;
    int failure() const override;
    int roundTripMs() override;
    bool followsRate() const override;
    bool keepsConnection() const override;
    void dropInput() override;
    std::optional<NoAccess> openNoAccess() const override { return m_noAccess; }
    std::optional<OpenUnreachable> openUnreachable() const override { return m_unreachable; }
    std::optional<LineDropped> lineDropped() const override;
    std::optional<MissingLibrary> openMissingLibrary() const override { return m_missing; }

    // The text the line log gives an error number (the operator's message for it, for
    // port COMn); the log gives the number alone while none is set. The program sets it
    // from above, where the messages are.
    static void setErrorText(std::function<QString(int error, int port)> text);

private:
    int open();
    // Logs the line's failure the first time it shows.
    void noteFailure();
    void logFailure(int error);

    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    LineSettings m_lineSettings; // m_settings as read

    std::optional<NoAccess> m_noAccess;
    std::optional<OpenUnreachable> m_unreachable;
    std::optional<MissingLibrary> m_missing;
    // The network server's drop of the last line, kept after its close until the next open.
    std::optional<LineDropped> m_dropped;
    // The open line; none while the port is closed.
    std::unique_ptr<SerialLine> m_line;
    QString m_device;         // what the open port opened, for the log
    int m_loggedFailure = 0; // the line's failure once it has been logged
};
