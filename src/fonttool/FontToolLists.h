#pragma once

#include <QString>
#include <QStringList>

// The font tool's font list and character set.

// The installed fonts in the order of the font list: first every font whose name
// begins with a character above "~" (names in Chinese characters, say), then every
// other font not beginning with "@", then the fonts beginning with "@"; each pass keeps
// the order it is given.
QStringList fontListOrder(const QStringList &families);

// The character set the tool renders, 288 characters on one line: the 122-character
// set (digits twice, a-z, A-Z, 50 symbols) twice, then the 22-character set of the
// large sizes (digits twice, a ratio colon and a small minus) twice.
QString fontToolCharSet();
