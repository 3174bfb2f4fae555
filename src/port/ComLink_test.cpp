#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"
#include "testing/fixtures/PortDoor.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

struct ComLinkTransport : ComLinkFixture
{
    void SetUp() override
    {
        ComLinkFixture::SetUp();
        PortDoor::Open_Com(link);
    }
    // Arrivals relative to now.
    void arrive(quint32 afterMs, const QByteArray &b) { comm.deliverAt(clock.now() + afterMs, b); }
};

// The gap reader: exactly n bytes, the window restarted by every new byte.
struct GapCase
{
    const char *name;
    int n;
    int ms;
    QList<QPair<quint32, QByteArray>> arrivals; // time after the call starts, bytes
    const char *expected;
    quint32 minElapsed; // time the call takes, at least ...
    quint32 maxElapsed; // ... and at most
};

TEST_F(ComLinkTransport, GapReaderTable)
{
    const QList<GapCase> cases = {
        {"reply after 300 ms is taken at once", 1, 1000, {{300, bytes({0x88})}}, "88", 300, 300},
        {"nothing: empty after a little more than ms", 1, 1000, {}, "", 1001, 1002},
        {"two bytes for one: empty after the gap",
         1,
         1000,
         {{10, bytes({0x88, 0x77})}},
         "",
         1010,
         1012},
        {"five bytes 30 ms apart under a 50 ms gap",
         5,
         50,
         {{30, bytes({0x01})},
          {60, bytes({0x02})},
          {90, bytes({0x0A})},
          {120, bytes({0xF0})},
          {150, bytes({0xFF})}},
         "01020AF0FF",
         150,
         150},
        {"a gap longer than ms loses the reply",
         2,
         50,
         {{10, bytes({0x12})}, {100, bytes({0x34})}},
         "",
         61,
         62},
        {"low values keep their leading zero", 2, 100, {{0, bytes({0x00, 0x0F})}}, "000F", 0, 0},
    };
    for (const GapCase &c : cases) {
        SCOPED_TRACE(c.name);
        comm.clearInBuffer();
        const quint32 start = clock.now();
        for (const auto &[at, b] : c.arrivals)
            comm.deliverAt(start + at, b);
        const QString reply = link.Get_RxHex(c.n, c.ms);
        const quint32 elapsed = clock.now() - start;
        EXPECT_EQ(reply, QString::fromLatin1(c.expected));
        EXPECT_GE(elapsed, c.minElapsed);
        EXPECT_LE(elapsed, c.maxElapsed);
        EXPECT_EQ(comm.InBufferCount(), 0) << "the queue is emptied after every read";
        if (reply.isEmpty())
            EXPECT_EQ(link.RxBuf, QByteArray(c.n, '\0'));
        else
            EXPECT_EQ(link.RxBuf.size(), c.n);
        // Let late arrivals of this case pass before the next one.
        clock.advance(1000);
        comm.clearInBuffer();
    }
}

TEST_F(ComLinkTransport, ReplyWindowsHoldTheLinesRoundTripBeforeTheFirstByte)
{
    // A network line 80 ms away: the request and its answer each have their way to go,
    // so a reply's first byte may come 80 ms later than the device's window; once it
    // has come, the gap between its bytes is the device's own.
    comm.setRoundTripMs(80);
    const QList<GapCase> cases = {
        {"first byte at the window and the round trip",
         1,
         50,
         {{130, bytes({0x88})}},
         "88",
         130,
         130},
        {"nothing: empty after the window and the round trip", 1, 50, {}, "", 131, 132},
        {"past the round trip the reply is lost", 1, 50, {{140, bytes({0x88})}}, "", 131, 132},
        {"the gap after the first byte is the window alone",
         2,
         50,
         {{100, bytes({0x12})}, {160, bytes({0x34})}},
         "",
         151,
         152},
        {"within the gap after the first byte",
         2,
         50,
         {{100, bytes({0x12})}, {150, bytes({0x34})}},
         "1234",
         150,
         150},
    };
    for (const GapCase &c : cases) {
        SCOPED_TRACE(c.name);
        comm.clearInBuffer();
        const quint32 start = clock.now();
        for (const auto &[at, b] : c.arrivals)
            comm.deliverAt(start + at, b);
        EXPECT_EQ(link.Get_RxHex(c.n, c.ms), QString::fromLatin1(c.expected));
        const quint32 elapsed = clock.now() - start;
        EXPECT_GE(elapsed, c.minElapsed);
        EXPECT_LE(elapsed, c.maxElapsed);
        clock.advance(1000);
        comm.clearInBuffer();
    }

    // The fixed window of Wait_RxBytes holds it too.
    arrive(1070, bytes({1, 2, 3}));
    EXPECT_TRUE(link.Wait_RxBytes(3, 1000));
    const quint32 start = clock.now();
    arrive(1090, bytes({1, 2, 3}));
    EXPECT_FALSE(link.Wait_RxBytes(3, 1000));
    EXPECT_LE(clock.now() - start, 1101u);
}

