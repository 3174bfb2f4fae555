/*
 * Tests the checks run after a send, against a fake serial port with a virtual clock. It covers
 * the send check that lists addresses which did not reply with 00, the sum-and-count builders for
 * each data type, reply matching, the ten-try read, the verify queue, the probes and the fail
 * list. The VerifyAfterSend fixture answers each written request from `answers`, keyed by the
 * request's third byte, and records every write. Tests can therefore assert both the returned text
 * and the exact frames sent, and several also check the port ends in the open or closed state it
 * started in.
 */
#include "operations/network/VerifySend.h"

#include "core/captions/GbHex.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Lets frames and replies be written as hex digits; for example hex("5A5B") gives the two bytes
// 0x5A 0x5B.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// A test fills `answers` before running an operation and reads `frames()` afterwards to see what
// reached the port.
struct VerifyAfterSend : ComLinkFixture
{
    // Per address (byte 2 of the request): the reply and its delay; no entry, no reply.
    QHash<int, FakeSerialControl::Chunk> answers;

    void SetUp() override
    {
        ComLinkFixture::SetUp();
        // The responder runs once per write and returns either one reply chunk or none; with none
        // the operation under test sees silence and must time out.
        comm.setResponder([this](const QByteArray &w, const QString &) {
            QList<FakeSerialControl::Chunk> chunks;
            // A write shorter than three bytes carries no address and never gets a reply;
            // converting through uint8_t makes address 0xFE look up key 254 rather than a negative
            // char value.
            if (w.size() >= 3 && answers.contains(std::uint8_t(w.at(2))))
                chunks.append(answers.value(std::uint8_t(w.at(2))));
            return chunks;
        });
    }
    // Only the bytes of each write, in order, dropping the time the fake also stores with it.
    QList<QByteArray> frames() const
    {
        QList<QByteArray> list;
        for (const auto &w : comm.writes)
            list.append(w.bytes);
        return list;
    }
};

