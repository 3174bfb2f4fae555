#include "testing/SimDeviceFontTool.h"

#include "testing/SimDeviceCodes.h"

QList<SimDevice::CommandRow> fontToolCommands()
{
    using S = SimDevice;
    constexpr auto A = S::Family::Address;
    // Only the frames to every device or to the device's own address are its own.
    const auto forMeOrAll = [](const S &device, const S::Request &r) {
        return r.target == device.address() || r.target == SimCode::AllDevices;
    };
    return {
        {A, SimCode::ClearChars, S::fixedParams(0),
         [forMeOrAll](S &device, const S::Request &r) {
             return forMeOrAll(device, r) ? S::answer(SimCode::Done) : S::Response{};
         }},
        // The block number, then the block: a number past the library's last block is
        // taken as noise, and so are the bytes behind it.
        {A, SimCode::ZkBlock, S::fixedParams(1),
         [forMeOrAll](S &device, const S::Request &r) {
             if (!forMeOrAll(device, r) || std::uint8_t(r.params.at(0)) >= SimCode::ZkBlocks)
                 return S::Response{};
             device.expectData(SimCode::ZkBlock, SimCode::ZkBlockBytes,
                               [](S &, const S::Request &) { return S::answer(SimCode::Taken); });
             return S::Response{};
         }},
    };
}
