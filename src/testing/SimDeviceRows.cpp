/*
 * Shared frame helpers: a byte XOR, a high-byte-first 16-bit read, and a length rule that trusts a
 * count byte.
 */
#include "testing/SimDeviceRows.h"

namespace SimRows {

std::uint8_t xorOfAll(const QByteArray &bytes, int count)
{
    std::uint8_t x = 0;
    for (int i = 0; i < count; ++i)
        x ^= std::uint8_t(bytes.at(i));
    return x;
}

std::uint16_t word(const QByteArray &params, int at)
{
    return std::uint16_t(std::uint8_t(params.at(at)) * 256 + std::uint8_t(params.at(at + 1)));
}

SimDevice::ParamCount queueAfter(int fixed)
{
    return [fixed](const QByteArray &frame, int head) {
        if (frame.size() < head + fixed)
            return SimDevice::NeedMore;
        // With fixed 2 and a count byte of 3, the parameters run 5 bytes.
        return fixed + std::uint8_t(frame.at(head + fixed - 1));
    };
}

} // namespace SimRows
