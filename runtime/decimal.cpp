/*
 * Fixed-point decimals stored as a signed count of units with a number of places after the mark.
 * Each operation computes in 128-bit Wide, then make refuses results beyond kMaxUnits and scale
 * moves between place counts, rounding as asked. Failures come back as a DecimalResult carrying a
 * DecimalError, not as exceptions. parse reads user text, and parseFor adds the place and digit
 * limits of a DecimalField.
 */
#include "runtime/decimal.h"

namespace rt {
namespace {

// The product of two 64-bit unit counts fits in this type.
__extension__ typedef __int128 Wide;

// 10^0 through 10^18, the largest powers of ten an int64 holds.
constexpr std::int64_t kPow10[19] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

Wide wpow10(int n)
{
    // Above 18, the power is formed as 10^18 times 10^(n-18) in Wide.
    return n <= 18 ? Wide(kPow10[n]) : Wide(kPow10[18]) * kPow10[n - 18];
}

bool validPlaces(int p) { return p >= 0 && p <= Decimal::kMaxPlaces; }

// n / d rounded as asked; d is never 0.
Wide divRound(Wide n, Wide d, Rounding r)
{
    // Integer division truncates toward zero, so TowardZero keeps q as it is.
    Wide q = n / d;
    const Wide rem = n % d;
    // -25 / 10 gives q = -2 and rem = -5. Twice the remainder is 10, which reaches 10, so q moves
    // away from zero to -3. For 24 / 10 twice the remainder is 8, so q stays 2.
    if (r == Rounding::HalfAwayFromZero && rem != 0) {
        const Wide twice = (rem < 0 ? -rem : rem) * 2;
        if (twice >= (d < 0 ? -d : d))
            q += ((n < 0) != (d < 0)) ? -1 : 1;
    }
    return q;
}

DecimalResult error(DecimalError e) { return DecimalResult{Decimal(), e}; }

// A wide count of units with the given places, refused beyond 18 digits.
DecimalResult make(Wide units, int places)
{
    if (units > Decimal::kMaxUnits || units < -Decimal::kMaxUnits)
        return error(DecimalError::Overflow);
    return DecimalResult{Decimal::fromUnits(static_cast<std::int64_t>(units), places), DecimalError::None};
}

// Units of `from` places expressed with `to` places.
DecimalResult scale(Wide units, int from, int to, Rounding r)
{
    if (to >= from) {
        const Wide f = wpow10(to - from);
        // The bound is divided first so that an out-of-range product is never formed, since it
        // could overflow even Wide.
        if (units > Decimal::kMaxUnits / f || units < -Decimal::kMaxUnits / f)
            return error(DecimalError::Overflow);
        return make(units * f, to);
    }
    return make(divRound(units, wpow10(from - to), r), to);
}

// Space, tab, no-break space and narrow no-break space, the blanks accepted around a number and
// between digit groups.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x202F); }

} // namespace

std::int64_t DecimalField::maxUnits() const
{
    // With digits 5 the limit is 99999 units, 999.99 at 2 places; digits of 0 or out of range fall
    // back to kMaxUnits.
    return digits >= 1 && digits <= Decimal::kMaxDigits ? kPow10[digits] - 1 : Decimal::kMaxUnits;
}

QString decimalErrorText(DecimalError e, const DecimalField &field)
{
    switch (e) {
    case DecimalError::None:
        return {};
    case DecimalError::Overflow:
        if (field.digits > 0)
            return QStringLiteral("Valeur trop grande : %1 au maximum.")
                .arg(Decimal::fromUnits(field.maxUnits(), field.places).toString());
        return QStringLiteral("Valeur trop grande.");
    case DecimalError::Syntax:
        return QStringLiteral("Nombre invalide.");
    case DecimalError::DivisionByZero:
        return QStringLiteral("Division par zéro.");
    case DecimalError::Places:
        if (field.places == 0)
            return QStringLiteral("Pas de décimales.");
        if (field.places == 1)
            return QStringLiteral("Une décimale au plus.");
        return QStringLiteral("%1 décimales au plus.").arg(field.places);
    }
    return {};
}

DecimalResult Decimal::checkedFromUnits(std::int64_t units, int places)
{
    // Places out of range are reported as Overflow, the same error as a value too large.
    if (!validPlaces(places))
        return error(DecimalError::Overflow);
    return make(units, places);
}

DecimalResult Decimal::fromInt(std::int64_t whole, int places)
{
    if (!validPlaces(places))
        return error(DecimalError::Overflow);
    // Whole numbers are scaled up exactly: fromInt(12, 2) gives 1200 units.
    return scale(whole, 0, places, Rounding::TowardZero);
}

DecimalResult Decimal::parse(QStringView text, int places)
{
    if (!validPlaces(places))
        return error(DecimalError::Overflow);
    qsizetype i = 0, end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    // Blank text parses as zero at the requested places, not as a Syntax error.
    if (i == end)
        return DecimalResult{fromUnits(0, places), DecimalError::None};

    bool negative = false;
    // The minus may lead or trail ("12-" gives -12), but a leading sign excludes a trailing one.
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    } else if (text[end - 1] == u'-') {
        negative = true;
        --end;
    }
    while (i < end && isBlank(text[i]))
        ++i;

