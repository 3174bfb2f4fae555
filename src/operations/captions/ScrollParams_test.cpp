/*
 * Builds panels with unit 2 through small helpers, runs them through checkScrollPanel and compares
 * the encoded results byte for byte with hex literals. The file and send tests use a temporary
 * home directory and a fake port driven by a virtual clock.
 */
#include "operations/captions/ScrollParams.h"

#include "core/link/Frames.h"
#include "core/settings/SettingsFiles.h"
#include "port/ComLink.h"
#include "testing/FakeSerialControl.h"
#include "testing/VirtualClock.h"
#include "testing/fixtures/PortDoor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The scroll parameters: the panel's check, the header and block on the wire, GDCS.txt
// and the two writes of the send.

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the expected
// literals only group the bytes for reading.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

ScrollPanel panel(std::array<int, 8> lists, const char *position, const char *interval,
                  bool save = true)
{
    ScrollPanel p;
    p.unit = 2;
    p.position = QString::fromLatin1(position);
    p.lists = lists;
    p.save = save;
    p.interval = QString::fromLatin1(interval);
    return p;
}

// A refusal fails the test with the refusal's own message and yields zeroed values, so the test
// still goes on to its other checks.
ScrollValues accepted(const ScrollPanel &p)
{
    const ScrollCheck check = checkScrollPanel(p);
    EXPECT_TRUE(check.values) << check.message.toStdString();
    return check.values.value_or(ScrollValues{});
}

TEST(ScrollParams, EveryListSelected)
{
    // Bytes 8 to 10 work out as 63*4=0xFC, then 1+16*(18&7)=0x21, then save 1 plus 2*18 = 0x25;
    // interval 300 is 012C.
    const ScrollValues v = accepted(panel({1, 6, 10, 20, 8, 63, 1, 18}, "85", "300"));
    EXPECT_EQ(GdCsBlock(v), hex("0400550106 0A14 08FC 2125 012C 95"));
    EXPECT_EQ(gdcsValues(v), hex("02005501060A14083F0112"));
}

// The hidden lists have no selection and send their first entry.
TEST(ScrollParams, DefaultSpeedOtherwiseFirstEntries)
{
    // Speed index 8 is the default entry. The hidden lists' -1 become 0, so bytes 9 and 10 carry
    // only the save bit (00, then 01), and interval 30 is 001E.
    const ScrollValues v = accepted(panel({0, 0, 0, 0, 8, 0, -1, -1}, "85", "30"));
    EXPECT_EQ(GdCsBlock(v), hex("04005500000000080000 01001E46"));
    EXPECT_EQ(gdcsValues(v), hex("0200550000000008000000"));
}

