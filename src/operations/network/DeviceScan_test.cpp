#include "operations/network/DeviceScan.h"

#include "operations/network/VerifySend.h"

#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <QHash>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

using DeviceScan = ComLinkFixture;

TEST_F(DeviceScan, OnlyADeviceAnsweringWithItsOwnAddressIsConnected)
{
    // 2 answers 02; 4 answers 09 (a device set to another address); 3 answers 03 only
    // after its 301 ms window; 1 is silent.
    const QHash<int, FakeSerialControl::Chunk> answers = {
        {2, {20, hex("02")}}, {3, {330, hex("03")}}, {4, {20, hex("09")}}};
    comm.setResponder([&](const QByteArray &w, const QString &) {
        QList<FakeSerialControl::Chunk> chunks;
        if (answers.contains(std::uint8_t(w.at(2))))
            chunks.append(answers.value(std::uint8_t(w.at(2))));
        return chunks;
    });
    const auto result = scanDevices(PortAccess(link), hex("01020304"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->connected, 1);
    EXPECT_EQ(result->unconnected, 3);
    EXPECT_EQ(result->connectedList, QStringLiteral("[2]、"));
    EXPECT_EQ(result->unconnectedList, QStringLiteral("[1]、[3]、[4]、"));
    ASSERT_EQ(comm.writes.size(), 4);
    EXPECT_EQ(comm.writes[0].bytes, hex("5A5B01160102"));
    EXPECT_EQ(comm.writes[3].bytes, hex("5A5B04160102"));
    EXPECT_FALSE(comm.PortOpen());
}

// A line 80 ms away answers each request 80 ms later than a wire does: the scan, the
// verify after send and the send check of the logo still hear every device, each a
// little within its own window and the round trip, and miss it past them.
TEST_F(DeviceScan, NetworkLineAddsItsRoundTripToEveryWindow)
{
    comm.setRoundTripMs(80);
    struct Case
    {
        const char *what;
        int windowMs;
        std::function<QString()> run; // the devices that did not answer
    };
    const QByteArray queue = hex("010203");
    const QList<Case> cases = {
        {"scan", 301,
         [&] {
             const auto result = scanDevices(PortAccess(link), queue);
             return result ? result->unconnectedList : QStringLiteral("no scan");
         }},
        {"verify after send", 100,
         [&] {
             return runSendCheck(PortAccess(link), queue).value_or(QStringLiteral("no check"));
         }},
        {"check of the sum", 301,
         [&] {
             return runJiaoYan(PortAccess(link), 5, std::nullopt, queue, true, 0, {})
                 .value_or(QStringLiteral("no check"));
         }},
    };
    for (const Case &c : cases) {
        for (const int lateMs : {c.windowMs + 75, c.windowMs + 90}) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2 ms").arg(QLatin1String(c.what)).arg(lateMs).toStdString());
            comm.setResponder([lateMs](const QByteArray &w, const QString &) {
                const std::uint8_t a = std::uint8_t(w.at(2));
                switch (std::uint8_t(w.at(3))) {
                case 0x16: // the presence check: the device's address
                    return QList<FakeSerialControl::Chunk>{
                        {quint32(lateMs), QByteArray(1, char(a))}};
                case 0xD2: // has the send arrived: 00
                    return QList<FakeSerialControl::Chunk>{{quint32(lateMs), hex("00")}};
                case 0x90: // the sum of type 5
                    return QList<FakeSerialControl::Chunk>{{quint32(lateMs), hex("010203")}};
                }
                return QList<FakeSerialControl::Chunk>{};
            });
            const QString missed = c.run();
            if (lateMs <= c.windowMs + 80)
                EXPECT_EQ(missed, QString());
            else
                EXPECT_NE(missed, QString());
            clock.advance(1000);
            comm.InBufferCount();
        }
    }
}