    Wide units = 0;
    int fraction = -1; // digits kept after the mark; -1 before the mark
    bool anyDigit = false, lastWasDigit = false;
    for (qsizetype k = i; k < end; ++k) {
        const QChar c = text[k];
        if (c >= u'0' && c <= u'9') {
            anyDigit = lastWasDigit = true;
            const int v = c.unicode() - u'0';
            if (fraction < 0) {
                // Checked at each digit, so units never exceed kMaxUnits * 10 + 9 and Wide cannot
                // overflow.
                units = units * 10 + v;
                if (units > kMaxUnits)
                    return error(DecimalError::Overflow);
            } else if (fraction <= places) {
                // Past places + 1 digits nothing changes a half-away rounding.
                units = units * 10 + v;
                ++fraction;
            }
        } else if ((c == u',' || c == u'.') && fraction < 0) {
            fraction = 0;
            lastWasDigit = false;
        } else if (isBlank(c) && lastWasDigit && fraction < 0 && k + 1 < end && text[k + 1] >= u'0' && text[k + 1] <= u'9') {
            lastWasDigit = false; // a blank between groups of the whole part
        } else {
            return error(DecimalError::Syntax);
        }
    }
    // A sign or mark with no digit, such as "-" or ",", is a Syntax error.
    if (!anyDigit)
        return error(DecimalError::Syntax);
    if (negative)
        units = -units;
    // "12,345" at 2 places keeps 12345 with 3 fraction digits, and rounding 12345 / 10 half away
    // from zero gives 1235, so 12.35.
    return scale(units, std::max(fraction, 0), places, Rounding::HalfAwayFromZero);
}

DecimalResult Decimal::parseFor(QStringView text, const DecimalField &field)
{
    // parse rounds silently; parseFor also refuses extra places. "1,50" passes with 1 place, since
    // its trailing zero is not significant, while "1,55" gives Places.
    const DecimalResult r = parse(text, field.places);
    if (!r)
        return r;
    // The digits after the mark that count: trailing zeros change nothing.
    qsizetype mark = -1;
    // The first comma or period in the text is taken as the mark.
    for (qsizetype k = 0; k < text.size() && mark < 0; ++k)
        if (text[k] == u',' || text[k] == u'.')
            mark = k;
    if (mark >= 0) {
        int significant = 0, seen = 0;
        for (qsizetype k = mark + 1; k < text.size() && text[k] >= u'0' && text[k] <= u'9'; ++k) {
            ++seen;
            if (text[k] != u'0')
                significant = seen;
        }
        if (significant > field.places)
            return error(DecimalError::Places);
    }
    // Also refuses values with more digits than the field allows.
    if (!r->fitsExactly(field))
        return error(DecimalError::Overflow);
    return r;
}

