#include "testing/SimDevice.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "interfaces/Transaction.h"
#include "main/Form1.h"
#include "platform/QtSerialControl.h"
#include "port/ComLink.h"
#include "port/PortSession.h"
#include "testing/fixtures/DeviceFixture.h"
#include "windows/link/Form1Link.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

// The simulated device on a real pseudo-terminal, driven through the real serial
// backend: what the program sends, what the device sees, what comes back.

namespace {

QByteArray bytes(const char *hexText)
{
    return QByteArray::fromHex(hexText);
}

// A device and the main window on the real serial control, COM1 on the device's node.
class SimDeviceEndToEnd : public DeviceFixture
{
protected:
    // A fresh device, port and window, so nothing late from one case reaches the next.
    void restart() { connectDevice(); }

    // The standard test-frame transaction, as the window's handlers run it.
    QString transaction(std::uint8_t cmd, int n, int ms)
    {
        Transaction t(form->link(), Transaction::TestReply | Transaction::EchoAtEnd);
        if (!t.isOpen())
            return QStringLiteral("<port stayed closed>");
        t.send(testFrame(cmd, form->link().dbMode()));
        return t.reply(n, ms);
    }

    // Writes raw bytes through the transport and reads an n-byte reply.
    QString exchangeRaw(const QByteArray &request, int n, int ms)
    {
        PortSession port(form->link().port()); // the test closes the port itself
        port.leaveOpen();
        ComLink &link = port.transport();
        if (!comm->PortOpen())
            return QStringLiteral("<port stayed closed>");
        link.write(request);
        link.Wait_TxEnd();
        const QString reply = link.Get_RxHex(n, ms);
        comm->setPortOpen(false);
        return reply;
    }
};

TEST_F(SimDeviceEndToEnd, ClearScreenRoundTrip)
{
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 1000), QStringLiteral("88"));

    ASSERT_TRUE(sim->waitForCloses(1));
    EXPECT_EQ(requestsSeen(), QList<QByteArray>{bytes("5A5B60FF9E")});
    EXPECT_EQ(sim->opens(), 1);
    EXPECT_EQ(sim->closes(), 1);
    EXPECT_EQ(ctl<QPlainTextEdit>("Text32")->toPlainText(), QStringLiteral("5A 5B 60 FF 9E "));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SimDeviceEndToEnd, PointCastFrameNamesTheThreeAddresses)
{
    form->link().setDbMode(1);
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 1000), QStringLiteral("88"));

    const auto seen = sim->requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].bytes, bytes("5A5B6003000102"
                                   "61"));
    EXPECT_EQ(seen[0].target, 0x03);
    EXPECT_TRUE(seen[0].params.isEmpty());
    EXPECT_TRUE(seen[0].checksumOk);
}

TEST_F(SimDeviceEndToEnd, SeesEachOpenCloseAndTheRateOfTheProgram)
{
    struct Case
    {
        const char *settings;
        int rate;
    };
    const Case cases[] = {{"9600,N,8,1", 9600}, {"19200,N,8,1", 19200}, {"115200,N,8,1", 115200}};
    int round = 0;
    for (const auto &c : cases) {
        ++round;
        ASSERT_EQ(comm->setSettings(QString::fromLatin1(c.settings)), ComError::None);
        ASSERT_EQ(comm->setPortOpen(true), ComError::None);
        EXPECT_EQ(sim->programRate(), c.rate) << c.settings;
        ASSERT_EQ(comm->setPortOpen(false), ComError::None);
        ASSERT_TRUE(sim->waitForCloses(round)) << c.settings;
        EXPECT_EQ(sim->opens(), round);
        EXPECT_FALSE(sim->portOpenByProgram());
        // A closed port is back at the rate 0 the device left it at.
        EXPECT_EQ(sim->programRate(), 0) << c.settings;
    }
}

