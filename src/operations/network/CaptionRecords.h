#pragma once

#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Read-outs of what one device holds of the captions: the current scroll caption with
// its 39-byte parameter block, the static caption, and the text of any caption record.

// The caption record request: 5A 5B a 84 record (FE: the current scroll caption).
QByteArray readZmFrame(std::uint8_t address, std::uint8_t record);
constexpr std::uint8_t kCurrentScrollRecord = 0xFE;
constexpr int kZmCsBlockSize = 39;

// The name of a background effect, 0 to 16 (" ⒈蓝透明背景A" ...); "" for any other.
QString Get_BgName(int code);

// Text of GB2312 code pairs, first byte high; a last odd byte is not decoded. A pair
// that is no character shows as U+FFFD.
QString gbPairsText(const QByteArray &bytes);
// The static caption's text bytes: FF is a line break (CR LF), the other bytes pairs.
QString staticCaptionText(const QByteArray &bytes);

// The repeat count line of the block's byte 1.
QString repeatLine(std::uint8_t r);
// The interval line (with its line break), or "" when the block gives none: R the
// repeat code, I the interval (signed), the switch byte 39.
QString intervalLine(std::uint8_t r, qint16 interval, std::uint8_t intervalSwitch);

// The report of the current scroll caption: `head` the 3 head bytes (text length,
// font size), `body` the L text bytes and the 39-byte block. "" when the sizes do not
// agree with the head. Every line ends with CR LF.
QString zmInfoReport(const QString &addressText, const QByteArray &head, const QByteArray &body);

// Refusal of the broadcast address (error icon, empty title).
extern const char kZmInfoBroadcast[];
// No head (1) or no body (2) within the reply window (error icon, empty title).
extern const char kZmInfoNoHead[];
extern const char kZmInfoNoBody[];

// The read of the current scroll caption record over the port: opened here, the request
// written, the head (3 bytes) and the body (L + 39 bytes) each within a 500 ms gap
// window, head and body possibly arriving together; the port closed at the end. A port
// that fails on the way (an adapter pulled out, a line that hangs up) ends the wait at
// once: the port is closed and its error shown, and the outcome says what had come.
struct ZmInfoReply
{
    enum Outcome { PortFailed, NoHead, NoBody, Ok } outcome = PortFailed;
    QByteArray head;
    QByteArray body;
};
ZmInfoReply readZmInfo(PortAccess port, std::uint8_t address);

// The static caption read-out's result text from the 4 head bytes and the text bytes
// (text only for kind 01 with a count above 0); always begins "(地址码 a 的设备)  ".
QString jzZmPrefix(std::uint8_t address);
QString jzZmResult(std::uint8_t address, const QByteArray &head, const QByteArray &text);
// Get_JzZm: the verify request of type 9 to the address, the head within 3000 ms, then
// for a text its N bytes within 3000 ms; the port opened here and closed at the end.
// "" when the port could not be opened (its error has been shown). A port that fails on
// the way is closed and its error shown; the result is then "通信错误！" unless the whole
// reply had come.
QString Get_JzZm(PortAccess port, std::uint8_t Dzm);

// Get_ZmRecord: the text of caption record p of the device at `address` (head of 3
// bytes, then L text bytes, each within 250 ms). The failure text when nothing or only
// the head came; "" for a head whose length is 0, above 4000, or byte 0 above 16; ""
// when the port could not be opened. A port that fails on the way is closed and its
// error shown before the result is returned.
extern const char kZmRecordFailed[]; // "读出失败！指定的设备不存在或通信出问题"
QString Get_ZmRecord(PortAccess port, std::uint8_t address, std::uint8_t p);
