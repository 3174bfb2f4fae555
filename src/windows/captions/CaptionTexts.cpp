/*
 * Supplies the caption panel's fixed texts: the send-mode entries, the default box texts and the
 * QR-mode warning. It also converts a plain text box's line ends between LF and CR LF.
 */
#include "windows/captions/CaptionTexts.h"

#include <QPlainTextEdit>

QStringList sendModeTexts()
{
    // The order must match SendMode's values 0 to 6.
    return {QStringLiteral("滚动—大号字"),  QStringLiteral("滚动—小号字"),
            QStringLiteral("静止—大号字"),  QStringLiteral("静止—小号字"),
            QStringLiteral("静止临时图文"), QStringLiteral("静止开机图文"),
            QStringLiteral("二维码或台标")};
}

QString defaultCaptionText()
{
    return QStringLiteral("欢迎使用多功能彩色滚动字幕机。");
}

QString defaultPicCharText()
{
    return QStringLiteral("在这里输入图文字符信息");
}

QString ewmModeWarning()
{
    return QStringLiteral(
        "您当前选择了静止台标图文模式，一般用于信息不需要经常变更的情况。"
        "\r\n\r\n"
        "系统提示您：此模式允许最多修改次数为1万次，请合理使用，以免影响设备使用寿命！"
        "\r\n\r\n"
        "下载完毕后，字幕机将重启，当前的临时信息将丢失！");
}

QString richBoxText(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    // Example: "a\nb" becomes "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void setRichBoxText(QPlainTextEdit *box, const QString &text)
{
    // The box keeps a line per paragraph: every kind of line end becomes one break.
    QString plain = text;
    // CR LF is replaced first; otherwise the lone-CR pass would turn each CR LF into two breaks.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box->setPlainText(plain);
}