TEST_F(ComLinkTransport, WaitRxBytesTakesAtLeastNAndKeepsTheRest)
{
    arrive(100, bytes({1, 2, 3, 4, 5}));
    EXPECT_TRUE(link.Wait_RxBytes(3, 1000));
    EXPECT_EQ(link.RxBuf, bytes({1, 2, 3, 4, 5}));
    EXPECT_EQ(comm.InBufferCount(), 0);

    // The window is fixed: bytes trickling in do not extend it.
    const quint32 start = clock.now();
    arrive(400, bytes({1}));
    arrive(800, bytes({2}));
    arrive(1200, bytes({3}));
    EXPECT_FALSE(link.Wait_RxBytes(3, 1000));
    EXPECT_EQ(link.RxBuf, QByteArray(3, '\0'));
    EXPECT_LE(clock.now() - start, 1021u);
}

TEST_F(ComLinkTransport, FsData64Slices)
{
    const QList<QPair<int, QList<int>>> cases = {
        {1, {1}}, {64, {64}}, {65, {64, 1}}, {128, {64, 64}}, {129, {64, 64, 1}}};
    for (const auto &[size, slices] : cases) {
        SCOPED_TRACE(size);
        comm.forgetWrites();
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data.append(char(i));
        const quint32 slept = clock.slept();
        link.Fs_Data64(data);
        QList<int> sizes;
        for (const auto &w : comm.writes)
            sizes.append(int(w.bytes.size()));
        EXPECT_EQ(sizes, slices);
        EXPECT_EQ(comm.written(), data);
        // 2 ms before, 2 ms between slices, 2 ms after.
        EXPECT_EQ(clock.slept() - slept, quint32(2 * (slices.size() + 1)));
        for (int i = 1; i < comm.writes.size(); ++i)
            EXPECT_EQ(comm.writes[i].at - comm.writes[i - 1].at, 2u);
    }
}

using ComLinkOpenClose = ComLinkFixture;

TEST_F(ComLinkOpenClose, PausesAndErrors)
{
    quint32 t = clock.slept();
    PortDoor::Open_Com(link);
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(clock.slept() - t, 5u);

    t = clock.slept();
    PortDoor::Open_Com(link); // already open: no pause, no second open
    EXPECT_EQ(clock.slept() - t, 0u);
    EXPECT_EQ(comm.opens, 1);

    t = clock.slept();
    PortDoor::Close_Com(link);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(clock.slept() - t, 105u);

    comm.failOpen(1, 8005);
    PortDoor::Open_Com(link);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(errors, QList<int>{8005});
    EXPECT_EQ(PortDoor::Open_ComErr(link), 8005);
    EXPECT_EQ(errors, (QList<int>{8005, 8005}));
}

TEST(ComLinkDrain, BoundedWhenThePortNeverDrains)
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    PortDoor::Open_Com(link);
    comm.setSettings(QStringLiteral("9600,N,8,1"));
    comm.setOutBacklog(1000000); // a port that never empties
    comm.stallOutputAfter(0);
    const quint32 start = clock.now();
    link.Wait_TxEnd();
    // 1000000 bytes at 9600 would be ~1041667 ms; nothing leaving, the wait gives up.
    EXPECT_LT(clock.now() - start, 1100000u);
    EXPECT_GT(clock.now() - start, 1000u);
    EXPECT_GE(clock.now() - start, ComLink::kDrainStallMs);
    EXPECT_LE(clock.now() - start, ComLink::kDrainStallMs + 20);
}

