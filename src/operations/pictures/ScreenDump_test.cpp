/*
 * Tests the screen dump helpers on their own and the two-part read against FakeSerialControl on a
 * virtual clock. Replies are scheduled chunks delivered at set times after each write. This lets
 * the tests show that bytes arriving late for part 0, or left queued before the first request,
 * never enter the dump. It also shows that each missing part stops the read with its own outcome.
 * The hooks record every echoed request and every busy change in order.
 */
#include "operations/pictures/ScreenDump.h"

#include "core/link/Frames.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"
#include "testing/fixtures/PortDoor.h"

#include <gtest/gtest.h>

namespace {

// Part bytes that tell their position: byte n of the dump is (n × 7) mod 251.
QByteArray dumpBytes(int from, int count)
{
    // The offset `from` lets part 1 continue part 0's numbering, so the two parts joined equal
    // dumpBytes(0, kScreenDumpBytes).
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(((from + i) * 7) % 251);
    return bytes;
}

struct ScreenDumpRead : ComLinkFixture
{
    QList<QByteArray> echoed;
    QList<bool> busy;
    ScreenReadHooks hooks{[this](const QByteArray &f) { echoed.append(f); },
                          [this](bool b) { busy.append(b); }};
};

} // namespace

TEST(ScreenDump, RequestsAndAssembly)
{
    EXPECT_EQ(hexString(readScreenFrame(0)), QStringLiteral("5A5B94FF006A"));
    EXPECT_EQ(hexString(readScreenFrame(1)), QStringLiteral("5A5B94FF016B"));

    // What came beyond a part is dropped; a short part gives no dump.
    const QByteArray dump =
        assembleScreenDump(dumpBytes(0, kScreenPart0Bytes) + "extra",
                           dumpBytes(kScreenPart0Bytes, kScreenPart1Bytes) + "more");
    EXPECT_EQ(dump, dumpBytes(0, kScreenDumpBytes));
    // Byte 65280 of the pattern, so the expected value is (65280 × 7) mod 251.
    EXPECT_EQ(screenRowBytes(dump), (65280 * 7) % 251);
    EXPECT_TRUE(
        assembleScreenDump(dumpBytes(0, kScreenPart0Bytes - 1), dumpBytes(0, kScreenPart1Bytes))
            .isEmpty());
    EXPECT_TRUE(
        assembleScreenDump(dumpBytes(0, kScreenPart0Bytes), dumpBytes(0, kScreenPart1Bytes - 1))
            .isEmpty());
    // A 100-byte dump is not whole, so the result is -1 whatever its bytes hold.
    EXPECT_EQ(screenRowBytes(QByteArray(100, '\x78')), -1);
}

