/*
 * Renders bytes as the text of firmware C arrays. appendHexToken writes one "0xHH," token, and
 * cArrayValues strings the tokens together, breaking a line after every perLine values with an
 * optional per-line suffix. zk16xBufferText and picHText wrap those values in their array headers
 * and the closing "};". charSetOf prepares the character set whose characters label the font
 * lines.
 */
#include "operations/fonttool/CArrayText.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

} // namespace

void appendHexToken(QString &text, unsigned char value)
{
    // The high nibble picks the first digit and the low nibble the second, so 0xAF gives "0xAF,".
    const QChar token[5] = {QChar('0'), QChar('x'), QChar(kHexDigits[value >> 4]),
                            QChar(kHexDigits[value & 15]), QChar(',')};
    text.append(token, 5);
}

void appendHexToken(QByteArray &text, unsigned char value)
{
    const char token[5] = {'0', 'x', kHexDigits[value >> 4], kHexDigits[value & 15], ','};
    text.append(token, 5);
}

QString cArrayValues(const QByteArray &bytes, int perLine, const LineEnd &lineEnd)
{
    QString text;
    // perLine must be above zero, since both this estimate and the line test below divide by it.
    text.reserve(bytes.size() * 5 + bytes.size() / perLine * 16);
    int line = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        appendHexToken(text, static_cast<unsigned char>(bytes.at(i)));
        if ((i + 1) % perLine == 0) {
            ++line;
            if (lineEnd)
                text += lineEnd(line, i);
            text += QLatin1String(kCrLf);
        }
    }
    return text;
}

QString zk16xBufferText(const QByteArray &zkBuf, const QString &charSet)
{
    QString text = QLatin1String(kIncludeLine);
    text += QLatin1String("uc8 Zk16x[]={") + QLatin1String(kCrLf);
    text += cArrayValues(zkBuf, 24, [&charSet](int line, qsizetype lastIndex) {
        if (line % 2 != 0)
            return QString();
        const QString ch = line <= charSet.size() ? QString(charSet.at(line - 1)) : QString();
        return QLatin1String("//") + ch + QLatin1Char('[') + QString::number(lastIndex / 32) +
               QLatin1Char(']');
    });
    text += QLatin1String("};");
    return text;
}

QString picHText(const QByteArray &bitmapWithTrailer)
{
    QString text = QLatin1String("uc8 pic1[]={") + QLatin1String(kCrLf);
    text += cArrayValues(bitmapWithTrailer, 28, {});
    text += QLatin1String("};");
    return text;
}

QString charSetOf(const QString &text2)
{
    QString set = text2;
    set.remove(QLatin1String("\r\n"));
    set.remove(QLatin1Char('\r'));
    set.remove(QLatin1Char('\n'));
    return set;
}