// A write leaves at the line's rate however long it is: the drain waits until its last
// byte has gone, past what the control's 16-bit count can hold, at every rate.
TEST(ComLinkDrain, WaitsOutEveryByteOfAWriteOfAnyLength)
{
    struct Case
    {
        int rate;
        int bytes;
    };
    const QList<Case> cases = {
        {9600, 58879}, {1200, 58879}, {38400, 50001}, {115200, 209151}, {9600, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes at " << c.rate);
        VirtualClock clock;
        FakeSerialControl comm{clock};
        ComLink link{comm};
        PortDoor::Open_Com(link);
        const QString settings = QStringLiteral("%1,N,8,1").arg(c.rate);
        comm.setSettings(settings);
        comm.setPaced(true);
        const quint32 start = clock.now();
        link.writeDrained(QByteArray(c.bytes, '\x5A'));
        EXPECT_EQ(comm.outputQueued(), 0);
        EXPECT_NEAR(double(clock.now() - start), ComLink::CommTxTime(settings, c.bytes), 1.0);
    }
}

// A line that stops carrying partway (its flow control holds it): the drain gives up
// once nothing has left for its while, counted from the last byte that went.
TEST(ComLinkDrain, GivesUpAWhileAfterTheLastByteLeft)
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    PortDoor::Open_Com(link);
    comm.setSettings(QStringLiteral("9600,N,8,1"));
    comm.setPaced(true);
    comm.stallOutputAfter(9600); // ten seconds of the line's time
    const quint32 start = clock.now();
    link.writeDrained(QByteArray(58879, '\0'));
    EXPECT_EQ(comm.outputQueued(), 58879 - 9600);
    EXPECT_EQ(comm.OutBufferCount(), 32767);
    EXPECT_GE(clock.now() - start, 10000 + ComLink::kDrainStallMs);
    EXPECT_LE(clock.now() - start, 10000 + ComLink::kDrainStallMs + 20);
}

TEST_F(ComLinkTransport, APortThatVanishesEndsTheWaitsAtOnce)
{
    // One request goes out, then the adapter is pulled: the next write is refused and
    // stays in the output queue for good, and the answer on its way never comes.
    comm.vanishAfter(1);
    EXPECT_EQ(link.write(bytes({0x5A, 0x5B, 0x60, 0xFF, 0x9E})), ComError::None);
    EXPECT_EQ(link.portFailure(), ComError::None);
    arrive(20, bytes({0x88}));
    EXPECT_EQ(link.write(bytes({0x5A, 0x5B, 0x60, 0xFF, 0x9E})), ComError::ReadFailed);
    EXPECT_EQ(link.portFailure(), ComError::ReadFailed);
    const quint32 start = clock.now();
    link.Wait_TxEnd();
    EXPECT_EQ(link.Get_RxHex(1, 3000), QString());
    EXPECT_EQ(link.RxBuf, bytes({0}));
    EXPECT_FALSE(link.Wait_RxBytes(1, 3000));
    EXPECT_EQ(clock.now() - start, 0u) << "no wait on a port that has gone";
    // Closed, it is no longer failed; it cannot be opened again.
    PortDoor::Close_Com(link);
    EXPECT_EQ(link.portFailure(), ComError::None);
    PortDoor::Open_Com(link);
    EXPECT_EQ(errors, QList<int>{ComError::NoSuchPort});
}

// A request written and drained: whole, in one write, the call back once the output
// queue is empty; what waits in the input queue is kept or emptied first; on a port that
// has failed nothing more is written and nothing waited for.
TEST_F(ComLinkTransport, WriteDrainedWholeThenEmptyQueue)
{
    const QByteArray request = bytes({0x5A, 0x5B, 0x60, 0xFF, 0x9E});
    arrive(0, bytes({0x88}));
    comm.setOutBacklog(3);
    const quint32 start = clock.now();
    link.writeDrained(request);
    EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{request.toHex()});
    EXPECT_GT(clock.now(), start) << "the drain waited for the queued bytes";
    EXPECT_EQ(comm.OutBufferCount(), 0);
    EXPECT_EQ(link.InBufferCount(), 1) << "kept";

    link.writeDrained(request, ComLink::InQueue::Cleared);
    EXPECT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(link.InBufferCount(), 0) << "emptied before the write";

    comm.vanishAfter(0);
    EXPECT_EQ(link.write(request), ComError::ReadFailed);
    const quint32 failedAt = clock.now();
    for (const auto inQueue : {ComLink::InQueue::Kept, ComLink::InQueue::Cleared}) {
        link.writeDrained(request, inQueue);
        link.writeDrained(QByteArray(130, '\x5A'), inQueue, ComLink::Slices::Of64);
    }
    EXPECT_EQ(comm.failedWrites, 1) << "only the write that found the port gone";
    EXPECT_EQ(clock.now(), failedAt);
}

