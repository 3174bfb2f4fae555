/*
 * Builds request frames and the text forms of bytes. testFrame ends its frame with an XOR
 * checksum, while addressFrame leaves the tail to its caller. hexString and echoString render
 * bytes for replies and for the sent-data echo.
 */
#include "core/link/Frames.h"

std::uint8_t xorOf(const QByteArray &bytes, int from, int to)
{
    std::uint8_t x = 0;
    // The loop stops at the array's end, so a `to` past it is cut off, and a `to` below `from`
    // gives 0. Example: 5A 5B 60 FF gives 01, then 61, then 9E.
    for (int i = from; i <= to && i < bytes.size(); ++i)
        x ^= std::uint8_t(bytes.at(i));
    return x;
}

QByteArray testFrame(std::uint8_t cmd, std::uint8_t dbMode, const QByteArray &params)
{
    QByteArray frame;
    frame.append(char(0x5A)).append(char(0x5B)).append(char(cmd));
    // Any nonzero dbMode takes the four-byte target 03 00 01 02, not only 1.
    if (dbMode == 0)
        frame.append(char(0xFF));
    else
        frame.append(char(0x03)).append(char(0x00)).append(char(0x01)).append(char(0x02));
    frame.append(params);
    // The checksum covers the head, target and parameters, so the XOR of the whole finished frame
    // is 0.
    frame.append(char(xorOf(frame, 0, int(frame.size()) - 1)));
    return frame;
}

QByteArray addressFrame(std::uint8_t address, std::uint8_t cmd, const QByteArray &params)
{
    QByteArray frame;
    frame.append(char(0x5A)).append(char(0x5B)).append(char(address)).append(char(cmd));
    frame.append(params);
    return frame;
}

QString hexString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString echoString(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char b : bytes)
        text += QString::fromLatin1(QByteArray(1, b).toHex().toUpper()) + QLatin1Char(' ');
    return text;
}

QByteArray be16(std::uint16_t value)
{
    QByteArray bytes;
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
    return bytes;
}

bool isReply(const QString &reply, std::uint8_t code)
{
    // The code is formatted as two upper-case digits and compared exactly, so 0x88 matches "88"
    // and nothing else.
    return reply == hexString(QByteArray(1, char(code)));
}
