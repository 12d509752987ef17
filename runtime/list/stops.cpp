/*
 * Computes 100 scroll-bar stops between a low and a high key value, stop 1 and stop 100 being the
 * limits themselves. Text limits keep the prefix they share. The next four characters are read as
 * a number whose digits are positions in an alphabet picked by the list type, and the stops
 * between them are spread evenly over those numbers. Numeric limits are spread as doubles and
 * rounded.
 */
#include "runtime/list/stops.h"

#include "runtime/cp1252.h"
#include "runtime/storage/record.h"

#include <cmath>

namespace rt::list {

namespace {

// With at most 255 alphabet characters the base is at most 256, so four digits stay below 2^32.
constexpr int kWindow = 4;

bool isPunctuation(unsigned char b)
{
    static const char set[] = " !\"#$%&'()*+,-./:;=?@[\\]^_`|~";
    if (b == 0xA3) // pound sign
        return true;
    for (const char *p = set; *p; ++p)
        if (static_cast<unsigned char>(*p) == b)
            return true;
    return false;
}

// Walks byte codes 1 to 255 in code order. Digits and punctuation are taken by their own flags.
// Other characters are taken only if they are letters and Upper is set, and letters that are not
// uppercase need Lower as well.
QString buildAlphabet(int type)
{
    QString out;
    for (int code = 1; code <= 255; ++code) {
        const auto b = static_cast<unsigned char>(code);
        const QChar c = rt::cp1252::fromByte(b);
        const bool digit = b >= '0' && b <= '9';
        bool take;
        if (digit)
            take = type & stopchars::Digits;
        else if (isPunctuation(b))
            take = type & stopchars::Punctuation;
        else
            take = c.isLetter() && (type & stopchars::Upper) &&
                   (c.isUpper() || (type & stopchars::Lower));
        if (take)
            out += c;
    }
    return out;
}

QString padRight(const QString &s, int length) { return s.leftJustified(length, u' ', true); }


} // namespace

// Example: alphabet "AB" gives base 3, and a window of B, A and two blanks gives digits 2, 1, 0,
// 0, so ((2*3+1)*3)*3 = 63. Characters outside the alphabet and places past the trimmed text count
// 0.
std::int64_t StringStops::valueOf(const QString &window) const
{
    const qsizetype used = rt::db::trimRight(window).size();
    const std::int64_t base = alphabet_.size() + 1;
    std::int64_t v = 0;
    for (int i = 0; i < kWindow; ++i) {
        std::int64_t digit = 0;
        if (i < used) {
            const qsizetype at = alphabet_.indexOf(window.at(i));
            digit = at < 0 ? 0 : at + 1;
        }
        v = v * base + digit;
    }
    return v;
}

void StringStops::SETUPSTRINGSTOPS(const QString &low, const QString &high, int keyLength, int listType)
{
    alphabet_ = buildAlphabet(listType);
    QString lo = padRight(low, keyLength);
    QString hi = padRight(high, keyLength);
    // A high limit shorter than the key is padded with the alphabet's last character, so its
    // window takes the largest digits.
    if (rt::db::trimRight(hi).size() < keyLength && !alphabet_.isEmpty())
        hi = rt::db::trimRight(hi).leftJustified(keyLength + 1, alphabet_.back());
    int r = 0;
    while (r < keyLength && r < lo.size() && r < hi.size() && lo.at(r) == hi.at(r))
        ++r;
    root_ = lo.left(r);
    lowWindow_ = padRight(lo.mid(r, kWindow), kWindow);
    highWindow_ = padRight(hi.mid(r, kWindow), kWindow);
    if ((listType & stopchars::Upper) && !(listType & stopchars::Lower)) {
        lowWindow_ = lowWindow_.toUpper();
        highWindow_ = highWindow_.toUpper();
    }
    lowValue_ = valueOf(lowWindow_);
    highValue_ = valueOf(highWindow_);
    // This is integer division: stop k (2 to 99) is lowValue + step*(k-1), so stop 99 may lie
    // short of the high value.
    step_ = (highValue_ - lowValue_) / 99;
    current_ = 0;
}

QString StringStops::NEXTSTRINGSTOP()
{
    ++current_;
    if (current_ == 1)
        return root_ + lowWindow_;
    if (current_ == 100)
        return root_ + highWindow_;
    // Digits from the least significant one, each put in front of what is
    // built; a 0 digit (no character) stands as a blank, which sorts before
    // every character of the alphabet, so the stops stay in ascending order.
    const std::int64_t base = alphabet_.size() + 1;
    std::int64_t v = lowValue_ + step_ * (current_ - 1);
    // A negative value is clamped to 0, which gives four blanks.
    if (v < 0)
        v = 0;
    QString chars;
    for (int i = 0; i < kWindow; ++i) {
        const std::int64_t d = v % base;
        v /= base;
        chars.prepend(d == 0 ? QChar(u' ') : alphabet_.at(qsizetype(d - 1)));
    }
    return root_ + chars;
}

void RealStops::SETUPREALSTOPS(double low, double high)
{
    low_ = low;
    high_ = high;
    step_ = (high - low) / 99.0;
    current_ = 0;
}

double RealStops::NEXTREALSTOP()
{
    ++current_;
    if (current_ == 1)
        return low_;
    if (current_ == 100)
        return high_;
    return low_ + step_ * double(current_ - 1);
}

std::vector<QString> stringStops(const QString &low, const QString &high, int keyLength, int listType)
{
    StringStops s;
    s.SETUPSTRINGSTOPS(low, high, keyLength, listType);
    std::vector<QString> out;
    out.reserve(100);
    for (int i = 0; i < 100; ++i)
        out.push_back(s.NEXTSTRINGSTOP());
    return out;
}

std::vector<std::int64_t> numberStops(std::int64_t low, std::int64_t high)
{
    RealStops s;
    s.SETUPREALSTOPS(double(low), double(high));
    std::vector<std::int64_t> out;
    out.reserve(100);
    for (int i = 0; i < 100; ++i)
        out.push_back(std::int64_t(std::llround(s.NEXTREALSTOP())));
    return out;
}

} // namespace rt::list
