#include "platform/NetworkConnection.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// How long an orderly close waits for the connection to close.
constexpr int kCloseMs = 500;

constexpr auto steadyNs = &NetworkConnection::steadyNs;

} // namespace

qint64 NetworkConnection::steadyNs()
{
    return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
}

NetworkConnection::NetworkConnection() = default;

NetworkConnection::~NetworkConnection()
{
    close(false);
}

bool NetworkConnection::connectToAny(const QStringList &addresses, int port, qint64 deadlineNs,
                                     std::optional<OpenUnreachable::Why> *why)
{
    close(false);
    *why = OpenUnreachable::Why::NoAnswer;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const int left = int((deadlineNs - steadyNs()) / 1000000);
        const int share = left / int(addresses.size() - i);
        if (share <= 0)
            break;
        if (connectTo(addresses[i], port, share, why))
            return true;
    }
    return false;
}

bool NetworkConnection::connectTo(const QString &host, int port, int ms,
                                  std::optional<OpenUnreachable::Why> *why)
{
    auto socket = std::make_unique<QTcpSocket>();
    // What comes in is taken from the system a slice at a time, as the line takes it: a
    // server that floods the connection never fills the socket past that.
    socket->setReadBufferSize(kSliceBytes);
    const qint64 began = steadyNs();
    socket->connectToHost(QHostAddress(host), quint16(port));
    if (socket->waitForConnected(ms)) {
        m_handshakeNs = steadyNs() - began;
        m_server = host + QLatin1Char(':') + QString::number(port);
        // Each request goes out as it is written, not held back to fill a packet.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket = std::move(socket);
        m_read = 0;
        return true;
    }
    if (socket->error() == QAbstractSocket::ConnectionRefusedError)
        *why = OpenUnreachable::Why::Refused;
    socket->abort();
    return false;
}

bool NetworkConnection::up() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool NetworkConnection::closedByServer() const
{
    return m_socket && m_socket->error() == QAbstractSocket::RemoteHostClosedError;
}

QByteArray NetworkConnection::read()
{
    if (!m_socket || m_socket->bytesAvailable() <= 0)
        return {};
    QByteArray bytes = m_socket->read(kSliceBytes);
    m_read += bytes.size();
    return bytes;
}

bool NetworkConnection::takeMore()
{
    return up() && m_socket->bytesAvailable() == 0 && m_socket->waitForReadyRead(0);
}

bool NetworkConnection::waitForInput(int ms)
{
    return up() && ms > 0 && m_socket->waitForReadyRead(ms);
}

bool NetworkConnection::waitForHandOver(int ms)
{
    return up() && m_socket->waitForBytesWritten(ms);
}

void NetworkConnection::write(const QByteArray &bytes)
{
    if (m_socket)
        m_socket->write(bytes);
}

void NetworkConnection::flush()
{
    if (up() && m_socket->bytesToWrite() > 0)
        m_socket->flush();
}

qint64 NetworkConnection::socketHolds() const
{
    return m_socket ? m_socket->bytesToWrite() : 0;
}

qint64 NetworkConnection::unsent() const
{
    if (!m_socket)
        return 0;
    int system = 0;
    const qintptr fd = m_socket->socketDescriptor();
    if (fd < 0 || ::ioctl(int(fd), SIOCOUTQNSD, &system) != 0)
        system = 0;
    return m_socket->bytesToWrite() + system;
}

void NetworkConnection::close(bool orderly)
{
    if (!m_socket)
        return;
    if (orderly && up()) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(kCloseMs);
    }
    m_socket->abort();
    m_socket.reset();
}

void NetworkConnection::reset()
{
    if (!m_socket)
        return;
    // With a linger of no time the close resets the connection, and the system throws
    // away what it still holds for it.
    const qintptr fd = m_socket->socketDescriptor();
    const linger atOnce{1, 0};
    if (fd >= 0)
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
    m_socket->abort();
    m_socket.reset();
}
