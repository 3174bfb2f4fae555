/*
 * Drives one SerialLine behind the control's calls and writes the line log. The line is a network
 * line when the COM entry's path is a network address, and a SerialDeviceLine otherwise. Open
 * reads the path once through comPortPath and keeps it in m_device while the line exists; the
 * reasons an open failed are kept in m_noAccess, m_unreachable and m_missing. Most calls on an
 * open line end in noteFailure, which logs the line's first failure only once. Closing keeps the
 * line's drop in m_dropped, so lineDropped still answers after the line is gone.
 */
#include "platform/QtSerialControl.h"

#include "platform/ComPortPath.h"
#include "platform/LineLog.h"
#include "platform/NetworkAddress.h"
#include "platform/NetworkBackend.h"
#include "platform/SerialDeviceLine.h"

#include <QThread>

namespace {

// A single function shared by every control, empty until setErrorText stores one; logFailure
// checks it before calling it.
std::function<QString(int error, int port)> &errorText()
{
    static std::function<QString(int, int)> text;
    return text;
}

// What happened to a network server, for the log's ERROR line.
QString whyText(OpenUnreachable::Why why)
{
    switch (why) {
    case OpenUnreachable::Why::Refused:
        return QStringLiteral("connection refused");
    case OpenUnreachable::Why::NoAnswer:
        return QStringLiteral("no answer");
    case OpenUnreachable::Why::NameNotFound:
        return QStringLiteral("host name not found");
    case OpenUnreachable::Why::Closed:
        return QStringLiteral("closed by the server");
    case OpenUnreachable::Why::NoThread:
        return QStringLiteral("no thread for the host name lookup");
    }
    // Any value outside the listed cases gets empty text.
    return {};
}

// What happened, then what the server said last.
QString withParting(const QString &what, const QString &parting)
{
    // For example, "connection refused" with the parting "bye" gives "connection refused: bye"; an
    // empty parting leaves what alone.
    return parting.isEmpty() ? what : what + QStringLiteral(": ") + parting;
}

} // namespace

QtSerialControl::QtSerialControl() = default;

QtSerialControl::~QtSerialControl()
{
    // Closing on destruction logs CLOSE when a line is open.
    setPortOpen(false);
}

void QtSerialControl::setErrorText(std::function<QString(int error, int port)> text)
{
    errorText() = std::move(text);
}

// The open line's own drop comes first; otherwise the drop kept at the last close, which the next
// open clears.
std::optional<LineDropped> QtSerialControl::lineDropped() const
{
    if (m_line) {
        if (const std::optional<LineDropped> dropped = m_line->dropped())
            return dropped;
    }
    return m_dropped;
}

int QtSerialControl::failure() const
{
    return m_line ? m_line->failure() : ComError::None;
}

int QtSerialControl::roundTripMs()
{
    return m_line ? m_line->roundTripMs() : 0;
}

bool QtSerialControl::followsRate() const
{
    // m_device is only set by open, so a closed control looks at the path its COM entry maps now.
    const QString device = m_line ? m_device : comPortPath(m_commPort);
    if (!isNetworkAddress(device))
        return true;
    const std::optional<NetworkAddress> address = parseNetworkAddress(device);
    // Devices that are not network addresses, and network addresses that do not parse, give true;
    // a parsed network address gives true only with rfc2217.
    return !address || address->rfc2217;
}

bool QtSerialControl::keepsConnection() const
{
    // A network server over rfc2217 takes a new rate on the open connection.
    if (!m_line || !isNetworkAddress(m_device))
        return false;
    const std::optional<NetworkAddress> address = parseNetworkAddress(m_device);
    return address && address->rfc2217;
}

int QtSerialControl::setCommPort(int port)
{
    if (PortOpen())
        return ComError::PortOpened;
    // The port number must lie in 1 to 255 and cannot change while the port is open.
    if (port < 1 || port > 255)
        return ComError::BadDevice;
    m_commPort = port;
    return ComError::None;
}

int QtSerialControl::setSettings(const QString &settings)
{
    // The text is read here, once; the lines take what it says.
    LineSettings line;
    // On a parse error nothing is stored, and the previous settings stay in force.
    if (const int error = LineSettings::parse(settings, &line); error != ComError::None)
        return error;
    m_settings = settings;
    m_lineSettings = line;
    // A closed control only keeps the settings; open passes m_lineSettings to the next line.
    if (!m_line)
        return ComError::None;
    logEvent(m_commPort, m_device, QStringLiteral("SETTINGS ") + settings);
    const int error = m_line->setSettings(line);
    if (error != ComError::None)
        logFailure(error);
    noteFailure();
    return error;
}

int QtSerialControl::setPortOpen(bool open)
{
    if (!open) {
        if (m_line) {
            noteFailure();
            // The drop is read before the line is released; after the reset only m_dropped can
            // report it.
            m_dropped = lineDropped();
            m_line.reset();
            logEvent(m_commPort, m_device, QStringLiteral("CLOSE"));
        }
        return ComError::None;
    }
    if (PortOpen())
        return ComError::AlreadyOpen;
    const int error = this->open();
    if (error != ComError::None)
        logFailure(error);
    return error;
}

