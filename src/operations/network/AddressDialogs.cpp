/*
 * Builds the broadcast frames of the address and factory-reset dialogs, checks the address box's
 * text, and supplies the dialog texts. sweepRates sends the rate-change frame once at each rate of
 * kRates through a PortSession held for the whole sweep. On success it leaves the port open at the
 * last rate; on any failure it restores the earlier settings.
 */
#include "operations/network/AddressDialogs.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/BaudRate.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/link/GuardBytes.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

#include <QLocale>
#include <cmath>

const char kNewAddressRefused[] = "数值必须为0-254的十进制数";
const char kWriteDzMTitle[] = "向设备写入地址码";
const char kNoOptionChosen[] = "还没有选择项，至少得选择一项！";

namespace {

// Destination 0xFF addresses every device, so each frame here is a broadcast.
constexpr std::uint8_t kAllDevices = 0xFF;
constexpr std::uint8_t kDeleteBootCaptions = 0x06;

} // namespace

QByteArray writeDzMFrame(std::uint8_t address)
{
    QByteArray params;
    // Parameters: a zero byte, then the new address.
    params.append(char(0x00)).append(char(address));
    return addressFrame(kAllDevices, AddrCmd::Cmd_WriteDzM, params);
}

QByteArray setBtlAllFrame(std::uint8_t code)
{
    QByteArray params;
    params.append(char(Guard::Sweep)).append(char(code));
    return addressFrame(kAllDevices, AddrCmd::Cmd_SetBtlAll, params);
}

QByteArray deleteBootCaptionsFrame()
{
    QByteArray params;
    params.append(char(kDeleteBootCaptions)).append(char(0x00));
    return addressFrame(kAllDevices, AddrCmd::Cmd_DevCtl, params);
}

QString form2AddressRefusal(const QString &text)
{
    bool ok = false;
    // Parsed in the C locale, so the decimal point is always '.'; a negative number passes this
    // check.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return QString::fromUtf8(kNewAddressRefused);
    // nearbyint rounds in the current mode, halves to even by default. 254.5 gives 254 and is
    // accepted; 254.6 gives 255 and is refused.
    if (std::nearbyint(value) >= 255.0)
        return QStringLiteral("数值不能大于254");
    return {};
}

std::optional<std::uint8_t> newAddressValue(const QString &text)
{
    const auto value = byteField(text);
    // Values above 254 are refused, keeping 0xFF out of the address write.
    if (!value || *value > 254)
        return std::nullopt;
    return value;
}

QString writeDzMQuestion()
{
    return QStringLiteral("向设备写入地址码时不能有多台设备连接\r\n\r\n确认只有单台设备连接吗？");
}

QString factoryResetWarning()
{
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("警告：在这里修改波特率是针对字幕机的，如果通信使用无线数传模块或者  ") +
           gap +
           QStringLiteral("以太网串口服务器，就不能在这里选择修改字幕机波特率。否则可能导致通  ") +
           gap + QStringLiteral("信失效，并无法再使用这个功能修复。如果不慎出错，只能对字幕机") +
           gap + QStringLiteral("逐一修改了！") + gap + QStringLiteral("           确定吗？");
}

SweepResult sweepRates(PortAccess access, std::uint8_t code)
{
    // Each rate closes the port, switches it and opens it; the last stays open, and a
    // rate that cannot be set or opened ends the sweep with the port as it is.
    PortSession port(access, PortSession::Take::BySequence);
    // The port stays open after the session ends, at the last rate set.
    port.leaveOpen();
    ComLink &link = port.transport();
    // The settings are saved so that each failure path can put them back.
    const QString before = link.Settings();
    const QByteArray frame = setBtlAllFrame(code);
    SweepResult result;
    for (std::size_t i = 0; i < kRates.size(); ++i) {
        // CloseFirst::Always closes the port and reopens it at each rate.
        if (!port.nextRate(rateSettings(rateText(int(i))), PortSession::CloseFirst::Always)) {
            link.setSettings(before);
            return result; // the error has been shown
        }
        link.Fs_Data64(frame);
        if (const int failure = link.portFailure()) {
            // The port has gone while open (an adapter pulled out): no other rate.
            port.close();
            link.setSettings(before);
            link.showError(failure);
            return result;
        }
        ++result.sent;
        // A 100 ms pause, with pending events run, before the port is switched to the next rate.
        Sleep(100);
        processPendingEvents();
    }
    Sleep(2000);
    processPendingEvents();
    // complete is set only here, after all rates; sent counts the frames written, even when the
    // sweep stops early.
    result.complete = true;
    return result;
}
