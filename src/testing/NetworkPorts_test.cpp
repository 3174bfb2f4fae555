// Ports whose device is a network server: the simulated device behind a real ser2net,
// once as raw TCP and once as Telnet with the Com Port Control Option, through the real
// serial control, in real time; and the log of the line.

#include "core/link/ComErrors.h"
#include "core/link/Commands.h"
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFrames.h"
#include "platform/LineLog.h"
#include "port/ComLink.h"
#include "testing/Loopback.h"
#include "testing/NetworkBackendDoor.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/SimDeviceCodes.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"
#include "testing/fixtures/PortDoor.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <ctime>
#include <limits>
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
        own.reset();
        DeviceFixture::TearDown();
    }
    // ser2net in front of the device, COM1 its address.
    void serve(Ser2Net::Mode mode)
    {
        server = std::make_unique<Ser2Net>(sim->slavePath(), mode);
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        qputenv("TEMVANE_COM1", server->address().toUtf8());
    }
    // The test server of our own in front of the device instead.
    void serveOwn(Rfc2217Server::Options options = {})
    {
        own = std::make_unique<Rfc2217Server>(sim->slavePath(), options);
        ASSERT_TRUE(own->start()) << own->error().toStdString();
        qputenv("TEMVANE_COM1", own->address().toUtf8());
    }
    // The servers a line is tested through.
    enum class Server { Ser2NetRaw, Ser2NetRfc2217, Own };
    static constexpr Server kServers[] = {Server::Ser2NetRaw, Server::Ser2NetRfc2217, Server::Own};
    void serveWith(Server kind, Rfc2217Server::Options options = {})
    {
        if (kind == Server::Own)
            serveOwn(options);
        else
            serve(kind == Server::Ser2NetRaw ? Ser2Net::Mode::RawTcp : Ser2Net::Mode::Rfc2217);
    }
    std::unique_ptr<Ser2Net> server;
    std::unique_ptr<Rfc2217Server> own;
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

