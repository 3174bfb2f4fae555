/*
 * Builds the reticle panel's test frames from its box texts and decodes the parameter read-back.
 * The set, move and draw builders parse each box into a 16-bit word and refuse on the first bad
 * box with a message naming it. They return the result as a CheckedFrame. The read and save frames
 * need no checks and take the dbMode target. decodeGraphCs checks length, XOR and ranges before it
 * gives any value.
 */
#include "operations/pictures/ReticleFrames.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"

namespace {

constexpr int kWordLimit = 32767;
constexpr int kTypeCount = 19;

// Appends the 16-bit fields of the boxes, high byte first, in the given order, and
// keeps their values; the refusal of the first box without a form.
template <std::size_t N>
std::optional<Message> appendWords(const std::array<QString, N> &texts,
                                   const std::array<const char *, N> &fields, QByteArray &params,
                                   std::array<int, N> &values)
{
    // Stops at the first box without a form, leaving the earlier words in params. The callers
    // return only the refusal in that case.
    for (std::size_t k = 0; k < N; ++k) {
        const auto value = wordField(texts[k]);
        if (!value)
            return boxRefusal(QString::fromUtf8(fields[k]), kWordLimit);
        params.append(wordBytes(*value));
        values[k] = *value;
    }
    return std::nullopt;
}

Message drawRefusal(const char *text)
{
    Message m;
    m.text = QString::fromUtf8(text);
    return m;
}

} // namespace

const std::array<const char *, kGraphCsCount> kGraphCsBoxes = {
    "Text33", "Text38", "Text39", "Text40", "Text2", "Text41", "Text42", "Text15"};

const std::array<const char *, kGraphCsCount> kGraphCsFields = {
    "中心X", "中心Y", "十字宽", "十字高", "附角度线", "矩形宽", "矩形高", "圆形直径"};

const char kStepField[] = "移动/缩放步长";

const std::array<const char *, kDrawGraphCount> kDrawGraphFields = {"X0", "Y0", "X1", "Y1",
                                                                    "圆形直径"};

std::optional<std::uint8_t> reticleType(int listIndex)
{
    if (listIndex < 1 || listIndex > kTypeCount)
        return std::nullopt;
    // List entry 1 is type 0 and entry 19 is type 18; index 0 and negative indices give nothing.
    return std::uint8_t(listIndex - 1);
}

CheckedFrame graphCsFrame(const GraphCsTexts &boxes, int listIndex)
{
    const auto type = reticleType(listIndex);
    if (!type)
        return CheckedFrame::refused(noTypeRefusal());
    QByteArray params;
    std::array<int, kGraphCsCount> values{};
    if (const auto refusal = appendWords(boxes, kGraphCsFields, params, values))
        return CheckedFrame::refused(*refusal);
    // The type byte follows the eight words, making 17 parameter bytes.
    params.append(char(*type));
    // The parameters go to every device, whatever DbMode holds.
    return CheckedFrame::built(testFrame(TestCmd::Cmd_SetGraphCs, 0, params));
}

QByteArray readGraphCsFrame(std::uint8_t dbMode)
{
    return testFrame(TestCmd::Cmd_ReadGraphCs, dbMode);
}

std::optional<GraphCsReply> decodeGraphCs(const QString &replyHex)
{
    const QByteArray reply = QByteArray::fromHex(replyHex.toLatin1());
    // Anything other than 29 bytes with a matching XOR gives nothing, and that includes the empty
    // string of no reply.
    if (reply.size() != kReadGraphCsLength ||
        xorOf(reply, 0, kReadGraphCsLength - 2) != std::uint8_t(reply.at(kReadGraphCsLength - 1)))
        return std::nullopt;
    const auto word = [&reply](int k) {
        // Words are high byte first, so bytes 12 and 34 hex give 0x1234 = 4660.
        return int(std::uint8_t(reply.at(2 * k))) * 256 + int(std::uint8_t(reply.at(2 * k + 1)));
    };
    GraphCsReply values{};
    for (int k = 0; k < kGraphCsCount; ++k) {
        if (word(k) > kWordLimit)
            return std::nullopt;
        values.values[std::size_t(k)] = std::uint16_t(word(k));
    }
    // Word 8 is the type, and it maps back to the list index, so type 0 gives entry 1.
    const int type = word(kGraphCsCount);
    if (type >= kTypeCount)
        return std::nullopt;
    values.listIndex = type + 1;
    return values;
}

std::uint8_t moveModeOf(std::span<const bool> chosen)
{
    // Only the first chosen button counts. An empty span or no choice gives mode 0, the same as
    // the move mode.
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (chosen[k])
            return std::uint8_t(k);
    }
    return 0;
}

CheckedFrame moveGraphFrame(std::uint8_t mode, std::uint8_t direction, const QString &step)
{
    const auto value = wordField(step);
    if (!value)
        return CheckedFrame::refused(boxRefusal(QString::fromUtf8(kStepField), kWordLimit));
    QByteArray params;
    // The parameters are mode, direction and the step word, four bytes in all.
    params.append(char(mode)).append(char(direction)).append(wordBytes(*value));
    // Moving and zooming always address every device.
    return CheckedFrame::built(testFrame(TestCmd::Cmd_MoveGraph, 0, params));
}

QByteArray saveGraphFrame(std::uint8_t operation, std::uint8_t dbMode)
{
    return testFrame(TestCmd::Cmd_SaveGraph, dbMode, QByteArray(1, char(operation)));
}

CheckedFrame drawGraphFrame(const DrawGraphTexts &boxes, bool option3Upper, int listIndex)
{
    // Unlike the set frame, list index 0 is accepted here and sent as it is.
    if (listIndex < 0 || listIndex > kTypeCount)
        return CheckedFrame::refused(noTypeRefusal());
    QByteArray params;
    std::array<int, kDrawGraphCount> v{};
    if (const auto refusal = appendWords(boxes, kDrawGraphFields, params, v))
        return CheckedFrame::refused(*refusal);
    const int x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3];
    // The shape must fit around its start point: a width or height at most twice X0 or Y0.
    const char *refusal = nullptr;
    switch (listIndex) {
    case 0:
        // With X0 at 100, X1 may be up to 200; 201 gives the width message before Y is checked.
        refusal = x1 > 2 * x0   ? "矩形的W不能大于2倍的X0"
                  : y1 > 2 * y0 ? "矩形的H不能大于2倍的Y0"
                                : nullptr;
        break;
    case 1:
        refusal = x1 > 2 * x0   ? "十字线的W不能大于2倍的X0"
                  : y1 > 2 * y0 ? "十字线的H不能大于2倍的Y0"
                                : nullptr;
        break;
    case 2:
        refusal = x1 > 2 * x0   ? "十字线的D不能大于2倍的X0"
                  : x1 > 2 * y0 ? "十字线的D不能大于2倍的Y0"
                                : nullptr;
        break;
    default:
        break;
    }
    if (refusal)
        return CheckedFrame::refused(drawRefusal(refusal));
    // The flag byte is 0 when option3Upper is set, and it is followed by the list index itself
    // rather than a type byte.
    params.append(char(option3Upper ? 0 : 1)).append(char(listIndex));
    return CheckedFrame::built(testFrame(TestCmd::Cmd_DrawGraph, 0, params));
}
