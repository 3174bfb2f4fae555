// Network servers that behave otherwise than a local ser2net in front of a working device:
// servers that take their time or say nothing, servers whose serial side is gone, bytes
// that come from before the request, answers spare, missing or longer than asked, and
// sredird, another RFC 2217 server. Through the real serial control and the main window,
// in real time; each case ends on what the operator is told.

#include "core/link/ComErrors.h"
#include "core/link/Commands.h"
#include "platform/LineLog.h"
#include "platform/TelnetCodec.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "testing/FileDialogRecorder.h"
#include "testing/HeldBack.h"
#include "testing/Loopback.h"
#include "testing/NetworkBackendDoor.h"
#include "testing/PlainServer.h"
#include "testing/Rfc2217Server.h"
#include "testing/Ser2Net.h"
#include "testing/Sredird.h"
#include "testing/TimerTick.h"
#include "testing/fixtures/DeviceFixture.h"
#include "testing/fixtures/PictureFile.h"
#include "testing/fixtures/PortDoor.h"
#include "windows/form2/Form2.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QDateTime>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class NetworkServers : public DeviceFixture
{
protected:
    void TearDown() override
    {
        form.reset();
        comm.reset();
        if (own) {
            EXPECT_EQ(own->clientFaults().join(u'|').toStdString(), "")
                << "what the program did against the RFCs";
        }
        own.reset();
        DeviceFixture::TearDown();
    }
    // The tests' own server in front of the device, COM1 its address.
    void serveOwn(const Rfc2217Server::Options &options)
    {
        own = std::make_unique<Rfc2217Server>(sim->slavePath(), options);
        ASSERT_TRUE(own->start()) << own->error().toStdString();
        qputenv("TEMVANE_COM1", own->address().toUtf8());
    }
    // The device answers nothing to "清屏".
    void clearScreenUnanswered() const
    {
        sim->addCommand({SimDevice::Family::Test, TestCmd::Cmd_ClearScreen,
                         SimDevice::fixedParams(0), SimDevice::silent()});
    }
    // The start-up on the device's pseudo-terminal, then COM1 the address.
    void startUpThen(const QString &address)
    {
        startUp();
        timerTick(timer("Timer6"));
        qputenv("TEMVANE_COM1", address.toUtf8());
    }
    // The start-up on the device's pseudo-terminal, then COM1 the tests' own server.
    void startUpThenServe(const Rfc2217Server::Options &options)
    {
        startUp();
        timerTick(timer("Timer6"));
        serveOwn(options);
    }
    // What the operator is shown when the open of COM1 fails with 8002 for `what`.
    static QString unreachable(const QString &address, const QString &what)
    {
        return QStringLiteral("该串口不存在！\r\n无法连接 ") + address + QStringLiteral("：") + what;
    }
    std::string shown() const { return messages.texts().join(u'|').toStdString(); }
    // The log's lines without their time and port: "DEVICE OPEN", "DEVICE RX 88" ...
    static QStringList logLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.append(line.section(QLatin1Char(' '), 3));
        return lines;
    }
    // The line log in a file of its own while the test runs; logged() is what it holds.
    void logTo(const QString &name)
    {
        m_log = m_logDir.filePath(name + QStringLiteral(".log"));
        QFile::remove(m_log);
        ASSERT_TRUE(openLineLog(m_log, nullptr));
    }
    // The log's lines without their time, port and address: "OPEN", "RX 88" ...
    QStringList logged() const
    {
        closeLineLog();
        QStringList lines;
        for (const QString &line : logLines(m_log))
            lines.append(line.section(QLatin1Char(' '), 1));
        return lines;
    }
    // The scan's report in the secondary window.
    QString report() const
    {
        return control<QTextEdit>(form->form2()->controls(), "RichTextBox1")->toPlainText();
    }
    // What each line of the log is, without what it carries: "OPEN", "TX", "RX" ...
    static QStringList logKinds(const QString &path)
    {
        QStringList kinds;
        for (const QString &line : logLines(path))
            kinds.append(line.section(QLatin1Char(' '), 1, 1));
        return kinds;
    }
    // The log's lines with their local time in ms: {ms, "OPEN"} ...
    QList<std::pair<qint64, QString>> stampedLog() const
    {
        closeLineLog();
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<std::pair<qint64, QString>> lines;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QDateTime time = QDateTime::fromString(line.section(QLatin1Char(' '), 0, 1),
                                                         QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            lines.append({time.toMSecsSinceEpoch(), line.section(QLatin1Char(' '), 4)});
        }
        return lines;
    }
    // A picture file of the program folder (stripedPicture).
    QString picture(const QString &name, int w, int h) const
    {
        return stripedPicture(home.path(), name, w, h);
    }

    std::unique_ptr<Rfc2217Server> own;

