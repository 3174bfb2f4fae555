/*
 * Converts each of the four RFC 2217 line settings between LineSettings and its wire value, and
 * lists them as rows of function pointers in kRfc2217Settings, looked up by command code. Each
 * writer builds the value from one field. Each reader checks the value against the setting's range
 * and writes into *settings only when it names a setting, so a failed read leaves the settings as
 * they were.
 */
#include "platform/Rfc2217Setting.h"

#include "platform/SerialControl.h"
#include "platform/TelnetCodec.h"

#include <limits>

namespace {

// Four bytes, high first. Example: 9600 is 0x2580, giving 00 00 25 80.
QByteArray rateValue(const LineSettings &settings)
{
    QByteArray value(4, '\0');
    for (int b = 0; b < 4; ++b)
        value[b] = char((quint32(settings.rate) >> (24 - 8 * b)) & 0xff);
    return value;
}

bool readRate(const QByteArray &value, LineSettings *settings)
{
    if (value.size() < 4)
        return false;
    quint32 rate = 0;
    for (int b = 0; b < 4; ++b)
        rate = (rate << 8) | quint8(value[b]);
    // Zero asks for the value the server holds, so it names no rate. A rate above the int range
    // can't be stored, so 80 00 00 00 (2147483648) is rejected.
    if (rate == 0 || rate > quint32(std::numeric_limits<int>::max()))
        return false;
    settings->rate = int(rate);
    return true;
}

// The one-byte settings: the wire value is the setting's number in the range.
int firstByte(const QByteArray &value)
{
    // An empty value reads as 0, which every reader below rejects, so an empty answer names no
    // setting.
    return value.isEmpty() ? 0 : quint8(value[0]);
}

QByteArray dataSizeValue(const LineSettings &settings)
{
    return QByteArray(1, char(settings.dataBits));
}

bool readDataSize(const QByteArray &value, LineSettings *settings)
{
    const int bits = firstByte(value);
    if (bits < 5 || bits > 8)
        return false;
    settings->dataBits = bits;
    return true;
}

QByteArray parityValue(const LineSettings &settings)
{
    // The wire value is the enum's number plus one, and readParity subtracts the one.
    return QByteArray(1, char(1 + int(settings.parity)));
}

bool readParity(const QByteArray &value, LineSettings *settings)
{
    const int parity = firstByte(value);
    if (parity < 1 || parity > 5)
        return false;
    settings->parity = LineSettings::Parity(parity - 1);
    return true;
}

QByteArray stopSizeValue(const LineSettings &settings)
{
    const int stop = settings.stopBits == LineSettings::StopBits::One   ? 1
                     : settings.stopBits == LineSettings::StopBits::Two ? 2
                                                                        : 3;
    return QByteArray(1, char(stop));
}

bool readStopSize(const QByteArray &value, LineSettings *settings)
{
    switch (firstByte(value)) {
    case 1:
        settings->stopBits = LineSettings::StopBits::One;
        return true;
    case 2:
        settings->stopBits = LineSettings::StopBits::Two;
        return true;
    case 3:
        settings->stopBits = LineSettings::StopBits::OneAndHalf;
        return true;
    default:
        return false;
    }
}

} // namespace

const std::array<Rfc2217Setting, 4> kRfc2217Settings{{
    {ComPort::SET_BAUDRATE, 4, ComError::BadRate, rateValue, readRate},
    {ComPort::SET_DATASIZE, 1, ComError::BadByteSize, dataSizeValue, readDataSize},
    {ComPort::SET_PARITY, 1, ComError::SetStateFailed, parityValue, readParity},
    {ComPort::SET_STOPSIZE, 1, ComError::SetStateFailed, stopSizeValue, readStopSize},
}};

// Linear search over the four rows; a code that is not a setting, such as PURGE_DATA, gets null.
const Rfc2217Setting *Rfc2217Setting::of(unsigned char code)
{
    for (const Rfc2217Setting &row : kRfc2217Settings)
        if (row.code == code)
            return &row;
    return nullptr;
}
