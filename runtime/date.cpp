#include "runtime/date.h"

namespace rt::date {
namespace {
const qint64 kEpochJulian = QDate(1800, 12, 28).toJulianDay();
}

std::int32_t fromQDate(const QDate &d)
{
    if (!d.isValid())
        return kNone;
    const qint64 n = d.toJulianDay() - kEpochJulian;
    return n > 0 ? static_cast<std::int32_t>(n) : kNone;
}

std::int32_t fromYmd(int year, int month, int day) { return fromQDate(QDate(year, month, day)); }

QDate toQDate(std::int32_t dayNumber)
{
    if (dayNumber <= 0)
        return {};
    return QDate::fromJulianDay(kEpochJulian + dayNumber);
}

int weekday(std::int32_t dayNumber) { return ((dayNumber % 7) + 7) % 7; }

std::int32_t today() { return fromQDate(QDate::currentDate()); }

} // namespace rt::date
