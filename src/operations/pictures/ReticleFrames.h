#pragma once

#include "operations/pictures/CheckedFrame.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The frames of the reticle graphics panel, built from the texts of its boxes, and the
// decoder of the parameter read-back. Every request is a test frame (5A 5B, command,
// target, parameters, XOR). A box's text becomes a 16-bit field as the other senders
// take it (rounded to a whole number, a half to the even neighbour, 0 to 32767, high
// byte first); a box without that form refuses the frame with a message naming it.

// The eight reticle parameters in their wire order, which is also the word order of the
// read-back: centre X and Y, cross width and height, angle line, rectangle width and
// height, circle diameter.
constexpr int kGraphCsCount = 8;
using GraphCsTexts = std::array<QString, kGraphCsCount>;
// The boxes that hold them: Text33, Text38, Text39, Text40, Text2, Text41, Text42, Text15.
extern const std::array<const char *, kGraphCsCount> kGraphCsBoxes;
// Their names in the refusal messages, after the panel's captions.
extern const std::array<const char *, kGraphCsCount> kGraphCsFields;

// Replies and their waits.
constexpr int kGraphCsReplyMs = 1000;   // set and move: one byte
constexpr int kSaveGraphReplyMs = 1500; // delete and save: one byte
constexpr int kReadGraphCsLength = 29;  // read-back: fourteen words and the XOR
constexpr int kReadGraphCsReplyMs = 3000;

// The type byte of a list index of Combo4: entries 1 to 19 are the types 0 to 18;
// entry 0 ("  操控当前图形") and no selection have none.
std::optional<std::uint8_t> reticleType(int listIndex);

// "确认": 5A 5B 73 FF, the eight parameters, the type byte, XOR (22 bytes), always to
// all devices. Refused while the list names no type, and for a box without a 16-bit form.
CheckedFrame graphCsFrame(const GraphCsTexts &boxes, int listIndex);

// "读图形参数": 5A 5B 77, the target field of dbMode, XOR (5 or 8 bytes).
QByteArray readGraphCsFrame(std::uint8_t dbMode);

// The read-back values: the eight parameters, as they go into their boxes, and the list
// index of Combo4 that the type word names (w8 + 1).
struct GraphCsReply
{
    std::array<std::uint16_t, kGraphCsCount> values;
    int listIndex;
};
// Decodes the reply string of the read-back (the reply as hexadecimal text, "" when no
// reply came). Nothing, so "读出错！" and no box changes, unless it is exactly 29 bytes
// whose last is the XOR of the 28 before it, with w0 to w7 at most 32767 and the type
// word w8 0 to 18. The words w9 to w13 are not used.
std::optional<GraphCsReply> decodeGraphCs(const QString &replyHex);

// The move mode: the index of the first chosen Option5 button (0 move, 1 cross zoom,
// 2 rectangle zoom, 3 circle zoom, 4 angle), 0 when none is chosen.
std::uint8_t moveModeOf(std::span<const bool> chosen);
// The field name of the step box Text12 in its refusal.
extern const char kStepField[];
// An arrow (direction 0 "←", 1 "→", 2 "↑", 3 "↓"): 5A 5B 74 FF, mode, direction, the
// step of Text12, XOR (9 bytes), always to all devices. Refused for a step without a
// 16-bit form.
CheckedFrame moveGraphFrame(std::uint8_t mode, std::uint8_t direction, const QString &step);

// "删除图形" (operation 0) or "保存图形" (1): 5A 5B 76, the target field, the operation,
// XOR (6 or 9 bytes).
QByteArray saveGraphFrame(std::uint8_t operation, std::uint8_t dbMode);

// The drawing request's boxes: X0 Text34, Y0 Text35, X1 Text36, Y1 Text37 of the test
// menu, and the circle diameter Text15.
constexpr int kDrawGraphCount = 5;
using DrawGraphTexts = std::array<QString, kDrawGraphCount>;
extern const std::array<const char *, kDrawGraphCount> kDrawGraphFields;
// 5A 5B 83 FF, X0, Y0, X1, Y1, diameter, the flag (0 when Option3(0) is chosen, else 1),
// the list index of Combo4, XOR (17 bytes), always to all devices. Besides the boxes'
// own refusals, list index 0 refuses X1 above twice X0 or Y1 above twice Y0 (the
// rectangle), 1 the same for the cross, 2 X1 above twice X0 or twice Y0 (the diameter),
// each with its own text (OK button, no icon, empty title).
CheckedFrame drawGraphFrame(const DrawGraphTexts &boxes, bool option3Upper, int listIndex);
