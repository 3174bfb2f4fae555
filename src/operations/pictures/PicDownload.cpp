/*
 * Checks the picture download panel's texts, builds the command 88 headers of the current and
 * older picture forms, and moves header and bitmap over the serial link. checkPicDownload turns
 * texts into PicDownloadInputs, and picHeadFrame packs them behind the address head with an XOR.
 * picDownloadTransfer then writes header and bitmap on one open port and reads the single reply
 * byte that picDownloadSucceeded compares with the check byte. The older forms pair their checks
 * and headers with writeHeadAndBitmap, or use writePicBlocks for 2048-byte blocks.
 */
#include "operations/pictures/PicDownload.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "port/ComLink.h"
#include "port/PortSession.h"

const PicLimits kPicDownloadLimits{
    864,
    550,
    470880,
    "图片的宽度不能大于864像素",
    "图片的高度不能大于550线",
    "这张图片太大了，图片的最大像素不能大于470880像素",
};
const PicLimits kJzPicLimits{
    816,
    480,
    133120,
    "图片的宽度不能大于816像素",
    "图片的高度不能大于480线",
    "这张图片太大了，图片的最大像素不能大于133120像素",
};
const PicLimits kPicDotsLimits{
    816,
    520,
    65536,
    "图片的宽度不能大于816像素",
    "图片的高度不能大于520线",
    "字符转换成图片后图片太大了，图片的最大像素不能大于65536像素",
};

const char kPicDownloadOk[] = "下载成功！";
const char kPicDownloadFailed[] = "下载出错，请重试或通信出错！";
const char kPicBlocksTooLarge[] = "图片大于限定尺寸，不能大于442368像素";

namespace {

constexpr std::uint8_t kAllDevices = 0xFF;

// A whole number from lo to hi, or nothing.
std::optional<int> inRange(const QString &text, int lo, int hi)
{
    const auto value = boxInteger(text);
    if (!value || *value < lo || *value > hi)
        return std::nullopt;
    return *value;
}

} // namespace

QString pictureSizeText(int W, int H)
{
    return QStringLiteral("图片宽度：%1  图片高度：%2").arg(W).arg(H);
}

qint32 picThreshold(int grey)
{
    // Each grey step moves the threshold by 4096, so grey 50 adds 204800 (0x32000) and grey 0
    // leaves PicThreshold as it is.
    return PicThreshold + 4096 * grey;
}

std::optional<qint32> greyThreshold(const QString &text)
{
    const auto grey = inRange(text, -650, 650);
    if (!grey)
        return std::nullopt;
    return picThreshold(*grey);
}

PicDownloadCheck checkPicDownload(const QString &text22, const QString &text9, int combo27Index,
                                  const QString &text5, const QString &text23)
{
    PicDownloadCheck check;
    // Every box is read before any is judged, and one message covers every failure, so the user is
    // not told which box was wrong.
    const auto x = inRange(text22, 0, 860);
    const auto y = inRange(text9, 0, 620);
    const auto limit = inRange(text5, 1, 550);
    const auto threshold = greyThreshold(text23);
    if (!x || !y || !limit || !threshold || combo27Index < 0 || combo27Index > 1) {
        check.message = QString::fromUtf8(kBadInput);
        return check;
    }
    PicDownloadInputs in;
    in.xOffset = std::uint16_t(*x);
    in.yPos = std::uint16_t(*y);
    in.colour = std::uint8_t(combo27Index);
    in.heightLimit = *limit;
    in.threshold = *threshold;
    check.inputs = in;
    return check;
}

QByteArray picHeadFrame(std::uint8_t bytesPerRow, std::uint16_t H, const PicDownloadInputs &in,
                        int queueCount)
{
    QByteArray params;
    params.append(char(bytesPerRow));
    params.append(be16(H)).append(be16(in.xOffset)).append(be16(in.yPos));
    params.append(char(in.colour)).append(5, '\0');
    QByteArray frame = addressFrame(kAllDevices, AddrCmd::Cmd_PicHead, params); // every send mode
    // The XOR runs from bytes per row to the fifth 00, leaving out 5A 5B FF 88; for 14 bytes a
    // row, H 300, offset 1, position 470 and colour 1 it comes to F4.
    frame.append(char(xorOf(frame, 4, 16)));
    // One 00 per queued device follows the XOR and is not covered by it; a negative count adds
    // none.
    frame.append(qMax(queueCount, 0), '\0');
    return frame;
}

bool picDownloadSucceeded(const QString &reply, std::uint8_t checkByte)
{
    // The reply is compared as text, so it must be in the same hex form that hexString gives one
    // byte.
    return !reply.isEmpty() && reply == hexString(QByteArray(1, char(checkByte)));
}

std::optional<QString>
picDownloadTransfer(PortAccess access, const QByteArray &header, const QByteArray &picBuf,
                    const std::function<void(const QString &reply)> &afterReply)
{
    // The restart closes the port at its end; the guard closes it again after the
    // outcome has been told, as it has opened it.
    const PortSession port(access);
    // When the open fails nothing is written and afterReply does not run; the caller gets no value
    // rather than an empty reply.
    if (!port.isOpen())
        return std::nullopt;
    ComLink &link = port.transport();
    Sleep(10);
    link.writeDrained(header);
    link.writeDrained(picBuf);
    Sleep(10);
    processPendingEvents();
    processPendingEvents();
    // Waits up to 3000 ms for one byte; the string is empty when none came, which
    // picDownloadSucceeded treats as failure.
    const QString reply = link.Get_RxHex(1, 3000);
    if (afterReply)
        afterReply(reply);
    return reply;
}

