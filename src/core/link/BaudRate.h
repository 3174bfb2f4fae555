#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The device rates. The rate code is the index in the rate list Combo2, the code in
// the baud change frame and the content of BTL.TXT.
constexpr std::array<int, 8> kRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The order in which the read-back probes the rates: the usual ones first, then from
// the top down. 1200 is never probed.
constexpr std::array<std::uint8_t, 7> kProbeCodes{3, 2, 1, 7, 6, 5, 4};

// The rates the read-back probes, in order. A line that follows the program's rate
// gets kProbeCodes. A line that keeps a rate of its own (a network server in raw TCP,
// whose serial side was set by hand) carries every probe at that rate, so each would be
// answered and the first would be taken for the devices' rate: there only the line's
// own rate `lineRate` is asked (none when it is not one of the list's).
QList<std::uint8_t> probeCodes(bool lineFollowsRate, int lineRate);

// The rate code of a rate text ("9600" gives 3); any other text gives 0.
std::uint8_t BTL_String2Byte(const QString &btl);
// The rate text of a code ("9600"); "" for a code outside the table.
QString rateText(int code);
// The serial control's settings for a rate text: "9600,N,8,1".
QString rateSettings(const QString &btl);

// The baud change: 5A 5B 90 FF, the guard pair, the rate code, XOR. Always to all
// devices.
QByteArray baudChangeFrame(std::uint8_t code);
// The rate read-back request: 5A 5B 92 FF 6C.
QByteArray readBackFrame();

// The 5-byte answer to the read-back: byte 0 unused, address, video format, video
// source (0 external), 88.
struct BtlDzMReply
{
    std::uint8_t address = 0;
    std::uint8_t format = 0;
    std::uint8_t source = 0;
};
// The reply when it is one: five bytes whose fifth is 88.
std::optional<BtlDzMReply> parseBtlDzMReply(const QByteArray &bytes);
// The read-back's report: rate, address, video format and source, one per paragraph.
QString readBackReport(const QString &btl, const BtlDzMReply &reply);
