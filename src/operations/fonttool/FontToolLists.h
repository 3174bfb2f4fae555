#pragma once

#include <QString>

// The font tool's character set; its font list is ordered as the main window's
// (main/StartLists.h).

// The character set the tool renders, 288 characters on one line: the 122-character
// set (digits twice, a-z, A-Z, 50 symbols) twice, then the 22-character set of the
// large sizes (digits twice, a ratio colon and a small minus) twice.
QString fontToolCharSet();
