/*
 * Checks the logo panel's byte builders and box checks against fixed hex strings and tables. A
 * start-up set of fields (a 200 × 96 logo in send mode 5) is the base of the picture-request
 * cases. Each table row is traced through every derived value in turn: the QR choice, look byte,
 * mode code and threshold at grey 0. The box-check table spoils one box at a time and asks whether
 * the logo and QR buttons each refuse it.
 */
#include "operations/pictures/LogoFrames.h"

#include "core/link/Frames.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

LogoPicFields startUpFields()
{
    LogoPicFields f;
    f.sampleWidth = 208; // a 200 × 96 logo, stretched to 208 columns
    f.lines = 96;
    f.hOffset = 720;
    f.vOffset = 470;
    // 0x87 is logoLook(4, 7).
    f.look = 0x87;
    f.mode = logoModeCode(kSendModeBootPicText);
    f.bootFlag = 1;
    f.showNumber = 150;
    f.interval = 0;
    f.showing = 20;
    return f;
}

} // namespace

TEST(LogoFrames, PictureRequestWithAQueueOfThree)
{
    // The check byte covers bytes 4 to 20 (the count 03 among them), not the addresses.
    EXPECT_EQ(hexString(logoPicFrame(startUpFields(), hex("03070C"))),
              QStringLiteral("5A5BFF891A006002D001D6870203010096000000147A03070C"));
    // Broadcast: 22 bytes, the count 00.
    EXPECT_EQ(hexString(logoPicFrame(startUpFields(), {})),
              QStringLiteral("5A5BFF891A006002D001D68702000100960000001479"));
    // One address, and the largest picture: 896 columns are 70 bytes a row.
    LogoPicFields one = startUpFields();
    one.target = 5;
    // 896 / 8 = 112, written as the byte 70 (hex), and 298 lines as 012A; logoPicFrame builds the
    // frame without applying the picture-size check.
    one.sampleWidth = 896;
    one.lines = 298;
    const QByteArray frame = logoPicFrame(one, {});
    EXPECT_EQ(frame.size(), 22);
    EXPECT_EQ(hexString(frame.left(7)), QStringLiteral("5A5B058970012A"));
    EXPECT_EQ(std::uint8_t(frame.at(21)), xorOf(frame, 4, 20));
}

TEST(LogoFrames, LookRequest)
{
    // Broadcast with the start-up values in send mode 5.
    EXPECT_EQ(hexString(logoCsFrame(0xFF, 720, 470, logoLook(4, 7), logoModeCode(5), 0)),
              QStringLiteral("5A5BFF8B02D001D687020100"));
    // Send mode 4, a queue of two, brightest on grey A.
    EXPECT_EQ(hexString(logoCsFrame(0xFF, 3, 100, logoLook(0, 0), logoModeCode(4), 2)),
              QStringLiteral("5A5BFF8B00030064000101"
                             "02"));
}

TEST(LogoFrames, BytesOfTheButtonAndSendMode)
{
    // One row per button and send-mode pair, each checked through all four derived values.
    const struct
    {
        LogoButton button;
        int sendMode;
        bool qrCode;
        int lookByte; // with the look 87 of the start-up lists
        int mode;
        qint32 thresholdAtZero;
    } cases[] = {
        {LogoButton::Logo, 5, false, 0x87, 2, 0xD64000},
        {LogoButton::Logo, 6, false, 0x87, 0, 0xD64000},
        {LogoButton::Qr, 6, true, 0x87, 0, 0xD75FFF},
        {LogoButton::Qr, 5, false, 0x00, 2, 0xD75FFF},
        {LogoButton::Qr, 4, false, 0x00, 1, 0xD75FFF},
        {LogoButton::Qr, 0, false, 0x00, 0, 0xD75FFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.button) << " in mode " << c.sendMode);
        EXPECT_EQ(makesQrCode(c.button, c.sendMode), c.qrCode);
        EXPECT_EQ(logoPicLookByte(c.button, c.sendMode, 0x87), c.lookByte);
        EXPECT_EQ(logoModeCode(c.sendMode), c.mode);
        EXPECT_EQ(logoThreshold(c.button, 0), c.thresholdAtZero);
    }
    // ±650 × 4096 = ±0x28A000: D75FFF rises to FFFFFF or falls to AEBFFF, and D64000 to FEE000 or
    // ADA000.
    EXPECT_EQ(logoThreshold(LogoButton::Qr, 650), 0xFFFFFF);
    EXPECT_EQ(logoThreshold(LogoButton::Logo, 650), 0xFEE000);
    EXPECT_EQ(logoThreshold(LogoButton::Qr, -650), 0xAEBFFF);
    EXPECT_EQ(logoThreshold(LogoButton::Logo, -650), 0xADA000);
    EXPECT_EQ(logoLook(4, 7), 0x87);
}