private:
    QTemporaryDir m_logDir;
    QString m_log;
};

TEST_F(NetworkServers, ServerSilentAfterTheAcceptFailsTheOpenNamingNoAnswer)
{
    // Connected, and not a byte: no rate was refused, nothing answered.
    Loopback::QuietListener silent;
    ASSERT_NE(silent.port(), 0);
    const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(silent.port());
    startUpThen(address);
    logTo(QStringLiteral("silent"));
    QElapsedTimer elapsed;
    elapsed.start();
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(shown(), unreachable(address, QStringLiteral("服务器无应答")).toStdString());
    EXPECT_EQ(logged(), QStringList{QStringLiteral("ERROR 8002 (no answer)")});
    // At most 6.5 s by the time-outs the open gives its waits, and so on the clock: a
    // wait the open leaves out of its bound shows there.
    EXPECT_GT(NetworkBackendDoor::lastOpenBoundMs(), 0);
    EXPECT_LE(NetworkBackendDoor::lastOpenBoundMs(), 6500);
    EXPECT_LT(elapsed.elapsed(), 6500 + 10000);
    EXPECT_LE(elapsed.elapsed(),
              NetworkBackendDoor::lastOpenBoundMs() + NetworkBackendDoor::kAroundTheOpenMs);
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkServers, OnlyTheDevicesBytesAfterThePurgeCount)
{
    // The server holds bytes from before the connection (the device answered after the
    // last client went) and sends them with its answer to the open's purge: they may not
    // pass for the device's answer to "清屏", which never comes, however they are read.
    // They are in the log as read, and noted as dropped. A byte right after the answer is
    // the device's: it is the answer.
    const QString dropped1 = QStringLiteral("NOTE 1 byte dropped, from before the server's first answer");
    const QString dropped3 = QStringLiteral("NOTE 3 bytes dropped, from before the server's first answer");
    struct Case
    {
        const char *what;
        QByteArray stale;
        Rfc2217Server::StaleSend send;
        QByteArray after;
        std::string shown;
        QStringList read; // the log's RX lines, and its notes among them
    };
    const QList<Case> cases = {
        {"stale 88 in the purge's answer's read", "\x88",
         Rfc2217Server::StaleSend::WithPurgeAnswer, {}, "通信错误！",
         {QStringLiteral("RX 88"), dropped1}},
        {"stale 88 read before it", "\x88", Rfc2217Server::StaleSend::BeforePurgeAnswer, {},
         "通信错误！", {QStringLiteral("RX 88"), dropped1}},
        {"stale bytes, then the device's 88", "\x77\xff\x55",
         Rfc2217Server::StaleSend::WithPurgeAnswer, "\x88", "",
         {QStringLiteral("RX 77 FF 55"), dropped3, QStringLiteral("RX 88")}},
    };
    startUp();
    clearScreenUnanswered();
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        own.reset();
        serveOwn({.staleBytes = c.stale, .staleSend = c.send, .afterPurgeAnswer = c.after});
        messages.clear();
        const QString log = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".log"));
        ASSERT_TRUE(openLineLog(log, nullptr));
        ctl<QPushButton>("Command38")->click();
        closeLineLog();
        EXPECT_EQ(shown(), c.shown);
        const QString device = own->address() + QLatin1Char(' ');
        QStringList expected = {device + QStringLiteral("OPEN"),
                                device + QStringLiteral("SETTINGS 9600,N,8,1")};
        for (const QString &read : c.read)
            expected.append(device + read);
        expected << device + QStringLiteral("TX 5A 5B 60 FF 9E") << device + QStringLiteral("CLOSE");
        EXPECT_EQ(logLines(log), expected);
    }
}

