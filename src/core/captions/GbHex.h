#pragma once

#include <QString>

// GB2312 code strings: a text as the devices receive it, written as hexadecimal digit
// pairs, one pair a byte. Chinese characters give their two-byte codes, ASCII
// characters their full-width forms, a blank the full-width blank A1A1, each CR and
// each LF the single byte A1. Blanks, CRs and LFs at the end are dropped (a text made of
// nothing else is kept whole). Upper-case digits, no separators, always an even count.
//
// Texts are taken as a Windows text box holds them, with CR LF line breaks: a text from
// a Qt box goes through withCrLf first.
QString Get_GbHex(const QString &text);

// As Get_GbHex, except that each line break CR LF first becomes the single byte FF.
QString Get_GbHexFF(const QString &text);

// The text with CR LF line breaks, as a Windows text box holds it (Qt boxes give LF).
QString withCrLf(const QString &text);
