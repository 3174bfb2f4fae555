// Ports whose device is a network server: the simulated device behind a real ser2net,
// once as raw TCP and once as Telnet with the Com Port Control Option, through the real
// serial control, in real time; and the log of the line.

#include "core/link/Commands.h"
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFrames.h"
#include "platform/LineLog.h"
#include "platform/NetworkLine.h"
#include "port/ComLink.h"
#include "testing/Ser2Net.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class NetworkPorts : public DeviceFixture
{
protected:
    void TearDown() override
    {
        form.reset();
        comm.reset();
        server.reset();
        DeviceFixture::TearDown();
    }
    // ser2net in front of the device, COM1 its address.
    void serve(Ser2Net::Mode mode)
    {
        server = std::make_unique<Ser2Net>(sim->slavePath(), mode);
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        qputenv("TEMVANE_COM1", server->address().toUtf8());
    }
    std::unique_ptr<Ser2Net> server;
};

TEST_F(NetworkPorts, RequestAndReplyThroughEachMode)
{
    for (const auto mode : {Ser2Net::Mode::RawTcp, Ser2Net::Mode::Rfc2217}) {
        SCOPED_TRACE(int(mode));
        connectDevice();
        serve(mode);
        startUp();
        ctl<QPushButton>("Command24")->click(); // the rate read-back: 5A 5B 92 FF 6C
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：9600\r\n")))
            << messages.texts()[0].toStdString();
        EXPECT_EQ(framesSeen(), QList<QByteArray>{"5a5b92ff6c"});
        EXPECT_FALSE(comm->PortOpen());
    }
}

TEST_F(NetworkPorts, BaudChangeReachesTheServersSerialSide)
{
    serve(Ser2Net::Mode::Rfc2217);
    startUp();
    timerTick(timer("Timer6"));
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    // The second 88 comes only once the server's side of the line is at 19200 too.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(sim->deviceRate(), 19200);
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));

    // The next request at that rate is answered; the read-back's probes at the other
    // rates reach the device at those rates, so it hears only the one at 19200.
    messages.clear();
    sim->clearRecords();
    ctl<QPushButton>("Command24")->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：19200\r\n")));
    EXPECT_EQ(sim->requests().size(), 1);
    EXPECT_EQ(sim->droppedBytes(), 6 * 5) << "six probes at rates the device does not use";
}

TEST_F(NetworkPorts, ServerThatRefusesTheRate)
{
    // A Telnet server without the Com Port Control Option sets no rate.
    startUp();
    serve(Ser2Net::Mode::TelnetOnly);
    timerTick(timer("Timer6"));
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The Device 's baud rate is unsupported")});
    EXPECT_FALSE(comm->PortOpen());
}

// A listening socket that never accepts, its backlog full: a connection to it gets no
// answer, as from a server that is switched off, without leaving the loopback address.
class SilentListener
{
public:
    SilentListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listener, 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        for (int &filler : m_fillers) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        }
        ::usleep(100000);
    }
    ~SilentListener()
    {
        for (int filler : m_fillers)
            ::close(filler);
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_fillers[3] = {-1, -1, -1};
    int m_port = 0;
};

TEST_F(NetworkPorts, UnreachableServerFailsTheOpenWithItsAddress)
{
    SilentListener silent;
    struct Case
    {
        QString address;
        QString what;
    };
    const QList<Case> cases = {
        {QStringLiteral("rfc2217://127.0.0.1:%1").arg(Ser2Net::freePort()),
         QStringLiteral("服务器拒绝连接")},
        {QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port()), QStringLiteral("服务器无应答")},
        {QStringLiteral("rfc2217://no-such-host.invalid:4001"), QStringLiteral("找不到该主机名")},
    };
    startUp(); // on the device's pseudo-terminal
    timerTick(timer("Timer6"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        messages.clear();
        qputenv("TEMVANE_COM1", c.address.toUtf8());
        QElapsedTimer elapsed;
        elapsed.start();
        setListIndex(ctl<QComboBox>("Combo2"), 4);
        EXPECT_LT(elapsed.elapsed(), 3000);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("该串口不存在！\r\n无法连接 ") +
                                                 c.address + QStringLiteral("：") + c.what});
        EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), 0); // "关闭", as for 8002
        EXPECT_FALSE(comm->PortOpen());
        setListIndex(ctl<QComboBox>("Combo1"), 1);
    }
}

TEST_F(NetworkPorts, PortOpensAgainOnceTheServerIsBack)
{
    startUp();
    server = std::make_unique<Ser2Net>(sim->slavePath(), Ser2Net::Mode::Rfc2217);
    qputenv("TEMVANE_COM1", server->address().toUtf8());
    timerTick(timer("Timer6"));
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral("服务器拒绝连接")));

    ASSERT_TRUE(server->start()) << server->error().toStdString();
    messages.clear();
    setListIndex(ctl<QComboBox>("Combo1"), 1); // chosen again: its test open passes
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改成功！")});
}

