#include "testing/SimDeviceNetwork.h"

#include "core/link/GuardBytes.h"
#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceRows.h"

using SimRows::queueAfter;

QList<SimDevice::CommandRow> networkCommands()
{
    // The second 88 comes this long after the line is up again at the new rate (the
    // program's port, or a server's, open at that rate), so that it never meets the
    // emptying of the input queue with which the program's open begins, nor the purge
    // of a server's a few round trips after its open; the program waits a second for it.
    constexpr int kSecondAckPauseMs = 400;
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    return {
        {T, SimCode::SetBTL, S::fixedParams(3),
         [](S &, const S::Request &r) {
             const std::uint8_t code = std::uint8_t(r.params.at(2));
             if (std::uint8_t(r.params.at(0)) != Guard::BtlDzM_1 ||
                 std::uint8_t(r.params.at(1)) != Guard::BtlDzM_2 || code >= SimCode::Rates.size())
                 return S::answer(SimCode::CommErr);
             S::Response reply = S::answer(SimCode::Done);
             reply.then = [code](S &device) {
                 device.setDeviceRate(SimCode::Rates[code]);
                 device.sendWhenRatesMatch(QByteArray(1, char(SimCode::Done)), 3000,
                                           kSecondAckPauseMs);
             };
             return reply;
         }},
        // Unused byte, address, video format P16:9, external video, 88.
        {T, SimCode::ReadBtlDzM, S::fixedParams(0),
         [](S &device, const S::Request &) {
             QByteArray reply(5, '\0');
             reply[1] = char(device.address());
             reply[4] = char(SimCode::Done);
             return S::answer(reply);
         }},
        {T, SimCode::Restart, S::fixedParams(0), S::answers(SimCode::Done)},
        {T, SimCode::FactoryReset, S::fixedParams(2),
         [](S &, const S::Request &r) {
             const bool guarded = std::uint8_t(r.params.at(0)) == Guard::Reset_1 &&
                                  std::uint8_t(r.params.at(1)) == Guard::Reset_2;
             return S::answer(guarded ? SimCode::Done : SimCode::CommErr);
         }},
    };
}

QList<SimDevice::CommandRow> addressNetworkCommands()
{
    using S = SimDevice;
    constexpr auto A = S::Family::Address;
    const auto forMe = [](const S &device, const S::Request &r) {
        return r.target == device.address();
    };
    const auto forMeOrAll = [forMe](const S &device, const S::Request &r) {
        return forMe(device, r) || r.target == SimCode::AllDevices;
    };
    return {
        {A, SimCode::FsCheck, S::fixedParams(0),
         [forMe](S &device, const S::Request &r) {
             return forMe(device, r) ? S::answer(SimCode::Arrived) : S::Response{};
         }},
        {A, SimCode::Verify, S::fixedParams(2),
         [forMe](S &device, const S::Request &r) {
             if (!forMe(device, r) || std::uint8_t(r.params.at(0)) != 0x55)
                 return S::Response{};
             const auto type = std::uint8_t(r.params.at(1));
             if (type == 5)
                 return S::answer(QByteArray::fromHex("010203"));
             return S::answer(device.readOut(SimCode::Verify, type));
         }},
        // Head and body written in one go, as a device does.
        {A, SimCode::ReadZm, S::fixedParams(1),
         [forMe](S &device, const S::Request &r) {
             if (!forMe(device, r))
                 return S::Response{};
             return S::answer(device.readOut(SimCode::ReadZm, std::uint8_t(r.params.at(0))));
         }},
        {A, SimCode::ReadDzM, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             return forMeOrAll(device, r) ? S::answer(device.address()) : S::Response{};
         }},
        {A, SimCode::Ping, S::fixedParams(2),
         [forMe](S &device, const S::Request &r) {
             return forMe(device, r) ? S::answer(device.address()) : S::Response{};
         }},
        {A, SimCode::ReadVer, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             return forMeOrAll(device, r) ? S::answer(device.version()) : S::Response{};
         }},
        {A, SimCode::WriteDzM, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             const auto address = std::uint8_t(r.params.at(1));
             if (forMeOrAll(device, r) && r.params.at(0) == 0 && address != SimCode::AllDevices)
                 device.setAddress(address);
             return S::Response{};
         }},
        // The new rate applies once the frame is in; a wrong guard changes nothing.
        {A, SimCode::SetBtlAll, S::fixedParams(2),
         [forMeOrAll](S &device, const S::Request &r) {
             const auto code = std::uint8_t(r.params.at(1));
             if (!forMeOrAll(device, r) || std::uint8_t(r.params.at(0)) != Guard::Sweep ||
                 code >= SimCode::Rates.size())
                 return S::Response{};
             return S::Response{{}, [code](S &d) { d.setDeviceRate(SimCode::Rates[code]); }};
         }},
        // Restart (05) and deleting the start-up captions (06): nothing is answered.
        {A, SimCode::DevCtl, queueAfter(2), S::silent()},
    };
}
