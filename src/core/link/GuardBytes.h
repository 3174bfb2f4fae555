#pragma once

#include <cstdint>

// Fixed bytes that the device firmware checks before it changes its rate or address
// or returns to its factory state. The program and the simulated device both take
// them from here; they must match the firmware of the devices in use.
namespace Guard {
// Precedes the rate code of the baud change and the address of the address write.
constexpr std::uint8_t BtlDzM_1 = 0xA5;
constexpr std::uint8_t BtlDzM_2 = 0x5A;
// The single guard byte of the rate sweep of the factory-reset dialog.
constexpr std::uint8_t Sweep = 0xA5;
// The two bytes of the factory reset.
constexpr std::uint8_t Reset_1 = 0x55;
constexpr std::uint8_t Reset_2 = 0xAA;
// Follow the capture number of the second capture recall (test command 6B).
constexpr std::uint8_t Recall_1 = 0xC3;
constexpr std::uint8_t Recall_2 = 0x3C;
} // namespace Guard
