#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The requests of the logo and QR code panel and the values its download derives from
// the boxes: the picture request 89 with its queued addresses, the look request 8B,
// the look byte, the mode code, the picture limits and the dot thresholds.

// The two buttons Command1(0) and Command1(1).
enum class LogoButton { Logo = 0, Qr = 1 };

// Send modes of Combo8 that the requests depend on.
constexpr int kSendModeTempPicText = 4; // "静止临时图文"
constexpr int kSendModeBootPicText = 5; // "静止开机图文"
constexpr int kSendModeQrLogo = 6;      // "二维码或台标"

// Entries of the brightness list Combo10 and the background list Combo11.
constexpr int kLogoBrightnessCount = 5;
constexpr int kLogoBackgroundCount = 8;

// The look byte: brightness index × 32 + background index (bits 5-7 and 0-2).
std::uint8_t logoLook(int brightness, int background);
// The mode code: 1 in send mode 4, 2 in send mode 5, else 0.
std::uint8_t logoModeCode(int sendMode);
// Whether the QR button makes a code from the text (send mode 6) instead of taking a
// picture file.
bool makesQrCode(LogoButton button, int sendMode);
// Byte 11 of the picture request: the look byte for the logo button, 87 for the QR
// button in send mode 6, 00 for the QR button in any other mode.
std::uint8_t logoPicLookByte(LogoButton button, int sendMode, std::uint8_t look);

// The dot threshold of the download: the QR button (whichever source it took)
// grey × 4096 + D75FFF, the logo button D64000 + grey × 4096.
qint32 logoThreshold(LogoButton button, int grey);

// The refusal of a fitted picture of w × h pixels, checked before the width is raised
// to a multiple of 16; empty when it passes.
QString checkLogoPictureSize(int width, int height);
// The sampling width: the width raised to the next multiple of 16.
int logoSampleWidth(int width);

// The picture request's fields, as the download fills them.
struct LogoPicFields
{
    std::uint8_t target = 0xFF;   // FF for broadcast and queue, else the address
    int sampleWidth = 0;          // W, a multiple of 16, at most 896
    std::uint16_t lines = 0;      // H
    std::uint16_t hOffset = 0;    // Text14(0)
    std::uint16_t vOffset = 0;    // Text14(1)
    std::uint8_t look = 0;        // logoPicLookByte
    std::uint8_t mode = 0;        // logoModeCode
    std::uint8_t bootFlag = 0;    // 1 in send mode 5
    std::uint16_t showNumber = 0; // Text15
    std::uint16_t interval = 0;   // Text24(2)
    std::uint16_t showing = 0;    // Text24(3)
};

// 5A 5B T 89, W/8, H, offsets, look, mode, N, boot flag, Text15, interval and showing
// seconds (16-bit values high byte first), the XOR of bytes 4 to 20, then the N queued
// addresses, which the XOR does not cover: 22 + N bytes.
QByteArray logoPicFrame(const LogoPicFields &fields, const QByteArray &queue);

// 5A 5B T 8B, offsets, look, mode, 01, N: 12 bytes, no checksum. The N queued
// addresses go in a second write.
QByteArray logoCsFrame(std::uint8_t target, std::uint16_t hOffset, std::uint16_t vOffset,
                       std::uint8_t look, std::uint8_t mode, std::uint8_t count);

// The panel's boxes as the handlers read them. A list without a chosen entry is -1.
struct LogoBoxTexts
{
    QString hOffset;     // Text14(0)
    QString vOffset;     // Text14(1)
    QString showNumber;  // Text15
    QString interval;    // Text24(2)
    QString showing;     // Text24(3)
    QString height;      // Text24(0)
    QString grey;        // Text24(1)
    int brightness = -1; // Combo10
    int background = -1; // Combo11
};

// The boxes' values once they have passed the checks below.
struct LogoValues
{
    std::uint16_t hOffset = 0, vOffset = 0;
    std::uint16_t showNumber = 0, interval = 0, showing = 0;
    int height = 0; // 1 to 310
    int grey = 0;   // -650 to 650
    std::uint8_t look = 0;
};

struct LogoBoxCheck
{
    std::optional<LogoValues> values;
    QString message; // the refusal, when values is empty
};

// The checks of the download's boxes before anything is loaded or sent: the 16-bit
// fields whole numbers 0 to 32767, the height 1 to 310, the grey adjustment -650 to
// 650, and for the logo button a chosen entry in both lists (the QR button does not
// send them). A refused box gives "输入的参数非法！".
LogoBoxCheck checkLogoPicBoxes(const LogoBoxTexts &boxes, LogoButton button);
// The checks of the look request's boxes: both offsets and both lists.
LogoBoxCheck checkLogoCsBoxes(const LogoBoxTexts &boxes);