TEST_F(NetworkPorts, ServerOfItsOwnWaysSetsTheRate)
{
    // A server that offers options of its own, notifies first and before each answer,
    // and takes its time over each command: the rate is set, the line works at it. Each
    // case starts at the rate the one before stored.
    struct Case
    {
        int delayMs;
        int from;
        int index; // in the rate list
        int to;
    };
    for (const Case &c : {Case{0, 9600, 4, 19200}, Case{40, 19200, 5, 38400}}) {
        SCOPED_TRACE(c.delayMs);
        connectDevice(c.from);
        serveOwn({Rfc2217Server::Behaviour::Serve, c.delayMs});
        startUp();
        timerTick(timer("Timer6"));
        setListIndex(ctl<QComboBox>("Combo2"), c.index);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改成功！")})
            << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(sim->deviceRate(), c.to);
        ASSERT_FALSE(own->ratesSet().isEmpty());
        EXPECT_EQ(own->ratesSet().last(), c.to);

        // A request whose bytes hold FF both ways (IAC doubled on the connection).
        messages.clear();
        ctl<QPushButton>("Command24")->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：%1\r\n").arg(c.to)))
            << messages.texts()[0].toStdString();
        EXPECT_EQ(own->clientFaults(), QStringList())
            << own->clientFaults().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(NetworkPorts, DrainCoversTheServersSerialSide)
{
    // 480 bytes at 9600 (10 bits each) take 500 ms on the server's serial side: they
    // count as queued meanwhile, and the drain ends no sooner.
    const QByteArray bytes(480, '\x11');
    for (const Server kind : kServers) {
        SCOPED_TRACE(int(kind));
        connectDevice();
        serveWith(kind);
        ComLink link(*comm);
        PortDoor::Open_Com(link);
        ASSERT_TRUE(comm->PortOpen());
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_EQ(link.write(bytes), ComError::None);
        EXPECT_GT(comm->OutBufferCount(), 240);
        link.Wait_TxEnd();
        EXPECT_GE(elapsed.elapsed(), 500);
        EXPECT_EQ(comm->OutBufferCount(), 0);
        PortDoor::Close_Com(link);
    }
}

TEST_F(NetworkPorts, AnswerAmongTheSettingsAcknowledgementsIsKept)
{
    // The device's second 88 of the baud change comes 20 ms after the server has set
    // the raised rate: through ser2net, and through a server that is still answering
    // the other settings then.
    // Each case starts at the rate the one before stored.
    struct Case
    {
        Server kind;
        int from;
        int index; // in the rate list
        int to;
    };
    for (const Case &c :
         {Case{Server::Ser2NetRfc2217, 9600, 4, 19200}, Case{Server::Own, 19200, 5, 38400}}) {
        SCOPED_TRACE(int(c.kind));
        connectDevice(c.from);
        sim->addCommand({SimDevice::Family::Test, SimCode::SetBTL, SimDevice::fixedParams(3),
                         [](SimDevice &, const SimDevice::Request &r) {
                             const std::uint8_t code = std::uint8_t(r.params.at(2));
                             SimDevice::Response reply = SimDevice::answer(SimCode::Done);
                             reply.then = [code](SimDevice &device) {
                                 device.setDeviceRate(SimCode::Rates[code]);
                                 device.sendWhenRatesMatch(QByteArray(1, char(SimCode::Done)), 3000,
                                                           20);
                             };
                             return reply;
                         }});
        serveWith(c.kind, {Rfc2217Server::Behaviour::Serve, 40});
        startUp();
        timerTick(timer("Timer6"));
        setListIndex(ctl<QComboBox>("Combo2"), c.index);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改成功！")})
            << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(sim->deviceRate(), c.to);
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
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("The Device 's baud rate is unsupported")});
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkPorts, UnreachableServerFailsTheOpenWithItsAddress)
{
    // The log's ERROR line names what happened, as the operator's message does.
    Loopback::FullListener silent;
    struct Case
    {
        QString address;
        QString what;
        QString kind; // in the log's ERROR line
    };
    const QList<Case> cases = {
        {QStringLiteral("rfc2217://127.0.0.1:%1").arg(Loopback::freePort()),
         QStringLiteral("服务器拒绝连接"), QStringLiteral("connection refused")},
        {QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port()), QStringLiteral("服务器无应答"),
         QStringLiteral("no answer")},
        {QStringLiteral("rfc2217://no-such-host.invalid:4001"), QStringLiteral("找不到该主机名"),
         QStringLiteral("host name not found")},
    };
    startUp(); // on the device's pseudo-terminal
    timerTick(timer("Timer6"));
    QTemporaryDir logs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        messages.clear();
        qputenv("TEMVANE_COM1", c.address.toUtf8());
        const QString log = logs.filePath(c.kind + QStringLiteral(".log"));
        ASSERT_TRUE(openLineLog(log, nullptr));
        QElapsedTimer elapsed;
        elapsed.start();
        setListIndex(ctl<QComboBox>("Combo2"), 4);
        closeLineLog();
        QFile logged(log);
        ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = logged.readAll().trimmed().split('\n');
        for (const QByteArray &line : lines)
            EXPECT_TRUE(line.endsWith(' ' + c.address.toUtf8() + " ERROR 8002 (" + c.kind.toUtf8() + ')'))
                << line.toStdString();
        // Within 3 s by the time-outs the open gives its waits (the close of a failed
        // open waits for nothing), and so on the clock: a wait the open leaves out of its
        // bound shows there.
        EXPECT_GT(NetworkBackendDoor::lastOpenBoundMs(), 0);
        EXPECT_LE(NetworkBackendDoor::lastOpenBoundMs(), 3000);
        EXPECT_LT(elapsed.elapsed(), 3000 + 10000);
        EXPECT_LE(elapsed.elapsed(),
                  NetworkBackendDoor::lastOpenBoundMs() + NetworkBackendDoor::kAroundTheOpenMs);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("该串口不存在！\r\n无法连接 ") +
                                                c.address + QStringLiteral("：") + c.what});
        EXPECT_EQ(ctl<QComboBox>("Combo1")->currentIndex(), 0); // "关闭", as for 8002
        EXPECT_FALSE(comm->PortOpen());
        setListIndex(ctl<QComboBox>("Combo1"), 1);
    }
}

TEST_F(NetworkPorts, DeadFirstAddressLeavesTimeForTheNext)
{
    // A name with two addresses: the first black-holed, the server on the second.
    serveOwn();
    Loopback::FullListener dead("127.0.0.2", own->port());
    NetworkBackendDoor::setLookUp([](const QString &host, int) {
        return host == QLatin1String("two.example")
                   ? QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.1")}
                   : QStringList();
    });
    qputenv("TEMVANE_COM1", QStringLiteral("rfc2217://two.example:%1").arg(own->port()).toUtf8());
    ComLink link(*comm);
    PortDoor::Open_Com(link);
    NetworkBackendDoor::setLookUp({});
    ASSERT_TRUE(comm->PortOpen());
    // Reached within the connection's 2.4 s, then up to 4 s for the server's first byte.
    EXPECT_LE(NetworkBackendDoor::lastOpenBoundMs(), 6500);
    ASSERT_EQ(link.write(QByteArray::fromHex("5a5b92ff6c")), ComError::None);
    link.Wait_TxEnd();
    EXPECT_EQ(link.Get_RxHex(5, 1000), QStringLiteral("0000000088"));
    PortDoor::Close_Com(link);
}

