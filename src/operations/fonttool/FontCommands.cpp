/*
 * Sends the font tool's device commands. sendCharFrame writes one character frame on a port that
 * is already open and waits for a one-byte reply. downloadZkFile opens its own PortSession, sends
 * the font library block by block, and turns the way the loop ended into a ZkDownload. The
 * download keeps the failing block and any port failure in locals, so it can close the port before
 * anything is reported.
 */
#include "operations/fonttool/FontCommands.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "operations/fonttool/FontFrames.h"
#include "operations/fonttool/FontToolOutcome.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

const char kZkFileTooShort[] = "字库文件不足208896字节，未下载。";

namespace {

constexpr int kCharReplyMs = 1000;
constexpr int kBlockReplyMs = 5500;
constexpr quint32 kBlockPauseMs = 20;
// A download block is acknowledged with 55, which means "taken" here.
const QString kCharDone = hexString(QByteArray(1, char(Reply::Reply_OK)));
const QString kBlockTaken = hexString(QByteArray(1, char(Reply::Reply_Invalid)));

} // namespace

Outcome sendCharFrame(ComLink &link, const QByteArray &frame)
{
    Outcome outcome;
    link.writeDrained(frame);
    // The reply is compared as hex text against the hex of Reply_OK. Any other text, including no
    // reply within 1000 ms, fails.
    outcome.done = link.Get_RxHex(1, kCharReplyMs) == kCharDone;
    if (!outcome.done)
        outcome.messages.append(
            toolMessage(QStringLiteral("通信错误！"), MsgIcon::None, QString()));
    return outcome;
}

ZkDownload downloadZkFile(PortAccess access, const QByteArray &zkFileBuf)
{
    ZkDownload download;
    // A short file is refused before any event runs or the port opens.
    if (zkFileBuf.size() < kZkDownloadBytes) {
        download.result = ZkDownloadResult::TooShort;
        download.outcome.messages.append(toolMessage(QString::fromUtf8(kZkFileTooShort),
                                                     MsgIcon::Critical, QStringLiteral("错误")));
        return download;
    }
    processPendingEvents();
    int failed = -1;              // the first block not taken
    int failure = ComError::None; // the port failed during the download
    {
        PortSession port(access);
        // The default result is NoPort, and the outcome stays empty.
        if (!port.isOpen())
            return download; // NoPort
        ComLink &link = port.transport();
        for (int b = 0; b < kZkBlocks; ++b) {
            processPendingEvents();
            link.writeDrained(zkBlockHeader(std::uint8_t(b)));
            link.writeDrained(zkBlockData(zkFileBuf, b));
            const bool taken = link.Get_RxHex(1, kBlockReplyMs) == kBlockTaken;
            // The assignment keeps the failure for use after the port's scope ends.
            if ((failure = link.portFailure()) != ComError::None)
                break; // the port has gone: not the devices' refusal
            if (!taken) {
                failed = b;
                break;
            }
            Sleep(kBlockPauseMs);
        }
        port.close(); // the port is closed before any message
        if (failure != ComError::None)
            link.showError(failure);
    }
    // A port failure carries no box of its own, since showError has already reported it.
    if (failure != ComError::None) {
        download.result = ZkDownloadResult::PortFailed;
        return download;
    }
    if (failed >= 0) {
        download.result = ZkDownloadResult::NotTaken;
        // failedBlock is set only for NotTaken; every other result leaves it at -1.
        download.failedBlock = failed;
        download.outcome.messages.append(
            toolMessage(QStringLiteral("返回错误2  ") + QString::number(failed), MsgIcon::Critical,
                        QStringLiteral("错误")));
        return download;
    }
    download.result = ZkDownloadResult::Done;
    download.outcome.done = true;
    download.outcome.messages.append(
        toolMessage(QStringLiteral("下载完成"), MsgIcon::Critical, QStringLiteral("ok")));
    return download;
}
