#pragma once

#include "operations/pictures/DotBitmap.h"
#include "port/PortAccess.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class ComLink;

// The static picture download: the picture's dot bitmap and check byte behind an
// 18-byte address-first header (command 88), answered by one byte that must equal the
// check byte; and the older forms of the same feature as frame builders.

// Limits on the fitted drawing box, in the order they are checked.
extern const PicLimits kPicDownloadLimits; // 864 / 550 / 470880
extern const PicLimits kJzPicLimits;       // 816 / 480 / 133120
extern const PicLimits kPicDotsLimits;     // 816 / 520 / 65536

extern const char kPicDownloadOk[];     // "下载成功！"
extern const char kPicDownloadFailed[]; // "下载出错，请重试或通信出错！"

// "图片宽度：W  图片高度：H", the size label's text.
QString pictureSizeText(int W, int H);

// The panel's values once checked: horizontal offset (0 to 860), vertical position
// (0 to 620), colour (the list index, 0 white, 1 black), height limit (1 to 550) and the
// dot threshold PicThreshold + 4096 × the grey adjustment (-650 to 650).
struct PicDownloadInputs
{
    std::uint16_t xOffset = 0;
    std::uint16_t yPos = 0;
    std::uint8_t colour = 0;
    qint32 heightLimit = 0;
    qint32 threshold = 0;
};
struct PicDownloadCheck
{
    std::optional<PicDownloadInputs> inputs;
    QString message; // the refusal when inputs is empty
};
// Checks the boxes Text22, Text9, Text5, Text23 and the list index of Combo27.
PicDownloadCheck checkPicDownload(const QString &text22, const QString &text9, int combo27Index,
                                  const QString &text5, const QString &text23);

// The threshold of a grey adjustment: PicThreshold + 4096 × grey.
qint32 picThreshold(int grey);
// The threshold of a grey adjustment box's text, a whole number from -650 to 650;
// nothing for any other text.
std::optional<qint32> greyThreshold(const QString &text);

// The 18 + queueCount byte header: 5A 5B FF 88, bytes per row, H (16-bit), offset
// (16-bit), position (16-bit), colour, five 00, the XOR of bytes 4 to 16, then one 00 a
// queued address.
QByteArray picHeadFrame(std::uint8_t bytesPerRow, std::uint16_t H, const PicDownloadInputs &in,
                        int queueCount);

// Whether the device took the picture: a reply byte came and it equals the check byte.
// No reply is a failure whatever the check byte (00 included).
bool picDownloadSucceeded(const QString &reply, std::uint8_t checkByte);

// The transfer: opens the port (when it does not open, its error has been shown:
// nothing, the download ends), pauses 10 ms, writes the header, drains, writes the
// bitmap with its check byte, drains, pauses 10 ms, lets events run twice and waits up
// to 3000 ms for one reply byte. The port stays open for `afterReply`, which is given
// the reply string ("" for none): the device's restart, which closes the port at its
// end, and the outcome told. Then the port is closed once more (Close_Com with its
// pauses). Returns the reply string.
std::optional<QString>
picDownloadTransfer(PortAccess port, const QByteArray &header, const QByteArray &picBuf,
                    const std::function<void(const QString &reply)> &afterReply);

// Older forms, which no control runs. Each puts on the wire what it builds: the header
// and the bitmap at the drain waits of its transfer.

// The static picture form's values once checked: the index of the number list Combo25,
// the vertical position of the static caption box Text21 (16-bit) and the look byte,
// brightness index (Combo26) × 32 + background index (Combo21). Nothing when one has
// no form in its field.
struct JzPicInputs
{
    std::uint8_t numberIndex = 0;
    std::uint16_t yPos = 0;
    std::uint8_t look = 0;
};
std::optional<JzPicInputs> checkJzPic(int combo25Index, const QString &text21, int combo26Index,
                                      int combo21Index);

// The dots form's header values once checked: the offset Text22 as one byte, the
// position Text9 (16-bit) and the colour index of Combo27 (0 or 1).
struct PicHead88Inputs
{
    std::uint8_t xOffset = 0;
    std::uint16_t yPos = 0;
    std::uint8_t colourIndex = 0;
};
std::optional<PicHead88Inputs> checkPicHead88(const QString &text22, const QString &text9,
                                              int combo27Index);

// The older forms' transfer on the open port: the header, drained, a 2 ms pause, the
// bitmap, drained.
void writeHeadAndBitmap(ComLink &link, const QByteArray &header, const QByteArray &bitmap);

// The 14 + N byte header of the static picture form: 5A 5B, target, 88, bytes per row,
// H (16-bit), the number list's index, the vertical position (16-bit), the look byte
// (brightness index × 32 + background index), 01, N, 00, the queued addresses.
QByteArray jzPicHeadFrame(std::uint8_t target, std::uint8_t bytesPerRow, std::uint16_t H,
                          std::uint8_t numberIndex, std::uint16_t yPos, std::uint8_t look,
                          const QByteArray &queue);

// Byte 11 of the dots form's header: 1 for a mode value 1 or 3 without "并设为开机",
// 2 with it, 0 otherwise.
std::uint8_t picHead88BootByte(int modeValue, bool setAtBoot);
// The 14 + N byte header of the dots form: 5A 5B, target, 88, bytes per row, H
// (16-bit), the offset as one byte, the position (16-bit), colour index × 32 +
// background code, the boot byte, N, the tick when the boot byte is 2 (else 00), the
// queued addresses.
QByteArray picHead88Frame(std::uint8_t target, std::uint8_t bytesPerRow, std::uint16_t H,
                          std::uint8_t xOffset, std::uint16_t yPos, std::uint8_t colourIndex,
                          std::uint8_t background, int modeValue, bool setAtBoot,
                          const QByteArray &queue);
// The one byte written after that header: the 8-bit sum of the bitmap bytes.
std::uint8_t byteSum(const QByteArray &bytes);

// The block form: the bitmap in blocks of 2048 bytes and a last, shorter one, each
// behind a 9-byte header 5A 5B FF 88, block length (16-bit), second and first size
// value, block number from 0.
constexpr int kPicBlockSize = 2048;
constexpr int kPicBlocksMaxBytes = 55296;
extern const char kPicBlocksTooLarge[]; // "图片大于限定尺寸，不能大于442368像素"
struct PicBlock
{
    QByteArray header;
    QByteArray data;
};
QList<PicBlock> picBlocks(const QByteArray &bitmap, std::uint8_t size1, std::uint8_t size2);
// The block note: the number, with "余部分" after it for the last, shorter block.
QString picBlockNote(int blockNo, bool last);
// The block form's transfer on the open port: each block's header and data, each
// drained (events run meanwhile), 50 ms after a full block and 100 ms after the last,
// shorter one. `note` is given each block's note before the block goes.
void writePicBlocks(ComLink &link, const QList<PicBlock> &blocks,
                    const std::function<void(const QString &)> &note);
