#pragma once

#include "operations/pictures/CheckedFrame.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The measurement overlay of the reticle panel and the instrument-style number frame.

// Reply of the measurement frame: one byte within this many ms.
constexpr int kMeasureReplyMs = 1000;
// The instrument frame gets no reply; the port stays open this long after the drain.
constexpr int kInstrumentPauseMs = 1000;
// The most characters of an instrument frame's value text.
constexpr int kInstrumentTextMax = 252;

// The field names of the measurement boxes in their refusals: the ratio Text43 and the
// position boxes Text25(0) and Text25(1).
extern const char kRatioField[];
extern const char kMeasureXField[];
extern const char kMeasureYField[];
// The number of entries of the unit list Combo7(0); the list index is the unit byte.
constexpr int kUnitCount = 14;

// "OK": 5A 5B 75, the target field of dbMode, the ratio (unsigned, 0 to 50000, so 50000
// goes out as C3 50), X, Y (16-bit, 0 to 32767), the unit byte, 00, XOR (13 or 16
// bytes). Box texts are rounded as in the other senders (a half to the even neighbour);
// a box without its form refuses the frame with a message naming it, as does a unit
// list without a selection.
CheckedFrame measureFrame(const QString &ratio, const QString &x, const QString &y, int unitIndex,
                          std::uint8_t dbMode);

// The instrument frame of a value text ("13.5"): A5 30 31, the text's bytes in code page
// 936 (a byte below 10 becomes its digit character, the byte plus 48), then the sum of
// every byte after A5, modulo 256. Nothing for a text longer than 252 bytes, which the
// frame cannot hold.
std::optional<QByteArray> instrumentFrame(const QString &value);
