/*
 * Tests ReplyParts on the fake serial control in virtual time: parts that come together, parts
 * that come spread out, and failing replies, checking RxBuf, the kept bytes and the emptied queue.
 */
#include "port/ReplyParts.h"

#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(ReplyParts, TwoPartsThatComeTogetherAreBothRead)
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    ASSERT_EQ(comm.setPortOpen(true), 0);
    // The length byte 05 and the five text bytes come in one chunk, so the first part finds six
    // bytes.
    comm.replyNext(QByteArray::fromHex("05") + "AB-12", 10);
    link.write("?");

    ReplyParts reply(link);
    EXPECT_EQ(reply.next(1, 1000), QStringLiteral("05"));
    EXPECT_EQ(link.RxBuf, QByteArray::fromHex("05"));
    // The first part took one byte, and the other five wait in kept for the last part.
    EXPECT_EQ(reply.kept(), QByteArray("AB-12"));
    EXPECT_EQ(reply.last(5, 1000), QString::fromLatin1(QByteArray("AB-12").toHex().toUpper()));
    EXPECT_EQ(link.RxBuf, QByteArray("AB-12"));
    EXPECT_EQ(comm.InBufferCount(), 0);
}

TEST(ReplyParts, PartsThatComeApartAreReadAsTheyCome)
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    ASSERT_EQ(comm.setPortOpen(true), 0);
    // Each byte of the text 300 ms after the one before: the gap window restarts.
    comm.replyNext({{50, QByteArray::fromHex("03")}, {350, "x"}, {650, "y"}, {950, "z"}});
    link.write("?");

    ReplyParts reply(link);
    // The text bytes come 300 ms apart, within the 1000 ms gap, so the last part collects all
    // three.
    EXPECT_EQ(reply.next(1, 1000), QStringLiteral("03"));
    EXPECT_EQ(reply.last(3, 1000), QStringLiteral("78797A"));
}

TEST(ReplyParts, FailuresEmptyTheQueue)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int length; // of the last part
        bool firstOk;
    };
    // The cases are no reply at all, a length of 3 with only two text bytes, and a length of 2
    // followed by three bytes, one more than the parts take.
    const QList<Case> cases = {
        {"nothing comes", {}, 1, false},
        {"the text is short", QByteArray::fromHex("03") + "xy", 3, true},
        {"more than both parts together", QByteArray::fromHex("02") + "xyz", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        FakeSerialControl comm{clock};
        ComLink link{comm};
        ASSERT_EQ(comm.setPortOpen(true), 0);
        if (!c.bytes.isEmpty())
            comm.replyNext(c.bytes, 10);
        link.write("?");

        ReplyParts reply(link);
        const quint32 start = clock.now();
        const QString first = reply.next(1, 1000);
        EXPECT_EQ(!first.isEmpty(), c.firstOk);
        if (c.firstOk) {
            EXPECT_TRUE(reply.last(c.length, 1000).isEmpty());
            // The last part failed, so RxBuf holds only zero bytes.
            EXPECT_EQ(link.RxBuf, QByteArray(c.length, '\0'));
        } else {
            EXPECT_EQ(link.RxBuf, QByteArray(1, '\0'));
        }
        EXPECT_GT(clock.now() - start, 1000u) << "the gap time-out passed";
        EXPECT_TRUE(reply.kept().isEmpty());
        EXPECT_EQ(comm.InBufferCount(), 0);
    }
}

} // namespace
