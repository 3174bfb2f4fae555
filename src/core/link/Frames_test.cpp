/*
 * Compares testFrame with hand-built frames for both targets, and checks the echo, reply and
 * 16-bit formats.
 */
#include "core/link/Frames.h"

#include "core/link/Commands.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

TEST(TestFrame, LayoutsForBothTargets)
{
    struct Case
    {
        std::uint8_t cmd;
        std::uint8_t dbMode;
        QByteArray params;
        const char *frame;
    };
    // The checksums can be traced: 5A^5B=01, ^60=61, ^FF=9E. With 03 00 01 02 in place of FF the
    // XOR ends at 61. With command 92 and FF it ends at 6C.
    const QList<Case> cases = {
        {TestCmd::Cmd_ClearScreen, 0, {}, "5A5B60FF9E"},
        {TestCmd::Cmd_ClearScreen, 1, {}, "5A5B60030001026 1"},
        {TestCmd::Cmd_ReadBtlDzM, 0, {}, "5A5B92FF6C"},
        // two parameter bytes with DbMode 1: ten bytes, the XOR covers the addresses
        {TestCmd::Cmd_SetBright, 1, hex("1234"), "5A5B6B030001021234"},
    };
    for (const Case &c : cases) {
        // Blanks in a case's text are removed before it is decoded from hexadecimal.
        QByteArray expected = QByteArray::fromHex(QByteArray(c.frame).replace(' ', ""));
        // Only the last case decodes to nine bytes; the others carry their checksum in the text.
        if (expected.size() == 9) // the last case: append its checksum
            expected.append(char(xorOf(expected, 0, 8)));
        const QByteArray frame = testFrame(c.cmd, c.dbMode, c.params);
        EXPECT_EQ(frame.toHex(), expected.toHex());
        // The DbMode 1 target gives eight bytes of head, target and checksum; FF gives five.
        EXPECT_EQ(frame.size(), (c.dbMode ? 8 : 5) + c.params.size());
        EXPECT_EQ(xorOf(frame, 0, int(frame.size()) - 1), 0) << "XOR over the whole frame is 0";
    }
}

TEST(Echo, HexPairsEachFollowedByABlank)
{
    const QString echo = echoString(hex("5A5B60FF9E"));
    EXPECT_EQ(echo, QStringLiteral("5A 5B 60 FF 9E "));
    EXPECT_EQ(echo.size(), 15);
    EXPECT_EQ(hexString(hex("880A00")), QStringLiteral("880A00"));
    EXPECT_EQ(be16(0x1234), hex("1234"));
}

} // namespace
