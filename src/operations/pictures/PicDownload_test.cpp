/*
 * Checks the picture download's input checks, thresholds, size limits, header bytes and success
 * test as plain values. It then runs picDownloadTransfer on the ComLinkFixture's fake port and
 * virtual clock, and ends with the header and block layouts of the older forms.
 */
#include "operations/pictures/PicDownload.h"

#include "port/ComLink.h"
#include "port/PortSession.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/ComLinkFixture.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The panel values are offset 1, position 470, colour 1, limit 550 and grey 50. EXPECT rather than
// ASSERT lets a test go on with zeroed inputs when the check refuses.
PicDownloadInputs defaults()
{
    const PicDownloadCheck check = checkPicDownload(QStringLiteral("1"), QStringLiteral("470"), 1,
                                                    QStringLiteral("550"), QStringLiteral("50"));
    EXPECT_TRUE(check.inputs.has_value());
    return check.inputs.value_or(PicDownloadInputs{});
}

TEST(PicDownload, HeaderFrames)
{
    // 100 fitted columns sampled 112 wide: 14 bytes a row; 300 rows.
    const PicDownloadInputs in = defaults();
    // 0E 01 2C 00 01 01 D6 01 and five 00, then F4, the XOR of everything after 88.
    EXPECT_EQ(picHeadFrame(112 / 8, 300, in, 0), hex("5A5BFF880E012C000101D60100000000"
                                                     "00F4"));
    // Three queued devices: three 00 after the XOR, which does not cover them.
    EXPECT_EQ(picHeadFrame(14, 300, in, 3), hex("5A5BFF880E012C000101D60100000000"
                                                "00F4"
                                                "000000"));
}

TEST(PicDownload, InputChecks)
{
    const PicDownloadInputs in = defaults();
    EXPECT_EQ(in.xOffset, 1);
    EXPECT_EQ(in.yPos, 470);
    EXPECT_EQ(in.colour, 1);
    EXPECT_EQ(in.heightLimit, 550);
    EXPECT_EQ(in.threshold, 0xD96000);

    struct Row
    {
        const char *x, *y;
        int colour;
        const char *limit, *grey;
    };
    // Each row spoils one value: an empty or negative offset, a position above 620, a colour index
    // outside 0 and 1, an empty or zero limit, or a grey sign with no digits.
    const QList<Row> refused = {
        {"", "470", 1, "550", "50"},   {"-1", "470", 1, "550", "50"}, {"1", "621", 1, "550", "50"},
        {"1", "470", -1, "550", "50"}, {"1", "470", 2, "550", "50"},  {"1", "470", 1, "", "50"},
        {"1", "470", 1, "0", "50"},    {"1", "470", 1, "550", "-"},   {"1", "470", 1, "550", "+"},
    };
    for (const Row &r : refused) {
        SCOPED_TRACE(std::string(r.x) + "|" + r.y + "|" + r.limit + "|" + r.grey);
        const PicDownloadCheck check =
            checkPicDownload(QString::fromUtf8(r.x), QString::fromUtf8(r.y), r.colour,
                             QString::fromUtf8(r.limit), QString::fromUtf8(r.grey));
        EXPECT_FALSE(check.inputs.has_value());
        EXPECT_EQ(check.message, QStringLiteral("输入的参数非法！"));
    }
}

TEST(PicDownload, Thresholds)
{
    EXPECT_EQ(picThreshold(50), 0xD96000);
    EXPECT_EQ(picThreshold(-650), 0xADA000);
    EXPECT_EQ(picThreshold(650), 0xFEE000);
    EXPECT_EQ(picThreshold(0), PicThreshold);
}

TEST(PicDownload, Limits)
{
    // 864 × 545 is exactly 470880 dots and passes; one more line makes 471744 dots, which fails
    // the total.
    EXPECT_EQ(limitMessage(kPicDownloadLimits, 864, 545), QString());
    EXPECT_EQ(limitMessage(kPicDownloadLimits, 864, 546),
              QStringLiteral("这张图片太大了，图片的最大像素不能大于470880像素"));
    // The width is named even though 865 × 10 is far below the dot total.
    EXPECT_EQ(limitMessage(kPicDownloadLimits, 865, 10),
              QStringLiteral("图片的宽度不能大于864像素"));
    EXPECT_EQ(limitMessage(kPicDownloadLimits, 100, 551),
              QStringLiteral("图片的高度不能大于550线"));
    EXPECT_EQ(pictureSizeText(736, 550), QStringLiteral("图片宽度：736  图片高度：550"));
}

TEST(PicDownload, SuccessNeedsTheCheckByteBack)
{
    EXPECT_TRUE(picDownloadSucceeded(QStringLiteral("5A"), 0x5A));
    // A check byte of 00 succeeds when 00 actually comes back.
    EXPECT_TRUE(picDownloadSucceeded(QStringLiteral("00"), 0x00));
    EXPECT_FALSE(picDownloadSucceeded(QStringLiteral("88"), 0x5A));
    // No reply is a failure, also for the check byte 00.
    EXPECT_FALSE(picDownloadSucceeded(QString(), 0x00));
}

