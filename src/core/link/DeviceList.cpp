/*
 * Reads and writes the device address list as pairs of address and description lines, and applies
 * and saves its tick marks as a string of '1' and '0'. It also turns the ticked addresses into a
 * send queue: queueText produces three-digit decimal groups, which queueBytes turns into one byte
 * per address.
 */
#include "core/link/DeviceList.h"

#include "platform/TextFile.h"

#include <QSet>
#include <cmath>

QList<DzMEntry> parseDataTxt(const QString &text)
{
    QStringList lines = splitLines(text);
    // An odd count whose last line is empty is taken as a trailing break and dropped; any other
    // odd count gives a last entry with an empty description.
    if (lines.size() % 2 == 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<DzMEntry> entries;
    for (qsizetype i = 0; i < lines.size(); i += 2)
        entries.append({lines.at(i), i + 1 < lines.size() ? lines.at(i + 1) : QString(), false});
    return entries;
}

QString dataTxtText(const QList<DzMEntry> &entries)
{
    QString text;
    for (const DzMEntry &e : entries)
        text += e.address + QStringLiteral("\r\n") + e.description + QStringLiteral("\r\n");
    return text;
}

void applyTicks(QList<DzMEntry> &entries, const QString &line)
{
    // Entry i is ticked only when character i is '1'; a shorter line unticks the rest, and extra
    // characters are ignored.
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].ticked = i < line.size() && line.at(i) == QLatin1Char('1');
}

QString ticksText(const QList<DzMEntry> &entries)
{
    QString text;
    for (const DzMEntry &e : entries)
        text += e.ticked ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

std::optional<int> wholeNumberValue(const QString &text)
{
    const QString t = text.trimmed();
    // Digits only in the plain decimal notation: no hexadecimal prefix, no "inf".
    for (const QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral("+-.eE").contains(c))
            return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // Only integral finite values of size up to 1e9 pass: "1.5e2" gives 150, while "2.5" and ""
    // fail.
    if (!ok || !std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    return int(value);
}

AddressCheck checkNewAddress(const QString &text)
{
    if (text.isEmpty())
        return AddressCheck::NotNumeric;
    // The text is not trimmed, so a space or a sign makes it NotNumeric.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return AddressCheck::NotNumeric;
    return text.toInt() > 254 ? AddressCheck::Above254 : AddressCheck::Ok;
}

QString withoutLineBreaks(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

QString queueText(const QList<DzMEntry> &entries)
{
    QString text;
    QSet<int> queued;
    for (const DzMEntry &e : entries) {
        if (!e.ticked)
            continue;
        const auto value = wholeNumberValue(e.address);
        // Unticked, non-numeric, out-of-range or repeated addresses are skipped: ticked "7",
        // "12.0", "7" give "007012".
        if (!value || *value < 0 || *value > 254 || queued.contains(*value))
            continue;
        queued.insert(*value);
        text += QStringLiteral("%1").arg(*value, 3, 10, QLatin1Char('0'));
    }
    return text;
}

QByteArray queueBytes(const QString &text)
{
    QByteArray bytes;
    // Only whole groups of three count: "007012" gives bytes 07 0C, and a trailing partial group
    // is dropped.
    for (qsizetype i = 0; i + 3 <= text.size(); i += 3)
        bytes.append(char(text.mid(i, 3).toInt()));
    return bytes;
}
