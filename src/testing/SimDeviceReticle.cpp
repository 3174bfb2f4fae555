#include "testing/SimDeviceReticle.h"

#include "testing/SimDeviceCodes.h"
#include "testing/SimDeviceRows.h"

#include <array>
#include <memory>
#include <mutex>

using SimRows::word;
using SimRows::xorOfAll;

namespace {

// What the device holds of its reticle. It starts with the parameters of a fresh
// device and no graphic on the screen.
struct Reticle
{
    std::mutex mutex;
    // Centre X, Y, cross width, height, angle, rectangle width, height, circle diameter.
    std::array<int, 8> values{480, 260, 400, 400, 45, 300, 300, 150};
    int type = 17;
    bool shown = false;
};

// The slots of `values` that an arrow changes, by move mode: the first for "←" and
// "→", the second for "↑" and "↓".
constexpr std::array<std::array<int, 2>, 5> kMoveSlots{{
    {0, 1}, // the centre
    {2, 3}, // the cross
    {5, 6}, // the rectangle
    {7, 7}, // the circle
    {4, 4}, // the angle line
}};

SimDevice::Response setParams(Reticle &r, const SimDevice::Request &request)
{
    std::lock_guard lock(r.mutex);
    for (std::size_t k = 0; k < r.values.size(); ++k)
        r.values[k] = word(request.params, int(2 * k));
    r.type = std::uint8_t(request.params.at(16));
    r.shown = true;
    return SimDevice::answer(SimCode::Done);
}

// Eight words, the type word, five unused words, then the XOR of the 28 bytes.
SimDevice::Response readParams(Reticle &r)
{
    std::lock_guard lock(r.mutex);
    QByteArray record;
    for (const int v : r.values)
        record.append(char(v >> 8)).append(char(v & 0xFF));
    record.append(char(0)).append(char(r.type));
    record.append(QByteArray(10, '\0'));
    const std::uint8_t x = xorOfAll(record, int(record.size()));
    return SimDevice::answer(record.append(char(x)));
}

// Mode 0 moves the centre ("→" right, "↓" down, towards larger Y); the other modes grow
// a size with "→" and "↑" and shrink it with "←" and "↓". A value that would fall below
// 0 is refused and kept.
SimDevice::Response moveGraph(Reticle &r, const SimDevice::Request &request)
{
    std::lock_guard lock(r.mutex);
    if (!r.shown)
        return SimDevice::answer(SimCode::Invalid);
    const int mode = std::uint8_t(request.params.at(0));
    const int direction = std::uint8_t(request.params.at(1));
    const int step = word(request.params, 2);
    if (mode >= int(kMoveSlots.size()) || direction > 3)
        return SimDevice::answer(SimCode::Limit);
    const int slot = kMoveSlots[std::size_t(mode)][direction < 2 ? 0 : 1];
    const bool up =
        mode == 0 ? (direction == 1 || direction == 3) : (direction == 1 || direction == 2);
    const int value = r.values[std::size_t(slot)] + (up ? step : -step);
    if (value < 0)
        return SimDevice::answer(SimCode::Limit);
    r.values[std::size_t(slot)] = value;
    return SimDevice::answer(SimCode::Done);
}

// 0 deletes the graphic from the screen; 1 keeps it over a restart, which this device,
// never restarted, need not remember.
SimDevice::Response saveGraph(Reticle &r, const SimDevice::Request &request)
{
    std::lock_guard lock(r.mutex);
    if (!r.shown)
        return SimDevice::answer(SimCode::Invalid);
    if (request.params.at(0) == 0)
        r.shown = false;
    return SimDevice::answer(SimCode::Done);
}

} // namespace

QList<SimDevice::CommandRow> reticleCommands()
{
    using S = SimDevice;
    constexpr auto T = S::Family::Test;
    auto reticle = std::make_shared<Reticle>();
    return {
        {T, SimCode::SetGraphCs, S::fixedParams(17),
         [reticle](S &, const S::Request &r) { return setParams(*reticle, r); }},
        {T, SimCode::ReadGraphCs, S::fixedParams(0),
         [reticle](S &, const S::Request &) { return readParams(*reticle); }},
        {T, SimCode::MoveGraph, S::fixedParams(4),
         [reticle](S &, const S::Request &r) { return moveGraph(*reticle, r); }},
        {T, SimCode::SaveGraph, S::fixedParams(1),
         [reticle](S &, const S::Request &r) { return saveGraph(*reticle, r); }},
        // Ratio, X, Y, unit, 00.
        {T, SimCode::SetMeasure, S::fixedParams(8), S::answers(SimCode::Done)},
        // X0, Y0, X1, Y1, diameter, the option flag, the list index.
        {T, SimCode::DrawGraph, S::fixedParams(12), S::answers(SimCode::Done)},
    };
}