TEST(ScrollParams, ScreenListBits)
{
    struct Case
    {
        int screen;
        int save;
        int byte9, byte10;
    };
    // Screen 7 puts 7&7=7 in bits 4-6, giving 0x70, and byte 10 is 2*7+1=15. Screen 8 wraps to
    // 0x00 in byte 9 but still shows in byte 10 as 2*8+1=17. Screen 18 gives 16*2=0x20 and
    // 2*18=36.
    const Case cases[] = {
        {7, 1, 0x70, 15}, // "循环切换5秒"
        {7, 0, 0x70, 14},
        {8, 1, 0x00, 17}, // "循环切换10秒": bits 4-6 wrap to 0
        {18, 0, 0x20, 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        const QByteArray block =
            GdCsBlock(accepted(panel({0, 0, 0, 0, 8, 0, 0, c.screen}, "85", "30", c.save == 1)));
        EXPECT_EQ(std::uint8_t(block[9]), c.byte9);
        EXPECT_EQ(std::uint8_t(block[10]), c.byte10);
        // All fourteen bytes XOR to zero because the last byte is the XOR of the thirteen before
        // it.
        EXPECT_EQ(xorOf(block, 0, 13), 0);
    }
}

TEST(ScrollParams, NumbersRoundHalfToEven)
{
    // Halves round to the even neighbour, so 85.5 becomes 86 and 84.5 becomes 84; 32767 is the
    // largest value accepted.
    EXPECT_EQ(accepted(panel({0, 0, 0, 0, 0, 0, 0, 0}, "85.5", "30")).position, 86);
    EXPECT_EQ(accepted(panel({0, 0, 0, 0, 0, 0, 0, 0}, "84.5", "30")).position, 84);
    EXPECT_EQ(accepted(panel({0, 0, 0, 0, 0, 0, 0, 0}, "0", "32767")).interval, 32767);
}

TEST(ScrollParams, RefusedBeforeAnythingIsWritten)
{
    const QString bad = QStringLiteral("输入的参数非法！");
    const QString unselected = QStringLiteral("滚动参数还有没选择的项目，请先选择！");
    struct Case
    {
        const char *name;
        ScrollPanel panel;
        QString message;
    };
    // A unit of -1 gets the unselected-list message, not a message of its own.
    ScrollPanel noUnit = panel({0, 0, 0, 0, 0, 0, 0, 0}, "85", "30");
    noUnit.unit = -1;
    const Case cases[] = {
        {"empty position", panel({1, 6, 10, 20, 8, 63, 1, 18}, "", "30"),
         QStringLiteral("滚动垂直位置的参数不能为空")},
        {"brightness not chosen", panel({-1, 0, 0, 0, 0, 0, 0, 0}, "85", "30"), unselected},
        {"speed not chosen", panel({0, 0, 0, 0, -1, 0, 0, 0}, "85", "30"), unselected},
        {"no unit", noUnit, unselected},
        {"index past the list", panel({5, 0, 0, 0, 0, 0, 0, 0}, "85", "30"), unselected},
        {"negative position", panel({0, 0, 0, 0, 0, 0, 0, 0}, "-1", "30"), bad},
        {"position not a number", panel({0, 0, 0, 0, 0, 0, 0, 0}, "-", "30"), bad},
        {"interval above 32767", panel({0, 0, 0, 0, 0, 0, 0, 0}, "85", "60000"), bad},
        {"empty interval", panel({0, 0, 0, 0, 0, 0, 0, 0}, "85", ""), bad},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScrollCheck check = checkScrollPanel(c.panel);
        EXPECT_FALSE(check.values);
        EXPECT_EQ(check.message, c.message);
    }
    // Only the empty-position refusal is checked for its critical icon and its title.
    const ScrollCheck empty = checkScrollPanel(cases[0].panel);
    EXPECT_EQ(empty.icon, MsgIcon::Critical);
    EXPECT_EQ(empty.title, QStringLiteral("错误"));
}

TEST(ScrollParams, Headers)
{
    // The byte after command 20 is the queue length: 00 when the queue is empty, 03 before three
    // addresses.
    EXPECT_EQ(gdCsHeader(0xFF, {}), hex("5A5BFF2000"));
    EXPECT_EQ(gdCsHeader(0x07, {}), hex("5A5B072000"));
    EXPECT_EQ(gdCsHeader(0xFF, hex("010CFE")), hex("5A5BFF2003010CFE"));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The placeholder for a missing file keeps it from comparing equal to a file that exists but
    // is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ScrollParams, GdcsFileOnlyWhenSaveIsTicked)
{
    QTemporaryDir home;
    // Points TEMVANE_HOME at a fresh directory; the test then expects GDCS.txt in that directory's
    // savefiles folder.
    qputenv("TEMVANE_HOME", home.path().toLocal8Bit());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("savefiles")));
    const QString path = home.filePath(QStringLiteral("savefiles/GDCS.txt"));
    const auto lists = std::array<int, 8>{1, 6, 10, 20, 8, 63, 1, 18};
    SettingsFiles settings;

    const ScrollValues unticked = accepted(panel(lists, "85", "300", false));
    EXPECT_TRUE(saveGdcsFile(settings, unticked));
    EXPECT_FALSE(QFile::exists(path));
    // With save unticked, bit 0 of block byte 10 is clear, since 2*18 is even.
    EXPECT_EQ(std::uint8_t(GdCsBlock(unticked)[10]) % 2, 0);

    EXPECT_TRUE(saveGdcsFile(settings, accepted(panel(lists, "85", "300"))));
    // The file holds the eleven value bytes as uppercase hex text, not as raw bytes.
    EXPECT_EQ(fileBytes(path), QByteArray("02005501060A14083F0112"));

    // Unticked again: the file keeps its content.
    EXPECT_TRUE(saveGdcsFile(settings, accepted(panel({}, "100", "30", false))));
    EXPECT_EQ(fileBytes(path), QByteArray("02005501060A14083F0112"));
    qunsetenv("TEMVANE_HOME");
}

TEST(ScrollParams, HeaderThenBlockFiveMillisecondsLater)
{
    VirtualClock clock;
    FakeSerialControl comm{clock};
    ComLink link{comm};
    PortDoor::Open_Com(link);
    const QByteArray header = hex("5A5B072000");
    const QByteArray block = hex("04005500000000080000 01001E46");
    sendGdCs(link, header, block);
    ASSERT_EQ(comm.writes.size(), 2);
    EXPECT_EQ(comm.writes[0].bytes, header);
    EXPECT_EQ(comm.writes[1].bytes, block);
    // Write times come from the virtual clock, so this gap reflects the 5 ms pause between the two
    // writes.
    EXPECT_GE(comm.writes[1].at - comm.writes[0].at, 5u);
}

TEST(ScrollParams, PanelLists)
{
    // These counts are the bounds that checkScrollPanel applies to each list's index.
    const int counts[] = {5, 8, 46, 46, 16, 64, 8, 19};
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(scrollListTexts(k).size(), counts[k - 1]) << k;
    EXPECT_EQ(scrollListTexts(5).at(8), QStringLiteral("8(默认)"));
    EXPECT_EQ(scrollListTexts(5).last(), QStringLiteral("最慢"));
    EXPECT_EQ(scrollListTexts(8).at(7), QStringLiteral("循环切换5秒"));
    EXPECT_EQ(scrollListTexts(8).last(), QStringLiteral("循环切换60秒"));
    EXPECT_TRUE(scrollListTexts(0).isEmpty());
    EXPECT_TRUE(scrollListHidden(7) && scrollListHidden(8) && !scrollListHidden(6));
}

} // namespace
