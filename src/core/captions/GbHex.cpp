#include "core/captions/GbHex.h"

#include <QList>
#include <QStringEncoder>
#include <QStringView>
#include <vector>

namespace {

// A character of the text, or the line break that Get_GbHexFF turns into the byte FF.
constexpr qint32 kLineBreakFF = -1;

bool isBlank(qint32 c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

// One character's code bytes in code page 936; a character it cannot encode is "?".
QByteArray codeOf(QStringEncoder &encoder, char32_t c)
{
    const QByteArray bytes = encoder.encode(QStringView(QString::fromUcs4(&c, 1)));
    if (bytes.isEmpty() || bytes.size() > 2)
        return QByteArrayLiteral("?");
    return bytes;
}

QString twoDigits(unsigned byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString convert(const QString &text, bool lineBreaksAsFF)
{
    std::vector<qint32> chars;
    const QList<uint> ucs4 = text.toUcs4();
    chars.reserve(ucs4.size());
    for (qsizetype i = 0; i < ucs4.size(); ++i) {
        if (lineBreaksAsFF && ucs4[i] == U'\r' && i + 1 < ucs4.size() && ucs4[i + 1] == U'\n') {
            chars.push_back(kLineBreakFF);
            ++i;
        } else {
            chars.push_back(qint32(ucs4[i]));
        }
    }

    // Blanks and line ends at the end are dropped, unless there is nothing else.
    std::size_t end = chars.size();
    while (end > 0 && isBlank(chars[end - 1]))
        --end;
    if (end == 0)
        end = chars.size();

    QStringEncoder encoder("windows-936");
    QString digits;
    digits.reserve(qsizetype(end) * 4);
    for (std::size_t i = 0; i < end; ++i) {
        const qint32 c = chars[i];
        if (c == kLineBreakFF) {
            digits += QStringLiteral("FF");
        } else if (c == ' ') {
            digits += QStringLiteral("A1A1");
        } else if (c == '\r' || c == '\n') {
            digits += QStringLiteral("A1");
        } else {
            const QByteArray code = codeOf(encoder, char32_t(c));
            if (code.size() == 2) {
                digits += twoDigits(std::uint8_t(code[0])) + twoDigits(std::uint8_t(code[1]));
            } else {
                const unsigned byte = std::uint8_t(code[0]);
                // ASCII (and the controls 17 to 31) as its full-width form; any other
                // single-byte code is its own byte.
                if (byte >= 17 && byte <= 127)
                    digits += QStringLiteral("A3") + twoDigits(byte + 0x80);
                else
                    digits += twoDigits(byte);
            }
        }
    }
    return digits;
}

} // namespace

QString Get_GbHex(const QString &text)
{
    return convert(text, false);
}

QString Get_GbHexFF(const QString &text)
{
    return convert(text, true);
}

QString withCrLf(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return result;
}
