#pragma once

#include <array>
#include <cstdint>

// The request and reply codes the simulated device understands, written from the
// devices' protocol on their own rather than taken from the program's tables: a wrong
// code in the program then shows as a request the device does not know.
namespace SimCode {

// Command-first (test) frames: 5A 5B, command, target, parameters, XOR.
constexpr std::uint8_t ClearScreen = 0x60;
constexpr std::uint8_t SetVideoFmt = 0x61;
constexpr std::uint8_t Char16Test = 0x62;
constexpr std::uint8_t Char24 = 0x63;
constexpr std::uint8_t Char32Test = 0x64;
constexpr std::uint8_t Char48Test = 0x65;
constexpr std::uint8_t Char64Test = 0x66;
constexpr std::uint8_t BlockFill = 0x67;
constexpr std::uint8_t LineFill = 0x68;
constexpr std::uint8_t LineBright = 0x69;
constexpr std::uint8_t Restart = 0x6A;
constexpr std::uint8_t SetBright = 0x6B;
constexpr std::uint8_t PointLine = 0x6C;
constexpr std::uint8_t SetOutline = 0x6D;
constexpr std::uint8_t SetVideoSrc = 0x6E;
constexpr std::uint8_t SetClock = 0x6F;
constexpr std::uint8_t ClockPos = 0x70;
constexpr std::uint8_t ClockMode = 0x71;
constexpr std::uint8_t ReadClock = 0x72;
constexpr std::uint8_t SetGraphCs = 0x73;
constexpr std::uint8_t MoveGraph = 0x74;
constexpr std::uint8_t SetMeasure = 0x75;
constexpr std::uint8_t SaveGraph = 0x76;
constexpr std::uint8_t ReadGraphCs = 0x77;
constexpr std::uint8_t ReadDiag = 0x7C;
constexpr std::uint8_t GraphPic = 0x78;      // picture into a graphic slot: the header
constexpr std::uint8_t CallGraph = 0x79;     // call or clear a slot's picture
constexpr std::uint8_t MoveGraphSlot = 0x7A; // move the shown slot picture, save its place
constexpr std::uint8_t GraphBoot = 0x7B;     // slots shown at power-up
constexpr std::uint8_t Test7F = 0x7F;
constexpr std::uint8_t DrawGraph = 0x83;
constexpr std::uint8_t SetTestXY = 0x84;
constexpr std::uint8_t SetBTL = 0x90;
constexpr std::uint8_t SetDzM = 0x91;
constexpr std::uint8_t ReadBtlDzM = 0x92;
constexpr std::uint8_t ReadProductNo = 0x93;
constexpr std::uint8_t ReadScreen = 0x94;
constexpr std::uint8_t FactoryReset = 0xFC;

// Address-first frames: 5A 5B, target address, command, parameters.
constexpr std::uint8_t ReadVer = 0x10;  // 01 02: the firmware version byte
constexpr std::uint8_t WriteDzM = 0x11; // 00 n: the device takes address n
constexpr std::uint8_t ReadDzM = 0x12;  // 00 00: the device's address
constexpr std::uint8_t DisplaySwitch = 0x13;
constexpr std::uint8_t SetVideoColor = 0x14;
constexpr std::uint8_t DevCtl = 0x15;    // sub-code, queue count, the queue (05: restart)
constexpr std::uint8_t Ping = 0x16;      // 01 02: the device's address
constexpr std::uint8_t SetBtlAll = 0x17; // guard, rate code: the device's new rate
constexpr std::uint8_t ZmOnOff = 0x19;
constexpr std::uint8_t ScrollParams = 0x20;
constexpr std::uint8_t ReadZm = 0x84;    // record: a caption record
constexpr std::uint8_t Verify = 0x90;    // 55 type: sum and count of what arrived
constexpr std::uint8_t FsCheck = 0xD2;   // no parameters: 00 when the data arrived
constexpr std::uint8_t CharRun = 0xE6;
constexpr std::uint8_t ClearChars = 0xE7; // no parameters: 88
constexpr std::uint8_t ZkBlock = 0x91;    // block number, then 4096 bytes: 55
constexpr std::uint8_t PicHead = 0x88; // static picture: the header
constexpr std::uint8_t LogoPic = 0x89;
constexpr std::uint8_t LogoLook = 0x8B;

constexpr std::uint8_t AllDevices = 0xFF;
// The record of the current scroll caption with its parameter block.
constexpr std::uint8_t CurrentScroll = 0xFE;
// The verify type that reads back the static caption.
constexpr std::uint8_t StaticCaption = 0x09;
constexpr int ZmCsBlockSize = 39;
// The font library download: 51 blocks of 4096 bytes.
constexpr int ZkBlocks = 51;
constexpr int ZkBlockBytes = 4096;

// One-byte status replies.
constexpr std::uint8_t Arrived = 0x00;
constexpr std::uint8_t Done = 0x88;
constexpr std::uint8_t Limit = 0x77;
constexpr std::uint8_t CommErr = 0x99;
constexpr std::uint8_t Invalid = 0x55; // nothing to act on (no graphic shown)
constexpr std::uint8_t Taken = 0x55;   // a font library block came whole

// The rates of the baud change, by rate code.
constexpr std::array<int, 8> Rates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

} // namespace SimCode
