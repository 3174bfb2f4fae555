/*
 * Builds the fixed entries that start-up puts into the shift, enlarge and font lists. Each
 * function keeps no state and returns a new list on every call.
 */
#include "core/settings/StartLists.h"

QStringList enlargeItems()
{
    QStringList items{QStringLiteral("原形")};
    // Sixty steps follow the plain entry, so the list has 61 entries and index n holds "+n".
    for (int n = 1; n <= 60; ++n)
        items.append(QStringLiteral("+") + QString::number(n));
    return items;
}

QStringList shiftItems()
{
    QStringList items;
    for (int n = 60; n >= 1; --n)
        items.append(QStringLiteral("上移") + QString::number(n));
    items.append(QStringLiteral("原形"));
    for (int n = 1; n <= 60; ++n)
        items.append(QStringLiteral("下移") + QString::number(n));
    return items;
}

QStringList fontListOrder(const QStringList &families)
{
    // The first character compared by character code, as a binary comparison.
    const auto first = [](const QString &name) { return name.isEmpty() ? QChar() : name.front(); };
    QStringList order;
    for (const QString &name : families) {
        // QChar compares by UTF-16 code unit, so "~" (0x7E) splits plain ASCII from every code
        // above it, such as À (0xC0) and Chinese names.
        if (!name.isEmpty() && first(name) > u'~')
            order.append(name);
    }
    for (const QString &name : families) {
        // An empty name's first character is the null QChar, so the empty name falls into this
        // middle group. Each name lands in exactly one of the three groups.
        if (name.isEmpty() || (first(name) <= u'~' && first(name) != u'@'))
            order.append(name);
    }
    for (const QString &name : families) {
        if (first(name) == u'@')
            order.append(name);
    }
    return order;
}
