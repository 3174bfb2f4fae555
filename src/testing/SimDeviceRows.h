#pragma once

#include "testing/SimDevice.h"

#include <QByteArray>

#include <cstdint>

// What the simulated device's command families share in cutting and reading frames.
namespace SimRows {

// The XOR of the first `count` bytes.
std::uint8_t xorOfAll(const QByteArray &bytes, int count);

// The 16-bit value at `at`, high byte first.
std::uint16_t word(const QByteArray &params, int at);

// An address-first frame whose parameters are `fixed` bytes, the last a count of queued
// addresses that follow.
SimDevice::ParamCount queueAfter(int fixed);

} // namespace SimRows