// What the program reads when the device misbehaves, through the real backend. The
// gap time-out is 200 ms so the cases that wait it out stay short.
TEST_F(SimDeviceEndToEnd, MisbehavingDevice)
{
    // A command whose reply has five bytes, for the cases that trickle.
    const QByteArray fiveBytes = bytes("123456789A");
    struct Case
    {
        const char *name;
        SimDevice::Faults faults;
        std::uint8_t cmd;
        int n;
        QString expected;
    };
    const Case cases[] = {
        {"answers at once", {}, TestCmd::Cmd_ClearScreen, 1, "88"},
        {"says nothing", {.noReply = true}, TestCmd::Cmd_ClearScreen, 1, ""},
        {"answers 99", {.wrongByte = 0x99}, TestCmd::Cmd_ClearScreen, 1, "99"},
        {"answers 00", {.wrongByte = 0x00}, TestCmd::Cmd_ClearScreen, 1, "00"},
        {"answers 88 77", {.extraBytes = bytes("77")}, TestCmd::Cmd_ClearScreen, 1, ""},
        {"late within the gap", {.lateMs = 100}, TestCmd::Cmd_ClearScreen, 1, "88"},
        {"late beyond the gap", {.lateMs = 400}, TestCmd::Cmd_ClearScreen, 1, ""},
        {"trickles 60 ms apart", {.trickleGapMs = 60}, TestCmd::Cmd_ReadProductNo, 5, "123456789A"},
        {"trickles 300 ms apart", {.trickleGapMs = 300}, TestCmd::Cmd_ReadProductNo, 5, ""},
    };
    for (const auto &c : cases) {
        restart();
        sim->addCommand({SimDevice::Family::Test, TestCmd::Cmd_ReadProductNo,
                         SimDevice::fixedParams(0), [&](SimDevice &, const SimDevice::Request &) {
                             return SimDevice::answer(fiveBytes);
                         }});
        sim->setFaults(c.faults);

        EXPECT_EQ(transaction(c.cmd, c.n, 200), c.expected) << c.name;
    }
}

TEST_F(SimDeviceEndToEnd, ADroppedLineFailsThePort)
{
    sim->setFaults({.dropLineAfter = 1});
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 1000), QStringLiteral("88"));

    // The next request finds the line gone: the reply wait ends on the hang-up, the
    // port says why until it is closed, and it cannot be opened again.
    PortSession port(form->link().port()); // the test closes and opens the port itself
    port.leaveOpen();
    ComLink &link = port.transport();
    ASSERT_TRUE(comm->PortOpen());
    link.write(testFrame(TestCmd::Cmd_ClearScreen, 0));
    link.Wait_TxEnd();
    EXPECT_EQ(link.Get_RxHex(1, 3000), QString());
    EXPECT_TRUE(link.portFailure() == ComError::ReadFailed ||
                link.portFailure() == ComError::NoSuchPort)
        << link.portFailure();
    EXPECT_EQ(link.write(testFrame(TestCmd::Cmd_ClearScreen, 0)), link.portFailure());
    port.close();
    EXPECT_EQ(link.portFailure(), ComError::None);
    messages.clear();
    port.reopen();
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("该串口不存在！")));
    EXPECT_EQ(sim->requests().size(), 1);
}

TEST_F(SimDeviceEndToEnd, WhatTheProgramSendsAtAnotherRateIsNoise)
{
    ASSERT_EQ(comm->setSettings(QStringLiteral("19200,N,8,1")), ComError::None);
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 200), QString());
    EXPECT_TRUE(sim->requests().isEmpty());
    EXPECT_EQ(sim->droppedBytes(), 5);

    sim->setDeviceRate(19200);
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 200), QStringLiteral("88"));
}

TEST_F(SimDeviceEndToEnd, FaultsForTheNextRepliesOnly)
{
    sim->setFaults({.wrongByte = 0x99, .replies = 1});
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 200), QStringLiteral("99"));
    EXPECT_EQ(transaction(TestCmd::Cmd_ClearScreen, 1, 200), QStringLiteral("88"));
}

// How the device cuts the byte stream into frames, and what it answers to each.
TEST_F(SimDeviceEndToEnd, FramesRequestsByTheirLengths)
{
    const QByteArray clear = testFrame(TestCmd::Cmd_ClearScreen, 0);
    const QByteArray pingOwn = addressFrame(0x00, AddrCmd::Cmd_Ping, bytes("01"));
    const QByteArray pingOther = addressFrame(0x05, AddrCmd::Cmd_Ping, bytes("01"));
    // A made-up command whose first parameter byte counts the parameters after it.
    const std::uint8_t counted = TestCmd::Cmd_Char16Test;
    const QByteArray countedFrame = testFrame(counted, 0, bytes("02AABB"));

    struct Case
    {
        const char *name;
        QByteArray written;
        int n;
        QString expected;
        QList<QByteArray> frames;
        int dropped;
    };
    const Case cases[] = {
        {"one test frame", clear, 1, "88", {clear}, 0},
        {"bad checksum", bytes("5A5B60FF00"), 1, "99", {bytes("5A5B60FF00")}, 0},
        {"noise in front", bytes("00115A") + clear, 1, "88", {clear}, 3},
        {"two frames in one write", clear + clear, 2, "8888", {clear, clear}, 0},
        {"parameters counted by a rule", countedFrame, 1, "88", {countedFrame}, 0},
        {"address frames: only its own address answers",
         pingOther + pingOwn,
         1,
         "88",
         {pingOther, pingOwn},
         0},
        {"address frame without a row: its head, no answer",
         bytes("5A5B0042") + clear,
         1,
         "88",
         {bytes("5A5B0042"), clear},
         0},
    };
    for (const auto &c : cases) {
        restart();
        sim->addCommand({SimDevice::Family::Test, counted,
                         [](const QByteArray &frame, int head) {
                             return frame.size() > head ? 1 + std::uint8_t(frame.at(head))
                                                        : SimDevice::NeedMore;
                         },
                         SimDevice::answers(Reply::Reply_OK)});
        sim->addCommand({SimDevice::Family::Address, AddrCmd::Cmd_Ping, SimDevice::fixedParams(1),
                         [](SimDevice &device, const SimDevice::Request &request) {
                             if (request.target != device.address())
                                 return SimDevice::Response{};
                             return SimDevice::answer(Reply::Reply_OK);
                         }});

        EXPECT_EQ(exchangeRaw(c.written, c.n, 200), c.expected) << c.name;
        EXPECT_EQ(requestsSeen(), c.frames) << c.name;
        EXPECT_EQ(sim->droppedBytes(), c.dropped) << c.name;
    }
}

