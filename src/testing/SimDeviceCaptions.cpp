/*
 * Builds the command-table rows for the caption address frames, each answered with silence; the
 * display switch and caption on/off are sized by queueAfter, and the scroll parameters by their
 * own count byte.
 */
#include "testing/SimDeviceCaptions.h"

#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceRows.h"

using SimRows::queueAfter;

QList<SimDevice::CommandRow> captionCommands()
{
    using S = SimDevice;
    constexpr auto A = S::Family::Address;
    constexpr int kScrollBlock = 14;
    return {
        {A, SimCode::DisplaySwitch, queueAfter(3), S::silent()},
        {A, SimCode::ZmOnOff, queueAfter(2), S::silent()},
        {A, SimCode::ScrollParams,
         [](const QByteArray &frame, int head) {
             if (frame.size() < head + 1)
                 return S::NeedMore;
             // The count byte, that many queue bytes, then the fixed block; for a count byte of 02
             // the frame takes 1 + 2 + 14 = 17 parameter bytes.
             return 1 + std::uint8_t(frame.at(head)) + kScrollBlock;
         },
         S::silent()},
    };
}
