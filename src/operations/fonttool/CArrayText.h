#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Firmware C array text: each byte as "0x", two upper-case hexadecimal digits and ",",
// no spaces; lines end in CR LF.
inline constexpr char kCrLf[] = "\r\n";
// The first line of the firmware sources: #include "stm32f4xx.h".
inline constexpr char kIncludeLine[] = "#include \"stm32f4xx.h\"\r\n";

// Appends the token of `value` ("0x0A,").
void appendHexToken(QString &text, unsigned char value);
void appendHexToken(QByteArray &text, unsigned char value);

// The values of `bytes`, `perLine` to a line. A full line L (counted from 1) ends with
// lineEnd(L, index of its last byte) followed by CR LF; a shorter last line has no line
// end. `lineEnd` may be empty (no comments).
using LineEnd = std::function<QString(int line, qsizetype lastIndex)>;
QString cArrayValues(const QByteArray &bytes, int perLine, const LineEnd &lineEnd);

// The font buffer as `ZK16x.c`: the include line, "uc8 Zk16x[]={", 24 values a line,
// every even line L ending in "//", the L-th character of `charSet` (none when it is
// shorter), "[", the last byte's index / 32, "]"; then "};" without a line end.
// `charSet` is the character set with its line ends removed.
QString zk16xBufferText(const QByteArray &zkBuf, const QString &charSet);

// The text of "pic" + N + ".H": "uc8 pic1[]={", the values with a line end after every
// 28th, "};" right after the last value.
QString picHText(const QByteArray &bitmapWithTrailer);

// The character set as the generators read it: every line end removed.
QString charSetOf(const QString &text2);