TEST_F(NetworkServers, ServerWhoseDeviceIsGoneIsToldAsAClosedConnection)
{
    // ser2net with a serial device that does not exist takes the connection, writes a
    // line of text and closes it. Over tcp the text comes as the device's bytes and the
    // connection drops under "清屏": the request's own message, then, once the port is
    // closed, the drop. Over rfc2217 it closes during the open, before it has answered
    // anything. Either way the text is in the log as read, and after the cause of the
    // operator's message.
    const QString text = QStringLiteral("Device open failure: Value or file not found");
    const QString read =
        QStringLiteral("RX ") + QString::fromLatin1((text.toLatin1() + "\r\n").toHex(' ').toUpper());
    struct Case
    {
        Ser2Net::Mode mode;
        QString shown; // with ADDR for the server's address, TEXT for its line
        QStringList logged; // in this order among the log's lines
    };
    const QList<Case> cases = {
        {Ser2Net::Mode::RawTcp,
         QStringLiteral("通信错误！|Error reading comm device\r\n连接中断 ADDR：服务器关闭了连接（TEXT）"),
         {QStringLiteral("OPEN"), read, QStringLiteral("ERROR 8020 (closed by the server: TEXT)"),
          QStringLiteral("CLOSE")}},
        {Ser2Net::Mode::Rfc2217,
         QStringLiteral("该串口不存在！\r\n无法连接 ADDR：服务器关闭了连接（TEXT）"),
         {read, QStringLiteral("NOTE 46 bytes dropped, from before the server's first answer"),
          QStringLiteral("ERROR 8002 (closed by the server: TEXT)")}},
    };
    startUp();
    timerTick(timer("Timer6"));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        Ser2Net gone(QDir(home.path()).filePath(QStringLiteral("ttyGONE")), c.mode);
        ASSERT_TRUE(gone.start()) << gone.error().toStdString();
        qputenv("TEMVANE_COM1", gone.address().toUtf8());
        messages.clear();
        logTo(QStringLiteral("gone-%1").arg(int(c.mode)));
        ctl<QPushButton>("Command38")->click();
        EXPECT_EQ(shown(), QString(c.shown)
                               .replace(QLatin1String("ADDR"), gone.address())
                               .replace(QLatin1String("TEXT"), text)
                               .toStdString());
        EXPECT_FALSE(comm->PortOpen());
        QStringList expected;
        for (const QString &line : c.logged)
            expected.append(QString(line).replace(QLatin1String("TEXT"), text));
        const QStringList lines = logged();
        QStringList found;
        for (const QString &line : lines)
            if (expected.contains(line))
                found.append(line);
        EXPECT_EQ(found, expected) << lines.join(u'|').toStdString();
        setListIndex(ctl<QComboBox>("Combo1"), 1); // "关闭" after 8002: COM1 again
    }
}

TEST_F(NetworkServers, LateAnswerStandsForItsOwnCommandOnly)
{
    // The second SET-BAUDRATE of the connection is answered after the line has stopped
    // waiting for it: that setting fails, and the answer is not taken for the third's.
    // 4.5 s: past the line's 3.5 s for an answer.
    serveOwn({.lateBaudRate = 2, .lateAnswerMs = 4500});
    ComLink link(*comm);
    PortDoor::Open_Com(link);
    ASSERT_TRUE(comm->PortOpen());
    EXPECT_EQ(comm->setSettings(QStringLiteral("19200,N,8,1")), ComError::BadRate);
    EXPECT_EQ(comm->setSettings(QStringLiteral("38400,N,8,1")), ComError::None);
    // A rate the server cannot set: it keeps the one it has, and says so.
    EXPECT_EQ(comm->setSettings(QStringLiteral("14400,N,8,1")), ComError::BadRate);
    EXPECT_EQ(own->ratesSet(), (QList<int>{9600, 19200, 38400}));
    PortDoor::Close_Com(link);
}

TEST_F(NetworkServers, LateReplyBeforeALaterPurgesAnswerIsNotTheNextReply)
{
    // The scan of 1 and 2, of which the device at 2 answers. 1's ping goes unanswered;
    // the server then hands on an 88 from before (a late reply) just in front of its
    // answer to the purge before 2's ping, the connection's fourth: the open's, the
    // scan's first, the one after 1's ping, the one before 2's. What comes before that
    // answer came before the purge: 2's own answer is its reply, and the 88 is logged as
    // read and dropped.
    startUpThenServe({.staleBytes = "\x88", .stalePurge = 4});
    sim->setAddress(2);
    queueOf({QStringLiteral("1"), QStringLiteral("2")});
    logTo(QStringLiteral("scan"));
    ctl<QPushButton>("Command28")->click();
    const QString text = report();
    EXPECT_TRUE(text.contains(QStringLiteral("已连接设备：1个\n未连接设备：1个\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("已连接设备地址码包括：[2]、\n")));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(logged(), (QStringList{"OPEN", "SETTINGS 9600,N,8,1", "TX 5A 5B 01 16 01 02",
                                     "TX 5A 5B 02 16 01 02", "RX 88",
                                     "NOTE 1 byte dropped, from before the server's answer to the purge",
                                     "RX 02", "CLOSE"}));
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkServers, SpareOrMissingAnswerCostsOnlyItsOwnSetting)
{
    // Settings changed on the open port, through a server that answers each SET-BAUDRATE
    // twice, and through one that leaves the connection's second unanswered (though it
    // sets the rate): that one fails after the line's 3.5 s, every other is taken, and a
    // rate the server cannot set is still refused at once.
    struct Case
    {
        const char *what;
        Rfc2217Server::Options options;
        QList<int> errors; // of 19200, 38400, 14400, 9600
    };
    const QList<Case> cases = {
        {"answered twice", {.baudRateAnsweredTwice = true}, {0, 0, ComError::BadRate, 0}},
        {"the second left out",
         {.unansweredBaudRate = 2},
         {ComError::BadRate, 0, ComError::BadRate, 0}},
    };
    const QStringList rates = {QStringLiteral("19200"), QStringLiteral("38400"),
                               QStringLiteral("14400"), QStringLiteral("9600")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        own.reset();
        serveOwn(c.options);
        logTo(QString::fromLatin1(c.what));
        ComLink link(*comm);
        PortDoor::Open_Com(link);
        ASSERT_TRUE(comm->PortOpen());
        QStringList expected = {"OPEN", "SETTINGS 9600,N,8,1"};
        for (qsizetype i = 0; i < rates.size(); ++i) {
            const QString settings = rates[i] + QStringLiteral(",N,8,1");
            EXPECT_EQ(comm->setSettings(settings), c.errors[i]) << settings.toStdString();
            expected.append(QStringLiteral("SETTINGS ") + settings);
            if (c.errors[i] != 0)
                expected.append(QStringLiteral("ERROR 8007"));
        }
        PortDoor::Close_Com(link);
        expected.append(QStringLiteral("CLOSE"));
        EXPECT_EQ(own->ratesSet(), (QList<int>{9600, 19200, 38400, 9600}));
        EXPECT_EQ(logged(), expected);
        EXPECT_EQ(shown(), "");
    }
}

