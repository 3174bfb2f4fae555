#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket on the loopback address that listens and never accepts: the system completes
// each connection from its queue, so a client is connected to a server that never says a
// word. port() is 0 where it could not listen. With a receive buffer given, a client's
// bytes beyond what it holds stay in the client's own send queue; acceptAndRead() then
// shows what reached the server.
class QuietListener
{
public:
    explicit QuietListener(int receiveBuffer = 0)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~QuietListener() { ::close(m_socket); }
    QuietListener(const QuietListener &) = delete;
    QuietListener &operator=(const QuietListener &) = delete;
    int port() const { return m_port; }

    // Takes the first connection at last and reads it until its end, or for ms: the
    // bytes, and whether it ended with a reset (rather than in order, or not at all).
    QByteArray acceptAndRead(int ms, bool *reset)
    {
        *reset = false;
        QByteArray bytes;
        const int client = ::accept(m_socket, nullptr, nullptr);
        QElapsedTimer timer;
        timer.start();
        while (client >= 0 && timer.elapsed() < ms) {
            pollfd fd{client, POLLIN, 0};
            if (::poll(&fd, 1, int(ms - timer.elapsed())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                *reset = n < 0 && errno == ECONNRESET;
                break;
            }
            bytes.append(buffer, qsizetype(n));
        }
        if (client >= 0)
            ::close(client);
        return bytes;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};