// A row can change the device's state after it answers: here the device moves to
// 19200 and answers again once the program has followed.
TEST_F(SimDeviceEndToEnd, ReplyThenFollowTheDevicesNewRate)
{
    sim->addCommand({SimDevice::Family::Test, TestCmd::Cmd_Test7F, SimDevice::fixedParams(0),
                     [](SimDevice &, const SimDevice::Request &) {
                         SimDevice::Response reply = SimDevice::answer(Reply::Reply_OK);
                         reply.then = [](SimDevice &device) {
                             device.setDeviceRate(19200);
                             device.sendWhenRatesMatch(QByteArray(1, char(Reply::Reply_OK)), 2000);
                         };
                         return reply;
                     }});
    PortSession port(form->link().port()); // the test closes the port itself
    port.leaveOpen();
    ComLink &link = port.transport();
    ASSERT_TRUE(comm->PortOpen());
    link.write(testFrame(TestCmd::Cmd_Test7F, 0));
    link.Wait_TxEnd();
    // Exactly one byte: the second 88 waits for the program's new rate.
    EXPECT_EQ(link.Get_RxHex(1, 300), QStringLiteral("88"));
    const std::int64_t switched = SimDevice::monotonicNs();
    ASSERT_EQ(comm->setSettings(QStringLiteral("19200,N,8,1")), ComError::None);
    EXPECT_EQ(link.Get_RxHex(1, 1000), QStringLiteral("88"));
    comm->setPortOpen(false);

    const auto replies = sim->replyBytes();
    ASSERT_EQ(replies.size(), 2);
    EXPECT_GT(replies[1].atNs, switched);
    EXPECT_EQ(sim->deviceRate(), 19200);
}

// Paced, the device takes a request no sooner than the line carries it at the program's
// rate (10 bits a byte), and again after an idle pause: an idle line saves up no time.
TEST_F(SimDeviceEndToEnd, PacedDeviceTakesTheBytesAtTheLineRate)
{
    struct Case
    {
        int rate;
        int frameBytes; // 50 ms of the line at that rate
    };
    const Case cases[] = {{9600, 48}, {115200, 576}};
    const std::uint8_t cmd = TestCmd::Cmd_Char16Test;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        connectDevice(c.rate);
        const int params = c.frameBytes - 5; // 5A 5B cmd FF, the parameters, the XOR
        sim->addCommand({SimDevice::Family::Test, cmd, SimDevice::fixedParams(params),
                         SimDevice::answers(Reply::Reply_OK)});
        sim->setPaced(true);
        const QByteArray frame = testFrame(cmd, 0, QByteArray(params, '\x11'));
        ASSERT_EQ(frame.size(), c.frameBytes);
        const std::int64_t wireNs = std::int64_t(c.frameBytes) * 10 * 1'000'000'000 / c.rate;
        ASSERT_EQ(comm->setSettings(QStringLiteral("%1,N,8,1").arg(c.rate)), ComError::None);
        PortSession port(form->link().port()); // the test closes the port itself
        port.leaveOpen();
        ComLink &link = port.transport();
        ASSERT_TRUE(comm->PortOpen());
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first request" : "after an idle pause");
            sim->clearRecords();
            const std::int64_t start = SimDevice::monotonicNs();
            link.write(frame);
            EXPECT_EQ(link.Get_RxHex(1, 1000), QStringLiteral("88"));
            const auto seen = sim->requests();
            ASSERT_EQ(seen.size(), 1);
            const std::int64_t tookNs = seen[0].atNs - start;
            EXPECT_GE(tookNs, wireNs);
            EXPECT_LT(tookNs, wireNs + 80'000'000);
            QThread::msleep(100);
        }
        comm->setPortOpen(false);
    }
}

} // namespace
