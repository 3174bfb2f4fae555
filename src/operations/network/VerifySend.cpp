/*
 * Builds the send-check, verify and read-address frames and runs them over a queue of addresses on
 * a port that a PortSession opens and closes. runSendCheck and runJiaoYan each write one frame per
 * address after clearing the input queue, wait for a short reply, and collect a text naming the
 * devices that failed. The sum helpers give the SumCount that jiaoYanMatches compares with a
 * verify reply. Make_FailList probes the device list into a fixed array whose last slot holds the
 * failure count, and Check_InFailList reads only as many slots as that count says.
 */
#include "operations/network/VerifySend.h"

#include "core/captions/GbHex.h"
#include "core/link/Commands.h"
#include "core/link/DeviceList.h"
#include "core/link/Frames.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

const char kFailTextTitle[] = "以下为没有发送成功的设备地址码";

namespace {

// The sum wraps modulo 256 and the count is the byte length. For example, FF 02 gives sum 01 and
// count 2.
SumCount sumOf(const QByteArray &bytes)
{
    SumCount result;
    for (const char b : bytes)
        result.sum = std::uint8_t(result.sum + std::uint8_t(b));
    result.count = quint32(bytes.size());
    return result;
}

// The array's last slot, index 255, holds the count, so at most 255 failed entries fit in slots 0
// to 254.
constexpr int kMaxFailed = 255;

} // namespace

QByteArray fsCheckFrame(std::uint8_t address)
{
    return addressFrame(address, AddrCmd::Cmd_FsCheck);
}

QByteArray jiaoYanFrame(std::uint8_t address, std::uint8_t type)
{
    QByteArray params;
    params.append(char(0x55)).append(char(type));
    return addressFrame(address, AddrCmd::Cmd_JiaoYan, params);
}

std::optional<QString> runSendCheck(PortAccess access, const QByteArray &addresses)
{
    PortSession port(access);
    if (!port.isOpen())
        return std::nullopt;
    ComLink &link = port.transport();
    // This 10 ms pause comes after the opening and before the first send check.
    Sleep(10);
    QString fails;
    // A port that fails on the way (an adapter pulled out) is asked nothing more: the
    // addresses left pass at once, each as one that did not answer.
    for (const char c : addresses) {
        const std::uint8_t a = std::uint8_t(c);
        // The input queue is cleared first, so a stale byte is not taken as this device's reply.
        link.writeDrained(fsCheckFrame(a), ComLink::InQueue::Cleared);
        // Silence adds ", " and a byte other than 00 adds "," with no space. For example, address
        // 3 silent and address 5 answering 01 give "3, 5,".
        if (link.Get_RxHex(1, 100).isEmpty())
            fails += QString::number(a) + QStringLiteral(", ");
        else if (link.RxBuf.at(0) != 0)
            fails += QString::number(a) + QStringLiteral(",");
    }
    // The port is closed before the error is shown.
    if (const int failure = link.portFailure()) {
        port.close();
        link.showError(failure);
    }
    return fails;
}

std::uint8_t Get_GdNm_Ljh(const QString &GdStr)
{
    return scrollCaptionSum(GdStr).sum;
}

SumCount scrollCaptionSum(const QString &text)
{
    SumCount result = sumOf(QByteArray::fromHex(Get_GbHex(text).toLatin1()));
    // For example, two characters give four code bytes, so the count is 2.
    result.count /= 2; // two code bytes a character
    return result;
}

SumCount staticCaptionSum(const QString &text)
{
    QByteArray bytes = QByteArray::fromHex(Get_GbHexFF(text).toLatin1());
    // The FF line-break bytes are taken out before summing, and the count is the number of bytes
    // left.
    bytes.removeIf([](char b) { return std::uint8_t(b) == 0xFF; });
    return sumOf(bytes);
}

SumCount pictureSum(const QByteArray &picBuf)
{
    return sumOf(picBuf);
}

std::optional<SumCount> parameterBlockSum(const QByteArray &block)
{
    if (block.size() != 13)
        return std::nullopt;
    // Bytes 0 to 9 and 11 to 12 are summed, which is 12 bytes, skipping byte 10.
    SumCount result = sumOf(block.left(10) + block.mid(11));
    result.count = 12;
    return result;
}

bool jiaoYanMatches(const QByteArray &reply, const SumCount &expected)
{
    // The reply carries the count in two bytes, so an expected count above 65535 can never be
    // matched.
    if (reply.size() != 3 || expected.count > 0xFFFF)
        return false;
    // For example, the reply 7F 01 2C reads as sum 7F and count 0x012C, which is 300.
    const quint32 count = quint32(std::uint8_t(reply.at(1))) << 8 | std::uint8_t(reply.at(2));
    return std::uint8_t(reply.at(0)) == expected.sum && count == expected.count;
}

