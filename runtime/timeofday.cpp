/*
 * Converts between the packed time and its parts or a QTime. For example, 01:02:03.04 becomes
 * 360000 + 12000 + 300 + 4 + 1 = 372305.
 */
#include "runtime/timeofday.h"

namespace rt::timeofday {

std::int32_t fromHms(int h, int m, int s, int c)
{
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || c < 0 || c > 99)
        return kNone;
    return h * kPerHour + m * kPerMinute + s * kPerSecond + c + 1;
}

Hms toHms(std::int32_t t)
{
    if (!isValid(t))
        return {};
    // Undoes the offset of one before dividing.
    const std::int32_t v = t - 1;
    return Hms{v / kPerHour, v / kPerMinute % 60, v / kPerSecond % 60, v % kPerSecond};
}

std::int32_t fromQTime(const QTime &t)
{
    if (!t.isValid())
        return kNone;
    // Milliseconds are truncated to hundredths, so 999 ms becomes 99.
    return fromHms(t.hour(), t.minute(), t.second(), t.msec() / 10);
}

QTime toQTime(std::int32_t t)
{
    if (!isValid(t))
        return {};
    const Hms h = toHms(t);
    return QTime(h.hours, h.minutes, h.seconds, h.hundredths * 10);
}

std::int32_t now() { return fromQTime(QTime::currentTime()); }

} // namespace rt::timeofday