TEST_F(NetworkServers, AnswerWithMoreValueBytesIsTakenAndNotedOncePerConnection)
{
    // As sredird answers SET-BAUDRATE: the rate and four bytes more. "清屏" is carried
    // at each connection, its log noting the extra bytes once; a rate set again on the
    // same connection is taken without another note.
    startUpThenServe({.longBaudRateAnswer = true});
    logTo(QStringLiteral("longer"));
    const QString note =
        QStringLiteral("NOTE SET-BAUDRATE 00 00 25 80 answered with 4 more bytes: 00 00 00 00");
    const QStringList clearScreen = {"OPEN", "SETTINGS 9600,N,8,1", note, "TX 5A 5B 60 FF 9E",
                                     "RX 88", "CLOSE"};
    ctl<QPushButton>("Command38")->click();
    ctl<QPushButton>("Command38")->click();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(framesSeen(2), (QList<QByteArray>{"5a5b60ff9e", "5a5b60ff9e"}));

    ComLink link(*comm);
    PortDoor::Open_Com(link);
    ASSERT_TRUE(comm->PortOpen());
    EXPECT_EQ(comm->setSettings(QStringLiteral("19200,N,8,1")), ComError::None);
    PortDoor::Close_Com(link);
    EXPECT_EQ(own->ratesSet(), (QList<int>{9600, 9600, 9600, 19200}));
    const QStringList setAgain = {"OPEN", "SETTINGS 9600,N,8,1", note, "SETTINGS 19200,N,8,1",
                                  "CLOSE"};
    EXPECT_EQ(logged(), clearScreen + clearScreen + setAgain);
}

TEST_F(NetworkServers, SredirdCarriesARequestAndTheBaudChange)
{
    // Debian's sredird, one instance a connection as inetd runs it: "清屏" answered, then
    // the devices' rate raised to 19200 from the list (the PC follows on the connection
    // it has open), and found there by the rate read-back.
    startUp();
    timerTick(timer("Timer6"));
    Sredird server(sim->slavePath());
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    qputenv("TEMVANE_COM1", server.address().toUtf8());
    logTo(QStringLiteral("sredird"));
    const QString note =
        QStringLiteral("NOTE SET-BAUDRATE 00 00 25 80 answered with 4 more bytes: 00 00 00 00");

    ctl<QPushButton>("Command38")->click();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b60ff9e"});
    EXPECT_EQ(logged(), (QStringList{"OPEN", "SETTINGS 9600,N,8,1", note, "TX 5A 5B 60 FF 9E",
                                     "RX 88", "CLOSE"}));

    logTo(QStringLiteral("sredird-rate"));
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(shown(), "修改成功！");
    EXPECT_EQ(sim->deviceRate(), 19200);
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    // On the connection kept, its answer to 19200 (four bytes longer as well) is taken
    // without a second note.
    EXPECT_EQ(logged(),
              (QStringList{"OPEN", "SETTINGS 9600,N,8,1", note, "TX 5A 5B 90 FF A5 5A 04 95",
                           "RX 88", "SETTINGS 19200,N,8,1", "RX 88", "CLOSE"}));

    messages.clear();
    ctl<QPushButton>("Command24")->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：19200\r\n")))
        << messages.texts()[0].toStdString();
    EXPECT_FALSE(comm->PortOpen());
    server.stop();
    EXPECT_EQ(server.exits(), QList<int>(server.connections(), 0));
}

