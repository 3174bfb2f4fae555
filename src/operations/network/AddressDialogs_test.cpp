/*
 * Tests for the address dialog helpers. The frames sent to all devices and the message texts are
 * compared byte for byte and character for character. The address box check and the
 * written-address parse are driven by tables of typed text. The rate sweep runs on
 * ComLinkFixture's fake serial control and virtual clock: `comm` records opens, writes and their
 * settings, `clock` gives virtual milliseconds, and `errors` collects each error code shown.
 */
#include "operations/network/AddressDialogs.h"

#include "core/link/GuardBytes.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds expected frames from hex digits, so "5A5B" gives the two bytes 0x5A 0x5B.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

TEST(AddressDialogs, FramesToAllDevices)
{
    // Each frame starts 5A 5B and addresses FF; the argument appears at the end, so 7 is the final
    // byte of writeDzMFrame(7).
    EXPECT_EQ(writeDzMFrame(7), hex("5A5BFF110007"));
    EXPECT_EQ(deleteBootCaptionsFrame(), hex("5A5BFF150600"));
    // The rate frame is checked against its parts: the header, the Guard::Sweep byte and the rate
    // code 3.
    EXPECT_EQ(setBtlAllFrame(3), hex("5A5BFF17") + char(Guard::Sweep) + char(3));
}

TEST(AddressDialogs, AddressBoxCheck)
{
    const QString tooBig = QStringLiteral("数值不能大于254");
    const QString notNumber = QStringLiteral("数值必须为0-254的十进制数");
    // The check rounds before comparing: 254.4 and 254.5 pass but 254.6 is too big. A negative
    // such as -3 is not refused here. Text that is no decimal number ("", "abc", "1e") gets the
    // 0-254 message instead.
    const QList<QPair<const char *, QString>> cases = {
        {"0", {}},       {"254", {}},        {"254.4", {}},     {"-3", {}},
        {"255", tooBig}, {"254.5", {}},      {"254.6", tooBig}, {"99999", tooBig},
        {"", notNumber}, {"abc", notNumber}, {"1e", notNumber},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(form2AddressRefusal(QString::fromLatin1(text)), message) << text;
}

TEST(AddressDialogs, WrittenAddressIsAByte0To254)
{
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4. Anything outside 0-254 after rounding
    // gives no address, including -0.6.
    const QList<QPair<const char *, int>> cases = {
        {"7", 7},    {"0", 0},   {"254", 254}, {"2.5", 2}, {"3.5", 4},
        {"255", -1}, {"-1", -1}, {"-0.6", -1}, {"", -1},   {"x", -1},
    };
    for (const auto &[text, value] : cases) {
        const auto address = newAddressValue(QString::fromLatin1(text));
        // No address is mapped to -1 so that both outcomes fit one table.
        EXPECT_EQ(address ? int(*address) : -1, value) << text;
    }
    EXPECT_STREQ(kNewAddressRefused, "数值必须为0-254的十进制数");
}

TEST(AddressDialogs, MessageTexts)
{
    EXPECT_EQ(
        writeDzMQuestion(),
        QStringLiteral("向设备写入地址码时不能有多台设备连接\r\n\r\n确认只有单台设备连接吗？"));
    // The warning is five paragraphs separated by blank lines (CR LF CR LF); only the first,
    // fourth and fifth are pinned.
    const QStringList parts = factoryResetWarning().split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(parts.size(), 5);
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral("或者  ")));
    EXPECT_EQ(parts[3], QStringLiteral("逐一修改了！"));
    EXPECT_EQ(parts[4], QStringLiteral("           确定吗？"));
}

using RateSweep = ComLinkFixture;

TEST_F(RateSweep, EightFramesInRateOrder)
{
    const quint32 start = clock.now();
    // A complete sweep sends the same rate-3 frame once at each of the eight rates, from 1200
    // upward, reopening the port for each.
    const SweepResult result = sweepRates(PortAccess(link), 3);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.sent, 8);
    const QStringList rates = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    ASSERT_EQ(comm.writes.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(comm.writes[i].bytes, setBtlAllFrame(3));
        EXPECT_EQ(comm.writes[i].settings, rates[i] + QStringLiteral(",N,8,1"));
    }
    EXPECT_EQ(comm.opens, 8);
    // Each rate costs at least 214 virtual ms, plus 2000 ms overall.
    EXPECT_GE(clock.now() - start, 8u * 214 + 2000);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RateSweep, APortThatVanishesEndsTheSweepWithItsMessage)
{
    // The frames at 1200, 2400 and 4800 go out, then the port is gone: the frame at
    // 9600 fails, and the sweep ends there with that error.
    comm.vanishAfter(3);
    // vanishAfter(3) lets three writes succeed; the fourth, at 9600, fails.
    const SweepResult result = sweepRates(PortAccess(link), 7);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.sent, 3);
    EXPECT_EQ(errors, QList<int>{ComError::ReadFailed});
    EXPECT_EQ(comm.failedWrites, 1);
    // Four opens: the three good rates plus the one whose write failed.
    EXPECT_EQ(comm.opens, 4) << "no rate is tried after the failed write";
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1")) << "the rate is restored";
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(RateSweep, APortThatDoesNotOpenEndsTheSweepWithOneMessage)
{
    // Only the first open fails, with code 8005, and that one failure is enough to stop the sweep
    // before anything is written.
    comm.failOpen(1, 8005);
    const SweepResult result = sweepRates(PortAccess(link), 7);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.sent, 0);
    EXPECT_EQ(errors, QList<int>{8005});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1")) << "the rate is restored";
    EXPECT_FALSE(comm.PortOpen());
}

} // namespace