// The rate read-back's reply counts only as exactly five bytes whose fifth is 88: the
// address, the video format and the video source.
TEST_F(DeviceScan, RateReadBackReplyIsFiveBytesEndingIn88)
{
    const struct
    {
        const char *reply;
        bool whole;
    } cases[] = {{"0007010088", true},
                 {"0007010077", false},
                 {"00070100", false},
                 {"000701008800", false},
                 {"", false}};
    ASSERT_EQ(comm.setPortOpen(true), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        if (*c.reply)
            comm.replyNext(hex(c.reply), 10);
        link.write(readBackFrame());
        const auto reply = readBtlDzMReply(link);
        EXPECT_EQ(reply.has_value(), c.whole);
        if (reply) {
            EXPECT_EQ(reply->address, 7);
            EXPECT_EQ(reply->format, 1);
            EXPECT_EQ(reply->source, 0);
        }
        clock.advance(1000);
    }
}

TEST_F(DeviceScan, PortThatDoesNotOpenGivesNoScan)
{
    comm.failOpen(1, 8002);
    EXPECT_FALSE(scanDevices(PortAccess(link), hex("01")).has_value());
    EXPECT_EQ(errors, QList<int>{8002});
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(DeviceScan, ScanEndsAtOnceWhenThePortVanishes)
{
    // 254 devices that all answer with their own address; the port vanishes after the
    // 100th presence check.
    comm.setResponder([](const QByteArray &w, const QString &) {
        return QList<FakeSerialControl::Chunk>{{20, w.mid(2, 1)}};
    });
    QByteArray queue;
    for (int a = 0; a < 254; ++a)
        queue.append(char(a));
    comm.vanishAfter(100, ComError::NoSuchPort);
    const auto result = scanDevices(PortAccess(link), queue);
    ASSERT_EQ(comm.writes.size(), 100);
    const quint32 vanishedAt = comm.writes.last().at;

    // No report, the port's message at once, nothing more tried, the port closed.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(errors, QList<int>{ComError::NoSuchPort});
    EXPECT_EQ(comm.failedWrites, 1);
    EXPECT_LT(clock.now() - vanishedAt, 250u) << "virtual ms from the vanishing to the end";
    EXPECT_FALSE(comm.PortOpen());
}

TEST(ScanReport, CountsListsAndTheCheckList)
{
    const ScanResult result{1, 2, QStringLiteral("[2]、"), QStringLiteral("[1]、[3]、")};
    const QString report = scanReport(3, result);
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 18) << "17 lines and the final line break";
    EXPECT_EQ(lines[0], QStringLiteral("您共选择了3个设备"));
    EXPECT_EQ(lines[1], QStringLiteral("已连接设备：1个"));
    EXPECT_EQ(lines[2], QStringLiteral("未连接设备：2个"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("已连接设备地址码包括：[2]、"));
    EXPECT_EQ(lines[6], QStringLiteral("未连接设备地址码包括：[1]、[3]、"));
    EXPECT_EQ(lines[8], QStringLiteral("如果错误请检查："));
    EXPECT_EQ(lines[9], QStringLiteral("① RS485(RS232)通信连线是否连接好？"));
    EXPECT_EQ(lines[16], QStringLiteral("⑧ 其它没料到的问题 …，自己无法解决可联系供应商"));
    EXPECT_EQ(lines[17], QString());
}

// A device listening at one rate: it hears only what is sent at its rate.
struct ParameterReadOut : DeviceScan
{
    QString deviceRate = QStringLiteral("9600,N,8,1");
    bool answersVersion = true;
    void SetUp() override
    {
        DeviceScan::SetUp();
        comm.setSettings(QStringLiteral("4800,N,8,1"));
        comm.setResponder([this](const QByteArray &w, const QString &settings) {
            QList<FakeSerialControl::Chunk> chunks;
            if (settings != deviceRate)
                return chunks;
            if (w == hex("5A5BFF120000"))
                chunks.append({30, hex("2A")});
            else if (w == hex("5A5BFF100102") && answersVersion)
                chunks.append({30, hex("1B")});
            return chunks;
        });
    }
};

TEST_F(ParameterReadOut, FindsTheDeviceFromTheTopRateDown)
{
    const ReadOutResult result = readDeviceParams(PortAccess(link));
    ASSERT_TRUE(result.found.has_value());
    EXPECT_EQ(result.found->code, 3);
    EXPECT_EQ(result.found->address, 0x2A);
    EXPECT_EQ(result.found->version, 0x1B);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1")) << "stays at the found rate";
    EXPECT_FALSE(comm.PortOpen());
    const QStringList tried = {"115200", "57600", "38400", "19200", "9600", "9600"};
    ASSERT_EQ(comm.writes.size(), tried.size());
    for (qsizetype i = 0; i < tried.size(); ++i)
        EXPECT_EQ(comm.writes[i].settings, tried[i] + QStringLiteral(",N,8,1"));
    EXPECT_EQ(deviceParamsReport(*result.found, QStringLiteral("42")),
              QStringLiteral("成功读出! 版本号V1B、波特率9600BPS、地址码42 (十进制)"));
}

TEST_F(ParameterReadOut, NoVersionGoesOnAndRestoresTheRate)
{
    answersVersion = false;
    const ReadOutResult result = readDeviceParams(PortAccess(link));
    EXPECT_FALSE(result.found.has_value());
    EXPECT_FALSE(result.portFailed);
    EXPECT_EQ(result.lastAddress, std::optional<std::uint8_t>(0x2A));
    EXPECT_EQ(comm.writes.size(), 8 + 1) << "every rate asked, the version at 9600 too";
    EXPECT_EQ(comm.Settings(), QStringLiteral("4800,N,8,1"));
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(ParameterReadOut, PortThatVanishesStopsWithItsMessage)
{
    // The address request at 115200 finds the port gone: the read-out ends there with
    // the port's error, not with a wait for the answer and the next rate.
    comm.vanishAfter(0);
    const quint32 start = clock.now();
    const ReadOutResult result = readDeviceParams(PortAccess(link));
    EXPECT_TRUE(result.portFailed);
    EXPECT_FALSE(result.found.has_value());
    EXPECT_EQ(errors, QList<int>{ComError::ReadFailed});
    EXPECT_EQ(comm.failedWrites, 1);
    EXPECT_EQ(comm.opens, 1) << "no other rate is tried";
    EXPECT_LT(clock.now() - start, 500u);
    EXPECT_EQ(comm.Settings(), QStringLiteral("4800,N,8,1"));
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(ParameterReadOut, LineThatKeepsItsOwnRateIsAskedAtItAlone)
{
    // A network server in raw TCP carries every request at its own rate, the one the
    // port is set to: only that rate is asked, the device found there or not at all.
    comm.setFollowsRate(false);
    struct Case
    {
        const char *portRate;
        std::optional<int> found;
    };
    for (const Case &c : {Case{"9600", 3}, Case{"4800", std::nullopt}}) {
        SCOPED_TRACE(c.portRate);
        comm.setSettings(QStringLiteral("%1,N,8,1").arg(QLatin1String(c.portRate)));
        comm.forgetWrites();
        const ReadOutResult result = readDeviceParams(PortAccess(link));
        EXPECT_EQ(result.found ? std::optional<int>(result.found->code) : std::nullopt, c.found);
        ASSERT_FALSE(comm.writes.isEmpty());
        for (const auto &w : comm.writes)
            EXPECT_EQ(w.settings, QStringLiteral("%1,N,8,1").arg(QLatin1String(c.portRate)));
        EXPECT_EQ(comm.Settings(), QStringLiteral("%1,N,8,1").arg(QLatin1String(c.portRate)));
        EXPECT_FALSE(comm.PortOpen());
    }
}

TEST_F(ParameterReadOut, PortThatDoesNotOpenStopsAfterOneMessage)
{
    comm.failOpen(1, 8005);
    const ReadOutResult result = readDeviceParams(PortAccess(link));
    EXPECT_TRUE(result.portFailed);
    EXPECT_EQ(errors, QList<int>{8005});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("4800,N,8,1"));
}

} // namespace