TEST(ScreenDump, SizesFromTheDeviceAreChecked)
{
    const QByteArray whole(kScreenDumpBytes, '\0');
    const struct
    {
        QByteArray dump;
        int rows, bytesPerRow;
        const char *message;
    } cases[] = {
        {whole, 544, 120, ""},
        {whole, 544, 0, ""},
        {whole, 544, 121, "设备回送的每行字节数为121，超过120，未保存图片"},
        {whole, 544, 255, "设备回送的每行字节数为255，超过120，未保存图片"},
        {whole, 545, 120, "设备回送的行数为545，超过544，未保存图片"},
        {QByteArray(kScreenPart0Bytes, '\0'), 544, 120, "读回的叠加信息不完整，未保存图片"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(checkScreenDump(c.dump, c.rows, c.bytesPerRow), QString::fromUtf8(c.message));
    }
}

TEST_F(ScreenDumpRead, TwoPartsMakeTheDump)
{
    comm.setResponder(
        [](const QByteArray &written, const QString &) -> QList<FakeSerialControl::Chunk> {
            // Part 0 arrives as 20000 bytes at 300 and the rest at 900, then "late" at 950. That
            // is after the wait ended but inside the 500 ms pause.
            if (written == readScreenFrame(0))
                return {{300, dumpBytes(0, 20000)},
                        {900, dumpBytes(20000, kScreenPart0Bytes - 20000)},
                        {950, QByteArray("late")}};
            if (written == readScreenFrame(1))
                return {{400, dumpBytes(kScreenPart0Bytes, kScreenPart1Bytes)}};
            return {};
        });
    // Part 0 comes in two pieces and then some bytes too late for its wait: those are
    // not taken for the start of part 1.
    QByteArray dump;
    EXPECT_EQ(readScreenDump(PortAccess(link), hooks, dump), ScreenRead::Done);
    EXPECT_EQ(dump, dumpBytes(0, kScreenDumpBytes));
    EXPECT_EQ(link.RxBuf, dump);
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, readScreenFrame(0));
    EXPECT_EQ(comm.writes[1].bytes, readScreenFrame(1));
    // The second request waits 500 ms after part 0 was whole.
    EXPECT_GE(comm.writes[1].at - comm.writes[0].at, 900u + 500u);
    EXPECT_EQ(echoed, (QList<QByteArray>{readScreenFrame(0), readScreenFrame(1)}));
    // One busy pair brackets each of the two waits.
    EXPECT_EQ(busy, (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
}

TEST_F(ScreenDumpRead, MissingPartsAreReported)
{
    // Part 0 short: nothing asked after it.
    comm.replyNext(dumpBytes(0, kScreenPart0Bytes - 1), 100);
    // Starting with stale content shows that the dump is cleared even when the read fails.
    QByteArray dump("stale");
    const quint32 start = clock.now();
    EXPECT_EQ(readScreenDump(PortAccess(link), hooks, dump), ScreenRead::Part0Missing);
    EXPECT_GE(clock.now() - start, quint32(kScreenPartMs));
    EXPECT_TRUE(dump.isEmpty());
    EXPECT_EQ(comm.writes.size(), 1);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(screenReadMessage(ScreenRead::Part0Missing), QStringLiteral("通信错误1！"));

    // Part 1 never comes.
    comm.forgetWrites();
    comm.replyNext(dumpBytes(0, kScreenPart0Bytes), 100);
    // Part 1's request gets an empty reply.
    comm.replyNext(QByteArray());
    EXPECT_EQ(readScreenDump(PortAccess(link), hooks, dump), ScreenRead::Part1Missing);
    EXPECT_TRUE(dump.isEmpty());
    EXPECT_EQ(comm.writes.size(), 2);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(screenReadMessage(ScreenRead::Part1Missing), QStringLiteral("通信错误2！"));

    // A port that does not open: its error, nothing written.
    comm.forgetWrites();
    // The open fails, and the fixture's errors list receives the code from the port's error hook.
    comm.failOpen(1, ComError::NoSuchPort);
    EXPECT_EQ(readScreenDump(PortAccess(link), hooks, dump), ScreenRead::PortNotOpen);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(errors, QList<int>{ComError::NoSuchPort});
    EXPECT_TRUE(screenReadMessage(ScreenRead::PortNotOpen).isEmpty());
}

TEST_F(ScreenDumpRead, StaleInputIsDroppedBeforeTheFirstRequest)
{
    PortDoor::Open_Com(link);
    // 40000 leftover bytes are queued before the read, more than part 0 needs; without the first
    // clear they would fill part 0.
    comm.deliverAt(clock.now(), QByteArray(40000, '\x55'));
    comm.replyNext(dumpBytes(0, kScreenPart0Bytes), 100);
    comm.replyNext(dumpBytes(kScreenPart0Bytes, kScreenPart1Bytes), 100);
    QByteArray dump;
    EXPECT_EQ(readScreenDump(PortAccess(link), hooks, dump), ScreenRead::Done);
    EXPECT_EQ(dump, dumpBytes(0, kScreenDumpBytes));
}