TEST_F(VerifyAfterSend, SendCheckListsTheFailuresInBothForms)
{
    struct Case
    {
        const char *what;
        QByteArray queue;
        QHash<int, FakeSerialControl::Chunk> answers;
        const char *failText;
    };
    // The fail text has two forms. A silent address is followed by ", " and one answering with a
    // byte other than 00 by "," alone, so in the three-address case, silent 2 and wrong 3 give "2,
    // 3,". An address answering 00 is not listed.
    const QList<Case> cases = {
        {"one address, arrived", hex("07"), {{7, {5, hex("00")}}}, ""},
        {"one address, no reply", hex("07"), {}, "7, "},
        {"one address, another byte", hex("07"), {{7, {5, hex("05")}}}, "7,"},
        {"two, the second silent", hex("0102"), {{1, {5, hex("00")}}}, "2, "},
        {"three: 00, none, 05", hex("010203"), {{1, {5, hex("00")}}, {3, {5, hex("05")}}}, "2, 3,"},
        {"three silent", hex("FE0010"), {}, "254, 0, 16, "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares only its own frames, so earlier writes are dropped first.
        comm.forgetWrites();
        answers = c.answers;
        const auto fails = runSendCheck(PortAccess(link), c.queue);
        ASSERT_TRUE(fails.has_value());
        EXPECT_EQ(*fails, QString::fromLatin1(c.failText));
        QList<QByteArray> expected;
        // Each address gets one request 5A 5B <address> D2, in queue order; FE, 00 and 10 go out
        // as those same bytes.
        for (const char a : c.queue)
            expected.append(hex("5A5B") + a + hex("D2"));
        EXPECT_EQ(frames(), expected) << "one 4-byte request per address, in order";
        // The check ends with the port closed in every case, whether or not devices replied.
        EXPECT_FALSE(comm.PortOpen());
    }
    EXPECT_STREQ(kFailTextTitle, "以下为没有发送成功的设备地址码");
}

// A port that will not open gives no result at all (nullopt, not an empty list), reports the open
// error once and writes no frame.
TEST_F(VerifyAfterSend, SendCheckOnAPortThatDoesNotOpenWritesNothing)
{
    // The open fails with code 8002, which `errors` must then hold alone.
    comm.failOpen(1, 8002);
    EXPECT_FALSE(runSendCheck(PortAccess(link), hex("01")).has_value());
    EXPECT_EQ(errors, QList<int>{8002});
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(VerifyAfterSend, SendCheckEndsAtOnceWhenThePortVanishes)
{
    // 254 devices that all answer; the port vanishes after the 100th request: the
    // 101st finds it gone.
    QByteArray queue;
    for (int a = 0; a < 254; ++a) {
        queue.append(char(a));
        answers.insert(a, {5, hex("00")});
    }
    comm.vanishAfter(100);
    const auto fails = runSendCheck(PortAccess(link), queue);
    // Exactly 100 requests reach the port; the 101st write fails and is counted in failedWrites
    // instead of writes.
    ASSERT_EQ(comm.writes.size(), 100);
    const quint32 vanishedAt = comm.writes.last().at;

    // No further request is tried, the port is closed, and the message comes at once.
    EXPECT_EQ(comm.failedWrites, 1);
    EXPECT_FALSE(comm.PortOpen());
    // Under 250 virtual ms from the last good write to the end means no reply window is waited out
    // for the 153 devices left.
    EXPECT_LT(clock.now() - vanishedAt, 250u) << "virtual ms from the vanishing to the end";
    EXPECT_EQ(errors, QList<int>{ComError::ReadFailed});
    // The list names every device not asked.
    ASSERT_TRUE(fails.has_value());
    // Devices 100 to 253 were never asked and each appears in the silent form "N, "; the 100 that
    // replied 00 are absent.
    QString expected;
    for (int a = 100; a < 254; ++a)
        expected += QString::number(a) + QStringLiteral(", ");
    EXPECT_EQ(*fails, expected);
}

TEST(VerifySums, EachTypeSumsAndCountsItsOwnData)
{
    // Five characters: ten code bytes, counted as five.
    const QString five = QStringLiteral("中文ab ");
    // The expected sum is rebuilt from the same text: Get_GbHex gives hex digits, decoded to bytes
    // and added with 8-bit wraparound.
    const QByteArray gd = QByteArray::fromHex(Get_GbHex(five).toLatin1());
    std::uint8_t sum = 0;
    for (const char b : gd)
        sum = std::uint8_t(sum + std::uint8_t(b));
    // The count follows characters, not code bytes: a five-character text counts 5.
    EXPECT_EQ(scrollCaptionSum(QStringLiteral("中文abc")).count, 5u);
    EXPECT_EQ(Get_GdNm_Ljh(five), sum);

    // Two lines: the line-break byte FF is neither summed nor counted.
    const SumCount jz = staticCaptionSum(QStringLiteral("中\r\n文"));
    EXPECT_EQ(jz.count, 4u);
    EXPECT_EQ(jz.sum, std::uint8_t(0xD6 + 0xD0 + 0xCE + 0xC4));

    // In a picture FF is ordinary data: FF + 01 + 02 = 0x102 wraps to 02, and all three bytes
    // count.
    EXPECT_EQ(pictureSum(hex("FF0102")).sum, 0x02);
    EXPECT_EQ(pictureSum(hex("FF0102")).count, 3u);

    // The 13-byte block: byte 10 left out, the count always 12.
    const auto cs = parameterBlockSum(hex("01020304050607080900FF0A0B"));
    ASSERT_TRUE(cs.has_value());
    EXPECT_EQ(cs->sum, std::uint8_t(1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 0 + 0x0A + 0x0B));
    EXPECT_EQ(cs->count, 12u);
    EXPECT_FALSE(parameterBlockSum(hex("0102")).has_value());
}

TEST(VerifySums, RepliesMatchSumAndCount)
{
    // A reply is the sum byte then the count high byte first: 2D 01 05 matches sum 0x2D, count
    // 0x0105, while a wrong sum, wrong count or 2-byte reply fails.
    const SumCount expected{0x2D, 0x0105};
    EXPECT_TRUE(jiaoYanMatches(hex("2D0105"), expected));
    EXPECT_FALSE(jiaoYanMatches(hex("2C0105"), expected));
    EXPECT_FALSE(jiaoYanMatches(hex("2D0106"), expected));
    EXPECT_FALSE(jiaoYanMatches(hex("2D01"), expected));
    // A count the 16-bit field cannot carry never matches its low bits.
    EXPECT_FALSE(jiaoYanMatches(hex("000000"), SumCount{0, 0x10000}));
    // Type 5 replies are judged with no expected sum: 01 02 03 passes, 01 02 04 does not.
    EXPECT_TRUE(jiaoYanType5Matches(hex("010203")));
    EXPECT_FALSE(jiaoYanType5Matches(hex("010204")));
}

TEST_F(VerifyAfterSend, JiaoYan6TTriesTenTimes)
{
    ASSERT_EQ(comm.setPortOpen(true), 0);
    const quint32 start = clock.now();
    EXPECT_TRUE(JiaoYan6T(link).isEmpty());
    // With no reply the ten tries take about 10 × (301 + 51) = 3520 virtual ms, with at most 20 ms
    // of slack, and the result is empty.
    EXPECT_GE(clock.now() - start, 10u * (301 + 51));
    EXPECT_LE(clock.now() - start, 10u * (301 + 51) + 20);

    // A reply in the third try is taken.
    comm.deliverAt(clock.now() + 800, hex("2D0105"));
    EXPECT_EQ(JiaoYan6T(link), QStringLiteral("2D0105"));
}

TEST_F(VerifyAfterSend, VerifyQueueReportsFailedDevicesAndIgnoresLateReplies)
{
    const SumCount expected{0x2D, 5};
    // Device 2's reply at 320 ms misses its 301 ms window; only device 1 should pass.
    answers = {{1, {5, hex("2D0005")}},   // matches
               {2, {320, hex("2D0005")}}, // matches, but after its 301 ms window
               {4, {5, hex("2C0005")}}};  // wrong sum; 3 says nothing
    const auto report = runJiaoYan(PortAccess(link), 0, expected, hex("01020304"), true, 0);
    ASSERT_TRUE(report.has_value());
    // Device 2's late reply arrives in the pause after it; it must not pass for 3.
    EXPECT_EQ(*report, jiaoYanFailLine(QStringLiteral("2")) + jiaoYanFailLine(QStringLiteral("3")) +
                           jiaoYanFailLine(QStringLiteral("4")));
    // The request's last byte follows the first argument of runJiaoYan: 0 here gives …55 00, and 5
    // in the next test gives …55 05.
    EXPECT_EQ(frames(), (QList<QByteArray>{hex("5A5B01905500"), hex("5A5B02905500"),
                                           hex("5A5B03905500"), hex("5A5B04905500")}));
    EXPECT_EQ(jiaoYanFailLine(QStringLiteral("7")),
              QStringLiteral("地址码为 7 的设备通信校验失败\r\n"));
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(VerifyAfterSend, VerifyOneAddressAndType5)
{
    answers = {{9, {5, hex("010203")}}};
    // A passing single-address check gives an empty string, not nullopt.
    EXPECT_EQ(runJiaoYan(PortAccess(link), 5, std::nullopt, hex("09"), false, 10), QString());
    EXPECT_EQ(frames(), QList<QByteArray>{hex("5A5B09905505")});
    answers = {{9, {5, hex("010204")}}};
    EXPECT_EQ(runJiaoYan(PortAccess(link), 5, std::nullopt, hex("09"), false, 10),
              jiaoYanFailLine(QStringLiteral("9")));
}

TEST_F(VerifyAfterSend, ProbesAndTheFailList)
{
    ASSERT_EQ(comm.setPortOpen(true), 0);
    // Probe_DzMFF is true when no FF comes back: silence passes it and an FF reply fails it, while
    // Probe_DzM is true on that FF reply.
    EXPECT_TRUE(Probe_DzMFF(link, 3)) << "no reply";
    answers = {{3, {5, hex("FF")}}};
    EXPECT_FALSE(Probe_DzMFF(link, 3));
    EXPECT_TRUE(Probe_DzM(link, 3));
    EXPECT_EQ(frames().last(), hex("5A5B03120000"));
    // The port is closed first so that Make_FailList can be seen to restore the closed state.
    comm.setPortOpen(false);

    answers = {{1, {5, hex("01")}}, {3, {5, hex("03")}}};
    FailList list;
    // Entries 1 and 3 echoed their own address and are left out. Unparseable "x", out-of-range
    // "300" and silent "5" are kept in input order from index 0.
    ASSERT_TRUE(Make_FailList(PortAccess(link), {"1", "2", "3", "x", "300", "5"}, list));
    EXPECT_EQ(list[0], QStringLiteral("2"));
    EXPECT_EQ(list[1], QStringLiteral("x"));
    EXPECT_EQ(list[2], QStringLiteral("300"));
    EXPECT_EQ(list[3], QStringLiteral("5"));
    // Index 255 holds the number of entries as text, here 4.
    EXPECT_EQ(list[255], QStringLiteral("4"));
    EXPECT_FALSE(comm.PortOpen()) << "closed as it was found";
    bool found = false;
    Check_InFailList(list, QStringLiteral("5"), found);
    EXPECT_TRUE(found);
    Check_InFailList(list, QStringLiteral("1"), found);
    EXPECT_FALSE(found);
}

TEST_F(VerifyAfterSend, FailListStopsAt255Entries)
{
    QStringList texts;
    for (int i = 0; i < 300; ++i)
        texts.append(QStringLiteral("bad%1").arg(i)); // none can be asked: no waiting
    ASSERT_EQ(comm.setPortOpen(true), 0);
    FailList list;
    ASSERT_TRUE(Make_FailList(PortAccess(link), texts, list));
    // Only 255 texts fit, at indices 0 to 254, so index 255 reads "255" and bad255 onward is
    // dropped.
    EXPECT_EQ(list[255], QStringLiteral("255"));
    EXPECT_EQ(list[254], QStringLiteral("bad254"));
    EXPECT_TRUE(comm.PortOpen()) << "left open as it was found";
    // Starting found at true shows Check_InFailList sets it to false on a miss instead of leaving
    // it.
    bool found = true;
    Check_InFailList(list, QStringLiteral("bad255"), found);
    EXPECT_FALSE(found);
}

} // namespace