TEST_F(NetworkServers, ServerLateAtEachConnectionCarriesARequest)
{
    // Its first byte 4 s after the connection, then each answer 3 s after the one before
    // (another client waits 3 s a step). The log's OPEN line is stamped when the open
    // began: the server's delay shows before the SETTINGS line.
    startUpThenServe({.answerDelayMs = 3000, .firstByteDelayMs = 4000});
    logTo(QStringLiteral("late"));
    ctl<QPushButton>("Command38")->click();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(framesSeen(1), QList<QByteArray>{"5a5b60ff9e"});
    EXPECT_FALSE(comm->PortOpen());
    const QList<std::pair<qint64, QString>> log = stampedLog();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0].second, QStringLiteral("OPEN"));
    EXPECT_EQ(log[1].second, QStringLiteral("SETTINGS 9600,N,8,1"));
    EXPECT_GE(log[1].first - log[0].first, 4000 + 3000);
}

TEST_F(NetworkServers, ServerSlowToTakeEachConnectionCarriesTheRateSequences)
{
    // It takes each new connection some 3 s after the one before has closed, as a server
    // still ending its last session: the baud change, the rate read-back and the graphic
    // slot download, each opening the port anew, the read-back for each rate.
    startUpThenServe({.acceptDelayMs = 2900});
    setListIndex(ctl<QComboBox>("Combo2"), 4);
    EXPECT_EQ(shown(), "修改成功！");
    EXPECT_EQ(sim->deviceRate(), 19200);

    messages.clear();
    ctl<QPushButton>("Command24")->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("波特率：19200\r\n")))
        << messages.texts()[0].toStdString();

    messages.clear();
    FileDialogRecorder dialogs;
    dialogs.answers = {picture(QStringLiteral("slot.bmp"), 80, 50)};
    ctl<QRadioButton>("Option7(2)")->setChecked(true);
    ctl<QPushButton>("Command44")->click();
    EXPECT_EQ(shown(), "下载成功！");
    EXPECT_EQ(sim->deviceRate(), 19200);
    EXPECT_EQ(comm->Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkServers, SilentServerIsReportedWithinTheOpensBoundOfTheClick)
{
    // Connected, and not a byte, under "清屏": the open gives up at 6.2 s, and what is
    // done around it (the click's own steps, the close of the connection that failed)
    // leaves the message within 6.5 s of the click.
    Loopback::QuietListener silent;
    ASSERT_NE(silent.port(), 0);
    const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(silent.port());
    startUpThen(address);
    QElapsedTimer elapsed;
    elapsed.start();
    ctl<QPushButton>("Command38")->click();
    const qint64 ms = elapsed.elapsed();
    EXPECT_EQ(shown(), unreachable(address, QStringLiteral("服务器无应答")).toStdString());
    std::printf("the message %lld ms after the click\n", static_cast<long long>(ms));
    EXPECT_GE(ms, 6200 - 100);
    EXPECT_LT(ms, 6500);
}

TEST_F(NetworkServers, ServerThatClosesNewConnectionsIsTriedAgain)
{
    // One that runs an instance per connection closes a new connection at once while the
    // last instance still lets go of the device (here for 1 s after the session before):
    // the open tries again every 250 ms and reaches it, and the operation goes as any.
    // One that closes every connection fails within 3 s of the click, after at least two
    // more tries, with what it did.
    startUpThenServe({.closeNewForMs = 1000});
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("line.log"));
    ASSERT_TRUE(openLineLog(log, nullptr));
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        ctl<QPushButton>("Command38")->click();
        EXPECT_EQ(shown(), "");
    }
    closeLineLog();
    EXPECT_EQ(framesSeen(2), (QList<QByteArray>{"5a5b60ff9e", "5a5b60ff9e"}));
    EXPECT_GE(own->connections(), 2 + 2);
    const QString device = own->address() + QLatin1Char(' ');
    QStringList session = {device + QStringLiteral("OPEN"),
                           device + QStringLiteral("SETTINGS 9600,N,8,1"),
                           device + QStringLiteral("TX 5A 5B 60 FF 9E"),
                           device + QStringLiteral("RX 88"), device + QStringLiteral("CLOSE")};
    EXPECT_EQ(logLines(log), session + session);

    own.reset();
    serveOwn({.behaviour = Rfc2217Server::Behaviour::CloseAtAccept});
    messages.clear();
    logTo(QStringLiteral("closes"));
    QElapsedTimer elapsed;
    elapsed.start();
    ctl<QPushButton>("Command38")->click();
    const qint64 ms = elapsed.elapsed();
    EXPECT_EQ(shown(), unreachable(own->address(), QStringLiteral("服务器关闭了连接")).toStdString());
    EXPECT_EQ(logged(), QStringList{QStringLiteral("ERROR 8002 (closed by the server)")});
    EXPECT_GE(own->connections(), 3);
    EXPECT_LT(ms, 3000);
    EXPECT_FALSE(comm->PortOpen());
}

