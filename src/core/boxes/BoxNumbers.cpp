/*
 * Turns text-box contents into numbers for frame fields: trimmed text is read in the C locale,
 * rounded to a whole number, then narrowed step by step to a signed 16-bit value, a byte or a
 * word, each step empty when out of range.
 */
#include "core/boxes/BoxNumbers.h"

#include <QLocale>
#include <cmath>

const char kBadInput[] = "输入的参数非法！";

std::optional<double> boxRounded(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale fixes the decimal point as a dot.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The default rounding mode rounds halves to the even neighbour.
    return std::nearbyint(value);
}

std::optional<std::int16_t> boxInteger(const QString &text)
{
    const auto rounded = boxRounded(text);
    if (!rounded || *rounded < -32768.0 || *rounded > 32767.0)
        return std::nullopt;
    return std::int16_t(*rounded);
}

std::optional<std::uint8_t> byteField(const QString &text)
{
    const auto value = boxInteger(text);
    if (!value || *value < 0 || *value > 255)
        return std::nullopt;
    return std::uint8_t(*value);
}

std::optional<std::uint16_t> wordField(const QString &text)
{
    const auto value = boxInteger(text);
    // Going through boxInteger caps words at 32767.
    if (!value || *value < 0)
        return std::nullopt;
    return std::uint16_t(*value);
}

QByteArray wordBytes(std::uint16_t value)
{
    QByteArray bytes;
    // High byte first: 300 gives bytes 1 and 44.
    bytes.append(char(value / 256)).append(char(value % 256));
    return bytes;
}

bool byteUpTo(const QString &text, int limit)
{
    const auto value = byteField(text);
    // Limits above 255 still end at 255.
    return value && *value <= limit;
}

bool wordUpTo(const QString &text, int limit)
{
    const auto value = wordField(text);
    return value && *value <= limit;
}
