#include "platform/SerialDeviceLine.h"

#include "platform/DeviceAccess.h"
#include "platform/LineLog.h"

#include <QElapsedTimer>
#include <QThread>
#include <array>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

struct ErrorRow
{
    QSerialPort::SerialPortError error;
    int number;
};

// How a failed open or a failing port shows to the operator.
constexpr std::array<ErrorRow, 8> kErrorTable{{
    {QSerialPort::DeviceNotFoundError, ComError::NoSuchPort},
    {QSerialPort::PermissionError, ComError::PortHeld},
    {QSerialPort::OpenError, ComError::AlreadyOpen},
    {QSerialPort::UnsupportedOperationError, ComError::SetStateFailed},
    {QSerialPort::NotOpenError, ComError::NotOpen},
    {QSerialPort::WriteError, ComError::ReadFailed},
    {QSerialPort::ReadError, ComError::ReadFailed},
    {QSerialPort::ResourceError, ComError::NoSuchPort},
}};

} // namespace

SerialDeviceLine::~SerialDeviceLine()
{
    if (m_port.isOpen()) {
        logArrivals();
        m_port.close();
    }
}

int SerialDeviceLine::errorNumberOf(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return ComError::None;
    for (const auto &row : kErrorTable)
        if (row.error == error)
            return row.number;
    return ComError::Unavailable;
}

int SerialDeviceLine::open(const QString &device, const LineSettings &settings,
                           LineOpenFailure *failure)
{
    m_settings = settings;
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // A device held by another program and one the user may not use both refuse
        // the open with a permission error; only the file's own access tells them apart.
        if (m_port.error() == QSerialPort::PermissionError) {
            if (const DeviceAccess access = deviceAccess(device); !access.readWrite)
                failure->noAccess = NoAccess{device, access.group};
        }
        const int number = errorNumberOf(m_port.error());
        m_port.clearError();
        return number;
    }
    if (const int error = applySettings(); error != ComError::None) {
        m_port.close();
        return error;
    }
    // A real port starts empty: nothing from an earlier exchange may pass for a reply.
    m_port.clear(QSerialPort::Input);
    m_failure = ComError::None;
    return ComError::None;
}

int SerialDeviceLine::setSettings(const LineSettings &settings)
{
    m_settings = settings;
    return m_port.isOpen() ? applySettings() : ComError::None;
}

int SerialDeviceLine::applySettings()
{
    static constexpr QSerialPort::Parity kParities[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    static constexpr QSerialPort::StopBits kStopBits[] = {
        QSerialPort::OneStop, QSerialPort::TwoStop, QSerialPort::OneAndHalfStop};
    if (!m_port.setBaudRate(m_settings.rate) ||
        !m_port.setDataBits(QSerialPort::DataBits(m_settings.dataBits)) ||
        !m_port.setParity(kParities[int(m_settings.parity)]) ||
        !m_port.setStopBits(kStopBits[int(m_settings.stopBits)]) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        m_port.clearError();
        return ComError::BadRate;
    }
    return ComError::None;
}

void SerialDeviceLine::logArrivals()
{
    if (!lineLogOpen() || !m_port.isOpen())
        return;
    const qint64 available = m_port.bytesAvailable();
    if (available > m_logged && onRead)
        onRead(m_port.peek(available).mid(qsizetype(m_logged)));
    m_logged = available;
}

void SerialDeviceLine::takePortError()
{
    switch (m_port.error()) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        if (m_failure == ComError::None)
            m_failure = errorNumberOf(m_port.error());
        m_port.clearError();
        break;
    case QSerialPort::TimeoutError:
        m_port.clearError();
        break;
    default:
        break;
    }
}

void SerialDeviceLine::pull()
{
    // Bytes reach QSerialPort's buffer only inside a wait or the event loop.
    if (!m_port.isOpen())
        return;
    m_port.waitForReadyRead(0);
    takePortError();
    logArrivals();
}

int SerialDeviceLine::available()
{
    pull();
    return m_port.isOpen() ? int(qMin<qint64>(m_port.bytesAvailable(), 32767)) : 0;
}

void SerialDeviceLine::clearInput()
{
    if (!m_port.isOpen())
        return;
    pull();
    m_port.readAll();
    m_port.clear(QSerialPort::Input);
    m_logged = 0;
}

void SerialDeviceLine::clearOutput()
{
    // QSerialPort's own buffer and the driver's queue (tcflush).
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
}

qint64 SerialDeviceLine::queued()
{
    if (!m_port.isOpen())
        return 0;
    int queued = 0;
    if (ioctl(int(m_port.handle()), TIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_port.bytesToWrite() + queued;
}

QByteArray SerialDeviceLine::takeAll()
{
    if (!m_port.isOpen())
        return {};
    pull();
    m_logged = 0;
    return m_port.readAll();
}

int SerialDeviceLine::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return ComError::NotOpen;
    if (m_failure != ComError::None)
        return m_failure; // the port has gone: nothing more leaves
    if (m_port.write(bytes) != bytes.size()) {
        const int number = errorNumberOf(m_port.error());
        takePortError();
        m_port.clearError();
        return number == ComError::None ? ComError::ReadFailed : number;
    }
    // Hand the bytes to the driver now; the drain waits for them to leave. A line that
    // has hung up shows here, as a write error or the hang-up read beside it.
    m_port.waitForBytesWritten(0);
    takePortError();
    return m_failure;
}

void SerialDeviceLine::waitForInput(int count, int ms)
{
    if (!m_port.isOpen()) {
        QThread::msleep(qMax(ms, 0));
        return;
    }
    QElapsedTimer timer;
    timer.start();
    // A port that has failed delivers nothing more: the wait ends at once.
    while (m_failure == ComError::None && m_port.bytesAvailable() <= count) {
        const int left = ms - int(timer.elapsed());
        if (left <= 0)
            break;
        if (!m_port.waitForReadyRead(left)) {
            // A timed-out wait is no error of the port: keep it open and go on.
            const bool timedOut = m_port.error() == QSerialPort::TimeoutError;
            takePortError();
            m_port.clearError();
            if (!timedOut && m_failure == ComError::None) {
                QThread::msleep(qMax(0, qMin(left, 5)));
            }
        }
        logArrivals();
    }
}

void SerialDeviceLine::waitForOutput(int ms)
{
    if (!m_port.isOpen() || ms <= 0 || m_failure != ComError::None)
        return;
    if (m_port.bytesToWrite() > 0) {
        m_port.waitForBytesWritten(ms);
        takePortError();
        return;
    }
    // The bytes are in the driver's queue: it empties at the line rate.
    QThread::msleep(qMin(ms, 2));
}

void SerialDeviceLine::drain()
{
    if (m_port.isOpen() && m_failure == ComError::None && m_port.bytesToWrite() == 0)
        tcdrain(int(m_port.handle()));
}