TEST_F(NetworkServers, ServerThatStopsReadingFailsThePictureOnceNothingLeaves)
{
    // It takes 3400 bytes and then nothing more; its small receive buffer holds some
    // more, which have their time on the serial side (at 19200 some 2 s). The picture's
    // 58,861 bytes would take 31 s there: the wait gives up 5 s after the last of them
    // left, its reply wait (3 s) fails, then the restart behind it (its own 5 s and 1 s).
    writeSavefile(QStringLiteral("BTL.TXT"), "4"); // 19200
    connectDevice(19200);
    startUpThenServe({.stopReadingAfter = 3400});
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("line.log"));
    ctl<QLineEdit>("Text5")->setText(QStringLiteral("545"));
    FileDialogRecorder dialogs;
    dialogs.answers = {picture(QStringLiteral("picture.bmp"), 864, 545)};
    ASSERT_TRUE(openLineLog(log, nullptr));
    QElapsedTimer elapsed;
    elapsed.start();
    ctl<QPushButton>("Command30")->click();
    const qint64 ms = elapsed.elapsed();
    closeLineLog();
    EXPECT_EQ(shown(), "通信错误！|下载出错，请重试或通信出错！");
    const QString settings = QStringLiteral("19200,N,8,1");
    const qint64 leftMs =
        ComLink::CommTxTime(settings, 3400 + 2 * Rfc2217Server::kSmallReceiveBuffer);
    const qint64 waitsMs = 2 * ComLink::kDrainStallMs + 3000 + 1000;
    std::printf("the messages %lld ms after the click\n", static_cast<long long>(ms));
    EXPECT_GE(ms, waitsMs);
    EXPECT_LT(ms, leftMs + waitsMs + 5000);
    EXPECT_EQ(logKinds(log), (QStringList{QStringLiteral("OPEN"), QStringLiteral("SETTINGS"),
                                          QStringLiteral("TX"), QStringLiteral("TX"),
                                          QStringLiteral("TX"), QStringLiteral("CLOSE")}));
    EXPECT_EQ(own->bytesReceived(), 3400);
}

TEST_F(NetworkServers, DrainGivesUpOnceNothingLeavesTheMachine)
{
    // The largest picture at 115200 to a server that takes 3400 bytes and then nothing,
    // over raw TCP and RFC 2217: the drain ends 5 s after the last byte left (what the
    // server's receive buffer holds has had its time on the serial side), and what never
    // left stays queued.
    const QString settings = QStringLiteral("115200,N,8,1");
    const qint64 written = 58879;
    for (const bool rfc2217 : {false, true}) {
        SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
        connectDevice(115200);
        PlainServer plain({.stopReadingAfter = 3400});
        if (rfc2217) {
            own.reset();
            serveOwn({.stopReadingAfter = 3400});
        } else {
            ASSERT_TRUE(plain.start());
            qputenv("TEMVANE_COM1", plain.address().toUtf8());
        }
        ASSERT_EQ(comm->setSettings(settings), ComError::None);
        ComLink link(*comm);
        PortDoor::Open_Com(link);
        ASSERT_TRUE(comm->PortOpen());
        QElapsedTimer elapsed;
        elapsed.start();
        link.writeDrained(QByteArray(written, '\x5a'));
        const qint64 ms = elapsed.elapsed();
        const qint64 taken = 3400 + 2 * PlainServer::kSmallReceiveBuffer;
        EXPECT_GE(ms, ComLink::kDrainStallMs);
        EXPECT_LT(ms, ComLink::CommTxTime(settings, int(taken)) + ComLink::kDrainStallMs + 3000);
        EXPECT_GE(comm->outputQueued(), written - taken);
        EXPECT_EQ(comm->failure(), ComError::None);
        PortDoor::Close_Com(link);
    }
}

