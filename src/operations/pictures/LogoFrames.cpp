/*
 * Derives the logo panel's request bytes and checks from the boxes' texts and the chosen button
 * and send mode. The box checks turn texts into LogoValues or one refusal message. The picture
 * request and the look request are then built from those values and the queued addresses. The look
 * byte, mode code and threshold follow from the button, the send mode, the two lists and the grey
 * box.
 */
#include "operations/pictures/LogoFrames.h"

#include "core/boxes/BoxNumbers.h"
#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "operations/pictures/DotBitmap.h"

namespace {

// The threshold of the QR button (the logo button's is PicThreshold).
constexpr qint32 kQrThreshold = 0xD75FFF;

// 896 × 296 = 265216, so a full-width picture fits in at most 296 lines.
constexpr int kMaxWidth = 896;
constexpr int kMaxHeight = 560;
constexpr int kMaxPixels = 265216;
// The height box's own check keeps height × height at most 96256.
constexpr int kMaxHeightBox = 310;
// 650 × 4096 = 0x28A000, which brings the QR threshold exactly to 0xFFFFFF (0xD75FFF + 0x28A000).
constexpr int kMaxGrey = 650;

bool listEntry(int index, int count)
{
    // A list with no chosen entry reports -1 and fails here, as does any index past the list's
    // end.
    return index >= 0 && index < count;
}

// Both bounds are inclusive; a text boxInteger cannot read gives nothing.
std::optional<int> boxRange(const QString &text, int low, int high)
{
    const auto value = boxInteger(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return int(*value);
}

LogoBoxCheck refused()
{
    return {std::nullopt, QString::fromUtf8(kBadInput)};
}

} // namespace

std::uint8_t logoLook(int brightness, int background)
{
    // Brightness 4 and background 7 give 4 × 32 + 7 = 0x87; the largest valid pair stays within a
    // byte.
    return std::uint8_t(brightness * 32 + background);
}

std::uint8_t logoModeCode(int sendMode)
{
    if (sendMode == kSendModeTempPicText)
        return 1;
    if (sendMode == kSendModeBootPicText)
        return 2;
    return 0;
}

bool makesQrCode(LogoButton button, int sendMode)
{
    return button == LogoButton::Qr && sendMode == kSendModeQrLogo;
}

std::uint8_t logoPicLookByte(LogoButton button, int sendMode, std::uint8_t look)
{
    if (button == LogoButton::Logo)
        return look;
    // The QR button ignores the look byte and sends 87 only in send mode 6.
    return sendMode == kSendModeQrLogo ? 0x87 : 0x00;
}

qint32 logoThreshold(LogoButton button, int grey)
{
    // Each grey step moves the threshold by 4096; grey -650 takes the QR threshold down to
    // 0xAEBFFF.
    return (button == LogoButton::Qr ? kQrThreshold : PicThreshold) + grey * 4096;
}

QString checkLogoPictureSize(int width, int height)
{
    if (width > kMaxWidth)
        return QStringLiteral("图片的宽度不能大于896像素");
    if (height > kMaxHeight)
        return QStringLiteral("图片的高度不能大于560线");
    // The product is taken in 64 bits; 896 × 297 = 266112 is refused, while 896 × 296 passes.
    if (qint64(width) * height > kMaxPixels)
        return QStringLiteral("这张图片太大了，图片的最大像素不能大于265216像素");
    return {};
}

int logoSampleWidth(int width)
{
    // 200 becomes 208, 897 becomes 912, and a multiple of 16 stays as it is.
    return (width + 15) / 16 * 16;
}

QByteArray logoPicFrame(const LogoPicFields &f, const QByteArray &queue)
{
    QByteArray params;
    // The sampling width divided by 8 is one byte: 208 gives 26 (0x1A), and 896 gives 112 (0x70).
    params.append(char(f.sampleWidth / 8));
    params.append(be16(f.lines)).append(be16(f.hOffset)).append(be16(f.vOffset));
    // The queue's length is written as the count N, which the check byte covers.
    params.append(char(f.look)).append(char(f.mode)).append(char(queue.size()));
    params.append(char(f.bootFlag));
    params.append(be16(f.showNumber)).append(be16(f.interval)).append(be16(f.showing));
    QByteArray frame = addressFrame(f.target, AddrCmd::Cmd_LogoPic, params);
    // Bytes 4 to 20 are the 17 parameter bytes, so the check leaves out 5A 5B, the target and 89,
    // and the queue goes after it.
    frame.append(char(xorOf(frame, 4, 20)));
    frame.append(queue);
    return frame;
}

QByteArray logoCsFrame(std::uint8_t target, std::uint16_t hOffset, std::uint16_t vOffset,
                       std::uint8_t look, std::uint8_t mode, std::uint8_t count)
{
    // Four offset bytes, then look, mode, 01 and the count: 8 parameters after the 4-byte start
    // make 12 bytes.
    QByteArray params = be16(hOffset) + be16(vOffset);
    params.append(char(look)).append(char(mode)).append(char(0x01)).append(char(count));
    return addressFrame(target, AddrCmd::Cmd_LogoCs, params);
}

LogoBoxCheck checkLogoPicBoxes(const LogoBoxTexts &boxes, LogoButton button)
{
    const auto hOffset = wordField(boxes.hOffset);
    const auto vOffset = wordField(boxes.vOffset);
    const auto showNumber = wordField(boxes.showNumber);
    const auto interval = wordField(boxes.interval);
    const auto showing = wordField(boxes.showing);
    const auto height = boxRange(boxes.height, 1, kMaxHeightBox);
    const auto grey = boxRange(boxes.grey, -kMaxGrey, kMaxGrey);
    // Every box is read before any is judged, so whichever box fails, the refusal is the same
    // single message.
    if (!hOffset || !vOffset || !showNumber || !interval || !showing || !height || !grey)
        return refused();
    // The look stays 0 for the QR button, which sends 87 or 00 in its place.
    LogoValues values{*hOffset, *vOffset, *showNumber, *interval, *showing, *height, *grey, 0};
    if (button == LogoButton::Logo) {
        if (!listEntry(boxes.brightness, kLogoBrightnessCount) ||
            !listEntry(boxes.background, kLogoBackgroundCount))
            return refused();
        values.look = logoLook(boxes.brightness, boxes.background);
    }
    return {values, {}};
}

LogoBoxCheck checkLogoCsBoxes(const LogoBoxTexts &boxes)
{
    const auto hOffset = wordField(boxes.hOffset);
    const auto vOffset = wordField(boxes.vOffset);
    if (!hOffset || !vOffset || !listEntry(boxes.brightness, kLogoBrightnessCount) ||
        !listEntry(boxes.background, kLogoBackgroundCount))
        return refused();
    // Only the offsets and the look are filled in; the other fields keep their zero defaults.
    LogoValues values;
    values.hOffset = *hOffset;
    values.vOffset = *vOffset;
    values.look = logoLook(boxes.brightness, boxes.background);
    return {values, {}};
}
