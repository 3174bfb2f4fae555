#pragma once

#include <cstdint>

// Command codes of the two frame families. The same code means different things in
// the two families (84, 90 and 91 occur in both).

// Test frames: 5A 5B, command, target, parameters, XOR.
namespace TestCmd {
constexpr std::uint8_t Cmd_ClearScreen = 0x60;
constexpr std::uint8_t Cmd_SetVideoFmt = 0x61;
constexpr std::uint8_t Cmd_Char16Test = 0x62;
constexpr std::uint8_t Cmd_Char24 = 0x63;
constexpr std::uint8_t Cmd_Char32Test = 0x64;
constexpr std::uint8_t Cmd_Char48Test = 0x65;
constexpr std::uint8_t Cmd_Char64Test = 0x66;
constexpr std::uint8_t Cmd_BlockFill = 0x67;
constexpr std::uint8_t Cmd_LineFill = 0x68;
constexpr std::uint8_t Cmd_LineBright = 0x69;
constexpr std::uint8_t Cmd_Restart = 0x6A;
constexpr std::uint8_t Cmd_SetBright = 0x6B; // with four parameter bytes: Cmd_CallJp6B
constexpr std::uint8_t Cmd_CallJp6B = 0x6B;
constexpr std::uint8_t Cmd_PointLine = 0x6C; // with two parameter bytes: Cmd_CallJp
constexpr std::uint8_t Cmd_CallJp = 0x6C;
constexpr std::uint8_t Cmd_SetOutline = 0x6D;
constexpr std::uint8_t Cmd_SetVideoSrc = 0x6E;
constexpr std::uint8_t Cmd_SetClock = 0x6F;
constexpr std::uint8_t Cmd_ClockPos = 0x70;
constexpr std::uint8_t Cmd_ClockMode = 0x71;
constexpr std::uint8_t Cmd_ReadClock = 0x72;
constexpr std::uint8_t Cmd_SetGraphCs = 0x73;
constexpr std::uint8_t Cmd_MoveGraph = 0x74;
constexpr std::uint8_t Cmd_SetMeasure = 0x75;
constexpr std::uint8_t Cmd_SaveGraph = 0x76;
constexpr std::uint8_t Cmd_ReadGraphCs = 0x77;
constexpr std::uint8_t Cmd_GraphPic = 0x78;
constexpr std::uint8_t Cmd_CallGraph = 0x79;
constexpr std::uint8_t Cmd_MoveGraphSlot = 0x7A;
constexpr std::uint8_t Cmd_GraphBoot = 0x7B;
constexpr std::uint8_t Cmd_ReadDiag = 0x7C;
constexpr std::uint8_t Cmd_Test7F = 0x7F;
constexpr std::uint8_t Cmd_DrawGraph = 0x83;
constexpr std::uint8_t Cmd_SetTestXY = 0x84;
constexpr std::uint8_t Cmd_SetBTL = 0x90;
constexpr std::uint8_t Cmd_SetDzM = 0x91;
constexpr std::uint8_t Cmd_ReadBtlDzM = 0x92;
constexpr std::uint8_t Cmd_ReadProductNo = 0x93;
constexpr std::uint8_t Cmd_ReadScreen = 0x94;
constexpr std::uint8_t Cmd_FactoryReset = 0xFC;
} // namespace TestCmd

// Address-first frames: 5A 5B, target address, command, parameters.
namespace AddrCmd {
constexpr std::uint8_t Cmd_ReadVer = 0x10;
constexpr std::uint8_t Cmd_WriteDzM = 0x11;
constexpr std::uint8_t Cmd_ReadDzM = 0x12;
constexpr std::uint8_t Cmd_DisplaySwitch = 0x13;
constexpr std::uint8_t Cmd_SetVideoColor = 0x14;
constexpr std::uint8_t Cmd_DevCtl = 0x15;
constexpr std::uint8_t Cmd_Ping = 0x16;
constexpr std::uint8_t Cmd_SetBtlAll = 0x17;
constexpr std::uint8_t Cmd_ZmOnOff = 0x19;
constexpr std::uint8_t Cmd_GdCs = 0x20;
constexpr std::uint8_t Cmd_GdZk = 0x22;
constexpr std::uint8_t Cmd_JzCs = 0x23;
constexpr std::uint8_t Cmd_AutoClose = 0x24;
// The scroll caption header has one code per send mode.
constexpr std::uint8_t Cmd_GdHead30 = 0x30;
constexpr std::uint8_t Cmd_GdHead31 = 0x31;
constexpr std::uint8_t Cmd_GdHeadE0 = 0xE0;
constexpr std::uint8_t Cmd_GdHeadE1 = 0xE1;
// Static caption text, temporary or saved.
constexpr std::uint8_t Cmd_JzText32 = 0x32;
constexpr std::uint8_t Cmd_JzText33 = 0x33;
constexpr std::uint8_t Cmd_GdZm = 0x80;
constexpr std::uint8_t Cmd_ReadZm = 0x84;
constexpr std::uint8_t Cmd_PicHead = 0x88;
constexpr std::uint8_t Cmd_LogoPic = 0x89;
constexpr std::uint8_t Cmd_LogoCs = 0x8B;
constexpr std::uint8_t Cmd_JiaoYan = 0x90;
constexpr std::uint8_t Cmd_ZkBlock = 0x91;
constexpr std::uint8_t Cmd_FsCheck = 0xD2;
constexpr std::uint8_t Cmd_CharRun = 0xE6;
constexpr std::uint8_t Cmd_ClearChars = 0xE7;
// Built by a caption procedure that nothing calls: 5A 5B F7 00 00, then the address.
constexpr std::uint8_t Cmd_F7 = 0xF7;
} // namespace AddrCmd

// One-byte status replies.
namespace Reply {
constexpr std::uint8_t Reply_OK = 0x88;
constexpr std::uint8_t Reply_Limit = 0x77;
constexpr std::uint8_t Reply_CommErr = 0x99;
constexpr std::uint8_t Reply_Invalid = 0x55;
} // namespace Reply
