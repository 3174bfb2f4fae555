#include "testing/SimDeviceTestFunctions.h"

#include "core/link/GuardBytes.h"
#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceRows.h"

#include <memory>
#include <mutex>

using SimRows::queueAfter;
using SimRows::word;
using SimRows::xorOfAll;

namespace {

// Whether the frame read so far ends in its XOR: the XOR of every byte is then 0.
bool closesWithXor(const QByteArray &frame)
{
    return xorOfAll(frame, int(frame.size())) == 0;
}

// A command whose frames come in several lengths (the same code with two, and with
// nine, parameter bytes): the frame ends at the first of the counts whose XOR fits.
SimDevice::ParamCount endsAtXor(QList<int> counts)
{
    return [counts](const QByteArray &frame, int head) {
        for (const int count : counts) {
            const int total = head + count + 1;
            if (frame.size() < total)
                return SimDevice::NeedMore;
            if (frame.size() == total && closesWithXor(frame))
                return count;
        }
        return counts.last();
    };
}

// A frame of any length from `least` parameter bytes on (a text): it ends at the first
// byte that makes the XOR fit.
SimDevice::ParamCount endsAtFirstXor(int least)
{
    return [least](const QByteArray &frame, int head) {
        const int count = int(frame.size()) - head - 1;
        if (count >= least && closesWithXor(frame))
            return count;
        return SimDevice::NeedMore;
    };
}

} // namespace

QList<SimDevice::CommandRow> testFunctionCommands()
{
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    constexpr auto A = S::Family::Address;
    const auto ok = S::answers(SimCode::Done);
    // Year, month, day, weekday, hour, minute, second, in BCD but the weekday.
    auto clock = std::make_shared<QByteArray>(QByteArray::fromHex("21010105000000"));
    auto clockMutex = std::make_shared<std::mutex>();

    return {
        {T, SimCode::SetVideoFmt, S::fixedParams(2), ok},
        // X0 and Y0 (16-bit each), then the glyph codes: the first 80 of the 16-dot set,
        // 38 of the 32-dot set, all 22 of the 48- and 64-dot sets.
        {T, SimCode::Char16Test, endsAtXor({4 + 80}), ok},
        {T, SimCode::Char24, endsAtFirstXor(4), ok},
        {T, SimCode::Char32Test, endsAtXor({4 + 38}), ok},
        {T, SimCode::Char48Test, endsAtXor({4 + 22}), ok},
        // One glyph for the running digit, all 22 for the test.
        {T, SimCode::Char64Test, endsAtXor({4 + 1, 4 + 22}), ok},
        {T, SimCode::BlockFill, S::fixedParams(7), ok},
        {T, SimCode::LineFill, S::fixedParams(5), ok},
        {T, SimCode::LineBright, S::fixedParams(5), ok},
        // The brightness (two bytes), or the second capture recall (four, with its guard).
        {T, SimCode::SetBright, endsAtXor({2, 4}),
         [](S &, const S::Request &r) {
             if (r.params.size() == 2)
                 return S::answer(SimCode::Done);
             const bool guarded = std::uint8_t(r.params.at(1)) == Guard::Recall_1 &&
                                  std::uint8_t(r.params.at(2)) == Guard::Recall_2;
             if (!guarded)
                 return S::answer(SimCode::CommErr);
             return S::answer(std::uint8_t(r.params.at(0)) <= 3 ? SimCode::Done : SimCode::Limit);
         }},
        // The capture recall (two bytes), or a point or line (nine) inside the screen. A
        // point whose first bytes happen to close the shorter frame is read as a recall.
        {T, SimCode::PointLine, endsAtXor({2, 9}),
         [](S &, const S::Request &r) {
             if (r.params.size() == 2)
                 return S::answer(SimCode::Done);
             const bool inside = word(r.params, 0) < 960 && word(r.params, 2) < 576 &&
                                 word(r.params, 4) < 960 && word(r.params, 6) < 576;
             return S::answer(inside ? SimCode::Done : SimCode::Limit);
         }},
        {T, SimCode::SetOutline, S::fixedParams(2), ok},
        {T, SimCode::SetVideoSrc, S::fixedParams(1), ok},
        {T, SimCode::SetClock, S::fixedParams(7),
         [clock, clockMutex](S &, const S::Request &r) {
             std::lock_guard lock(*clockMutex);
             *clock = r.params;
             return S::answer(SimCode::Done);
         }},
        {T, SimCode::ClockPos, S::fixedParams(7), ok},
        {T, SimCode::ClockMode, S::fixedParams(2),
         [](S &, const S::Request &r) {
             return S::answer(std::uint8_t(r.params.at(0)) <= 4 ? SimCode::Done : SimCode::Limit);
         }},
        // Five bytes: the date as 20 YY MM DD weekday, the time as HH MM SS 00 00.
        {T, SimCode::ReadClock, S::fixedParams(1),
         [clock, clockMutex](S &, const S::Request &r) {
             std::lock_guard lock(*clockMutex);
             if (r.params.at(0) == 1)
                 return S::answer(QByteArray::fromHex("20") + clock->left(4));
             return S::answer(clock->mid(4, 3) + QByteArray(2, '\0'));
         }},
        // 43 diagnostic bytes, here counting up from 00.
        {T, SimCode::ReadDiag, S::fixedParams(0),
         [](S &, const S::Request &) {
             QByteArray block;
             for (int i = 0; i < 43; ++i)
                 block.append(char(i));
             return S::answer(block);
         }},
        {T, SimCode::SetTestXY, S::fixedParams(4), ok},
        // The address write takes the new address only behind the guard pair.
        {T, SimCode::SetDzM, S::fixedParams(3),
         [](S &, const S::Request &r) {
             const bool guarded = std::uint8_t(r.params.at(0)) == Guard::BtlDzM_1 &&
                                  std::uint8_t(r.params.at(1)) == Guard::BtlDzM_2;
             const auto address = std::uint8_t(r.params.at(2));
             if (!guarded || address == 0xFF)
                 return S::answer(SimCode::Limit);
             return S::Response{QByteArray(1, char(SimCode::Done)),
                                [address](S &device) { device.setAddress(address); }};
         }},
        // The product number: its length, then its text.
        {T, SimCode::ReadProductNo, S::fixedParams(0),
         [](S &, const S::Request &) {
             const QByteArray text("TMV-2021-0001");
             return S::answer(QByteArray(1, char(text.size())) + text);
         }},
        // The screen colour (source, queue count, the queue); the device says nothing.
        {A, SimCode::SetVideoColor, queueAfter(2), S::silent()},
        // A run of characters: start position, 2n, the codes, their XOR.
        {A, SimCode::CharRun,
         [](const QByteArray &frame, int head) {
             if (frame.size() < head + 2)
                 return S::NeedMore;
             return 2 + std::uint8_t(frame.at(head + 1)) + 1;
         },
         ok},
    };
}
