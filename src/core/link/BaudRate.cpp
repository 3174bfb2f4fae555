/*
 * Maps rates to and from their codes, builds the baud change and read-back frames through
 * testFrame, and decodes and reports the read-back reply. The rate code is an index into kRates
 * throughout, so probeCodes, BTL_String2Byte, rateText and baudChangeFrame all agree on it.
 */
#include "core/link/BaudRate.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/link/GuardBytes.h"

namespace {

// Names of the video format byte; any other value has none.
constexpr std::array<const char *, 4> kFormatNames{"P16:9", "P4:3", "N16:9", "N4:3"};

} // namespace

QList<std::uint8_t> probeCodes(bool lineFollowsRate, int lineRate)
{
    if (lineFollowsRate)
        return QList<std::uint8_t>(kProbeCodes.begin(), kProbeCodes.end());
    // A fixed-rate line is asked only at its own rate: 19200 gives {4}, and a rate not in kRates,
    // such as 14400, gives no probes.
    for (std::size_t code = 0; code < kRates.size(); ++code)
        if (kRates[code] == lineRate)
            return {std::uint8_t(code)};
    return {};
}

std::uint8_t BTL_String2Byte(const QString &btl)
{
    // This is an exact match with the decimal form, so "9600 " or "300" fall through to 0.
    for (std::size_t code = 0; code < kRates.size(); ++code)
        if (btl == QString::number(kRates[code]))
            return std::uint8_t(code);
    return 0;
}

QString rateText(int code)
{
    if (code < 0 || code >= int(kRates.size()))
        return {};
    return QString::number(kRates[std::size_t(code)]);
}

QString rateSettings(const QString &btl)
{
    return btl + QStringLiteral(",N,8,1");
}

QByteArray baudChangeFrame(std::uint8_t code)
{
    QByteArray params;
    params.append(char(Guard::BtlDzM_1)).append(char(Guard::BtlDzM_2)).append(char(code));
    return testFrame(TestCmd::Cmd_SetBTL, 0, params);
}

QByteArray readBackFrame()
{
    return testFrame(TestCmd::Cmd_ReadBtlDzM, 0);
}

std::optional<BtlDzMReply> parseBtlDzMReply(const QByteArray &bytes)
{
    // Byte 0 is ignored; a wrong length, or a last byte other than 88 (such as 77), means no
    // reply.
    if (bytes.size() != 5 || std::uint8_t(bytes.at(4)) != Reply::Reply_OK)
        return std::nullopt;
    return BtlDzMReply{std::uint8_t(bytes.at(1)), std::uint8_t(bytes.at(2)),
                       std::uint8_t(bytes.at(3))};
}

QString readBackReport(const QString &btl, const BtlDzMReply &reply)
{
    // A format byte above 3 leaves the name empty, and any source other than 0 reads as internal.
    const QString format = reply.format < kFormatNames.size()
                               ? QString::fromLatin1(kFormatNames[reply.format])
                               : QString();
    const QString source = reply.source == 0 ? QStringLiteral("外频") : QStringLiteral("内频");
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("波特率：") + btl + gap + QStringLiteral("地址码：") +
           QString::number(reply.address) + gap + QStringLiteral("屏显格式：") + format + gap +
           QStringLiteral("内/外频：") + source;
}