QString Decimal::toString(QChar decimalMark) const
{
    const bool neg = m_units < 0;
    // Work on the magnitude as unsigned: -kMaxUnits is the lowest value.
    std::uint64_t mag = neg ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    QString digits = QString::number(mag);
    if (m_places > 0) {
        // Pads with zeros so there is a digit before the mark: 5 units at 2 places gives "005",
        // then "0.05" with '.' as the mark.
        if (digits.size() <= m_places)
            digits.prepend(QString(m_places - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_places, decimalMark);
    }
    if (neg)
        digits.prepend(u'-');
    return digits;
}

// A binary approximation; it may not equal the decimal exactly.
double Decimal::toDouble() const { return static_cast<double>(m_units) / static_cast<double>(kPow10[m_places]); }

std::int64_t Decimal::toInteger(Rounding r) const
{
    return static_cast<std::int64_t>(divRound(m_units, kPow10[m_places], r));
}

DecimalResult Decimal::rescaled(int places, Rounding r) const
{
    if (!validPlaces(places))
        return error(DecimalError::Overflow);
    return scale(m_units, m_places, places, r);
}

DecimalResult Decimal::fit(const DecimalField &field, Rounding r) const
{
    DecimalResult res = rescaled(field.places, r);
    // Rounding to the field's places may succeed while the result still exceeds the field's digit
    // limit, which is then an Overflow.
    if (res.ok() && (res.value.m_units > field.maxUnits() || res.value.m_units < -field.maxUnits()))
        return error(DecimalError::Overflow);
    return res;
}

bool Decimal::fitsExactly(const DecimalField &field) const
{
    // Truncates to the field's places and compares the result with this value.
    const DecimalResult res = fit(field, Rounding::TowardZero);
    return res.ok() && res.value == *this;
}

DecimalResult Decimal::plus(const Decimal &o) const
{
    // Both operands are aligned to the larger place count: 1.5 + 0.25 gives 150 + 25 = 175 units
    // at 2 places.
    const int p = std::max(m_places, o.m_places);
    const Wide a = Wide(m_units) * kPow10[p - m_places];
    const Wide b = Wide(o.m_units) * kPow10[p - o.m_places];
    return make(a + b, p);
}

DecimalResult Decimal::minus(const Decimal &o) const { return plus(o.negated()); }

DecimalResult Decimal::times(std::int64_t factor) const { return make(Wide(m_units) * factor, m_places); }

DecimalResult Decimal::times(const Decimal &o, int places, Rounding r) const
{
    if (!validPlaces(places))
        return error(DecimalError::Overflow);
    // The exact product has the sum of the places: 1.5 × 0.25 gives 375 at 3 places, which rounds
    // to 38, that is 0.38 at 2 places.
    return scale(Wide(m_units) * o.m_units, m_places + o.m_places, places, r);
}

DecimalResult Decimal::dividedBy(const Decimal &o, int places, Rounding r) const
{
    if (!validPlaces(places))
        return error(DecimalError::Overflow);
    if (o.m_units == 0)
        return error(DecimalError::DivisionByZero);
    // a/10^pa / (b/10^pb) * 10^p = a * 10^(p + pb - pa) / b
    const int e = places + o.m_places - m_places;
    Wide n = m_units, d = o.m_units;
    // The numerator or the denominator is scaled, whichever keeps the power of ten non-negative.
    if (e >= 0)
        n *= wpow10(e);
    else
        d *= wpow10(-e);
    return make(divRound(n, d, r), places);
}

DecimalResult Decimal::dividedBy(std::int64_t divisor, int places, Rounding r) const
{
    // The integer divisor is treated as a decimal with 0 places.
    return dividedBy(fromUnits(divisor, 0), places, r);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    // Values with different place counts are compared after alignment, so 1.5 and 1.50 compare
    // equal.
    if (a.m_places == b.m_places)
        return a.m_units <=> b.m_units;
    const int p = std::max(a.m_places, b.m_places);
    const Wide x = Wide(a.m_units) * kPow10[p - a.m_places];
    const Wide y = Wide(b.m_units) * kPow10[p - b.m_places];
    return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

} // namespace rt
