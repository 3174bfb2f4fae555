#include "main/Form1.h"

#include "platform/MessageBox.h"

void Form1::Show_TipMs(const QString &text, quint32 ms)
{
    Q_UNUSED(text);
    Q_UNUSED(ms);
}

void Form1::Show_Busy(const QString &text)
{
    Q_UNUSED(text);
}

void Form1::Show_Form2Msg(const QString &text)
{
    Q_UNUSED(text);
}

QString Form1::Read_HelpFile(const QString &path)
{
    Q_UNUSED(path);
    return QStringLiteral("帮助文件未找到");
}
