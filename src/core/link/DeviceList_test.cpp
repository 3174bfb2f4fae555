/*
 * Checks the device-list functions of DeviceList.h against tables of cases: the lenient reading of
 * data.txt and its CR LF writing, ticks by position, the queue text and bytes, and the strict
 * check of an address typed in the editor. Each table is walked in a loop, and SCOPED_TRACE or a
 * streamed message names the failing case.
 */
#include "core/link/DeviceList.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry from UTF-8 literals, so the Chinese descriptions compare equal to the text that
// parseDataTxt is given through QString::fromUtf8. The tick defaults to false, as in a DzMEntry
// before applyTicks runs.
DzMEntry entry(const char *address, const char *description, bool ticked = false)
{
    return {QString::fromUtf8(address), QString::fromUtf8(description), ticked};
}

TEST(DeviceList, DataTxtIsReadLeniently)
{
    struct Case
    {
        const char *text;
        QList<DzMEntry> entries;
    };
    // The first text is exactly what dataTxtText writes for the list checked below, so a written
    // file reads back as the same entries. The third and fourth texts differ only in whether the
    // unpaired last line is empty.
    const QList<Case> cases = {
        {"5\r\n一楼\r\n12\r\n\r\n", {entry("5", "一楼"), entry("12", "")}},
        {"5\n一楼\n12\n二楼", {entry("5", "一楼"), entry("12", "二楼")}},
        // A last line without its partner: an entry without description.
        {"5\r\n一楼\r\n7\r\n", {entry("5", "一楼"), entry("7", "")}},
        // A stray line end at the end of the file is not an entry.
        {"5\r\n一楼\r\n\r\n", {entry("5", "一楼")}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDataTxt(QString::fromUtf8(c.text)), c.entries);
    }
    EXPECT_EQ(dataTxtText({entry("5", "一楼"), entry("12", "")}),
              QStringLiteral("5\r\n一楼\r\n12\r\n\r\n"));
    EXPECT_EQ(dataTxtText({}), QString());
}

TEST(DeviceList, TicksByPosition)
{
    // Each case starts from three unticked entries. "1" ticks only the first. The extra digits of
    // "11111" have no entry. The "x" of "1x1" is not "1", so entry 2 stays unticked.
    const QList<std::pair<const char *, QString>> cases = {
        {"101", "101"}, {"1", "100"}, {"11111", "111"}, {"", "000"}, {"1x1", "101"},
    };
    for (const auto &[line, expected] : cases) {
        QList<DzMEntry> entries = {entry("1", ""), entry("2", ""), entry("3", "")};
        applyTicks(entries, QString::fromLatin1(line));
        EXPECT_EQ(ticksText(entries), expected) << line;
    }
    EXPECT_EQ(ticksText({}), QString());
}

TEST(DeviceList, QueueIsThreeDigitsPerTickedDevice)
{
    struct Case
    {
        QList<DzMEntry> entries;
        const char *queue;
    };
    // Ticked entries keep their list order (254 before 5), and unticked ones are skipped. "255",
    // "-1", "2.5", "" and "&H5" have no value from 0 to 254. "05" after "5" is the same device, so
    // only "005" is queued.
    const QList<Case> cases = {
        {{entry("5", "", true), entry("7", ""), entry("12", "", true), entry("254", "", true)},
         "005012254"},
        {{entry("254", "", true), entry("5", "", true)}, "254005"},
        {{entry("0", "", true)}, "000"},
        {{entry("5", ""), entry("6", "")}, ""},
        // A stored "05" and odd entries of an old file keep the groups in step; what has
        // no address 0-254 is left out, and a device is queued once.
        {{entry("05", "", true), entry("9", "", true)}, "005009"},
        {{entry("+7", "", true), entry(" 8", "", true), entry("1e2", "", true)}, "007008100"},
        {{entry("abc", "", true), entry("255", "", true), entry("2.5", "", true),
          entry("-1", "", true), entry("", "", true), entry("&H5", "", true), entry("3", "", true)},
         "003"},
        {{entry("5", "", true), entry("05", "", true)}, "005"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.queue);
        EXPECT_EQ(queueText(c.entries), QString::fromLatin1(c.queue));
    }
    // The groups 254, 5 and 12 become the bytes FE 05 0C.
    EXPECT_EQ(queueBytes(QStringLiteral("254005012")).toHex(), QByteArray("fe050c"));
}

TEST(DeviceList, EditorAddressIsAPlainNumberTo254)
{
    // Unlike wholeNumberValue, the editor check takes digits only. "05" passes, while "+5", " 5",
    // "2.5" and "1e2" are NotNumeric. 255 and 999 are numbers above the limit.
    const QList<std::pair<const char *, AddressCheck>> cases = {
        {"0", AddressCheck::Ok},           {"254", AddressCheck::Ok},
        {"05", AddressCheck::Ok},          {"255", AddressCheck::Above254},
        {"999", AddressCheck::Above254},   {"", AddressCheck::NotNumeric},
        {"abc", AddressCheck::NotNumeric}, {"-1", AddressCheck::NotNumeric},
        {"+5", AddressCheck::NotNumeric},  {"2.5", AddressCheck::NotNumeric},
        {"1e2", AddressCheck::NotNumeric}, {" 5", AddressCheck::NotNumeric},
    };
    for (const auto &[text, check] : cases)
        EXPECT_EQ(checkNewAddress(QString::fromLatin1(text)), check) << text;
    EXPECT_EQ(withoutLineBreaks(QStringLiteral("一\r\n楼\n")), QStringLiteral("一楼"));
}

} // namespace
