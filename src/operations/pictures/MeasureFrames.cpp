/*
 * Turns panel box texts into two serial frames. The measurement overlay frame checks its fields
 * one by one and is refused with a named message at the first bad one; testFrame supplies its
 * framing. The instrument frame is built byte by byte with its own running sum. Rounding and
 * 16-bit parsing come from the box helpers.
 */
#include "operations/pictures/MeasureFrames.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "platform/TextFile.h"

#include <cmath>

namespace {

constexpr int kRatioLimit = 50000;
constexpr int kWordLimit = 32767;

// The ratio field is unsigned, so it takes the ratio box's whole range. The text is
// read and rounded as boxInteger reads it, a half to the even neighbour.
std::optional<std::uint16_t> ratioField(const QString &text)
{
    const auto rounded = boxRounded(text);
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused as
    // well.
    if (!rounded || !(*rounded >= 0.0 && *rounded <= double(kRatioLimit)))
        return std::nullopt;
    return std::uint16_t(*rounded);
}

Message noUnitRefusal()
{
    Message m;
    m.text = QStringLiteral("请选择单位");
    m.icon = MsgIcon::Critical;
    m.title = QStringLiteral("错误");
    return m;
}

} // namespace

const char kRatioField[] = "倍率";
const char kMeasureXField[] = "显示位置X";
const char kMeasureYField[] = "显示位置Y";

CheckedFrame measureFrame(const QString &ratio, const QString &x, const QString &y, int unitIndex,
                          std::uint8_t dbMode)
{
    // The checks run in the order ratio, X, Y, unit, so when several are bad only the first is
    // named.
    const auto r = ratioField(ratio);
    if (!r)
        return CheckedFrame::refused(boxRefusal(QString::fromUtf8(kRatioField), kRatioLimit));
    const auto px = wordField(x);
    if (!px)
        return CheckedFrame::refused(boxRefusal(QString::fromUtf8(kMeasureXField), kWordLimit));
    const auto py = wordField(y);
    if (!py)
        return CheckedFrame::refused(boxRefusal(QString::fromUtf8(kMeasureYField), kWordLimit));
    if (unitIndex < 0 || unitIndex >= kUnitCount)
        return CheckedFrame::refused(noUnitRefusal());
    QByteArray params = wordBytes(*r);
    params.append(wordBytes(*px)).append(wordBytes(*py));
    params.append(char(unitIndex)).append(char(0));
    return CheckedFrame::built(testFrame(TestCmd::Cmd_SetMeasure, dbMode, params));
}

std::optional<QByteArray> instrumentFrame(const QString &value)
{
    QByteArray text = encodeCp936(value);
    // The limit counts encoded bytes, so a text of two-byte characters is refused at fewer
    // characters than 252.
    if (text.size() > kInstrumentTextMax)
        return std::nullopt;
    QByteArray frame;
    frame.append(char(0xA5)).append(char(0x30)).append(char(0x31));
    // The sum starts with the two head bytes after A5; for "13.5" it runs 61, 92, C5, F3, 128 and
    // keeps 28.
    std::uint8_t sum = 0x30 + 0x31;
    for (char c : text) {
        std::uint8_t b = std::uint8_t(c);
        if (b < 10)
            b += 48; // a control byte 0 to 9 goes out as its digit
        frame.append(char(b));
        sum = std::uint8_t(sum + b);
    }
    frame.append(char(sum));
    return frame;
}
