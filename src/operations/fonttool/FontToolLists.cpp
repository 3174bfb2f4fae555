/*
 * Concatenates the set: 20 digits, 52 letters and 50 symbols form a 122-character run, which is
 * repeated, followed twice by the 22-character large run: 244 + 44 = 288.
 */
#include "operations/fonttool/FontToolLists.h"

QString fontToolCharSet()
{
    const QString digits = QStringLiteral("01234567890123456789");
    const QString small =
        digits + QStringLiteral("abcdefghijklmnopqrstuvwxyz") +
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
        QStringLiteral("→←↑↓<>℃□■△▲°●≈≠＝≤≥±＋－×÷／∥√%@#￥$&*()\\|.～。，、；：？！…—“”");
    const QString large = digits + QStringLiteral("∶﹣");
    return small + small + large + large;
}
