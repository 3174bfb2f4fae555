/*
 * Drives the font tool's commands against a fake serial port on a virtual clock. It checks the
 * bytes written, the replies awaited, the port opens and closes, and the messages shown. The
 * fixture adds a message recorder to the shared link fixture. answerBlocks installs a responder
 * that plays the device during downloads, and libraryFile builds a file whose bytes tell each
 * block apart. Each case runs one command through ComLink and reads back the fake's writes, opens,
 * closes and reported errors.
 */
#include "fonttool/FontCommands.h"
#include "fonttool/FontFrames.h"
#include "link/ComLink.h"
#include "testing/ComLinkFixture.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

// The recorder lets each test read back the text, title and icon of every message shown.
struct FontCommandFixture : ComLinkFixture
{
    MessageRecorder messages;
};

// A one-byte device reply, used for the 88 and 55 answers and for the wrong bytes tried.
QByteArray one(int byte)
{
    return QByteArray(1, char(byte));
}

TEST_F(FontCommandFixture, CharCommandsPassOnlyOn88)
{
    // Only 88 passes; other bytes and silence fail alike, with the same message.
    const QList<QPair<QByteArray, bool>> replies = {
        {one(0x88), true}, {one(0x77), false}, {one(0x99), false}, {{}, false}};
    for (const auto &[reply, ok] : replies) {
        SCOPED_TRACE(reply.toHex().constData());
        // Clearing between rounds makes writes[0] and shown[0] belong to this round only.
        comm.forgetWrites();
        messages.clear();
        if (!reply.isEmpty())
            comm.replyNext(reply, 30);
        // The close count is taken before the command, so each round checks exactly one close of
        // its own.
        const int closes = comm.closes;
        const quint32 start = clock.now();
        EXPECT_EQ(clearCharDisplay(link), ok);
        ASSERT_EQ(comm.writes.size(), 1);
        EXPECT_EQ(comm.writes[0].bytes, QByteArray::fromHex("5A5BFFE7"));
        EXPECT_EQ(messages.texts(), ok ? QStringList() : QStringList{QStringLiteral("通信错误！")});
        if (!ok) {
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
            EXPECT_TRUE(messages.shown[0].title.isEmpty());
        }
        EXPECT_EQ(comm.closes, closes + 1);
        EXPECT_FALSE(comm.PortOpen());
        if (reply.isEmpty()) {
            EXPECT_GE(clock.now() - start, 1000u) << "waits the 1000 ms out";
        }
        clock.advance(2000);
    }
}

TEST_F(FontCommandFixture, CharRunWritesTheFrameOfTheBox)
{
    comm.replyNext(one(0x88));
    EXPECT_TRUE(sendCharRun(link, QStringLiteral("300")));
    ASSERT_EQ(comm.writes.size(), 1);
    EXPECT_EQ(comm.writes[0].bytes, fontCharRunFrame(300));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(FontCommandFixture, CharRunRefusesABadBoxBeforeThePort)
{
    // Below 0, above 65486, and not a number: each is refused before the port is touched.
    for (const char *text : {"-1", "65487", "abc"}) {
        messages.clear();
        EXPECT_FALSE(sendCharRun(link, QString::fromLatin1(text))) << text;
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入的参数非法！")}) << text;
    }
    EXPECT_EQ(comm.opens, 0);
    EXPECT_TRUE(comm.writes.isEmpty());
}

TEST_F(FontCommandFixture, APortThatDoesNotOpenEndsTheCommand)
{
    comm.failOpen(1, ComError::PortHeld);
    EXPECT_FALSE(clearCharDisplay(link));
    EXPECT_EQ(errors, QList<int>{ComError::PortHeld});
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty()) << "only the port's own message";
    // The file is exactly the download size, so the refusal comes from the port and not from the
    // length check.
    EXPECT_EQ(downloadZkFile(link, QByteArray(kZkDownloadBytes, '\0')), ZkDownloadResult::NoPort);
    EXPECT_TRUE(comm.writes.isEmpty());
}

