#pragma once
// DECIMAL values: exact fixed-point numbers kept as a 64-bit count of units
// of 10^-places (12,50 with two places is 1250 units). Never a double: money
// and weights must add up to the cent.
//
// A value carries its own number of places (0..9) and at most 18 digits.
// A stored field adds a capacity, DecimalField: a packed field of n bytes
// holds 2n - 1 digits, p of them after the point (4 bytes, 2 places: up to
// 99999,99). Every operation that could leave the 18 digits, and fit() when
// the value does not go into its field, returns an error result instead of a
// wrapped or cut number.
//
// Rounding is always explicit. HalfAwayFromZero (0,005 -> 0,01;
// -0,005 -> -0,01) is what a value gets when it is stored with fewer places;
// TowardZero truncates, for the few computations that ask for it.
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>

namespace rt {

enum class Rounding : std::uint8_t { HalfAwayFromZero, TowardZero };

enum class DecimalError : std::uint8_t {
    None,
    Overflow,       // more digits than the field or the type holds
    Syntax,         // the text is not a number
    DivisionByZero,
    Places,         // more places than the field keeps (typed or stored as is)
};

// The declared shape of a DECIMAL field.
struct DecimalField
{
    int digits = 0; // total digits, those after the point included
    int places = 0;

    // A packed decimal of n bytes: 2n - 1 digits.
    static constexpr DecimalField ofBytes(int bytes, int places) { return {2 * bytes - 1, places}; }
    // Declared by digits, as in DECIMAL(13,2).
    static constexpr DecimalField ofDigits(int digits, int places) { return {digits, places}; }
    // The largest count of units the field holds: 10^digits - 1.
    std::int64_t maxUnits() const;
    friend bool operator==(const DecimalField &, const DecimalField &) = default;
};

// A French message for an error; an overflow names the field's largest
// value when a field is given: "Valeur trop grande : 99999,99 au maximum."
QString decimalErrorText(DecimalError e, const DecimalField &field = {});

class Decimal;

// The outcome of an operation that can fail: a value, or an error and a zero.
struct DecimalResult;

class Decimal
{
public:
    static constexpr int kMaxPlaces = 9;
    static constexpr int kMaxDigits = 18;
    static constexpr std::int64_t kMaxUnits = 999'999'999'999'999'999;

    constexpr Decimal() = default;
    // units x 10^-places, for constants and values already checked: places
    // must be 0..9 and units at most 18 digits (checkedFromUnits refuses
    // anything else).
    static constexpr Decimal fromUnits(std::int64_t units, int places)
    {
        Decimal d;
        d.m_units = units;
        d.m_places = static_cast<std::int8_t>(places);
        return d;
    }
    static DecimalResult checkedFromUnits(std::int64_t units, int places);
    static DecimalResult fromInt(std::int64_t whole, int places = 0);

    // Text typed by a user or read from a file: optional blanks, a sign in
    // front (or a minus behind), digits with blanks allowed between groups,
    // one decimal mark, a comma or a point ("12,50", "12.50", "-1 234,5",
    // "12,"). An empty or blank text is zero. More places than asked are
    // rounded half away from zero. Anything else is a Syntax error.
    static DecimalResult parse(QStringView text, int places);
    // Text typed for a field: as parse(), but nothing is rounded. More
    // significant places than the field keeps are refused (Places: "12,345"
    // in a 2-place field; "12,50" is fine), a value beyond its digits too
    // (Overflow). The value comes with the field's places.
    static DecimalResult parseFor(QStringView text, const DecimalField &field);

    std::int64_t units() const { return m_units; }
    int places() const { return m_places; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // All places, no grouping: "1234,50", "-0,05", "7" for no places.
    QString toString(QChar decimalMark = QLatin1Char(',')) const;
    // For charts and screen geometry only; never compute money with it.
    double toDouble() const;
    // The whole part, rounded as asked.
    std::int64_t toInteger(Rounding r = Rounding::HalfAwayFromZero) const;

    // The same value with another number of places.
    DecimalResult rescaled(int places, Rounding r = Rounding::HalfAwayFromZero) const;
    // Ready to store in a field: rounded to its places, refused when too large.
    DecimalResult fit(const DecimalField &field, Rounding r = Rounding::HalfAwayFromZero) const;
    // True when the value goes into the field as it is (no rounding needed).
    bool fitsExactly(const DecimalField &field) const;

    Decimal negated() const { return fromUnits(-m_units, m_places); }
    Decimal abs() const { return m_units < 0 ? negated() : *this; }

    // Sum and difference keep the larger number of places.
    DecimalResult plus(const Decimal &o) const;
    DecimalResult minus(const Decimal &o) const;
    DecimalResult times(std::int64_t factor) const;
    // Product or quotient rounded to the given places.
    DecimalResult times(const Decimal &o, int places, Rounding r = Rounding::HalfAwayFromZero) const;
    DecimalResult dividedBy(const Decimal &o, int places, Rounding r = Rounding::HalfAwayFromZero) const;
    DecimalResult dividedBy(std::int64_t divisor, int places, Rounding r = Rounding::HalfAwayFromZero) const;

    // Compared by value: 1,5 == 1,50.
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

private:
    std::int64_t m_units = 0;
    std::int8_t m_places = 0;
};

struct DecimalResult
{
    Decimal value;
    DecimalError error = DecimalError::None;

    bool ok() const { return error == DecimalError::None; }
    explicit operator bool() const { return ok(); }
    const Decimal &operator*() const { return value; }
    const Decimal *operator->() const { return &value; }
};

} // namespace rt
