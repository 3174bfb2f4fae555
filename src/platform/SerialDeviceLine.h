#pragma once

#include "platform/SerialLine.h"

#include <QSerialPort>

// A serial device (/dev/ttyUSB0, a pseudo-terminal ...) through QSerialPort. Bytes reach
// QSerialPort's buffer only inside a wait or the event loop: every member that looks at
// the input queue services the port first, without an event loop.
class SerialDeviceLine final : public SerialLine
{
public:
    SerialDeviceLine() = default;
    ~SerialDeviceLine() override;

    int open(const QString &device, const LineSettings &settings, LineOpenFailure *failure) override;
    int setSettings(const LineSettings &settings) override;
    int available() override;
    void clearInput() override;
    void clearOutput() override;
    QByteArray takeAll() override;
    qint64 queued() override;
    int write(const QByteArray &bytes) override;
    void waitForInput(int count, int ms) override;
    void waitForOutput(int ms) override;
    void drain() override;
    int failure() const override { return m_failure; }

    // The control's error number for a failed open (one table, also in the README).
    static int errorNumberOf(QSerialPort::SerialPortError error);

private:
    void pull();
    int applySettings();
    // Takes the port's error after a read, a write or a wait: a timed-out wait is no
    // error; a read, write or resource error is the port's failure from then on.
    void takePortError();
    // Hands the bytes that have come into QSerialPort's buffer since it was last looked
    // at to onRead, while the line log is open.
    void logArrivals();

    QSerialPort m_port;
    LineSettings m_settings;
    int m_failure = 0;
    qint64 m_logged = 0; // bytes of QSerialPort's buffer already handed on
};
