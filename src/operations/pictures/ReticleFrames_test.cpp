/*
 * Checks the reticle frame builders and the read-back decoder against fixed byte strings, with no
 * port involved. Each builder returns a CheckedFrame: either a frame ending in its XOR byte or a
 * refusal that carries the operator's text, title and icon. The tests pin both outcomes. replyOf
 * builds read-back replies, so a case can change one word, cut the reply short or spoil only the
 * check byte, and then see decodeGraphCs reject it.
 */
#include "operations/pictures/ReticleFrames.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Upper-case hex with no separators, so an expected frame reads as its byte sequence; for example,
// bytes 5A 5B give "5A5B".
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The boxes right after start-up, with the type list at index 18 (type 17).
const GraphCsTexts kStartBoxes = {"480", "260", "400", "400", "45", "300", "300", "150"};

// A read-back reply of fourteen words and their XOR, as hexadecimal text.
QString replyOf(const QList<int> &words, int xorFlip = 0)
{
    QByteArray b;
    for (int w : words)
        b.append(char(w >> 8)).append(char(w & 0xFF));
    // The check byte is the XOR of the 28 word bytes. xorFlip spoils only that byte, so a nonzero
    // flip gives intact words with a failing check.
    std::uint8_t x = 0;
    for (char c : b)
        x ^= std::uint8_t(c);
    b.append(char(x ^ xorFlip));
    return hex(b);
}

TEST(GraphCsFrame, StartUpBoxesGiveTheKnownFrame)
{
    // The known frame is 5A 5B, command 73, FF, then the eight words in box order (01E0 = 480
    // through 0096 = 150). Next comes type byte 11, which is 17 for list index 18, and then the
    // XOR byte C3.
    const CheckedFrame built = graphCsFrame(kStartBoxes, 18);
    ASSERT_TRUE(built);
    EXPECT_EQ(hex(built.frame), "5A5B73FF01E0010401900190002D012C012C009611C3");
    // Type byte = list index - 1, at both ends of the list; fractions go to the even
    // neighbour and 32767 still has its form.
    GraphCsTexts boxes = kStartBoxes;
    boxes[0] = "2.5";
    boxes[7] = "32767";
    const CheckedFrame edge = graphCsFrame(boxes, 1);
    ASSERT_TRUE(edge);
    // Bytes 4 and 5 hold the first word, so "2.5" is sent as 0002.
    EXPECT_EQ(hex(edge.frame.mid(4, 2)), "0002");
    // Bytes 18 and 19 hold the eighth word and byte 20 holds the type; list index 1 gives type 0.
    EXPECT_EQ(hex(edge.frame.mid(18, 3)), "7FFF00");
    // List index 19 gives type 18, the highest.
    EXPECT_EQ(std::uint8_t(graphCsFrame(kStartBoxes, 19).frame.at(20)), 18);
}

TEST(GraphCsFrame, BoxWithoutAFormIsRefusedByName)
{
    // Empty, blank, non-numeric, negative, one-past-the-top and exponent forms are each refused,
    // in every one of the eight boxes in turn.
    const QList<const char *> bad = {"", "  ", "abc", "-1", "32768", "1e9"};
    for (int k = 0; k < kGraphCsCount; ++k) {
        for (const char *text : bad) {
            SCOPED_TRACE(std::string(kGraphCsBoxes[k]) + " = '" + text + "'");
            GraphCsTexts boxes = kStartBoxes;
            boxes[std::size_t(k)] = QString::fromLatin1(text);
            const CheckedFrame built = graphCsFrame(boxes, 18);
            ASSERT_FALSE(built);
            EXPECT_TRUE(built.frame.isEmpty());
            // The refusal text names the box through kGraphCsFields, while the trace uses
            // kGraphCsBoxes. A refused frame holds no bytes at all.
            EXPECT_EQ(built.refusal->text, QString::fromUtf8(kGraphCsFields[k]) +
                                               QStringLiteral("必须为0-32767的十进制数"));
            EXPECT_EQ(built.refusal->title, QStringLiteral("错误"));
            EXPECT_EQ(built.refusal->icon, MsgIcon::Critical);
        }
    }
}

TEST(GraphCsFrame, ListWithoutATypeSendsNothing)
{
    // Indexes of 0 and below, or 20 and above, carry no type, so the usable list range is 1 to 19.
    for (int index : {0, -1, 20}) {
        SCOPED_TRACE(index);
        const CheckedFrame built = graphCsFrame(kStartBoxes, index);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.refusal->text, QStringLiteral("请先从“内置图形”中选择图形类型"));
    }
}