using Transfer = ComLinkFixture;

TEST_F(Transfer, HeaderThenBitmapThenOneReply)
{
    const QByteArray header = picHeadFrame(1, 1, defaults(), 0);
    const QByteArray picBuf = hex("A55A");
    comm.replyNext(QList<FakeSerialControl::Chunk>{});
    comm.replyNext(hex("5A"), 40);
    QString told;
    const auto reply = picDownloadTransfer(PortAccess(link), header, picBuf, [&](const QString &r) {
        told = r;
        // left open for the restart
        EXPECT_TRUE(comm.PortOpen());
        EXPECT_EQ(comm.closes, 0);
    });
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, QStringLiteral("5A"));
    EXPECT_EQ(told, *reply);
    // The reply 5A matches picBuf's last byte, the check byte, so the download counts as taken.
    EXPECT_TRUE(picDownloadSucceeded(*reply, quint8(picBuf.back())));
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, header);
    EXPECT_EQ(comm.writes[1].bytes, picBuf);
    EXPECT_FALSE(comm.PortOpen()); // closed once the outcome has been told
    EXPECT_EQ(comm.closes, 1);
}

TEST_F(Transfer, NoReplyAfterThreeSeconds)
{
    const quint32 start = clock.now();
    const auto reply =
        picDownloadTransfer(PortAccess(link), picHeadFrame(1, 1, defaults(), 0), hex("0000"), {});
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(picDownloadSucceeded(*reply, 0x00));
    // With nothing queued, the read waits out the full 3000 ms on the virtual clock; the empty
    // reply fails even against check byte 00.
    EXPECT_GE(clock.now() - start, 3000u);
}

TEST_F(Transfer, PortThatWillNotOpenWritesNothing)
{
    // The link's own port fails to open with error 8005, which the fixture records once.
    comm.failOpen(comm.CommPort(), 8005);
    bool told = false;
    EXPECT_FALSE(
        picDownloadTransfer(PortAccess(link), hex("5A5B"), hex("0000"), [&](const QString &) {
            told = true;
        }).has_value());
    EXPECT_FALSE(told);
    EXPECT_TRUE(comm.writes.isEmpty());
    EXPECT_EQ(errors, QList<int>{8005});
}

// The static header reads 0E, H 01 2C, index 03, position 00 96, look 87, 01, queue length 02, 00
// and then the queue. The dots header has offset 01, position 01 D6, 0x22 for colour 1 on
// background 2, boot byte 02, length 00, and 01 for the boot tick.
TEST(OlderForms, Headers)
{
    // Static form, queue of 3 and 7: target FF, number list index 3, position 150,
    // look 0x87.
    EXPECT_EQ(jzPicHeadFrame(0xFF, 0x0E, 300, 3, 150, 0x87, hex("0307")),
              hex("5A5BFF880E012C030096870102000307"));
    // Dots form, one address 5: offset 1 as one byte, position 470, black on
    // background 2, boot with "并设为开机".
    EXPECT_EQ(picHead88Frame(0x05, 0x0E, 300, 1, 470, 1, 2, 3, true, {}),
              hex("5A5B05880E012C0101D622020001"));
    struct Boot
    {
        int mode;
        bool tick;
        int byte;
    };
    // Modes 1 and 3 give 1, or 2 with the tick; mode 0 gives 0 with or without it.
    for (const Boot &b : QList<Boot>{{0, false, 0},
                                     {0, true, 0},
                                     {1, false, 1},
                                     {1, true, 2},
                                     {3, false, 1},
                                     {3, true, 2}}) {
        EXPECT_EQ(picHead88BootByte(b.mode, b.tick), b.byte) << b.mode << b.tick;
    }
    EXPECT_EQ(byteSum(hex("FF0203")), 0x04);
}

TEST(OlderForms, Blocks)
{
    const QByteArray bitmap(5000, '\x11');
    const QList<PicBlock> blocks = picBlocks(bitmap, 0x0A, 0x14);
    // 5000 bytes make two full blocks of 2048 (08 00) and a last one of 904 (03 88), numbered 00
    // to 02, with size2 14 before size1 0A.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].header, hex("5A5BFF88080014"
                                    "0A00"));
    EXPECT_EQ(blocks[1].header, hex("5A5BFF88080014"
                                    "0A01"));
    EXPECT_EQ(blocks[2].header, hex("5A5BFF88038814"
                                    "0A02"));
    EXPECT_EQ(blocks[2].data.size(), 904);
    EXPECT_EQ(picBlockNote(2, true), QStringLiteral("2余部分"));
    EXPECT_EQ(picBlockNote(1, false), QStringLiteral("1"));
}

} // namespace