TEST_F(NetworkServers, OutputThrownAwayNeverReachesTheServer)
{
    // What has not left the machine is thrown away and the connection reset: over tcp a
    // server that has stopped reading gets, once it reads again, what its receive buffer
    // held and then the reset, not the rest; over rfc2217 the server is first asked to
    // purge its transmit buffer (PURGE-DATA 2). Nothing is queued afterwards, and the
    // close after it waits for nothing.
    Loopback::QuietListener stopped(4096);
    qputenv("TEMVANE_COM1", QStringLiteral("tcp://127.0.0.1:%1").arg(stopped.port()).toUtf8());
    ASSERT_EQ(comm->setPortOpen(true), ComError::None);
    ASSERT_EQ(comm->Output(QByteArray(256 * 1024, '\x5a')), ComError::None);
    QThread::msleep(200);
    comm->clearOutBuffer();
    EXPECT_EQ(comm->outputQueued(), 0);
    EXPECT_EQ(comm->failure(), ComError::None);
    QElapsedTimer closing;
    closing.start();
    comm->setPortOpen(false);
    EXPECT_LT(closing.elapsed(), 100);
    bool reset = false;
    EXPECT_LE(stopped.acceptAndRead(3000, &reset).size(), 2 * 4096);
    EXPECT_TRUE(reset);

    serveOwn({});
    ASSERT_EQ(comm->setPortOpen(true), ComError::None);
    ASSERT_EQ(comm->Output(QByteArray(2000, '\x5a')), ComError::None);
    QThread::msleep(50);
    comm->clearOutBuffer();
    EXPECT_EQ(comm->outputQueued(), 0);
    comm->setPortOpen(false);
    QElapsedTimer told;
    told.start();
    while (own->purgesAsked().size() < 2 && told.elapsed() < 3000)
        QThread::msleep(10);
    EXPECT_EQ(own->purgesAsked(), (QList<int>{ComPort::PURGE_RECEIVE, ComPort::PURGE_TRANSMIT}));
}

// The process's resident memory at its peak since resetPeakMemory(), in bytes (VmHWM).
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

TEST_F(NetworkServers, FloodDuringTheReplyWaitIsDroppedPastTheInputsBound)
{
    // A server that sends 400 MB once "清屏" has gone to the device, over tcp (a raw
    // server with nothing behind it) and rfc2217: the input queue keeps its first 4 MiB
    // and drops the rest, the log says so in one line once the wait is over, the wait
    // (1000 ms) is over within 1.5 s of the request, and the program's memory stays small.
    constexpr qint64 kFlood = 400LL * 1024 * 1024;
    constexpr qint64 kMostMemory = 150LL * 1024 * 1024;
    const QByteArray request = QByteArray::fromHex("5a5b60ff9e");
    startUp();
    timerTick(timer("Timer6"));
    for (const bool rfc2217 : {false, true}) {
        SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
        PlainServer plain({.floodAfter = request, .floodBytes = kFlood});
        own.reset();
        if (rfc2217) {
            serveOwn({.floodAfter = request, .floodBytes = kFlood});
        } else {
            ASSERT_TRUE(plain.start());
            qputenv("TEMVANE_COM1", plain.address().toUtf8());
        }
        messages.clear();
        logTo(rfc2217 ? QStringLiteral("flood-rfc2217") : QStringLiteral("flood-tcp"));
        resetPeakMemory();
        const qint64 before = peakMemory();
        QElapsedTimer elapsed;
        elapsed.start();
        const HeldBack heldBack({HeldBack::thisThread()});
        ctl<QPushButton>("Command38")->click();
        const qint64 ms = elapsed.elapsed();
        const qint64 heldMs = heldBack.ms();
        const qint64 peak = peakMemory();
        std::printf("the message %lld ms after the click, peak memory %lld MB (%lld MB before)\n",
                    static_cast<long long>(ms), static_cast<long long>(peak >> 20),
                    static_cast<long long>(before >> 20));
        EXPECT_EQ(shown(), "通信错误！");
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, kMostMemory);
        EXPECT_FALSE(comm->PortOpen());

        // The log: the 4 MiB kept, then the note of what was dropped once the wait was
        // over. The flood goes on until the close, which reads what has come by then (over
        // rfc2217 some of it before the answer to the purge after the wait).
        const QRegularExpression droppedNote(
            QStringLiteral("^NOTE \\d+ bytes dropped, past the 4194304 the input queue holds$"));
        const QRegularExpression laterNote(QStringLiteral(
            "^NOTE \\d+ bytes dropped, (past the 4194304 the input queue holds|from before the "
            "server's answer to the purge)( \\(the first \\d+ logged\\))?$"));
        qint64 sentAt = -1;
        qint64 notedAt = -1;
        qint64 readBefore = 0;
        for (const auto &[at, line] : stampedLog()) {
            if (line == QStringLiteral("TX 5A 5B 60 FF 9E"))
                sentAt = at;
            else if (line.startsWith(QStringLiteral("RX ")) && notedAt < 0)
                readBefore += (line.size() - 2) / 3;
            else if (line.startsWith(QStringLiteral("NOTE ")) && notedAt < 0)
                notedAt = at;
        }
        const QStringList lines = logged();
        const QStringList notes = lines.filter(QRegularExpression(QStringLiteral("^NOTE ")));
        ASSERT_FALSE(notes.isEmpty()) << lines.join(u'|').left(2000).toStdString();
        EXPECT_TRUE(droppedNote.match(notes.first()).hasMatch()) << notes.first().toStdString();
        for (const QString &note : notes)
            EXPECT_TRUE(laterNote.match(note).hasMatch()) << note.toStdString();
        EXPECT_EQ(readBefore, 4 * 1024 * 1024);
        ASSERT_GE(sentAt, 0);
        // The machine's time, not the program's: what a busy machine kept the program
        // from a processor is added to the bound.
        std::printf("the wait over %lld ms after the request, the program held back %lld ms\n",
                    static_cast<long long>(notedAt - sentAt), static_cast<long long>(heldMs));
        EXPECT_LE(notedAt - sentAt, 1500 + heldMs);
        EXPECT_EQ(lines.first(), QStringLiteral("OPEN"));
        EXPECT_EQ(lines.last(), QStringLiteral("CLOSE"));
    }
}

