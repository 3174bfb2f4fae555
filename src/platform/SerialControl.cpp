/*
 * Takes the rate from the first comma-separated field of a settings text, or 0.
 */
#include "platform/SerialControl.h"

int SerialControl::rateOfSettings(const QString &settings)
{
    bool ok = false;
    const int rate = settings.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    return ok && rate > 0 ? rate : 0;
}
