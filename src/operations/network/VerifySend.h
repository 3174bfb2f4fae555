#pragma once

#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class ComLink;

// Verify after send: each target device is asked whether the data arrived (the send
// check) or what sum and length it received (the verify request), and the devices that
// fail are listed.

// The send check: 5A 5B a D2. Answered by one byte, 00 when the data arrived.
QByteArray fsCheckFrame(std::uint8_t address);
// The verify request: 5A 5B a 90 55 type. Types 0-4 are answered by the sum and the
// 16-bit count of what the device received, type 5 by 01 02 03, type 9 by the static
// caption.
QByteArray jiaoYanFrame(std::uint8_t address, std::uint8_t type);

// Title of the message box that lists the devices that did not confirm the send.
extern const char kFailTextTitle[]; // "以下为没有发送成功的设备地址码"

// Asks each address in turn for its send check, one byte within 100 ms each, on the
// port opened here (10 ms pause after the opening) and closed at the end. The result is
// the fail text: per failed address its decimal value followed by ", " when nothing
// came, or by "," when the byte was not 00; "" when every device answered 00. Nothing
// when the port could not be opened (its error has been shown, nothing was written).
// A port that fails on the way ends the asking at once: the port is closed, its error
// shown, and the addresses not asked are in the fail text as not answering.
std::optional<QString> runSendCheck(PortAccess port, const QByteArray &addresses);

// The sum and the count a device must report for the data it was sent.
struct SumCount
{
    std::uint8_t sum = 0;
    quint32 count = 0;
};

// Byte sum modulo 256 of the GB2312 code bytes of the scroll caption text.
std::uint8_t Get_GdNm_Ljh(const QString &GdStr);
// Type 0, the scroll caption: the code bytes of Get_GbHex, counted in characters.
SumCount scrollCaptionSum(const QString &text);
// Type 1, the static caption: the code bytes of Get_GbHexFF without the line-break
// bytes FF, counted in bytes.
SumCount staticCaptionSum(const QString &text);
// Types 2 and 3, the picture buffer: every byte.
SumCount pictureSum(const QByteArray &picBuf);
// Type 4, a 13-byte scroll parameter block: bytes 0 to 12 except byte 10; the count is
// always 12. A block of another size gives nothing.
std::optional<SumCount> parameterBlockSum(const QByteArray &block);

// Whether a 3-byte verify reply matches: byte 0 the sum, bytes 1-2 the count (high byte
// first). A count above 65535 never matches. Type 5 matches only 01 02 03.
bool jiaoYanMatches(const QByteArray &reply, const SumCount &expected);
bool jiaoYanType5Matches(const QByteArray &reply);

// The reply wait of the verify family: up to 10 tries of 3 bytes within 301 ms, each
// followed by 51 ms; the first reply that came as hexadecimal text, "" after ten empty
// tries.
QString JiaoYan6T(ComLink &link);

// One line of the verify report: "地址码为 " a " 的设备通信校验失败" CR LF.
QString jiaoYanFailLine(const QString &addressText);

// The verify requests of one type to the targets, on the port opened here (pauseMs after
// the opening) and closed at the end. With a queue (queueMode) the first address waits
// with JiaoYan6T, the others with one 301 ms wait, 51 ms after each; otherwise the one
// address waits with JiaoYan6T. `expected` nothing means type 5. Returns the report
// (one fail line per failed device, "" when all matched), or nothing when the port could
// not be opened. A queued device's line names its decimal value; the one device's line
// names it as the operator typed it (oneAddressText, "07"), or by its value when that
// is empty.
std::optional<QString> runJiaoYan(PortAccess port, std::uint8_t type,
                                  const std::optional<SumCount> &expected,
                                  const QByteArray &addresses, bool queueMode, int pauseMs,
                                  const QString &oneAddressText = QString());

// The read-address request that probes a device: 5A 5B a 12 00 00.
QByteArray readDzMFrame(std::uint8_t address);
// Probes one address on the open port: true when any byte answers within 250 ms.
bool Probe_DzM(ComLink &link, std::uint8_t address);
// The same request; false only when the byte FF answers within 30 ms.
bool Probe_DzMFF(ComLink &link, std::uint8_t address);

// The devices that did not answer a probe: slots 0 to 254 the address texts in list
// order, slot 255 their number as decimal text.
using FailList = std::array<QString, 256>;

// Probes every address text of the device list in list order (pending events processed
// before each probe) and fills the list; an address text without a whole value 0-254
// cannot be asked and counts as failed. Stops once 255 failures are stored. The port is
// opened for the probes and closed again only when it was closed before (a port that
// was open stays open). False when
// the port could not be opened (the list is then empty, count 0).
bool Make_FailList(PortAccess port, const QStringList &addressTexts, FailList &list);
// found := whether text is one of the failed entries.
void Check_InFailList(const FailList &list, const QString &text, bool &found);