std::optional<JzPicInputs> checkJzPic(int combo25Index, const QString &text21, int combo26Index,
                                      int combo21Index)
{
    const auto y = wordField(text21);
    // Look is computed before the checks. combo21Index up to 31 fills the low five bits, and a
    // look of at most 255 limits combo26Index to 7, so 4 and 7 give 0x87.
    const int look = combo26Index * 32 + combo21Index;
    if (!y || combo25Index < 0 || combo25Index > 255 || combo26Index < 0 || combo21Index < 0 ||
        combo21Index > 31 || look > 255)
        return std::nullopt;
    return JzPicInputs{std::uint8_t(combo25Index), *y, std::uint8_t(look)};
}

std::optional<PicHead88Inputs> checkPicHead88(const QString &text22, const QString &text9,
                                              int combo27Index)
{
    const auto x = byteField(text22);
    const auto y = wordField(text9);
    if (!x || !y || combo27Index < 0 || combo27Index > 1)
        return std::nullopt;
    return PicHead88Inputs{*x, *y, std::uint8_t(combo27Index)};
}

void writeHeadAndBitmap(ComLink &link, const QByteArray &header, const QByteArray &bitmap)
{
    link.writeDrained(header);
    Sleep(2);
    link.writeDrained(bitmap);
}

QByteArray jzPicHeadFrame(std::uint8_t target, std::uint8_t bytesPerRow, std::uint16_t H,
                          std::uint8_t numberIndex, std::uint16_t yPos, std::uint8_t look,
                          const QByteArray &queue)
{
    QByteArray params;
    params.append(char(bytesPerRow)).append(be16(H)).append(char(numberIndex));
    params.append(be16(yPos)).append(char(look)).append(char(0x01));
    // The queue length goes in as one byte, and the queued addresses follow the 14 bytes with no
    // check byte.
    params.append(char(queue.size())).append(char(0x00));
    return addressFrame(target, AddrCmd::Cmd_PicHead, params) + queue;
}

std::uint8_t picHead88BootByte(int modeValue, bool setAtBoot)
{
    if (modeValue == 1 || modeValue == 3)
        return setAtBoot ? 2 : 1;
    return 0;
}

QByteArray picHead88Frame(std::uint8_t target, std::uint8_t bytesPerRow, std::uint16_t H,
                          std::uint8_t xOffset, std::uint16_t yPos, std::uint8_t colourIndex,
                          std::uint8_t background, int modeValue, bool setAtBoot,
                          const QByteArray &queue)
{
    const std::uint8_t boot = picHead88BootByte(modeValue, setAtBoot);
    QByteArray params;
    params.append(char(bytesPerRow)).append(be16(H)).append(char(xOffset));
    // Colour 1 and background 2 give 0x22; a boot byte of 2 also sets the byte after the queue
    // length to 01.
    params.append(be16(yPos)).append(char(colourIndex * 32 + background)).append(char(boot));
    params.append(char(queue.size())).append(char(boot == 2 ? 1 : 0));
    return addressFrame(target, AddrCmd::Cmd_PicHead, params) + queue;
}

std::uint8_t byteSum(const QByteArray &bytes)
{
    std::uint8_t sum = 0;
    for (const char c : bytes)
        sum = std::uint8_t(sum + std::uint8_t(c));
    return sum;
}

QList<PicBlock> picBlocks(const QByteArray &bitmap, std::uint8_t size1, std::uint8_t size2)
{
    QList<PicBlock> blocks;
    // Walks the bitmap in 2048-byte steps; an empty bitmap gives no blocks, and 5000 bytes give
    // 2048, 2048 and 904.
    for (qsizetype at = 0, number = 0; at < bitmap.size(); at += kPicBlockSize, ++number) {
        PicBlock block;
        block.data = bitmap.mid(at, kPicBlockSize);
        block.header = QByteArray("\x5A\x5B\xFF", 3);
        block.header.append(char(AddrCmd::Cmd_PicHead));
        block.header.append(be16(std::uint16_t(block.data.size())));
        // size2 goes before size1, and the block number is a single byte.
        block.header.append(char(size2));
        block.header.append(char(size1));
        block.header.append(char(number));
        blocks.append(block);
    }
    return blocks;
}

QString picBlockNote(int blockNo, bool last)
{
    return last ? QStringLiteral("%1余部分").arg(blockNo) : QString::number(blockNo);
}

void writePicBlocks(ComLink &link, const QList<PicBlock> &blocks,
                    const std::function<void(const QString &)> &note)
{
    for (qsizetype number = 0; number < blocks.size(); ++number) {
        const PicBlock &block = blocks[number];
        // A block counts as last only by being short, so a bitmap that is an exact multiple of
        // 2048 bytes gets no 余部分 note and no 100 ms pause.
        const bool shorter = block.data.size() < kPicBlockSize;
        note(picBlockNote(int(number), shorter));
        link.writeDrained(block.header);
        link.writeDrained(block.data);
        Sleep(shorter ? 100 : 50);
    }
}
