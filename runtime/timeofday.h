#pragma once
// Times of day as one integer: hundredths of a second since midnight plus
// one, so that 0 means "no time" while midnight (1) stays a real time.
// 23:59:59.99 is 8640000. Differences of two times are plain subtractions
// in hundredths.
#include <QTime>
#include <cstdint>

namespace rt::timeofday {

constexpr std::int32_t kNone = 0;
constexpr std::int32_t kPerSecond = 100;
constexpr std::int32_t kPerMinute = 60 * kPerSecond;
constexpr std::int32_t kPerHour = 60 * kPerMinute;
constexpr std::int32_t kLast = 24 * kPerHour; // 23:59:59.99

struct Hms
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    friend bool operator==(const Hms &, const Hms &) = default;
};

inline bool isValid(std::int32_t t) { return t > kNone && t <= kLast; }

// 0 (no time) when a part is out of range.
std::int32_t fromHms(int hours, int minutes, int seconds = 0, int hundredths = 0);
// {0,0,0,0} for no time (or a value out of range).
Hms toHms(std::int32_t t);
inline int hours(std::int32_t t) { return toHms(t).hours; }
inline int minutes(std::int32_t t) { return toHms(t).minutes; }
inline int seconds(std::int32_t t) { return toHms(t).seconds; }

std::int32_t fromQTime(const QTime &t);
QTime toQTime(std::int32_t t);
std::int32_t now();

} // namespace rt::timeofday
