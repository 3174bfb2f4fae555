/*
 * Sorts installed font family names into three passes for the tool's font list, and builds the
 * fixed character run that the tool renders.
 */
#include "fonttool/FontToolLists.h"

QStringList fontListOrder(const QStringList &families)
{
    QStringList wide, narrow, vertical;
    for (const QString &name : families) {
        // An empty name yields a null QChar (code 0). That is neither above "~" nor "@", so the
        // name lands in the middle pass.
        const QChar first = name.isEmpty() ? QChar() : name.at(0);
        if (first.unicode() > u'~')
            wide.append(name);
        else if (first == QLatin1Char('@'))
            vertical.append(name);
        else
            narrow.append(name);
    }
    return wide + narrow + vertical;
}

QString fontToolCharSet()
{
    const QString digits = QStringLiteral("01234567890123456789");
    const QString small =
        digits + QStringLiteral("abcdefghijklmnopqrstuvwxyz") +
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
        QStringLiteral("→←↑↓<>℃□■△▲°●≈≠＝≤≥±＋－×÷／∥√%@#￥$&*()\\|.～。，、；：？！…—“”");
    const QString large = digits + QStringLiteral("∶﹣");
    // Each of the four parts begins with the 20-digit run, so every digit occurs eight times in
    // the result.
    return small + small + large + large;
}
