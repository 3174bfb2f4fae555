#pragma once

#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class ComLink;

// The read-back of the device's overlay dots: 960 × 544 dots in two parts, asked for
// with the test command 94 to all devices.

constexpr int kScreenPart0Bytes = 32767;
constexpr int kScreenPart1Bytes = 32515;
constexpr int kScreenDumpBytes = kScreenPart0Bytes + kScreenPart1Bytes; // 65282
constexpr int kScreenRows = 544;
constexpr int kScreenRowBytes = 120;                             // 960 dots
constexpr int kScreenRowBytesAt = kScreenRows * kScreenRowBytes; // 65280: the device's row size
// The time each part may take, from the start of its wait.
constexpr int kScreenPartMs = 11000;

// The request of one part (0 or 1): 5A 5B 94 FF part XOR.
QByteArray readScreenFrame(std::uint8_t part);

// The dump: the first 32767 bytes of part 0, then the first 32515 of part 1 (what came
// beyond them is dropped). Empty when a part is short.
QByteArray assembleScreenDump(const QByteArray &part0, const QByteArray &part1);

// The bytes per row the device reports (byte 65280 of a whole dump); -1 for a dump
// that is not whole.
int screenRowBytes(const QByteArray &dump);

// Whether rows of bytesPerRow bytes fit the dots of the dump: the message when they do
// not (more than 120 bytes a row, more than 544 rows, or a dump that is not whole),
// empty when they do.
QString checkScreenDump(const QByteArray &dump, int rows, int bytesPerRow);

// What the window does around the read-back: `sent` gets each request as it was
// written (the window puts it into TxBuf and echoes it), `busy` turns the hourglass on
// while a part is awaited and off after it.
struct ScreenReadHooks
{
    std::function<void(const QByteArray &frame)> sent;
    std::function<void(bool busy)> busy;
};

// Writes the request of one part whole to the open port and drains; the hook then
// sees it.
void Fs_ReadScreen(ComLink &link, std::uint8_t part, const ScreenReadHooks &hooks);

enum class ScreenRead {
    Done,         // the dump is whole
    PortNotOpen,  // Open_Com has shown the serial error
    Part0Missing, // "通信错误1！"
    Part1Missing, // "通信错误2！"
};

// The operator's message of an outcome ("通信错误1！", "通信错误2！"); empty for the
// others.
QString screenReadMessage(ScreenRead outcome);

// The two-part read-back: opens the port and empties its input queue; part 0, waited
// for up to 11000 ms; 500 ms pause; part 1, the same. The port is closed at the end in
// every case but a port that did not open. dump receives the whole dump on Done and
// is left empty otherwise.
ScreenRead readScreenDump(PortAccess port, const ScreenReadHooks &hooks, QByteArray &dump);
