/*
 * Builds the two error-icon refusals a picture sender shows instead of sending: one naming a box
 * and its allowed range, one asking for a graphic type first.
 */
#include "operations/pictures/CheckedFrame.h"

Message boxRefusal(const QString &field, int limit)
{
    Message m;
    m.text =
        field + QStringLiteral("必须为0-") + QString::number(limit) + QStringLiteral("的十进制数");
    m.icon = MsgIcon::Critical;
    m.title = QStringLiteral("错误");
    return m;
}

Message noTypeRefusal()
{
    Message m;
    m.text = QStringLiteral("请先从“内置图形”中选择图形类型");
    m.icon = MsgIcon::Critical;
    m.title = QStringLiteral("错误");
    return m;
}
