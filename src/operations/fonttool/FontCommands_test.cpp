/*
 * Tests the font tool's port commands against a fake serial port and a virtual clock from
 * ComLinkFixture: a character frame sent on a port opened just for it, and the download of a
 * 51-block font library. Each test scripts the fake's replies, runs the command, and then checks
 * the bytes written, the virtual time spent, the opens and closes, and the messages returned in
 * the Outcome. The window shows what a command reports, so the recorder of shown boxes must stay
 * empty in every test.
 */
#include "operations/fonttool/FontCommands.h"
#include "operations/fonttool/FontFrames.h"
#include "port/ComLink.h"
#include "port/PortSession.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <gtest/gtest.h>

namespace {

// Adds a recorder of boxes shown directly; each test expects it to stay empty, since the commands
// only report through their Outcome.
struct FontCommands : ComLinkFixture
{
    MessageRecorder messages;
};

// A one-byte reply; char(byte) keeps values above 127 as the same byte.
QByteArray one(int byte)
{
    return QByteArray(1, char(byte));
}

// The character frame on the port opened for it, as the window runs it.
Outcome sendOnOpenPort(ComLink &link, const QByteArray &frame)
{
    // The session lives only for this call, and the tests check afterwards that the port was
    // closed exactly once and is no longer open.
    const PortSession port{PortAccess(link)};
    return sendCharFrame(port.transport(), frame);
}

TEST_F(FontCommands, CharCommandsPassOnlyOn88)
{
    // Only 88 counts as success; 77, 99 and no reply at all each fail.
    const QList<QPair<QByteArray, bool>> replies = {
        {one(0x88), true}, {one(0x77), false}, {one(0x99), false}, {{}, false}};
    for (const auto &[reply, ok] : replies) {
        SCOPED_TRACE(reply.toHex().constData());
        // The fake and the recorder persist across cases, so each case clears them to count only
        // its own single write.
        comm.forgetWrites();
        messages.clear();
        if (!reply.isEmpty())
            comm.replyNext(reply, 30);
        // Snapshot, because the fixture's close count keeps growing across cases.
        const int closes = comm.closes;
        const quint32 start = clock.now();
        const Outcome outcome = sendOnOpenPort(link, clearCharsFrame());
        EXPECT_EQ(outcome.done, ok);
        ASSERT_EQ(comm.writes.size(), 1);
        // The clear frame carries no checksum, so exactly these four bytes go out.
        EXPECT_EQ(comm.writes[0].bytes, QByteArray::fromHex("5A5BFFE7"));
        EXPECT_EQ(texts(outcome.messages),
                  ok ? QStringList() : QStringList{QStringLiteral("通信错误！")});
        if (!ok) {
            // The failure box has neither an icon nor a title.
            EXPECT_EQ(outcome.messages[0].icon, MsgIcon::None);
            EXPECT_TRUE(outcome.messages[0].title.isEmpty());
        }
        EXPECT_TRUE(messages.shown.isEmpty()) << "the window shows what it reports";
        EXPECT_EQ(comm.closes, closes + 1);
        EXPECT_FALSE(comm.PortOpen());
        if (reply.isEmpty()) {
            // Silence is only noticed when the timeout runs out, so at least 1000 virtual ms must
            // have passed.
            EXPECT_GE(clock.now() - start, 1000u) << "waits the 1000 ms out";
        }
        // Moves the clock on between cases so that each case's timing starts apart from the last.
        clock.advance(2000);
    }
}

TEST_F(FontCommands, APortThatDoesNotOpenEndsTheDownload)
{
    // The first open fails with PortHeld; the code reaches `errors` through the link's error hook.
    comm.failOpen(1, ComError::PortHeld);
    const ZkDownload download =
        downloadZkFile(PortAccess(link), QByteArray(kZkDownloadBytes, '\0'));
    EXPECT_EQ(download.result, ZkDownloadResult::NoPort);
    EXPECT_EQ(errors, QList<int>{ComError::PortHeld});
    EXPECT_TRUE(download.outcome.messages.isEmpty()) << "only the port's own message";
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(comm.writes.isEmpty());
}

// A font library file of 51 blocks and a little more, byte i of block b being b ^ i.
QByteArray libraryFile()
{
    // The 100 bytes past block 50 must be ignored. Each block differs: byte 4097 lies in block 1
    // and holds char(1 ^ 4097) = char(4096) = 0, so data taken from a wrong offset shows up.
    QByteArray file(kZkDownloadBytes + 100, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char((i / kZkBlockBytes) ^ i);
    return file;
}

// The device takes a block by answering 55 after its data; at `failAt` it answers
// `reply` instead (nothing when empty).
void answerBlocks(FakeSerialControl &comm, int failAt = -1, QByteArray reply = {})
{
    // A shared counter, because the lambda captures by value and is not mutable; each call must
    // see and advance the same count.
    auto blocks = std::make_shared<int>(0);
    comm.setResponder([=](const QByteArray &written, const QString &) {
        QList<FakeSerialControl::Chunk> chunks;
        // Only a 4096-byte write is block data; the 5-byte headers get no reply.
        if (written.size() != kZkBlockBytes)
            return chunks;
        const int b = (*blocks)++;
        // With the default failAt of -1 no block matches, so every block is answered with 55.
        if (b != failAt)
            chunks.append({40, one(0x55)});
        else if (!reply.isEmpty())
            chunks.append({40, reply});
        return chunks;
    });
}

TEST_F(FontCommands, DownloadAllBlocksTaken)
{
    const QByteArray file = libraryFile();
    answerBlocks(comm);
    const ZkDownload download = downloadZkFile(PortAccess(link), file);
    EXPECT_EQ(download.result, ZkDownloadResult::Done);
    EXPECT_TRUE(download.outcome.done);
    // Each block is two writes, header then data: 2 × 51 = 102.
    ASSERT_EQ(comm.writes.size(), 2 * kZkBlocks);
    for (int b = 0; b < kZkBlocks; ++b) {
        EXPECT_EQ(comm.writes[2 * b].bytes, zkBlockHeader(std::uint8_t(b))) << b;
        EXPECT_EQ(comm.writes[2 * b + 1].bytes, file.mid(b * kZkBlockBytes, kZkBlockBytes)) << b;
    }
    // The next header goes 20 ms after the 55 of the block before it.
    for (int b = 1; b < kZkBlocks; ++b)
        EXPECT_GE(comm.writes[2 * b].at - comm.writes[2 * b - 1].at, 60u) << b;
    // One open and one close for the whole download, not one per block.
    EXPECT_EQ(comm.opens, 1);
    EXPECT_EQ(comm.closes, 1);
    const QList<Message> &shown = download.outcome.messages;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("下载完成"));
    EXPECT_EQ(shown[0].title, QStringLiteral("ok"));
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(messages.shown.isEmpty()) << "the window shows what it reports";
}

TEST_F(FontCommands, DownloadStopsAtTheFirstBlockNotTaken)
{
    const struct
    {
        int block;
        QByteArray reply;
    } cases[] = {{0, {}}, {7, one(0x88)}, {50, one(0x99)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        comm.forgetWrites();
        messages.clear();
        answerBlocks(comm, c.block, c.reply);
        const int closes = comm.closes;
        const ZkDownload download = downloadZkFile(PortAccess(link), libraryFile());
        EXPECT_EQ(download.result, ZkDownloadResult::NotTaken);
        EXPECT_FALSE(download.outcome.done);
        EXPECT_EQ(download.failedBlock, c.block);
        // Writes up to and including the failed block's header and data: block 7 gives 2 × 8 = 16.
        EXPECT_EQ(comm.writes.size(), 2 * (c.block + 1)) << "nothing sent after the block";
        EXPECT_EQ(comm.closes, closes + 1);
        const QList<Message> &shown = download.outcome.messages;
        ASSERT_EQ(shown.size(), 1);
        // The message text ends with the number of the block that was not taken.
        EXPECT_EQ(shown[0].text, QStringLiteral("返回错误2  ") + QString::number(c.block));
        EXPECT_EQ(shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(messages.shown.isEmpty());
        clock.advance(6000);
    }
}

TEST_F(FontCommands, DownloadEndsAtOnceWhenThePortVanishes)
{
    const struct
    {
        const char *what;
        // Writes that succeed: 6 covers the headers and data of blocks 0 to 2, so the 7th write
        // (block 3's header) or the 8th (block 3's data) is the one that fails.
        int writesOut; // before the port vanishes
    } cases[] = {
        {"the header of block 3 finds the port gone", 6},
        {"the data of block 3 finds the port gone", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fake port and link, so one case's vanished port does not carry
        // into the next.
        FakeSerialControl port(clock);
        ComLink portLink(port);
        // Routes this link's port errors into the fixture's list that the checks read.
        portLink.showComErr = [this](int e) { errors.append(e); };
        errors.clear();
        messages.clear();
        answerBlocks(port);
        port.vanishAfter(c.writesOut);
        const ZkDownload download = downloadZkFile(PortAccess(portLink), libraryFile());
        const ZkDownloadResult result = download.result;
        ASSERT_EQ(port.writes.size(), c.writesOut);
        const quint32 vanishedAt = port.writes.last().at;

        EXPECT_NE(result, ZkDownloadResult::Done);
        EXPECT_EQ(port.failedWrites, 1) << "nothing more is tried";
        EXPECT_EQ(result, ZkDownloadResult::PortFailed);
        EXPECT_FALSE(download.outcome.done);
        // The download must end within 250 virtual ms of the last good write instead of waiting
        // out any reply timeouts.
        EXPECT_LT(clock.now() - vanishedAt, 250u) << "virtual ms from the vanishing to the end";
        EXPECT_FALSE(port.PortOpen());
        // The port's own message, and no block number blamed on the devices.
        EXPECT_EQ(errors, QList<int>{ComError::ReadFailed});
        EXPECT_TRUE(download.outcome.messages.isEmpty());
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(FontCommands, DownloadRefusesAShortFileBeforeThePort)
{
    answerBlocks(comm);
    const ZkDownload download =
        downloadZkFile(PortAccess(link), QByteArray(kZkDownloadBytes - 1, '\0'));
    EXPECT_EQ(download.result, ZkDownloadResult::TooShort);
    EXPECT_FALSE(download.outcome.done);
    // The length check comes before the port is opened.
    EXPECT_EQ(comm.opens, 0);
    EXPECT_TRUE(comm.writes.isEmpty());
    ASSERT_EQ(download.outcome.messages.size(), 1);
    EXPECT_EQ(download.outcome.messages[0].text, QString::fromUtf8(kZkFileTooShort));
    EXPECT_TRUE(messages.shown.isEmpty());
    // Exactly 51 blocks is enough.
    EXPECT_EQ(downloadZkFile(PortAccess(link), QByteArray(kZkDownloadBytes, '\0')).result,
              ZkDownloadResult::Done);
}

} // namespace
