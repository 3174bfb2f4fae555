#include "operations/network/DeviceScan.h"

#include "core/link/BaudRate.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "operations/network/VerifySend.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

#include <QStringList>

const char kReadOutFailed[] = "通信错误，请检查通信端口及连接线等是否正确，或设备有故障";
const char kNoPortChosen[] = "还没选择串口！";

namespace {

QString listEntry(std::uint8_t address)
{
    return QStringLiteral("[") + QString::number(address) + QStringLiteral("]、");
}

} // namespace

QByteArray pingFrame(std::uint8_t address)
{
    QByteArray params;
    params.append(char(0x01)).append(char(0x02));
    return addressFrame(address, AddrCmd::Cmd_Ping, params);
}

QByteArray readVerFrame()
{
    QByteArray params;
    params.append(char(0x01)).append(char(0x02));
    return addressFrame(0xFF, AddrCmd::Cmd_ReadVer, params);
}

std::optional<ScanResult> scanDevices(PortAccess access, const QByteArray &queue)
{
    PortSession port(access);
    if (!port.isOpen())
        return std::nullopt;
    ComLink &link = port.transport();
    ScanResult result;
    for (const char c : queue) {
        const std::uint8_t a = std::uint8_t(c);
        link.writeDrained(pingFrame(a), ComLink::InQueue::Cleared);
        const bool own = !link.Get_RxHex(1, 301).isEmpty() && std::uint8_t(link.RxBuf.at(0)) == a;
        if (const int failure = link.portFailure()) {
            // The port has gone (an adapter pulled out): the scan ends here, with its
            // message instead of a report of devices that were never asked.
            port.close();
            link.showError(failure);
            return std::nullopt;
        }
        if (own) {
            ++result.connected;
            result.connectedList += listEntry(a);
        } else {
            ++result.unconnected;
            result.unconnectedList += listEntry(a);
        }
        Sleep(51);
    }
    return result;
}

QString scanReport(int selected, const ScanResult &result)
{
    const QStringList lines = {
        QStringLiteral("您共选择了") + QString::number(selected) + QStringLiteral("个设备"),
        QStringLiteral("已连接设备：") + QString::number(result.connected) + QStringLiteral("个"),
        QStringLiteral("未连接设备：") + QString::number(result.unconnected) + QStringLiteral("个"),
        QString(),
        QStringLiteral("已连接设备地址码包括：") + result.connectedList,
        QString(),
        QStringLiteral("未连接设备地址码包括：") + result.unconnectedList,
        QString(),
        QStringLiteral("如果错误请检查："),
        QStringLiteral("① RS485(RS232)通信连线是否连接好？"),
        QStringLiteral("② 通信端口及波特率是否设置正确？"),
        QStringLiteral("③ 各无线数传模块是否连接好？"),
        QStringLiteral("④ 各无线数传模块参数是否设置正确？"),
        QStringLiteral("⑤ 以太网转RS485(RS232)模块是否连接好？"),
        QStringLiteral("⑥ 以太网转RS485(RS232)模块参数是否设置正确？"),
        QStringLiteral("⑦ 或者重新扫描试试"),
        QStringLiteral("⑧ 其它没料到的问题 …，自己无法解决可联系供应商"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::optional<BtlDzMReply> readBtlDzMReply(ComLink &link)
{
    if (link.Get_RxHex(5, 50).isEmpty())
        return std::nullopt;
    return parseBtlDzMReply(link.RxBuf);
}

ReadOutResult readDeviceParams(PortAccess access)
{
    // Each rate closes the port when it is open, switches it and opens it.
    PortSession port(access, PortSession::Take::BySequence);
    ComLink &link = port.transport();
    const QString before = link.Settings();
    ReadOutResult result;
    int failure = ComError::None; // the port failed during a request
    // A line that keeps its own rate (a network server in raw TCP) carries every request
    // at that rate: only the port's rate is asked, the one the server is set to, so that
    // the rate found is the device's and not the first one tried.
    QList<int> codes;
    for (int code = int(kRates.size()) - 1; code >= 0; --code)
        if (link.followsRate() ||
            kRates[std::size_t(code)] == SerialControl::rateOfSettings(before))
            codes.append(code);
    for (const int code : codes) {
        if (!port.nextRate(rateSettings(rateText(code)), PortSession::CloseFirst::IfOpen)) {
            result.portFailed = true; // the error has been shown
            break;
        }
        link.writeDrained(readDzMFrame(0xFF), ComLink::InQueue::Cleared);
        const bool addressCame = !link.Get_RxHex(1, 1000).isEmpty();
        if ((failure = link.portFailure()) != ComError::None)
            break;
        processPendingEvents();
        if (!addressCame)
            continue;
        Sleep(10);
        result.lastAddress = std::uint8_t(link.RxBuf.at(0));
        link.writeDrained(readVerFrame(), ComLink::InQueue::Cleared);
        const bool versionCame = !link.Get_RxHex(1, 1000).isEmpty();
        if ((failure = link.portFailure()) != ComError::None)
            break;
        processPendingEvents();
        if (!versionCame)
            continue;
        result.found = DeviceParams{code, *result.lastAddress, std::uint8_t(link.RxBuf.at(0))};
        port.close();
        return result;
    }
    port.close(); // open or not, with its pauses
    link.setSettings(before);
    if (failure != ComError::None) {
        // The port has gone: no other rate is tried, and its error is the message.
        result.portFailed = true;
        link.showError(failure);
    }
    return result;
}

QString deviceParamsReport(const DeviceParams &params, const QString &addressText)
{
    return QStringLiteral("成功读出! 版本号V") + hexString(QByteArray(1, char(params.version))) +
           QStringLiteral("、波特率") + rateText(params.code) + QStringLiteral("BPS、地址码") +
           addressText + QStringLiteral(" (十进制)");
}
