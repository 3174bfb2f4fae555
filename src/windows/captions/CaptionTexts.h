#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The send modes of the hidden list Combo8, in list order.
enum SendMode {
    Mode_GdBig = 0,   // "滚动—大号字"
    Mode_GdSmall = 1, // "滚动—小号字"
    Mode_JzBig = 2,   // "静止—大号字"
    Mode_JzSmall = 3, // "静止—小号字"
    Mode_PicTemp = 4, // "静止临时图文"
    Mode_PicBoot = 5, // "静止开机图文"
    Mode_Ewm = 6,     // "二维码或台标"
};

// The entries of Combo8; the caption of Frame4 names the selected one.
QStringList sendModeTexts();

// The caption box's text when Fszk_Gdd.TXT is missing or empty.
QString defaultCaptionText();
// The picture-text box's text when pic_char.TXT is missing or empty.
QString defaultPicCharText();
// The warning shown whenever the QR code or logo mode is selected.
QString ewmModeWarning();

// The plain text of a rich text box with CR LF between its lines, as the settings
// files hold it and the GB2312 conversion counts it.
QString richBoxText(const QPlainTextEdit *box);
// Puts a text with CR LF (or LF, or CR) line ends into a rich text box.
void setRichBoxText(QPlainTextEdit *box, const QString &text);