int QtSerialControl::open()
{
    // Every failure reason is cleared, so each one describes only this open.
    m_noAccess.reset();
    m_unreachable.reset();
    m_missing.reset();
    m_dropped.reset();
    m_device = comPortPath(m_commPort);
    // The one choice of the kind of line, by the device's name.
    std::unique_ptr<SerialLine> line;
    if (isNetworkAddress(m_device)) {
        QString reason;
        // With no network line available, the reason is kept in m_missing and the port stays
        // closed.
        line = newNetworkLine(&reason);
        if (!line) {
            m_missing = MissingLibrary{reason};
            return ComError::Unavailable;
        }
    } else {
        line = std::make_unique<SerialDeviceLine>();
    }
    line->onRead = [this](const QByteArray &bytes) {
        logLine(m_commPort, m_device, LineDirection::Read, bytes);
    };
    line->onNote = [this](const QString &text) {
        logEvent(m_commPort, m_device, QStringLiteral("NOTE ") + text);
    };
    // The open's line is stamped when the open began: a server's delay shows before the
    // SETTINGS line.
    const QByteArray began = lineLogTime();
    LineOpenFailure failure;
    // On failure the local line is released here and m_line stays empty, so the port stays closed.
    if (const int error = line->open(m_device, m_lineSettings, &failure); error != ComError::None) {
        m_noAccess = failure.noAccess;
        m_unreachable = failure.unreachable;
        return error;
    }
    m_line = std::move(line);
    // Cleared so that the first failure of the new line gets logged.
    m_loggedFailure = ComError::None;
    logEventAt(began, m_commPort, m_device, QStringLiteral("OPEN"));
    logEvent(m_commPort, m_device, QStringLiteral("SETTINGS ") + m_settings);
    // What the line read during the open (a network server's device may already have
    // said something) goes to the log after these.
    m_line->available();
    return ComError::None;
}

void QtSerialControl::logFailure(int error)
{
    // With no log open, nothing is built and the error-text function is not called.
    if (!lineLogOpen())
        return;
    QString text = QStringLiteral("ERROR ") + QString::number(error);
    if (errorText())
        if (const QString message = errorText()(error, m_commPort); !message.isEmpty())
            text += QLatin1Char(' ') + message;
    // A network server's failure names what happened, and what the server said.
    QString kind;
    // The log line reads "ERROR <code> <message> (<what>: <parting>)"; a reason in brackets is
    // added only for NoSuchPort with unreachable details, or for ReadFailed with a drop.
    if (error == ComError::NoSuchPort && m_unreachable)
        kind = withParting(whyText(m_unreachable->why), m_unreachable->partingText);
    if (error == ComError::ReadFailed) {
        if (const std::optional<LineDropped> dropped = lineDropped())
            kind = withParting(dropped->closedByServer ? QStringLiteral("closed by the server")
                                                       : QStringLiteral("connection broken"),
                               dropped->partingText);
    }
    if (!kind.isEmpty())
        text += QStringLiteral(" (") + kind + QLatin1Char(')');
    logEvent(m_commPort, m_device, text);
}

void QtSerialControl::noteFailure()
{
    // m_loggedFailure holds the failure already logged for this line, so later calls do not log it
    // again until open clears it.
    if (!m_line || m_loggedFailure != ComError::None)
        return;
    if (const int error = m_line->failure(); error != ComError::None) {
        m_loggedFailure = error;
        logFailure(error);
    }
}

int QtSerialControl::InBufferCount()
{
    if (!m_line)
        return 0;
    const int count = m_line->available();
    noteFailure();
    return count;
}

void QtSerialControl::clearInBuffer()
{
    if (!m_line)
        return;
    m_line->clearInput();
    noteFailure();
}

void QtSerialControl::dropInput()
{
    if (!m_line)
        return;
    m_line->dropInput();
    noteFailure();
}

void QtSerialControl::clearOutBuffer()
{
    if (m_line)
        m_line->clearOutput();
}

int QtSerialControl::OutBufferCount()
{
    // The count is capped at 32767 so that it fits the int result.
    return int(qMin<qint64>(outputQueued(), 32767));
}

qint64 QtSerialControl::outputQueued()
{
    return m_line ? m_line->queued() : 0;
}

QByteArray QtSerialControl::Input()
{
    if (!m_line)
        return {};
    QByteArray bytes = m_line->takeAll();
    noteFailure();
    return bytes;
}

int QtSerialControl::Output(const QByteArray &bytes)
{
    if (!m_line)
        return ComError::NotOpen;
    // What a line that has failed refuses never went out: it is not logged.
    if (m_line->failure() == ComError::None)
        logLine(m_commPort, m_device, LineDirection::Written, bytes);
    const int error = m_line->write(bytes);
    noteFailure();
    return error;
}

void QtSerialControl::waitForInput(int count, int ms)
{
    if (!m_line) {
        // With no open line, the wait still sleeps the full time, treating a negative time as
        // zero.
        QThread::msleep(qMax(ms, 0));
        return;
    }
    m_line->waitForInput(count, ms);
    noteFailure();
}

void QtSerialControl::waitForOutput(int ms)
{
    // Unlike waitForInput, this returns at once when no line is open.
    if (!m_line)
        return;
    m_line->waitForOutput(ms);
    noteFailure();
}

void QtSerialControl::drain()
{
    if (!m_line)
        return;
    m_line->drain();
    noteFailure();
}
