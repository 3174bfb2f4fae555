#include "testing/SimDeviceLogo.h"

#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceRows.h"

using SimRows::queueAfter;
using SimRows::word;

namespace {

// The bytes per row the overlay read-back reports (960 dots).
constexpr std::uint8_t kScreenRowBytes = 120;

} // namespace

QList<SimDevice::CommandRow> logoCommands()
{
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    constexpr auto A = S::Family::Address;
    constexpr int kPart0 = 32767;
    constexpr int kPart1 = 32515;
    return {
        // 18 parameter bytes with the queue count at the tenth, the queued addresses,
        // then the bitmap of (bytes per row) × lines bytes and its XOR.
        {A, SimCode::LogoPic,
         [](const QByteArray &frame, int head) {
             constexpr int kFixed = 18;
             if (frame.size() < head + kFixed)
                 return S::NeedMore;
             const int queued = std::uint8_t(frame.at(head + 9));
             const int rowBytes = std::uint8_t(frame.at(head));
             const int lines = word(frame, head + 1);
             return kFixed + queued + rowBytes * lines + 1;
         },
         S::silent()},
        // Offsets, look, mode, 01 and the queue count, then the queued addresses.
        {A, SimCode::LogoLook, queueAfter(8), S::silent()},
        {T, SimCode::ReadScreen, S::fixedParams(1),
         [](S &, const S::Request &r) {
             QByteArray dump(kPart0 + kPart1, '\0');
             for (int i = 0; i < dump.size(); ++i)
                 dump[i] = char(i * 7);
             dump[kPart0 + kPart1 - 2] = char(kScreenRowBytes);
             if (r.params.at(0) == 0)
                 return S::answer(dump.left(kPart0));
             return S::answer(dump.mid(kPart0));
         }},
    };
}
