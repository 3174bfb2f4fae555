#include "platform/OutputQueue.h"

#include <gtest/gtest.h>

// The output queue of a network line in virtual time: what it counts as queued while the
// connection takes the bytes and the server's serial side sends them.

namespace {

constexpr qint64 kMs = 1000000;

TEST(OutputQueue, BytesCountUntilTheSerialSideHasSentThem)
{
    // 10 bytes at 1 ms a character: queued while the socket holds them, then one less
    // each millisecond on the serial side.
    OutputQueue queue;
    queue.setNsPerChar(1.0 * kMs);
    queue.given(10, 10);
    EXPECT_EQ(queue.queued(0), 10);
    queue.socketHolds(4, 0); // 6 handed over at 0
    EXPECT_EQ(queue.queued(0), 10);
    EXPECT_EQ(queue.queued(2 * kMs), 4 + 4);
    queue.socketHolds(0, 3 * kMs); // the last 4 start once the first 6 have gone
    EXPECT_EQ(queue.queued(3 * kMs), 3 + 4);
    EXPECT_EQ(queue.lineFreeNs(), 10 * kMs);
    EXPECT_EQ(queue.queued(9 * kMs + 1), 1);
    EXPECT_EQ(queue.queued(10 * kMs), 0);
}

TEST(OutputQueue, OnlyTheDevicesBytesCount)
{
    // A command (3 bytes, none the device's), 2 data bytes, a doubled 0xFF (one of the
    // device's), 1 data byte, handed over a byte at a time: each of the device's counts
    // once it has gone whole.
    OutputQueue queue;
    queue.setNsPerChar(1.0 * kMs);
    queue.given(3, 0);
    queue.given(2, 2);
    queue.given(2, 1);
    queue.given(1, 1);
    const qint64 onLineAfter[] = {0, 0, 0, 1, 2, 2, 3, 4}; // handed over so far
    for (qint64 taken = 1; taken <= 8; ++taken) {
        SCOPED_TRACE(taken);
        queue.socketHolds(8 - taken, 0);
        EXPECT_EQ(queue.queued(0), 4);
        EXPECT_EQ(queue.lineFreeNs(), onLineAfter[taken - 1] * kMs);
    }
}

TEST(OutputQueue, NewRateTimesOnlyTheBytesAfterIt)
{
    // 99 bytes handed over at 1200 (8.33 ms each), then 115200: those 99 keep their time,
    // and never count for more than 99.
    OutputQueue queue;
    queue.setNsPerChar(10 * 1e9 / 1200);
    queue.given(99, 99);
    queue.socketHolds(0, 0);
    queue.setNsPerChar(10 * 1e9 / 115200);
    EXPECT_EQ(queue.queued(0), 99);
    EXPECT_EQ(queue.queued(412 * kMs), 50);
    queue.given(10, 10);
    queue.socketHolds(0, 412 * kMs); // behind the 99
    EXPECT_EQ(queue.queued(412 * kMs), 60);
    EXPECT_EQ(queue.lineFreeNs(), 825 * kMs + 868056);
}

TEST(OutputQueue, NeverMoreThanTheDevicesBytesWhateverTheHoldsSay)
{
    // The socket's and the system's counts are read one after the other: a hold that
    // reads higher than the one before, or higher than all that was given, takes nothing
    // back, and the queue never counts more than the device's bytes given.
    OutputQueue queue;
    queue.setNsPerChar(1.0 * kMs);
    queue.given(3, 0); // a command
    queue.given(10, 10);
    const struct
    {
        qint64 holds;
        qint64 queued; // at 0
    } steps[] = {{13, 10}, {7, 10}, {9, 10}, {100, 10}, {0, 10}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.holds);
        queue.socketHolds(step.holds, 0);
        EXPECT_EQ(queue.queued(0), step.queued);
        EXPECT_LE(queue.queued(0), 10);
    }
    EXPECT_EQ(queue.lineFreeNs(), 10 * kMs);
    EXPECT_EQ(queue.queued(4 * kMs), 6);
}

} // namespace