TEST(LogoFrames, PictureLimits)
{
    // Each row gives the refusal for a size and the sampling width, which is computed even for a
    // refused size.
    const struct
    {
        int width, height;
        const char *message;
        int sampleWidth;
    } cases[] = {
        {200, 96, "", 208},
        {888, 298, "", 896},
        {896, 296, "", 896},
        {897, 10, "图片的宽度不能大于896像素", 912},
        {100, 561, "图片的高度不能大于560线", 112},
        {896, 297, "这张图片太大了，图片的最大像素不能大于265216像素", 896},
        {16, 16, "", 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(checkLogoPictureSize(c.width, c.height), QString::fromUtf8(c.message));
        EXPECT_EQ(logoSampleWidth(c.width), c.sampleWidth);
    }
}

TEST(LogoFrames, BoxChecks)
{
    // The boxes at their start-up values, in the field order of LogoBoxTexts, with brightness 4
    // and background 7.
    const LogoBoxTexts startUp{QStringLiteral("720"),
                               QStringLiteral("470"),
                               QStringLiteral("150"),
                               QStringLiteral("0"),
                               QStringLiteral("20"),
                               QStringLiteral("96"),
                               QStringLiteral("650"),
                               4,
                               7};
    const LogoBoxCheck ok = checkLogoPicBoxes(startUp, LogoButton::Logo);
    ASSERT_TRUE(ok.values);
    EXPECT_EQ(ok.values->hOffset, 720);
    EXPECT_EQ(ok.values->showing, 20);
    EXPECT_EQ(ok.values->height, 96);
    EXPECT_EQ(ok.values->grey, 650);
    EXPECT_EQ(ok.values->look, 0x87);

    // Each row spoils one box; every one is refused with the same message.
    const struct
    {
        const char *name;
        void (*spoil)(LogoBoxTexts &);
        bool qrToo; // the QR button reads this box as well
    } cases[] = {
        {"empty offset", [](LogoBoxTexts &b) { b.hOffset.clear(); }, true},
        {"negative offset", [](LogoBoxTexts &b) { b.vOffset = QStringLiteral("-1"); }, true},
        {"Text15 above 16 bits", [](LogoBoxTexts &b) { b.showNumber = QStringLiteral("40000"); },
         true},
        {"interval not a number", [](LogoBoxTexts &b) { b.interval = QStringLiteral("x"); }, true},
        {"empty showing seconds", [](LogoBoxTexts &b) { b.showing.clear(); }, true},
        {"height 0", [](LogoBoxTexts &b) { b.height = QStringLiteral("0"); }, true},
        {"height 311", [](LogoBoxTexts &b) { b.height = QStringLiteral("311"); }, true},
        {"lone sign as grey", [](LogoBoxTexts &b) { b.grey = QStringLiteral("-"); }, true},
        {"grey 651", [](LogoBoxTexts &b) { b.grey = QStringLiteral("651"); }, true},
        {"no brightness entry", [](LogoBoxTexts &b) { b.brightness = -1; }, false},
        {"no background entry", [](LogoBoxTexts &b) { b.background = -1; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogoBoxTexts boxes = startUp;
        c.spoil(boxes);
        const LogoBoxCheck logo = checkLogoPicBoxes(boxes, LogoButton::Logo);
        EXPECT_FALSE(logo.values);
        EXPECT_EQ(logo.message, QStringLiteral("输入的参数非法！"));
        // The QR button refuses only the boxes it reads; a missing list entry passes for it.
        EXPECT_EQ(!checkLogoPicBoxes(boxes, LogoButton::Qr).values, c.qrToo);
    }

    // The look request reads the offsets and the lists only; a fraction rounds.
    LogoBoxTexts look = startUp;
    // The look request does not read this box, so leaving it empty does not refuse it.
    look.showNumber.clear();
    look.hOffset = QStringLiteral("2.5");
    const LogoBoxCheck cs = checkLogoCsBoxes(look);
    ASSERT_TRUE(cs.values);
    EXPECT_EQ(cs.values->hOffset, 2);
    EXPECT_EQ(cs.values->look, 0x87);
    // Background 8 lies one past the last entry of an 8-entry list.
    look.background = 8;
    EXPECT_FALSE(checkLogoCsBoxes(look).values);
}