TEST_F(NetworkPorts, BrokenServerFailsTheOpenWithItsCause)
{
    struct Case
    {
        Rfc2217Server::Behaviour behaviour;
        QString what; // under 8002's message; empty: the message is another
        QString message;
    };
    const QList<Case> cases = {
        {Rfc2217Server::Behaviour::CloseAtAccept, QStringLiteral("服务器关闭了连接"), {}},
        // Data without end from the accept, never an answer: no RFC 2217 server.
        {Rfc2217Server::Behaviour::Flood,
         {},
         QStringLiteral("The Device 's baud rate is unsupported")},
    };
    startUp(); // on the device's pseudo-terminal
    timerTick(timer("Timer6"));
    for (const Case &c : cases) {
        own = std::make_unique<Rfc2217Server>(sim->slavePath(),
                                              Rfc2217Server::Options{c.behaviour, 0});
        ASSERT_TRUE(own->start());
        SCOPED_TRACE(own->address().toStdString());
        qputenv("TEMVANE_COM1", own->address().toUtf8());
        messages.clear();
        QElapsedTimer elapsed;
        elapsed.start();
        setListIndex(ctl<QComboBox>("Combo2"), 4);
        // A server that is connected has up to 4 s for its first byte after the
        // connection's 2.4 s; these two end the wait as soon as they show what they are.
        EXPECT_GT(NetworkBackendDoor::lastOpenBoundMs(), 0);
        EXPECT_LE(NetworkBackendDoor::lastOpenBoundMs(), 6500);
        EXPECT_LT(elapsed.elapsed(), 3000 + 10000);
        const QString expected = c.what.isEmpty()
                                     ? c.message
                                     : QStringLiteral("该串口不存在！\r\n无法连接 ") +
                                           own->address() + QStringLiteral("：") + c.what;
        EXPECT_EQ(messages.texts(), QStringList{expected});
        EXPECT_GE(own->connections(), 1);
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
    EXPECT_TRUE(messages.texts().isEmpty())
        << messages.texts().join(QLatin1Char('|')).toStdString();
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
    const ZkDownload download =
        downloadZkFile(PortAccess(link), QByteArray(kZkDownloadBytes, '\x11'));
    EXPECT_EQ(download.result, ZkDownloadResult::PortFailed);
    EXPECT_EQ(shown, QList<int>{ComError::ReadFailed});
    EXPECT_LE(blocks, 4);
    EXPECT_FALSE(comm->PortOpen());
    // The line under 8020's message names the server, as for the open's failures; it
    // stays after the close, until the next open.
    const std::optional<LineDropped> dropped = comm->lineDropped();
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(
        droppedLine(*dropped).toStdString(),
        (QStringLiteral("连接中断 ") + server->address() + QStringLiteral("：服务器关闭了连接"))
            .toStdString());

    // Once the server is back, the port opens again and a request is answered.
    ASSERT_TRUE(server->start()) << server->error().toStdString();
    // The device gives up the block it was reading after 200 ms without a byte.
    QThread::msleep(300);
    PortDoor::Open_Com(link);
    ASSERT_TRUE(comm->PortOpen());
    // The device's answer to the third block, written after the server had gone, waited
    // in its line; ser2net sends it behind its answers to the settings, where it cannot
    // be told from the device's own bytes at the new settings, and it may still be on its
    // way when the open has returned. The request goes once it has come and the line is
    // quiet, on an emptied input queue, as the program's requests do: up to 2 s for a
    // first byte, then until 300 ms pass without one more.
    link.waitGap(1, 2000, 0, false);
    link.waitGap(std::numeric_limits<int>::max(), 300, 0, false);
    link.clearInBuffer();
    ASSERT_EQ(link.write(QByteArray::fromHex("5a5b92ff6c")), ComError::None);
    link.Wait_TxEnd();
    EXPECT_EQ(link.Get_RxHex(5, 1000), QStringLiteral("0000000088"));
    PortDoor::Close_Com(link);
    EXPECT_EQ(shown, QList<int>{ComError::ReadFailed});
    EXPECT_FALSE(comm->lineDropped().has_value());
}

TEST_F(NetworkPorts, ReplyWaitSleepsOnTheConnection)
{
    // A device that says nothing: the reply wait runs out its time without a core.
    sim->addCommand(
        {SimDevice::Family::Test, 0x92, SimDevice::fixedParams(0), SimDevice::silent()});
    serve(Ser2Net::Mode::Rfc2217);
    ComLink link(*comm);
    PortDoor::Open_Com(link);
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
    const double cpuMs =
        double(after.tv_sec - before.tv_sec) * 1e3 + double(after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 50.0);
    PortDoor::Close_Com(link);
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
        PortDoor::Open_Com(link);
        ASSERT_TRUE(comm->PortOpen()) << device.toStdString();
        link.write(QByteArray::fromHex("5a5b92ff6c"));
        link.Wait_TxEnd();
        EXPECT_EQ(link.Get_RxHex(5, 1000), QStringLiteral("0000000088"));
        PortDoor::Close_Com(link);
    }
    closeLineLog();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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

} // namespace