// A request written in slices and drained: on the wire as Fs_Data64 writes it, slices,
// pauses and all, and the call back once the last byte has left the port.
TEST_F(ComLinkTransport, WriteDrainedInSlicesAsFsData64WritesThem)
{
    comm.setPaced(true);
    QByteArray data;
    for (int i = 0; i < 129; ++i)
        data.append(char(i));
    arrive(0, bytes({0x88}));
    const quint32 start = clock.now();
    const quint32 slept = clock.slept();
    link.writeDrained(data, ComLink::InQueue::Kept, ComLink::Slices::Of64);
    QList<int> sizes;
    for (const auto &w : comm.writes)
        sizes.append(int(w.bytes.size()));
    EXPECT_EQ(sizes, (QList<int>{64, 64, 1}));
    EXPECT_EQ(comm.written(), data);
    for (int i = 1; i < comm.writes.size(); ++i)
        EXPECT_EQ(comm.writes[i].at - comm.writes[i - 1].at, 2u);
    EXPECT_EQ(clock.slept() - slept, 8u) << "2 ms before, between the slices and after";
    EXPECT_EQ(comm.outputQueued(), 0);
    // 129 bytes at 9600 take 134 ms from the first slice on.
    EXPECT_GE(clock.now() - start, 2 + quint32(ComLink::CommTxTime(comm.Settings(), 129)));
    EXPECT_EQ(link.InBufferCount(), 1) << "kept";

    comm.forgetWrites();
    link.writeDrained(data.left(10), ComLink::InQueue::Cleared, ComLink::Slices::Of64);
    EXPECT_EQ(comm.hexWrites(), QList<QByteArray>{data.left(10).toHex()});
    EXPECT_EQ(link.InBufferCount(), 0) << "emptied before the write";
}

// The end of a session: what the port still had to send is thrown away before the close,
// which keeps Close_Com's pauses; a port already closed is left alone.
TEST_F(ComLinkTransport, TheSessionsEndThrowsTheOutputAwayAndCloses)
{
    comm.setPaced(true);
    EXPECT_EQ(link.write(QByteArray(960, '\x5A')), ComError::None); // a second at 9600
    const quint32 slept = clock.slept();
    PortDoor::closeAtSessionEnd(link);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(comm.clearedOutput, 960) << "nothing left before the close";
    EXPECT_EQ(comm.droppedAtClose, 0) << "the close found nothing still queued";
    EXPECT_EQ(clock.slept() - slept, 105u);
    EXPECT_TRUE(errors.isEmpty());

    PortDoor::closeAtSessionEnd(link);
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(clock.slept() - slept, 105u);
}

