// Network servers that behave otherwise than a local ser2net in front of a working device:
// servers that take their time or say nothing, servers whose serial side is gone, bytes
// that come from before the request. Through the real serial control and the main
// window, in real time; each case ends on what the operator is told.

#include "core/link/ComErrors.h"
#include "platform/QtSerialControl.h"
#include "testing/NetworkBackendDoor.h"
#include "testing/Ser2Net.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A listening socket that never accepts: the system completes each connection from its
// queue, so a client is connected to a server that never says a word.
class UnansweringListener
{
public:
    UnansweringListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~UnansweringListener() { ::close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

class NetworkServers : public DeviceFixture
{
protected:
    // The start-up on the device's pseudo-terminal, then COM1 the address.
    void startUpThen(const QString &address)
    {
        startUp();
        timerTick(timer("Timer6"));
        qputenv("TEMVANE_COM1", address.toUtf8());
    }
    // What the operator is shown when the open of COM1 fails with 8002 for `what`.
    static QString unreachable(const QString &address, const QString &what)
    {
        return QStringLiteral("该串口不存在！\r\n无法连接 ") + address + QStringLiteral("：") + what;
    }
    std::string shown() const { return messages.texts().join(u'|').toStdString(); }
};

TEST_F(NetworkServers, ServerSilentAfterTheAcceptFailsTheOpenNamingNoAnswer)
{
    // Connected, and not a byte: no rate was refused, nothing answered.
    UnansweringListener silent;
    ASSERT_NE(silent.port(), 0);
    const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(silent.port());
    startUpThen(address);
    QElapsedTimer elapsed;
    elapsed.start();
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(shown(), unreachable(address, QStringLiteral("服务器无应答")).toStdString());
    // At most 6.5 s by the time-outs the open gives its waits; the real time only with a
    // margin no load breaks.
    EXPECT_GT(NetworkBackendDoor::lastOpenBoundMs(), 0);
    EXPECT_LE(NetworkBackendDoor::lastOpenBoundMs(), 6500);
    EXPECT_LT(elapsed.elapsed(), 6500 + 10000);
    EXPECT_FALSE(comm->PortOpen());
}

TEST(NetworkServerName, LookUpWithoutAThreadFailsTheOpenSayingSo)
{
    // In a child process that may start no thread: as another user where the tests run
    // as root (whose limit is not enforced), with a limit of no process at all. What
    // escapes the open ends the child as it would end the program.
    const QString address = QStringLiteral("rfc2217://localhost:4001");
    const QString expected =
        QStringLiteral("无法连接 ") + address + QStringLiteral("：系统无法创建查找主机名的线程");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        [&]() noexcept {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            const rlimit none{0, 0};
            if (setrlimit(RLIMIT_NPROC, &none) != 0)
                _exit(3);
            qputenv("TEMVANE_COM1", address.toUtf8());
            QtSerialControl comm;
            comm.setCommPort(1);
            const int error = comm.setPortOpen(true);
            const auto unreachable = comm.openUnreachable();
            _exit(error == ComError::NoSuchPort && unreachable &&
                          unreachableLine(*unreachable) == expected
                      ? 0
                      : 1);
        }();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the child ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not be kept from starting threads";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the open did not fail naming the missing thread";
}

} // namespace
