#include "testing/SimDevicePictures.h"

#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceRows.h"

using SimRows::word;
using SimRows::xorOfAll;

namespace {

// The check byte of a block: the XOR of its bytes before the last.
std::uint8_t xorOfBitmap(const QByteArray &block)
{
    return xorOfAll(block, int(block.size()) - 1);
}

} // namespace

QList<SimDevice::CommandRow> pictureCommands()
{
    // The largest picture a slot holds: 50000 bitmap bytes and the XOR.
    constexpr int kSlotBlockMax = 50001;
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    constexpr auto A = S::Family::Address;
    const auto ok = S::answers(SimCode::Done);
    return {
        // X, Y, bytes per row, lines (16-bit each), 00 A5 00, slot.
        {T, SimCode::GraphPic, S::fixedParams(12),
         [](S &device, const S::Request &r) {
             const int size = word(r.params, 4) * word(r.params, 6) + 1;
             const bool fixed = r.params.mid(8, 3) == QByteArray("\x00\xA5\x00", 3);
             if (!fixed || std::uint8_t(r.params.at(11)) > 3 || size < 2 || size > kSlotBlockMax)
                 return S::answer(SimCode::Limit);
             device.expectData(SimCode::GraphPic, size, [](S &, const S::Request &block) {
                 const bool whole = xorOfBitmap(block.params) == std::uint8_t(block.params.back());
                 return S::answer(whole ? SimCode::Done : SimCode::CommErr);
             });
             return S::answer(SimCode::Done);
         }},
        // Slot, X, Y (16-bit), call or clear.
        {T, SimCode::CallGraph, S::fixedParams(6),
         [](S &, const S::Request &r) {
             return S::answer(std::uint8_t(r.params.at(0)) <= 3 ? SimCode::Done : SimCode::Limit);
         }},
        // Step (16-bit), button 0 to 4, slot.
        {T, SimCode::MoveGraphSlot, S::fixedParams(4),
         [](S &, const S::Request &r) {
             const bool known =
                 std::uint8_t(r.params.at(2)) <= 4 && std::uint8_t(r.params.at(3)) <= 3;
             return S::answer(known ? SimCode::Done : SimCode::Limit);
         }},
        {T, SimCode::GraphBoot, S::fixedParams(1), ok},
        {T, SimCode::Test7F, S::fixedParams(1), ok},
        // Bytes per row, lines (16-bit), offset (16-bit), position (16-bit), colour,
        // five 00, the XOR of the thirteen before it.
        {A, SimCode::PicHead, S::fixedParams(14),
         [](S &device, const S::Request &r) {
             if (xorOfAll(r.params, 13) != std::uint8_t(r.params.at(13)))
                 return S::Response{}; // a spoilt header: the bitmap that follows is noise
             const int size = std::uint8_t(r.params.at(0)) * word(r.params, 1) + 1;
             device.expectData(SimCode::PicHead, size, [](S &, const S::Request &block) {
                 return S::answer(xorOfBitmap(block.params));
             });
             return S::Response{};
         }},
    };
}