// A font library file of 51 blocks and a little more, byte i of block b being b ^ i.
QByteArray libraryFile()
{
    // The 100 extra bytes past the 51 blocks show that only the first kZkDownloadBytes are sent.
    QByteArray file(kZkDownloadBytes + 100, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char((i / kZkBlockBytes) ^ i);
    return file;
}

// The device takes a block by answering 55 after its data; at `failAt` it answers
// `reply` instead (nothing when empty).
void answerBlocks(FakeSerialControl &comm, int failAt = -1, QByteArray reply = {})
{
    // The lambda captures by copy and is not mutable, so the count sits behind a shared pointer to
    // keep advancing between writes.
    auto blocks = std::make_shared<int>(0);
    comm.setResponder([=](const QByteArray &written, const QString &) {
        QList<FakeSerialControl::Chunk> chunks;
        // Only writes exactly one block long are answered and counted; any other write gets no
        // reply.
        if (written.size() != kZkBlockBytes)
            return chunks;
        const int b = (*blocks)++;
        if (b != failAt)
            chunks.append({40, one(0x55)});
        else if (!reply.isEmpty())
            chunks.append({40, reply});
        return chunks;
    });
}

TEST_F(FontCommandFixture, DownloadAllBlocksTaken)
{
    const QByteArray file = libraryFile();
    answerBlocks(comm);
    EXPECT_EQ(downloadZkFile(link, file), ZkDownloadResult::Done);
    // Each block is two writes: its header, then its data.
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
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("下载完成"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("ok"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
}

TEST_F(FontCommandFixture, DownloadStopsAtTheFirstBlockNotTaken)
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
        int failed = -1;
        const int closes = comm.closes;
        EXPECT_EQ(downloadZkFile(link, libraryFile(), &failed), ZkDownloadResult::NotTaken);
        EXPECT_EQ(failed, c.block);
        // The header and data of every block up to and including the failing one.
        EXPECT_EQ(comm.writes.size(), 2 * (c.block + 1)) << "nothing sent after the block";
        EXPECT_EQ(comm.closes, closes + 1);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("返回错误2  ") + QString::number(c.block));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        clock.advance(6000);
    }
}

TEST_F(FontCommandFixture, DownloadEndsAtOnceWhenThePortVanishes)
{
    const struct
    {
        const char *what;
        int writesOut; // before the port vanishes
    } cases[] = {
        {"the header of block 3 finds the port gone", 6},
        {"the data of block 3 finds the port gone", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own port and link, with its own error hook, so one vanished port
        // does not carry into the next case.
        FakeSerialControl port(clock);
        ComLink portLink(port);
        portLink.showComErr = [this](int e) { errors.append(e); };
        errors.clear();
        messages.clear();
        answerBlocks(port);
        // Six writes are the header and data of blocks 0 to 2, so block 3's header is the first
        // write to fail. With seven, that header goes through and its data fails.
        port.vanishAfter(c.writesOut);
        const ZkDownloadResult result = downloadZkFile(portLink, libraryFile());
        ASSERT_EQ(port.writes.size(), c.writesOut);
        const quint32 vanishedAt = port.writes.last().at;

        EXPECT_NE(result, ZkDownloadResult::Done);
        EXPECT_EQ(port.failedWrites, 1) << "nothing more is tried";
        EXPECT_EQ(result, ZkDownloadResult::PortFailed);
        // The end comes well short of the 5500 ms answer wait, so no 55 is awaited after the
        // failure.
        EXPECT_LT(clock.now() - vanishedAt, 250u) << "virtual ms from the vanishing to the end";
        EXPECT_FALSE(port.PortOpen());
        // The port's own message, and no block number blamed on the devices.
        EXPECT_EQ(errors, QList<int>{ComError::ReadFailed});
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(FontCommandFixture, DownloadRefusesAShortFileBeforeThePort)
{
    answerBlocks(comm);
    // One byte short of 51 blocks.
    EXPECT_EQ(downloadZkFile(link, QByteArray(kZkDownloadBytes - 1, '\0')),
              ZkDownloadResult::TooShort);
    EXPECT_EQ(comm.opens, 0);
    EXPECT_TRUE(comm.writes.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(kZkFileTooShort));
    // Exactly 51 blocks is enough.
    messages.clear();
    EXPECT_EQ(downloadZkFile(link, QByteArray(kZkDownloadBytes, '\0')), ZkDownloadResult::Done);
}

} // namespace