bool jiaoYanType5Matches(const QByteArray &reply)
{
    return reply == QByteArray::fromHex("010203");
}

QString JiaoYan6T(ComLink &link)
{
    // At worst this is ten tries of 301 ms plus 51 ms each, about 3.5 s. The 51 ms pause follows
    // even a reply that arrived.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString reply = link.Get_RxHex(3, 301);
        Sleep(51);
        if (!reply.isEmpty())
            return reply;
    }
    return {};
}

QString jiaoYanFailLine(const QString &addressText)
{
    return QStringLiteral("地址码为 ") + addressText + QStringLiteral(" 的设备通信校验失败\r\n");
}

std::optional<QString> runJiaoYan(PortAccess access, std::uint8_t type,
                                  const std::optional<SumCount> &expected,
                                  const QByteArray &addresses, bool queueMode, int pauseMs,
                                  const QString &oneAddressText)
{
    const PortSession port(access);
    if (!port.isOpen())
        return std::nullopt;
    ComLink &link = port.transport();
    if (pauseMs > 0)
        Sleep(quint32(pauseMs));
    QString report;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const std::uint8_t a = std::uint8_t(addresses.at(i));
        link.writeDrained(jiaoYanFrame(a, type), ComLink::InQueue::Cleared);
        // Only the first address gets the repeated JiaoYan6T wait; each later one gets a single
        // 301 ms window.
        const QString reply = (i == 0) ? JiaoYan6T(link) : link.Get_RxHex(3, 301);
        const QByteArray bytes = QByteArray::fromHex(reply.toLatin1());
        // An empty reply always fails. Without an expected sum, only the type 5 reply 01 02 03
        // passes.
        const bool ok = !reply.isEmpty() &&
                        (expected ? jiaoYanMatches(bytes, *expected) : jiaoYanType5Matches(bytes));
        if (!ok)
            report += jiaoYanFailLine(queueMode || oneAddressText.isEmpty() ? QString::number(a)
                                                                            : oneAddressText);
        // Outside queue mode, only the first address is asked.
        if (queueMode)
            Sleep(51);
        else
            break; // one device only
    }
    return report;
}

QByteArray readDzMFrame(std::uint8_t address)
{
    // The two parameter bytes are both 00.
    return addressFrame(address, AddrCmd::Cmd_ReadDzM, QByteArray(2, '\0'));
}

bool Probe_DzM(ComLink &link, std::uint8_t address)
{
    link.writeDrained(readDzMFrame(address), ComLink::InQueue::Cleared);
    return !link.Get_RxHex(1, 250).isEmpty();
}

bool Probe_DzMFF(ComLink &link, std::uint8_t address)
{
    link.writeDrained(readDzMFrame(address), ComLink::InQueue::Cleared);
    const QString reply = link.Get_RxHex(1, 30);
    // Silence within 30 ms also gives true; only a reply of FF gives false.
    return reply != QStringLiteral("FF");
}

bool Make_FailList(PortAccess access, const QStringList &addressTexts, FailList &list)
{
    // The list is reset before the opening, so a port that fails to open leaves it empty with
    // count "0".
    list.fill(QString());
    list[kMaxFailed] = QStringLiteral("0");
    PortSession port(access);
    if (!port.isOpen())
        return false;
    port.leaveAsFound(); // a port that was open before stays open
    ComLink &link = port.transport();
    int failed = 0;
    for (const QString &text : addressTexts) {
        if (failed == kMaxFailed)
            break; // no slot left
        // Pending events run before each probe, so the interface keeps responding during a long
        // list.
        processPendingEvents();
        const auto value = wholeNumberValue(text);
        // A text that is not a whole number from 0 to 254 is counted as failed without writing
        // anything.
        const bool answered =
            value && *value >= 0 && *value <= 254 && Probe_DzM(link, std::uint8_t(*value));
        if (!answered)
            list[std::size_t(failed++)] = text;
    }
    // The count is stored only after the loop, so the slot reads "0" while probing is under way.
    list[kMaxFailed] = QString::number(failed);
    return true;
}

void Check_InFailList(const FailList &list, const QString &text, bool &found)
{
    bool ok = false;
    // The stored count is clamped to 0–255, so "300" reads as 255. A count that does not parse
    // leaves ok false, and nothing is found.
    const int n = qBound(0, list[kMaxFailed].toInt(&ok), kMaxFailed);
    found = false;
    for (int i = 0; ok && i < n; ++i)
        if (list[std::size_t(i)] == text) {
            found = true;
            return;
        }
}
