/*
 * Reads a settings text such as "9600,N,8,1" into a LineSettings, checking each field after the
 * rate against a small table or a range, and works out from the result how long one character
 * takes on the line. Parsing fills a local value and copies it out only once every field present
 * has passed, so a failure leaves the caller's settings as they were. Fields after the fourth are
 * not looked at.
 */
#include "platform/LineSettings.h"

#include "platform/SerialControl.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

struct ParityRow
{
    char letter;
    LineSettings::Parity parity;
};
constexpr std::array<ParityRow, 5> kParities{{
    {'N', LineSettings::Parity::None},
    {'O', LineSettings::Parity::Odd},
    {'E', LineSettings::Parity::Even},
    {'M', LineSettings::Parity::Mark},
    {'S', LineSettings::Parity::Space},
}};

struct StopRow
{
    const char *text;
    LineSettings::StopBits stopBits;
    double bits;
};
// A stop-bit field must equal one of these texts once trimmed, so "1.0" is refused; bits is the
// count that nsPerChar adds.
constexpr std::array<StopRow, 3> kStopBits{{
    {"1", LineSettings::StopBits::One, 1.0},
    {"1.5", LineSettings::StopBits::OneAndHalf, 1.5},
    {"2", LineSettings::StopBits::Two, 2.0},
}};

} // namespace

int LineSettings::parse(const QString &text, LineSettings *settings)
{
    // Starts from the defaults rather than from *settings, so a field left out takes its default
    // value.
    LineSettings read;
    read.rate = SerialControl::rateOfSettings(text);
    if (read.rate == 0)
        return ComError::BadRate;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() > 1) {
        // Upper-casing lets "e" match 'E'; an empty field, as in "9600,,8,1", matches no letter
        // and fails.
        const QString p = parts[1].trimmed().toUpper();
        const auto row = std::find_if(kParities.begin(), kParities.end(), [&](const ParityRow &r) {
            return p == QLatin1Char(r.letter);
        });
        if (row == kParities.end())
            return ComError::SetStateFailed;
        read.parity = row->parity;
    }
    if (parts.size() > 2) {
        bool ok = false;
        read.dataBits = parts[2].trimmed().toInt(&ok);
        if (!ok || read.dataBits < 5 || read.dataBits > 8)
            return ComError::BadByteSize;
    }
    if (parts.size() > 3) {
        const QString s = parts[3].trimmed();
        const auto row = std::find_if(kStopBits.begin(), kStopBits.end(), [&](const StopRow &r) {
            return s == QLatin1String(r.text);
        });
        if (row == kStopBits.end())
            return ComError::SetStateFailed;
        read.stopBits = row->stopBits;
    }
    *settings = read;
    return ComError::None;
}

double LineSettings::nsPerChar() const
{
    double stop = 1.0;
    for (const StopRow &row : kStopBits)
        if (row.stopBits == stopBits)
            stop = row.bits;
    // A start bit plus the data, parity and stop bits: 8N1 gives 1 + 8 + 0 + 1 = 10 bits, so at
    // 9600 baud one character takes 10 × 1e9 / 9600 ≈ 1041667 ns.
    const double bits = 1.0 + dataBits + (parity == Parity::None ? 0.0 : 1.0) + stop;
    return bits * 1e9 / double(rate);
}
