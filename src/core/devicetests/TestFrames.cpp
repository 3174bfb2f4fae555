/*
 * Builds the frames of the device test panel. Most go through testFrame with a command code, the
 * dbMode byte and a parameter block, while the character run and video colour frames are
 * address-first frames from addressFrame. Inside the blocks, 16-bit values are written high byte
 * first by be16, and guard bytes come before the address in the address frame and around the
 * recall number in callJp6BFrame. No function checks ranges: each value is cast into its field as
 * given.
 */
#include "core/devicetests/TestFrames.h"

#include "core/link/Commands.h"
#include "core/link/Frames.h"
#include "core/link/GuardBytes.h"

std::uint8_t bcd(int value)
{
    // Packs two decimal digits into the two halves of a byte, so 59 gives 5 × 16 + 9 = 0x59; this
    // only holds for 0 to 99.
    return std::uint8_t((value / 10) * 16 + value % 10);
}

QByteArray clockFrame(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    QByteArray params;
    // year % 100 keeps two digits for bcd, so a year ending in 24 is sent as 0x24.
    params.append(char(bcd(date.year() % 100)))
        .append(char(bcd(date.month())))
        .append(char(bcd(date.day())))
        .append(char(date.dayOfWeek())) // Qt counts Monday 1 to Sunday 7, as the device
        .append(char(bcd(time.hour())))
        .append(char(bcd(time.minute())))
        .append(char(bcd(time.second())));
    // The clock frame always goes out with dbMode 0.
    return testFrame(TestCmd::Cmd_SetClock, 0, params);
}

QByteArray setTestXYFrame(std::uint8_t which, std::uint16_t value, std::uint8_t option)
{
    QByteArray params;
    // Field order: which, then value high byte first, then option.
    params.append(char(which)).append(be16(value)).append(char(option));
    return testFrame(TestCmd::Cmd_SetTestXY, 0, params);
}

QByteArray setDzMFrame(std::uint8_t address)
{
    QByteArray params;
    // The two guard bytes come before the new address.
    params.append(char(Guard::BtlDzM_1)).append(char(Guard::BtlDzM_2)).append(char(address));
    return testFrame(TestCmd::Cmd_SetDzM, 0, params);
}

QByteArray glyphCodes(int count)
{
    QByteArray codes;
    // Each code is one byte, so codes past 255 wrap around.
    for (int code = 0; code < count; ++code)
        codes.append(char(code));
    return codes;
}

QByteArray charRunFrame(std::uint8_t position, std::uint16_t start, int count)
{
    QByteArray params;
    // The length byte counts bytes, two per code, so it wraps for counts above 127.
    params.append(char(position)).append(char(2 * count));
    for (int i = 0; i < count; ++i)
        params.append(be16(std::uint16_t(start + i)));
    // Always sent to address FF.
    QByteArray frame = addressFrame(0xFF, AddrCmd::Cmd_CharRun, params);
    // A check byte from xorOf over positions 4 to the last byte, which leaves out 5A 5B, the
    // address and the command.
    frame.append(char(xorOf(frame, 4, int(frame.size()) - 1)));
    return frame;
}

QByteArray videoColorFrame(std::uint8_t address, std::uint8_t source, std::uint8_t count)
{
    QByteArray params;
    params.append(char(source)).append(char(count));
    // Unlike the display frames, no queue follows here; count only goes into the frame.
    return addressFrame(address, AddrCmd::Cmd_SetVideoColor, params);
}

QByteArray clockPosFrame(std::uint8_t dbMode, std::uint8_t x0, std::uint16_t y0, std::uint8_t x1,
                         std::uint16_t y1, std::uint8_t option)
{
    QByteArray params;
    // Coordinate order: x0, y0, x1, y1, while blockFillFrame puts both x values first.
    params.append(char(x0)).append(be16(y0)).append(char(x1)).append(be16(y1)).append(char(option));
    return testFrame(TestCmd::Cmd_ClockPos, dbMode, params);
}

QByteArray clockModeFrame(std::uint8_t dbMode, std::uint8_t mode, std::uint8_t option)
{
    QByteArray params;
    params.append(char(mode)).append(char(option));
    return testFrame(TestCmd::Cmd_ClockMode, dbMode, params);
}

QByteArray blockFillFrame(std::uint8_t dbMode, std::uint8_t x0, std::uint8_t x1, std::uint16_t y0,
                          std::uint16_t y1, std::uint8_t option)
{
    QByteArray params;
    // Here both x values come first, then both y values.
    params.append(char(x0)).append(char(x1)).append(be16(y0)).append(be16(y1)).append(char(option));
    return testFrame(TestCmd::Cmd_BlockFill, dbMode, params);
}

namespace {

// Line fill and line brightness differ only in their command; both send y0, y1 and option.
QByteArray linesFrame(std::uint8_t cmd, std::uint8_t dbMode, std::uint16_t y0, std::uint16_t y1,
                      std::uint8_t option)
{
    QByteArray params = be16(y0);
    params.append(be16(y1)).append(char(option));
    return testFrame(cmd, dbMode, params);
}

} // namespace

QByteArray lineFillFrame(std::uint8_t dbMode, std::uint16_t y0, std::uint16_t y1,
                         std::uint8_t option)
{
    return linesFrame(TestCmd::Cmd_LineFill, dbMode, y0, y1, option);
}

QByteArray lineBrightFrame(std::uint8_t dbMode, std::uint16_t y0, std::uint16_t y1,
                           std::uint8_t option)
{
    return linesFrame(TestCmd::Cmd_LineBright, dbMode, y0, y1, option);
}

QByteArray pointLineFrame(std::uint8_t dbMode, std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                          std::uint16_t y1, std::uint8_t option)
{
    QByteArray params = be16(x0);
    // All four coordinates are 16-bit, x0, y0, x1, y1 in that order.
    params.append(be16(y0)).append(be16(x1)).append(be16(y1)).append(char(option));
    return testFrame(TestCmd::Cmd_PointLine, dbMode, params);
}

QByteArray char24Frame(std::uint8_t dbMode, std::uint16_t x, std::uint16_t y,
                       const QByteArray &codes)
{
    QByteArray params = be16(x);
    // The codes follow the position as given, with no length byte in front.
    params.append(be16(y)).append(codes);
    return testFrame(TestCmd::Cmd_Char24, dbMode, params);
}

QByteArray charTestFrame(std::uint8_t cmd, std::uint8_t dbMode, std::uint16_t x, std::uint16_t y,
                         int count)
{
    QByteArray params = be16(x);
    // count codes running from 0, with no count byte in front.
    params.append(be16(y)).append(glyphCodes(count));
    return testFrame(cmd, dbMode, params);
}

QByteArray callJpFrame(std::uint8_t dbMode, int number, std::uint8_t option)
{
    // A capture number from 4 on cancels the recall at power-up.
    QByteArray params;
    // From 4 on, both bytes become FF 01 and option is ignored; 0 to 3 send the number and option.
    if (number >= 4)
        params.append(char(0xFF)).append(char(0x01));
    else
        params.append(char(number)).append(char(option));
    return testFrame(TestCmd::Cmd_CallJp, dbMode, params);
}

QByteArray callJp6BFrame(std::uint8_t dbMode, std::uint8_t number, std::uint8_t option)
{
    QByteArray params;
    // The guard bytes sit between the recall number and option.
    params.append(char(number))
        .append(char(Guard::Recall_1))
        .append(char(Guard::Recall_2))
        .append(char(option));
    return testFrame(TestCmd::Cmd_CallJp6B, dbMode, params);
}
