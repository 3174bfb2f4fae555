/*
 * Runs the reticle frames through ComLink against a simulated device on FakeSerialControl and a
 * virtual clock, so the builders, the transport and the decoder are checked together.
 * ReticleDevice keeps the eight parameters, the type and whether a shape is shown. It changes
 * these as frames arrive and answers with a one-byte status or the 29-byte read-back. Each step
 * goes through transact, which opens and closes the port around every frame. ComMB turns a status
 * byte into the operator messages that MessageRecorder collects.
 */
#include "operations/pictures/MeasureFrames.h"
#include "operations/pictures/ReticleFrames.h"
#include "port/ComLink.h"
#include "port/ComMB.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/PortDoor.h"

#include <gtest/gtest.h>

namespace {

// A device that keeps the reticle it was sent and answers the read-back with it. An
// arrow moves the centre or grows and shrinks a size by the step ("→" and "↑" grow,
// "←" and "↓" shrink; "↑" moves the centre up, towards Y 0); a value that would fall
// below 0 is refused with 77 and kept.
struct ReticleDevice
{
    // These start values match the start-up boxes of the frame tests, together with type 17.
    std::array<int, kGraphCsCount> values = {480, 260, 400, 400, 45, 300, 300, 150};
    int type = 17;
    bool shown = true;
    bool saved = false;

    static QByteArray one(int b) { return QByteArray(1, char(b)); }

    QByteArray answer(const QByteArray &w)
    {
        std::uint8_t x = 0;
        for (char c : w)
            x ^= std::uint8_t(c);
        // A frame answers 99 when its bytes, check byte included, do not XOR to zero, or when it
        // is shorter than a header plus a check byte.
        if (w.size() < 5 || x != 0)
            return one(0x99);
        const int cmd = std::uint8_t(w.at(2));
        // A header ending in FF is four bytes long. Otherwise three more bytes follow (the mode-1
        // form), so the payload starts at byte 7.
        const int head = std::uint8_t(w.at(3)) == 0xFF ? 4 : 7;
        // The payload excludes the trailing check byte.
        const QByteArray p = w.mid(head, w.size() - head - 1);
        const auto word = [&p](int k) {
            return int(std::uint8_t(p.at(2 * k))) * 256 + std::uint8_t(p.at(2 * k + 1));
        };
        switch (cmd) {
        case 0x73:
            for (int k = 0; k < kGraphCsCount; ++k)
                values[std::size_t(k)] = word(k);
            // Payload byte 16 follows the eight words and holds the type.
            type = std::uint8_t(p.at(16));
            shown = true;
            return one(0x88);
        case 0x74: {
            if (!shown)
                return one(0x55);
            const int mode = std::uint8_t(p.at(0));
            const int dir = std::uint8_t(p.at(1));
            const int step = int(std::uint8_t(p.at(2))) * 256 + std::uint8_t(p.at(3));
            // Directions are 0 ←, 1 →, 2 ↑ and 3 ↓. In the size modes, → and ↑ grow and ← and ↓
            // shrink.
            const bool grow = dir == 1 || dir == 2;
            const bool horizontal = dir < 2;
            int slot = 0;
            int delta = grow ? step : -step;
            switch (mode) {
            case 0: // ↑ is towards the top
                slot = horizontal ? 0 : 1;
                // Mode 0 moves the centre: → and ↓ add, so ↑ (direction 2) subtracts from Y,
                // towards 0.
                delta = (dir == 1 || dir == 3) ? step : -step;
                break;
            case 1:
                slot = horizontal ? 2 : 3;
                break;
            case 2:
                slot = horizontal ? 5 : 6;
                break;
            case 3:
                slot = 7;
                break;
            default:
                // Mode 4 and any higher mode change the fifth value.
                slot = 4;
                break;
            }
            // A refused change leaves the value as it was; for example, 485 − 30000 answers 77 and
            // 485 is kept.
            if (values[std::size_t(slot)] + delta < 0)
                return one(0x77);
            values[std::size_t(slot)] += delta;
            return one(0x88);
        }
        case 0x76:
            if (!shown)
                return one(0x55);
            // A zero in payload byte 0 deletes the shape, after which moves and saves get 55; any
            // other value marks the shape saved.
            if (std::uint8_t(p.at(0)) == 0)
                shown = false;
            else
                saved = true;
            return one(0x88);
        case 0x77: {
            QByteArray r;
            for (int v : values)
                r.append(char(v >> 8)).append(char(v & 0xFF));
            // Word 8 is the type with a zero high byte. Ten zero bytes stand for the unused words,
            // making 29 bytes with the XOR.
            r.append(char(0)).append(char(type));
            r.append(QByteArray(10, char(0)));
            std::uint8_t rx = 0;
            for (char c : r)
                rx ^= std::uint8_t(c);
            return r.append(char(rx));
        }
        default:
            return one(0x88);
        }
    }
};

struct ReticleRoundTrip : ::testing::Test
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    MessageRecorder messages;
    ReticleDevice device;
    // When set, the responder returns no chunks, so every wait on the link times out.
    bool silent = false;

