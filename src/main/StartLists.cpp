/*
 * Builds the fixed item lists of several option boxes and puts font family names in display order.
 * The lists are made fresh on each call from literals and counters and share no state. The
 * start-up display list has each display choice once marked as saved and once as not saved, each
 * group ending in the same blank-padded cancel item, eighteen items in all.
 */
#include "main/StartLists.h"

QStringList startUpDisplayItems()
{
    static const char *const saved[] = {"全部关闭",         "仅开滚动显示", "仅开静止图文",
                                        "关闭台标其他全开", "仅开台标",     "关静止图文其他全开",
                                        "关滚动其他全开",   "全部打开"};
    const QString cancel = QString(21, u' ') + QStringLiteral("取消退出");
    QStringList items;
    for (const QString &suffix : {QStringLiteral("（保存）"), QStringLiteral("（不保存）")}) {
        for (const char *item : saved)
            items.append(QString::fromUtf8(item) + suffix);
        items.append(cancel);
    }
    return items;
}

QStringList enlargeItems()
{
    QStringList items{QStringLiteral("原形")};
    for (int n = 1; n <= 60; ++n)
        items.append(QStringLiteral("+") + QString::number(n));
    return items;
}

QStringList shiftItems()
{
    QStringList items;
    // Sixty upward shifts, the plain form, then sixty downward: 121 items, with the plain form at
    // index 60.
    for (int n = 60; n >= 1; --n)
        items.append(QStringLiteral("上移") + QString::number(n));
    items.append(QStringLiteral("原形"));
    for (int n = 1; n <= 60; ++n)
        items.append(QStringLiteral("下移") + QString::number(n));
    return items;
}

// Three passes, each in input order. First come names whose first character is above '~', then
// empty names and the other names not starting with '@', then the '@' names. For example,
// {"Arial", "@宋体", "宋体"} becomes {"宋体", "Arial", "@宋体"}.
QStringList fontListOrder(const QStringList &families)
{
    // The first character compared by character code, as a binary comparison.
    const auto first = [](const QString &name) { return name.isEmpty() ? QChar() : name.front(); };
    QStringList order;
    for (const QString &name : families) {
        if (!name.isEmpty() && first(name) > u'~')
            order.append(name);
    }
    for (const QString &name : families) {
        if (name.isEmpty() || (first(name) <= u'~' && first(name) != u'@'))
            order.append(name);
    }
    for (const QString &name : families) {
        if (first(name) == u'@')
            order.append(name);
    }
    return order;
}