// Between a rate change's two acknowledgements: closed, set and opened again with
// Close_Com's and Open_Com's pauses, or, on a line that keeps its connection, set on the
// open port between the same pauses, the input emptied at the moment of the close.
TEST_F(ComLinkTransport, ReopenAtANewRate)
{
    struct Arrival
    {
        quint32 afterMs;
        QByteArray bytes;
    };
    struct Case
    {
        const char *what;
        bool keepsConnection;
        int refusedOnConnection; // the line's error for settings given to the open port
        const char *settings;
        QList<Arrival> arrivals;
        int result;
        QStringList steps; // "ms what", from the call on
        quint32 slept;
        bool openAfter;
        const char *reply; // Get_RxHex(1, 1000) afterwards, from the call on
        QList<int> shown;
    };
    const QList<Arrival> strayThenAnswer = {{50, QByteArray(1, '\0')}, {200, "\x88"}};
    const QList<Arrival> answerAt103 = {{103, "\x88"}};
    const QList<Case> cases = {
        {"serial device",
         false,
         0,
         "19200,N,8,1",
         strayThenAnswer,
         0,
         {"100 close", "105 settings 19200,N,8,1", "105 open"},
         110,
         true,
         "88",
         {}},
        {"kept connection",
         true,
         0,
         "19200,N,8,1",
         strayThenAnswer,
         0,
         {"100 input dropped", "100 settings 19200,N,8,1"},
         105,
         true,
         "88",
         {}},
        // An answer that comes during the pause after the open: lost while a serial
        // device is closed, kept on the connection, which is emptied before it.
        {"serial device, an answer at once",
         false,
         0,
         "19200,N,8,1",
         answerAt103,
         0,
         {"100 close", "105 settings 19200,N,8,1", "105 open"},
         110,
         true,
         "",
         {}},
        {"kept connection, an answer at once",
         true,
         0,
         "19200,N,8,1",
         answerAt103,
         0,
         {"100 input dropped", "100 settings 19200,N,8,1"},
         105,
         true,
         "88",
         {}},
        // A rate the line does not take on its connection is set as on any other line:
        // the open at it fails, and says so.
        {"kept connection, the rate refused",
         true,
         ComError::BadRate,
         "19200,N,8,1",
         strayThenAnswer,
         0,
         {"100 input dropped", "100 close", "105 settings 19200,N,8,1"},
         105,
         false,
         "",
         {ComError::BadRate}},
        {"serial device, a settings text refused",
         false,
         0,
         "0,N,8,1",
         {},
         ComError::BadRate,
         {"100 close"},
         105,
         false,
         "",
         {}},
        {"kept connection, a settings text refused",
         true,
         0,
         "0,N,8,1",
         {},
         ComError::BadRate,
         {"100 input dropped", "100 close"},
         105,
         false,
         "",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!comm.PortOpen())
            PortDoor::Open_Com(link);
        ASSERT_EQ(comm.setSettings(QStringLiteral("9600,N,8,1")), 0);
        comm.setKeepsConnection(c.keepsConnection);
        comm.refuseSettingsWhileOpen(c.refusedOnConnection);
        if (c.refusedOnConnection != 0)
            comm.failOpen(1, c.refusedOnConnection);
        errors.clear();
        comm.steps.clear();
        const quint32 start = clock.now();
        const quint32 slept = clock.slept();
        for (const Arrival &a : c.arrivals)
            arrive(a.afterMs, a.bytes);

        EXPECT_EQ(PortDoor::reopenAt(link, QString::fromLatin1(c.settings)), c.result);
        QStringList steps;
        for (const FakeSerialControl::Step &s : comm.steps)
            steps.append(QString::number(s.at - start) + QLatin1Char(' ') + s.what);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(clock.slept() - slept, c.slept);
        EXPECT_EQ(comm.PortOpen(), c.openAfter);
        EXPECT_EQ(errors, c.shown);
        EXPECT_EQ(link.Get_RxHex(1, 1000), QString::fromLatin1(c.reply));

        comm.failOpen(1, 0);
        comm.refuseSettingsWhileOpen(0);
        clock.advance(1000); // what is still to come comes before the next case
        comm.InBufferCount();
    }
}

TEST(ComLinkCommTxTime, TenBitsPerByteHalvesToEven)
{
    EXPECT_EQ(ComLink::CommTxTime(QStringLiteral("9600"), 96), 100);
    EXPECT_EQ(ComLink::CommTxTime(QStringLiteral("115200"), 1152), 100);
    EXPECT_EQ(ComLink::CommTxTime(QStringLiteral("2000"), 1), 5); // exactly 5
    EXPECT_EQ(ComLink::CommTxTime(QStringLiteral("4000"), 1), 2); // 2.5 -> 2
    EXPECT_EQ(ComLink::CommTxTime(QStringLiteral("4000"), 3), 8); // 7.5 -> 8
}

} // namespace

namespace {

TEST_F(ComLinkTransport, CountedPassReader)
{
    comm.setRThreshold(1);
    arrive(3, bytes({0x88, 0x01}));
    EXPECT_EQ(link.Get_RxHexPass(2), QStringLiteral("8801"));
    EXPECT_EQ(comm.RThreshold(), 0);
    EXPECT_EQ(comm.InBufferCount(), 0);
    // Nothing comes: "FF" once the passes are used up.
    EXPECT_EQ(link.Get_RxHexPass(1), QStringLiteral("FF"));
    EXPECT_EQ(link.RxBuf, QByteArray(1, '\0'));
}

} // namespace