    void SetUp() override
    {
        // Silences the serial-error hook, so only ComMB's messages reach the recorder.
        link.showComErr = [](int) {};
        comm.setResponder([this](const QByteArray &w, const QString &) {
            if (silent)
                return QList<FakeSerialControl::Chunk>{};
            // One chunk holding the device's answer, delayed by 20 on the virtual clock.
            return QList<FakeSerialControl::Chunk>{{20, device.answer(w)}};
        });
    }

    // Open, write whole, drain, read n bytes, close: the handlers' transaction.
    QString transact(const QByteArray &frame, int n, int ms)
    {
        PortDoor::Open_Com(link);
        link.write(frame);
        link.Wait_TxEnd();
        const QString reply = link.Get_RxHex(n, ms);
        PortDoor::Close_Com(link);
        return reply;
    }
};

TEST_F(ReticleRoundTrip, SendReadBackMove)
{
    GraphCsTexts boxes = {"100", "200", "300", "320", "90", "250", "260", "140"};
    // The device stores type 10 from index 11, and the read-back turns it back into list index 11.
    const CheckedFrame set = graphCsFrame(boxes, 11); // "10.圆形 + 十字", type 10
    ASSERT_TRUE(set);
    EXPECT_EQ(transact(set.frame, 1, kGraphCsReplyMs), "88");

    auto back =
        decodeGraphCs(transact(readGraphCsFrame(0), kReadGraphCsLength, kReadGraphCsReplyMs));
    ASSERT_TRUE(back);
    const std::array<std::uint16_t, 8> sent = {100, 200, 300, 320, 90, 250, 260, 140};
    EXPECT_EQ(back->values, sent);
    EXPECT_EQ(back->listIndex, 11);

    // "→" moving by 10, then "↑" zooming the circle by 25.
    EXPECT_TRUE(ComMB(transact(moveGraphFrame(0, 1, "10").frame, 1, kGraphCsReplyMs)));
    // Mode 3 with direction 2 grows the last value: 140 + 25 = 165. The move before it took X from
    // 100 + 10 to 110.
    EXPECT_TRUE(ComMB(transact(moveGraphFrame(3, 2, "25").frame, 1, kGraphCsReplyMs)));
    back = decodeGraphCs(transact(readGraphCsFrame(1), kReadGraphCsLength, kReadGraphCsReplyMs));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->values[0], 110);
    EXPECT_EQ(back->values[7], 165);
    EXPECT_TRUE(messages.shown.isEmpty());
    // Every transact closes what it opened.
    EXPECT_EQ(comm.opens, comm.closes);
}

TEST_F(ReticleRoundTrip, MoveAndZoomRepliesInEveryMode)
{
    // Each mode shrinks its value past 0: the device refuses with 77 and ComMB says so.
    for (std::uint8_t mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(int(mode));
        messages.shown.clear();
        // The grow by 5 shows that each mode answers 88. The shrink by 30000 then exceeds every
        // start value plus 5, so the device answers 77.
        EXPECT_TRUE(ComMB(transact(moveGraphFrame(mode, 1, "5").frame, 1, kGraphCsReplyMs)));
        EXPECT_FALSE(ComMB(transact(moveGraphFrame(mode, 0, "30000").frame, 1, kGraphCsReplyMs)));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("已是极限数据，或数据非法，但通信正常！"));
    }
    // After "删除图形" there is nothing to move: 55.
    EXPECT_EQ(transact(saveGraphFrame(0, 0), 1, kSaveGraphReplyMs), "88");
    messages.shown.clear();
    EXPECT_FALSE(ComMB(transact(moveGraphFrame(0, 0, "10").frame, 1, kGraphCsReplyMs)));
    EXPECT_EQ(messages.shown.value(0).text, QStringLiteral("对象无效！"));
    // No answer at all.
    silent = true;
    messages.shown.clear();
    EXPECT_FALSE(ComMB(transact(moveGraphFrame(0, 0, "10").frame, 1, kGraphCsReplyMs)));
    EXPECT_EQ(messages.shown.value(0).text,
              QStringLiteral("设备无任何回应，通信错误，检查通信连接线、COM端口号及通信波特率！"));
    // And the read-back without an answer is a read error, not 29 zero bytes.
    EXPECT_FALSE(
        decodeGraphCs(transact(readGraphCsFrame(0), kReadGraphCsLength, kReadGraphCsReplyMs)));
}

TEST_F(ReticleRoundTrip, SaveAndMeasurementAreAcknowledged)
{
    EXPECT_EQ(transact(saveGraphFrame(1, 0), 1, kSaveGraphReplyMs), "88");
    EXPECT_TRUE(device.saved);
    // The device has no case for the measurement command, so it answers 88 by default. The test
    // checks that the frame went out unchanged.
    const CheckedFrame measure = measureFrame("50000", "10", "80", 13, 1);
    ASSERT_TRUE(measure);
    EXPECT_EQ(transact(measure.frame, 1, kMeasureReplyMs), "88");
    EXPECT_EQ(comm.writes.last().bytes, measure.frame);
}

} // namespace
