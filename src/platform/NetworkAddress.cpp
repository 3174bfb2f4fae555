#include "platform/NetworkAddress.h"

#include <QRegularExpression>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

bool isNetworkAddress(const QString &name)
{
    const qsizetype scheme = name.indexOf(QLatin1String("://"));
    if (scheme <= 0 || !isAsciiLetter(name.front()))
        return false;
    for (const QChar c : QStringView(name).left(scheme))
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

std::optional<NetworkAddress> parseNetworkAddress(const QString &device)
{
    if (!isNetworkAddress(device))
        return std::nullopt;
    // scheme://host:port, or scheme://[v6 address]:port, up to the end of the text (\z:
    // "$" would let a final line end through). Compiled at the first network open, not
    // before: a program that opens serial devices only never builds it.
    static const QRegularExpression form(
        QStringLiteral("^(tcp|rfc2217)://(?:\\[([0-9A-Fa-f:.%A-Za-z]+)\\]|([^\\[\\]:/\\s]+)):"
                       "([0-9]{1,5})\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(device);
    if (!m.hasMatch())
        return std::nullopt;
    NetworkAddress address;
    address.rfc2217 = m.captured(1).compare(QLatin1String("rfc2217"), Qt::CaseInsensitive) == 0;
    address.host = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    address.port = m.captured(4).toInt();
    if (address.port < 1 || address.port > 65535)
        return std::nullopt;
    return address;
}
