#pragma once
// Display pictures: how a date, a time, a number or a text is shown in a
// control, a list column or a report, and how typed text is read back
// ("deformat"). A picture is written "@" + a letter + its options; the "@" may
// be left out ("d06b" is "@d06b"); letters are case-insensitive.
//
// Dates  @d<form>[sep][b]   (a "0" before the form is accepted: @d06 = @d6)
//   6    dd/mm/yyyy   05/06/2024   day and month always on two digits
//   14   mm/yyyy      06/2024      month and year (shows and trials)
//   12   yymmdd       240605       folder and file names
//   sep  "/" by default; "." or "-" instead, "_" for a blank (not for 12)
//   A date 0 (no date) shows as an empty text, with or without b.
// Times  @t<form>[b]        (a "0" before the form is accepted)
//   1    hh:mm        14:30
//   2    hhmm         1430
//   4    hh:mm:ss     14:30:05
//   5    hhmmss       143005
//   A time 0 (no time) shows as an empty text.
// Numbers  @n[-][fill][width][group][mark places][b]
//   -      accepted for a signed value; a negative value always shows a
//          leading minus, with or without it
//   fill   0: leading zeros up to the width ("@n06": 000042; "@n_06" too);
//          _: leading blanks, and no grouping unless one is given;
//          none: leading blanks, digits grouped by three with a blank
//   width  the characters of the number, sign, decimal mark and places
//          included, group separators not counted ("@N6" holds six digits:
//          "123 456"); shorter values are right-aligned with blanks, and a
//          value too wide shows as "#" repeated over the width
//   group  after the width: "_" a blank, "." a point, "'" an apostrophe
//          between groups of three digits
//   mark   ",": a French decimal comma (also written "`");
//          ".": a decimal point; "v": no mark shown; then the places
//   b      an empty text for the value 0
//   e.g. "@n_6b" (ids), "@n06", "@N6", "@n02b", "@n-13_,2" (amounts:
//   -1 234,56), "@n5,1" (37,5).
// Texts  @s<width>: the first width characters of the text.
// Patterns  @p...p  (also written without "@"): "#" a digit, "<" a digit
//   shown as a blank while only zeros precede it, anything else is shown as
//   it stands: "p<<<# mouvement(s)p" shows 12 as "  12 mouvement(s)",
//   "p##.##.##.##.##p" shows "0123456789" as 01.23.45.67.89.
#include "runtime/decimal.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace rt::picture {

enum class Type : std::uint8_t { Invalid, Date, Time, Number, Text, Pattern };

struct Picture
{
    Type type = Type::Invalid;
    int form = 0;            // date and time forms above
    int width = 0;           // numbers and texts; 0 = no width
    int places = 0;          // numbers
    QChar separator;         // dates
    QChar group;             // numbers; null for no grouping
    QChar mark;              // numbers; null with no places or "v"
    bool zeroFill = false;   // numbers
    bool blankWhenZero = false;
    QString pattern;         // patterns, without the enclosing p's

    // An Invalid picture for a text that is not one of the pictures above.
    static Picture parse(QStringView text);
    bool isValid() const { return type != Type::Invalid; }
};

QString formatDate(std::int32_t dayNumber, const Picture &p);
QString formatTime(std::int32_t time, const Picture &p);
QString formatNumber(const Decimal &value, const Picture &p);
QString formatNumber(std::int64_t value, const Picture &p);
// Texts through @s (cut to the width) and patterns.
QString formatText(QStringView text, const Picture &p);

// Digit patterns ("##.##.##.##.##": "#" a digit, any other character shown
// as it stands), several of which may serve one value (a phone of 10 or 12
// digits): a value is laid through the pattern with as many digit places as
// it has digits.
// The digits of a text typed through the patterns: digits, blanks and the
// patterns' own characters, as many digits as one pattern's places; empty
// optional when it does not fit.
std::optional<QString> patternDigits(QStringView text, const QStringList &patterns);
// A stored text shown through the patterns; a text that does not fit shows
// as it stands (trailing blanks cut).
QString formatPatterns(QStringView text, const QStringList &patterns);
// Why a typing that does not fit is refused: "10 ou 12 chiffres attendus
// (##.##.##.##.## ou ###.#.##.##.##.##)."
QString patternRefusal(const QStringList &patterns);

// Shorthands that parse the picture each time; keep a Picture where a list
// formats many rows.
QString formatDate(std::int32_t dayNumber, QStringView picture);
QString formatTime(std::int32_t time, QStringView picture);
QString formatNumber(std::int64_t value, QStringView picture);
QString formatNumber(const Decimal &value, QStringView picture);

// The outcome of reading typed text back: a value, or a French message.
template <class T>
struct Deformatted
{
    T value{};
    QString error; // empty when the text was read
    bool ok() const { return error.isEmpty(); }
};

// Dates as typed in a date entry: day, month, year in that order, with any
// of "/", ".", "-", blank between them ("5/6/2024", "05.06.24") or none
// ("05062024", "050624"); month forms take month and year ("6/2024").
// A two-digit year is the one in the hundred years from 80 years before the
// reference date's year (today when 0). An empty text is 0 (no date). A day
// that does not exist, or a year before 1801, is refused.
Deformatted<std::int32_t> deformatDate(QStringView text, const Picture &p, std::int32_t reference = 0);
// Times as typed: "14:30", "14h30", "14.30.05", "1430", "143005", "9"; an
// empty text is 0 (no time); "00:00" is midnight, a real time.
Deformatted<std::int32_t> deformatTime(QStringView text, const Picture &p);
// Numbers as typed: blanks and the picture's group separators are ignored,
// a comma or a point is the decimal mark; the value gets the picture's
// places (rounded half away from zero) and must fit its width. Empty is 0.
Deformatted<Decimal> deformatNumber(QStringView text, const Picture &p);
// Texts: trailing blanks dropped; longer than an @s width is refused.
// Patterns keep only the characters typed at digit places (the digits).
Deformatted<QString> deformatText(QStringView text, const Picture &p);

} // namespace rt::picture