TEST_F(NetworkPorts, ServerEndedDuringATransferIsALineThatHangsUp)
{
    serve(Ser2Net::Mode::Rfc2217);
    const qint64 pid = server->pid();
    // The server goes away while the device takes the third block.
    int blocks = 0;
    sim->addCommand({SimDevice::Family::Address, AddrCmd::Cmd_ZkBlock,
                     SimDevice::fixedParams(1 + kZkBlockBytes),
                     [&blocks, pid](SimDevice &, const SimDevice::Request &) {
                         if (++blocks == 3)
                             ::kill(pid_t(pid), SIGKILL);
                         return SimDevice::answer(Reply::Reply_Invalid);
                     }});
    ComLink link(*comm);
    QList<int> shown;
    link.showComErr = [&shown](int error) { shown.append(error); };
    const ZkDownload download = downloadZkFile(PortAccess(link), QByteArray(kZkDownloadBytes, '\x11'));
    EXPECT_EQ(download.result, ZkDownloadResult::PortFailed);
    EXPECT_EQ(shown, QList<int>{ComError::ReadFailed});
    EXPECT_LE(blocks, 4);
    EXPECT_FALSE(comm->PortOpen());

    // Once the server is back, the port opens again and a request is answered.
    ASSERT_TRUE(server->start()) << server->error().toStdString();
    // The device gives up the block it was reading after 200 ms without a byte.
    QThread::msleep(300);
    link.Open_Com();
    ASSERT_TRUE(comm->PortOpen());
    ASSERT_EQ(link.write(QByteArray::fromHex("5a5b92ff6c")), ComError::None);
    link.Wait_TxEnd();
    EXPECT_EQ(link.Get_RxHex(5, 1000), QStringLiteral("0000000088"));
    link.Close_Com();
    EXPECT_EQ(shown, QList<int>{ComError::ReadFailed});
}

TEST_F(NetworkPorts, ReplyWaitSleepsOnTheConnection)
{
    // A device that says nothing: the reply wait runs out its time without a core.
    sim->addCommand({SimDevice::Family::Test, 0x92, SimDevice::fixedParams(0), SimDevice::silent()});
    serve(Ser2Net::Mode::Rfc2217);
    ComLink link(*comm);
    link.Open_Com();
    ASSERT_TRUE(comm->PortOpen());
    ASSERT_EQ(link.write(QByteArray::fromHex("5a5b92ff6c")), ComError::None);
    link.Wait_TxEnd();
    timespec before{}, after{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(link.Get_RxHex(1, 500), QString());
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    EXPECT_GE(elapsed.elapsed(), 500);
    const double cpuMs = double(after.tv_sec - before.tv_sec) * 1e3 +
                         double(after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 50.0);
    link.Close_Com();
}

TEST_F(NetworkPorts, LogHoldsEachRequestAndReplyInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(path, nullptr));
    const QString pty = sim->slavePath();
    serve(Ser2Net::Mode::Rfc2217);
    for (const QString &device : {pty, server->address()}) {
        qputenv("TEMVANE_COM1", device.toUtf8());
        ComLink link(*comm);
        link.Open_Com();
        ASSERT_TRUE(comm->PortOpen()) << device.toStdString();
        link.write(QByteArray::fromHex("5a5b92ff6c"));
        link.Wait_TxEnd();
        EXPECT_EQ(link.Get_RxHex(5, 1000), QStringLiteral("0000000088"));
        link.Close_Com();
    }
    closeLineLog();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Per device: the open and its settings, the request, then the reply (in one read or
    // in parts), the close.
    const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} COM1 (\\S+) "
        "(?:(TX|RX) ([0-9A-F ]+)|(OPEN|CLOSE|SETTINGS 9600,N,8,1))$"));
    QStringList seen;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = form.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        if (!m.captured(4).isEmpty()) {
            seen.append(m.captured(1) + QLatin1Char(' ') + m.captured(4));
            continue;
        }
        const QString entry = m.captured(1) + QLatin1Char(' ') + m.captured(2);
        if (!seen.isEmpty() && seen.last().startsWith(entry))
            seen.last() += QLatin1Char(' ') + m.captured(3);
        else
            seen.append(entry + QLatin1Char(' ') + m.captured(3));
    }
    QStringList expected;
    for (const QString &device : {pty, server->address()})
        expected << device + QStringLiteral(" OPEN") << device + QStringLiteral(" SETTINGS 9600,N,8,1")
                 << device + QStringLiteral(" TX 5A 5B 92 FF 6C")
                 << device + QStringLiteral(" RX 00 00 00 00 88") << device + QStringLiteral(" CLOSE");
    EXPECT_EQ(seen, expected);
}

TEST(LineLog, HelpListsTheOption)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TEMVANE_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("--log <FILE>")));
}

TEST(LineLog, UnwritableFileEndsTheProgramBeforeAnyWindow)
{
    for (const char *platform : {"", "offscreen"}) {
        SCOPED_TRACE(platform);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (*platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        QTemporaryDir home;
        env.insert(QStringLiteral("TEMVANE_HOME"), home.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TEMVANE_EXE),
                      {QStringLiteral("--log"), home.filePath(QStringLiteral("no-such-folder/line.log"))});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 2);
        const QStringList err = QString::fromUtf8(program.readAllStandardError())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(err.size(), 1) << err.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(err[0].contains(QStringLiteral("no-such-folder/line.log")));
    }
}

} // namespace