TEST_F(NetworkServers, BytesAfterTheAnswerAreReadAndLoggedBeforeTheClose)
{
    // A device's doubled answer, its second 88 40 ms after the first, while "清屏" is
    // done and the port is still open: both are in the log, the second read before the
    // close. Through the tests' own server (its late bytes), and ser2net raw and rfc2217
    // in front of a device that answers twice.
    enum class Server { Own, Ser2NetRaw, Ser2NetRfc2217 };
    const Server servers[] = {Server::Own, Server::Ser2NetRaw, Server::Ser2NetRfc2217};
    startUp();
    timerTick(timer("Timer6"));
    for (const Server kind : servers) {
        SCOPED_TRACE(int(kind));
        own.reset();
        std::unique_ptr<Ser2Net> ser2net;
        if (kind == Server::Own) {
            sim->addCommand({SimDevice::Family::Test, TestCmd::Cmd_ClearScreen,
                             SimDevice::fixedParams(0), SimDevice::answers(0x88)});
            serveOwn({.lateBytes = "\x88", .lateBytesMs = 40});
        } else {
            sim->addCommand({SimDevice::Family::Test, TestCmd::Cmd_ClearScreen,
                             SimDevice::fixedParams(0), [](SimDevice &, const SimDevice::Request &) {
                                 return SimDevice::Response{
                                     QByteArray(1, '\x88'), [](SimDevice &device) {
                                         device.sendWhenRatesMatch(QByteArray(1, '\x88'), 1000, 40);
                                     }};
                             }});
            ser2net = std::make_unique<Ser2Net>(sim->slavePath(), kind == Server::Ser2NetRaw
                                                                      ? Ser2Net::Mode::RawTcp
                                                                      : Ser2Net::Mode::Rfc2217,
                                                Ser2NetOptions{.chardelay = false});
            ASSERT_TRUE(ser2net->start()) << ser2net->error().toStdString();
            qputenv("TEMVANE_COM1", ser2net->address().toUtf8());
        }
        messages.clear();
        logTo(QStringLiteral("late-%1").arg(int(kind)));
        ctl<QPushButton>("Command38")->click();
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(logged(), (QStringList{"OPEN", "SETTINGS 9600,N,8,1", "TX 5A 5B 60 FF 9E",
                                         "RX 88", "RX 88", "CLOSE"}));
        EXPECT_FALSE(comm->PortOpen());
    }
}

TEST_F(NetworkServers, ServersPartingLineIsLoggedAndShownAfterItsCause)
{
    // The tests' own server with its device missing writes a line at each accept and
    // closes, over rfc2217 before it has answered anything: the line is in the log as
    // what it read, dropped as coming before the server's first answer, and after the
    // operator's message's cause.
    const QByteArray line = "Device open failure: Value or file not found\r\n";
    startUpThenServe({.partingLine = line});
    logTo(QStringLiteral("parting"));
    ctl<QPushButton>("Command38")->click();
    EXPECT_EQ(shown(), unreachable(own->address(),
                                   QStringLiteral("服务器关闭了连接（Device open failure: Value or "
                                                  "file not found）"))
                           .toStdString());
    EXPECT_EQ(logged(),
              (QStringList{QStringLiteral("RX ") + QString::fromLatin1(line.toHex(' ').toUpper()),
                           QStringLiteral("NOTE 46 bytes dropped, from before the server's first answer"),
                           QStringLiteral("ERROR 8002 (closed by the server: Device open failure: "
                                          "Value or file not found)")}));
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
            // The network backend loaded first, as the other user may not be able to
            // read the build folder (a checkout in a folder of mode 0700).
            if (NetworkBackendDoor::lastOpenBoundMs() < 0)
                _exit(4);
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
    EXPECT_NE(WEXITSTATUS(status), 4) << "the child could not load the network backend";
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not be kept from starting threads";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the open did not fail naming the missing thread";
}

} // namespace