TEST(ReadGraphCs, RequestFollowsDbMode)
{
    // Mode 0 uses the short FF header. Mode 1 replaces FF with 03 00 01 02, and the check byte
    // changes with it.
    EXPECT_EQ(hex(readGraphCsFrame(0)), "5A5B77FF89");
    EXPECT_EQ(hex(readGraphCsFrame(1)), "5A5B7703000102"
                                        "76");
}

TEST(ReadGraphCs, GoodReplyFillsTheBoxes)
{
    // The words w9 to w13 are not used, whatever they hold.
    const QString reply = "01F4010E017C01A4001E00FA0104008C0009FFFF000000000000000046";
    // The literal is cross-checked against replyOf, which proves the helper's layout: 29 bytes (58
    // hex characters), the words high byte first, then XOR 46.
    EXPECT_EQ(replyOf({500, 270, 380, 420, 30, 250, 260, 140, 9, 0xFFFF, 0, 0, 0, 0}), reply);
    const auto values = decodeGraphCs(reply);
    ASSERT_TRUE(values);
    const std::array<std::uint16_t, 8> expected = {500, 270, 380, 420, 30, 250, 260, 140};
    EXPECT_EQ(values->values, expected);
    // The list index is the type word plus one, so word 9 gives 10.
    EXPECT_EQ(values->listIndex, 10);
    // Both ends of the ranges.
    const auto ends = decodeGraphCs(replyOf({0, 32767, 0, 0, 0, 0, 0, 0, 18, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->values[1], 32767);
    // Type word 18 gives index 19 and type word 0 gives index 1, the two ends of the list.
    EXPECT_EQ(ends->listIndex, 19);
    EXPECT_EQ(decodeGraphCs(replyOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))->listIndex, 1);
}

TEST(ReadGraphCs, BadRepliesAreReadErrors)
{
    const QList<int> good = {500, 270, 380, 420, 30, 250, 260, 140, 9, 0, 0, 0, 0, 0};
    QString changed = replyOf(good);
    // Hex character 3 is the low nibble of byte 1, so F4 becomes F5 and the XOR no longer matches.
    changed[3] = QLatin1Char('5'); // one byte changed, the check byte kept
    QList<int> typeBeyond = good;
    typeBeyond[8] = 19;
    QList<int> typeHuge = good;
    typeHuge[8] = 0xFFFF;
    QList<int> wordHigh = good;
    wordHigh[4] = 32768;
    struct Case
    {
        const char *name;
        QString reply;
    };
    // Each case differs from a good reply in one way: empty, corrupted data, a wrong check byte,
    // 28 bytes instead of 29, a type word past 18, or a parameter word past 32767.
    const QList<Case> cases = {
        {"no reply (the zero bytes of a time-out)", QString()},
        {"a byte changed", changed},
        {"check byte wrong", replyOf(good, 0x01)},
        {"short", replyOf(good).left(56)},
        {"type word 19", replyOf(typeBeyond)},
        {"type word FFFF", replyOf(typeHuge)},
        {"a parameter word of 32768", replyOf(wordHigh)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeGraphCs(c.reply));
    }
}

TEST(MoveGraph, ModesDirectionsAndStep)
{
    // The first chosen button counts; none chosen is mode 0.
    EXPECT_EQ(moveModeOf(std::array<bool, 5>{false, false, true, false, false}), 2);
    // With two buttons chosen, index 1 wins over index 4.
    EXPECT_EQ(moveModeOf(std::array<bool, 5>{false, true, false, false, true}), 1);
    EXPECT_EQ(moveModeOf(std::array<bool, 5>{false, false, false, false, true}), 4);
    EXPECT_EQ(moveModeOf(std::array<bool, 5>{}), 0);

    // The layout is 5A 5B 74 FF, the mode byte, the direction byte, the step word (000A = 10),
    // then the XOR; a step of "25" gives 0019.
    EXPECT_EQ(hex(moveGraphFrame(0, 1, "10").frame), "5A5B74FF0001000A81");
    EXPECT_EQ(hex(moveGraphFrame(2, 1, "25").frame), "5A5B74FF0201001990");
    // Every mode from 0 to 4 and every direction from 0 to 3 is copied as one byte each; a step of
    // 480 becomes 01E0.
    for (std::uint8_t mode = 0; mode < 5; ++mode) {
        for (std::uint8_t dir = 0; dir < 4; ++dir) {
            const QByteArray f = moveGraphFrame(mode, dir, "480").frame;
            ASSERT_EQ(f.size(), 9);
            const QString modeDir =
                QStringLiteral("0%1").arg(mode) + QStringLiteral("0%1").arg(dir);
            EXPECT_EQ(hex(f.left(8)), "5A5B74FF" + modeDir + "01E0");
        }
    }
    // The step box follows the same 0–32767 decimal rule as the parameter boxes.
    for (const char *step : {"", "-10", "x", "40000"}) {
        SCOPED_TRACE(step);
        const CheckedFrame built = moveGraphFrame(0, 0, QString::fromLatin1(step));
        ASSERT_FALSE(built);
        EXPECT_EQ(built.refusal->text, QStringLiteral("移动/缩放步长必须为0-32767的十进制数"));
    }
}

TEST(SaveGraph, DeleteAndSave)
{
    // The byte after the header is 1 to save or 0 to delete. The second argument picks the FF
    // header (0) or the 03 00 01 02 header (1).
    EXPECT_EQ(hex(saveGraphFrame(1, 0)), "5A5B76FF0189");
    EXPECT_EQ(hex(saveGraphFrame(0, 0)), "5A5B76FF0088");
    EXPECT_EQ(hex(saveGraphFrame(0, 1)), "5A5B76030001020077");
}

TEST(DrawGraph, FrameAndShapeChecks)
{
    const CheckedFrame built = drawGraphFrame({"100", "118", "150", "200", "150"}, false, 18);
    ASSERT_TRUE(built);
    // The five words are 100, 118, 150, 200 and 150 (0064 through 0096). Byte 14 is 01 when the
    // flag is false. Byte 15 is 12, the list index 18 as it stands (not minus one, unlike
    // graphCsFrame). The XOR follows.
    EXPECT_EQ(hex(built.frame), "5A5B83FF00640076009600C800960112B4");
    EXPECT_EQ(
        std::uint8_t(drawGraphFrame({"100", "118", "150", "200", "150"}, true, 18).frame.at(14)),
        0);

    struct Case
    {
        int index;
        DrawGraphTexts boxes; // X0 Y0 X1 Y1 diameter
        const char *refusal;  // nullptr: sent
    };
    // Indexes 0 and 1 refuse X1 above 2×X0 or Y1 above 2×Y0. Index 2 compares X1 with both 2×X0
    // and 2×Y0 and ignores Y1; for example, {10, 5, 11} passes X0 (11 ≤ 20) but fails Y0 (11 >
    // 10). Index 3 has no shape check.
    const QList<Case> cases = {
        {0, {"10", "10", "21", "5", "0"}, "矩形的W不能大于2倍的X0"},
        {0, {"10", "10", "20", "21", "0"}, "矩形的H不能大于2倍的Y0"},
        {0, {"10", "10", "20", "20", "0"}, nullptr},
        {1, {"10", "10", "21", "21", "0"}, "十字线的W不能大于2倍的X0"},
        {1, {"10", "10", "5", "21", "0"}, "十字线的H不能大于2倍的Y0"},
        {2, {"10", "5", "21", "0", "0"}, "十字线的D不能大于2倍的X0"},
        {2, {"10", "5", "11", "99", "0"}, "十字线的D不能大于2倍的Y0"},
        {2, {"10", "5", "10", "99", "0"}, nullptr},
        {3, {"0", "0", "999", "999", "0"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const CheckedFrame f = drawGraphFrame(c.boxes, false, c.index);
        if (!c.refusal) {
            EXPECT_TRUE(f);
            EXPECT_EQ(std::uint8_t(f.frame.at(15)), c.index);
            continue;
        }
        ASSERT_FALSE(f);
        EXPECT_EQ(f.refusal->text, QString::fromUtf8(c.refusal));
        // Shape refusals carry no title and no icon, unlike number-form refusals, which carry "错误"
        // and Critical.
        EXPECT_TRUE(f.refusal->title.isEmpty());
        EXPECT_EQ(f.refusal->icon, MsgIcon::None);
    }
    // The test menu's boxes have no limit of their own: a value beyond 16 bits is refused.
    const CheckedFrame big = drawGraphFrame({"0", "0", "40000", "0", "0"}, false, 5);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.refusal->text, QStringLiteral("X1必须为0-32767的十进制数"));
    // A negative list index is refused.
    EXPECT_FALSE(drawGraphFrame({"0", "0", "0", "0", "0"}, false, -1));
}

} // namespace
