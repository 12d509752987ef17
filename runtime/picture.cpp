/*
 * Reads picture strings such as "@D6", "@N_10.2", "@S20" or "@P##-##P" into a Picture, formats
 * dates, times, numbers and texts through one, and reads typed text back into values.
 * Picture::parse checks the whole string and gives a default Picture on any fault, so each
 * formatter, testing the type first, then returns an empty string or the text as given. Numbers
 * are built right to left in a fixed buffer. deformatNumber checks a typed number's size by
 * formatting it again. The last helpers fit typed digits to one of several '#' patterns.
 */
#include "runtime/picture.h"

#include "runtime/date.h"
#include "runtime/fixedtext.h"
#include "runtime/timeofday.h"

#include <algorithm>

namespace rt::picture {
namespace {

// The form numbers a picture may name after its letter; the parsers accept only these.
enum DateForm { DayMonthYear = 6, YearMonthDayCompact = 12, MonthYear = 14 };
enum TimeForm { HourMinute = 1, HourMinuteCompact = 2, HourMinuteSecond = 4, HourMinuteSecondCompact = 5 };

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads an unsigned number at s[i..]; -1 when there is none.
int readNumber(QStringView s, qsizetype &i)
{
    // Digits are taken only while the value is below 1000, so "12345" gives 1234 and leaves the
    // "5", on which the caller's parse then fails.
    if (i >= s.size() || !isDigit(s[i]))
        return -1;
    int n = 0;
    while (i < s.size() && isDigit(s[i]) && n < 1000)
        n = n * 10 + (s[i++].unicode() - u'0');
    return n;
}

QString twoDigits(int n)
{
    const QChar d[2] = {QChar(u'0' + n / 10 % 10), QChar(u'0' + n % 10)};
    return QString(d, 2);
}

bool parseDate(QStringView s, qsizetype i, Picture &p)
{
    // A leading '0' is skipped, so "@D06" is "@D6". Only the non-compact forms take a separator
    // from ".-_", '_' standing for a space; '/' otherwise.
    if (i < s.size() && s[i] == u'0')
        ++i;
    p.form = readNumber(s, i);
    if (p.form != DayMonthYear && p.form != MonthYear && p.form != YearMonthDayCompact)
        return false;
    p.separator = u'/';
    if (i < s.size() && p.form != YearMonthDayCompact && QStringView(u".-_").contains(s[i]))
        p.separator = s[i++] == u'_' ? QChar(u' ') : s[i - 1];
    if (i < s.size() && s[i].toLower() == u'b') {
        p.blankWhenZero = true;
        ++i;
    }
    return i == s.size();
}

bool parseTime(QStringView s, qsizetype i, Picture &p)
{
    if (i < s.size() && s[i] == u'0')
        ++i;
    p.form = readNumber(s, i);
    if (p.form != HourMinute && p.form != HourMinuteCompact && p.form != HourMinuteSecond &&
        p.form != HourMinuteSecondCompact)
        return false;
    if (i < s.size() && s[i].toLower() == u'b') {
        p.blankWhenZero = true;
        ++i;
    }
    return i == s.size();
}

bool parseNumber(QStringView s, qsizetype i, Picture &p)
{
    // A '-' is accepted and passed over. '_' asks for blank filling, which, like zero filling,
    // leaves the number with no default group separator.
    if (i < s.size() && s[i] == u'-')
        ++i;
    bool blankFill = false;
    if (i < s.size() && s[i] == u'_') {
        blankFill = true;
        ++i;
    }
    if (i < s.size() && s[i] == u'0') {
        p.zeroFill = true;
        ++i;
    }
    // A missing width reads -1 and is kept as 0, no width.
    p.width = std::max(readNumber(s, i), 0);
    // A separator followed by digits is the decimal mark; otherwise a group.
    const auto followedByDigit = [&](qsizetype k) { return k + 1 < s.size() && isDigit(s[k + 1]); };
    // In "@N10.2" the '.' is followed by '2', so it becomes the decimal mark with 2 places and the
    // group stays the default space; in "@N10." it is followed by nothing and becomes the group
    // separator.
    if (i < s.size() && QStringView(u"_.'").contains(s[i]) && !followedByDigit(i)) {
        p.group = s[i] == u'_' ? QChar(u' ') : s[i];
        ++i;
    } else if (!p.zeroFill && !blankFill) {
        p.group = u' ';
    }
    if (i < s.size() && QStringView(u",`.vV").contains(s[i]) && followedByDigit(i)) {
        const QChar m = s[i++];
        // '.' keeps a point, 'v' or 'V' shows no mark though the places still count, and ',' or
        // '`' gives a comma.
        p.mark = m == u'.' ? QChar(u'.') : (m == u'v' || m == u'V') ? QChar() : QChar(u',');
        p.places = readNumber(s, i);
        if (p.places > Decimal::kMaxPlaces)
            return false;
    }
    if (i < s.size() && s[i].toLower() == u'b') {
        p.blankWhenZero = true;
        ++i;
    }
    return i == s.size() && p.width <= 40;
}

QString hashes(int width) { return QString(std::max(width, 1), u'#'); }

// The digits that fill a pattern's digit places, right-aligned with zeros;
// empty when they do not fit.
QString patternNumber(std::int64_t value, const QString &pattern)
{
    // Both '#' and '<' are digit places; '<' shows a blank while every digit so far is a leading
    // zero. Trace: 42 in "<<<#" fills "0042" and shows "  42". A negative value or too many digits
    // gives an empty string, which the callers turn into hashes.
    const qsizetype places = pattern.count(u'#') + pattern.count(u'<');
    if (value < 0)
        return {};
    QString digits = QString::number(value);
    if (digits.size() > places)
        return {};
    digits.prepend(QString(places - digits.size(), u'0'));
    QString out;
    qsizetype k = 0;
    bool leading = true;
    for (QChar c : pattern) {
        if (c == u'#' || c == u'<') {
            const QChar d = digits[k++];
            leading = leading && d == u'0';
            out += (c == u'<' && leading) ? QChar(u' ') : d;
        } else {
            out += c;
        }
    }
    return out;
}

Deformatted<std::int32_t> dateError() { return {0, QStringLiteral("Date invalide.")}; }

struct Run
{
    int value;
    int length;
};

// The runs of digits of a typed date or time, split at the given separators;
// a single run is cut by the widths that its length selects. Empty when the
// text holds anything else or its parts cannot be told apart.
QList<Run> splitRuns(QStringView text, QStringView separators, const std::function<QList<int>(qsizetype)> &compact)
{
    // Each run keeps its length as well as its value, so the callers can tell "05" from "5". A run
    // over 8 digits refuses the text. Only a text of exactly one run is cut, and only when compact
    // gives widths for its length.
    QList<Run> runs;
    QStringView last;
    qsizetype i = 0;
    while (i < text.size()) {
        if (isDigit(text[i])) {
            const qsizetype start = i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
            if (i - start > 8)
                return {};
            last = text.sliced(start, i - start);
            runs.append(Run{last.toInt(), int(last.size())});
        } else if (separators.contains(text[i])) {
            ++i;
        } else {
            return {};
        }
    }
    if (runs.size() != 1)
        return runs;
    const QList<int> widths = compact(last.size());
    if (widths.isEmpty())
        return runs;
    QList<Run> out;
    qsizetype pos = 0;
    for (int w : widths) {
        out.append(Run{last.sliced(pos, w).toInt(), w});
        pos += w;
    }
    return out;
}

// A typed year: four digits as they stand, two digits in the hundred years
// that start 80 years before the reference year.
int fullYear(const Run &y, std::int32_t reference)
{
    if (y.length == 4)
        return y.value;
    if (y.length != 2)
        return 0;
    // Trace with a reference in 2024: low is 1944, so "30" gives 1930, below low, hence 2030,
    // while "50" gives 1950. Lengths other than 2 or 4 give 0, which the caller refuses; a
    // reference of 0 or less uses today.
    const int low = date::year(reference > 0 ? reference : date::today()) - 80;
    const int full = (low / 100) * 100 + y.value;
    return full < low ? full + 100 : full;
}

} // namespace

Picture Picture::parse(QStringView text)
{
    Picture p;
    QStringView s = text.trimmed();
    if (s.startsWith(u'@'))
        s = s.sliced(1);
    if (s.isEmpty())
        return p;
    // The kind letter is read without regard to case; an empty string gives a default Picture.
    const QChar kind = s[0].toLower();
    bool ok = false;
    if (kind == u'd') {
        p.type = Type::Date;
        ok = parseDate(s, 1, p);
    } else if (kind == u't') {
        p.type = Type::Time;
        ok = parseTime(s, 1, p);
    } else if (kind == u'n') {
        p.type = Type::Number;
        ok = parseNumber(s, 1, p);
    } else if (kind == u's') {
        p.type = Type::Text;
        qsizetype i = 1;
        p.width = readNumber(s, i);
        ok = p.width > 0 && i == s.size();
    } else if (kind == u'p' && s.size() >= 2 && s.back().toLower() == u'p') {
        p.type = Type::Pattern;
        p.pattern = s.sliced(1, s.size() - 2).toString();
        ok = p.pattern.contains(u'#') || p.pattern.contains(u'<');
    }
    return ok ? p : Picture();
}

QString formatDate(std::int32_t dayNumber, const Picture &p)
{
    const date::Ymd d = date::toYmd(dayNumber);
    // A day number whose year comes out 0 shows as an empty string, as does any picture that is
    // not a date.
    if (p.type != Type::Date || d.year == 0)
        return {};
    // Built in a buffer: lists format every row of a page.
    const auto two = [](char16_t *o, int n) {
        o[0] = char16_t(u'0' + n / 10 % 10);
        o[1] = char16_t(u'0' + n % 10);
    };
    char16_t buf[10];
    const char16_t sep = p.separator.unicode();
    switch (p.form) {
    // Example: 5 March 2024 with '/' gives "05/03/2024"; month-year gives "03/2024" and the
    // compact form "240305", its year cut to two digits.
    case DayMonthYear:
        two(buf, d.day);
        buf[2] = sep;
        two(buf + 3, d.month);
        buf[5] = sep;
        two(buf + 6, d.year / 100);
        two(buf + 8, d.year);
        return QString(reinterpret_cast<const QChar *>(buf), 10);
    case MonthYear:
        two(buf, d.month);
        buf[2] = sep;
        two(buf + 3, d.year / 100);
        two(buf + 5, d.year);
        return QString(reinterpret_cast<const QChar *>(buf), 7);
    case YearMonthDayCompact:
        two(buf, d.year);
        two(buf + 2, d.month);
        two(buf + 4, d.day);
        return QString(reinterpret_cast<const QChar *>(buf), 6);
    }
    return {};
}

QString formatTime(std::int32_t time, const Picture &p)
{
    if (p.type != Type::Time || !timeofday::isValid(time))
        return {};
    const timeofday::Hms t = timeofday::toHms(time);
    switch (p.form) {
    case HourMinute:
        return twoDigits(t.hours) + u':' + twoDigits(t.minutes);
    case HourMinuteCompact:
        return twoDigits(t.hours) + twoDigits(t.minutes);
    case HourMinuteSecond:
        return twoDigits(t.hours) + u':' + twoDigits(t.minutes) + u':' + twoDigits(t.seconds);
    case HourMinuteSecondCompact:
        return twoDigits(t.hours) + twoDigits(t.minutes) + twoDigits(t.seconds);
    }
    return {};
}

QString formatNumber(const Decimal &value, const Picture &p)
{
    if (p.type == Type::Pattern) {
        // A pattern shows the value rescaled to no places; when that fails, or its digits do not
        // fit, hashes as long as the pattern show instead.
        const DecimalResult whole = value.rescaled(0);
        if (p.blankWhenZero && value.isZero())
            return {};
        const QString out = whole.ok() ? patternNumber(whole->units(), p.pattern) : QString();
        return out.isEmpty() ? hashes(static_cast<int>(p.pattern.size())) : out;
    }
    if (p.type != Type::Number)
        return {};
    if (p.blankWhenZero && value.isZero())
        return {};
    const DecimalResult r = value.rescaled(p.places);
    if (!r.ok())
        return hashes(p.width);
    // Built right to left in a buffer: lists format every row of a page.
    const std::int64_t u = r->units();
    // The magnitude is taken in unsigned arithmetic, so even the most negative 64-bit value
    // negates without overflow.
    std::uint64_t mag = u < 0 ? std::uint64_t(0) - std::uint64_t(u) : std::uint64_t(u);
    char16_t buf[128];
    int pos = 128;
    int used = 0; // characters but group separators, which the width does not count
    for (int k = 0; k < p.places; ++k, mag /= 10, ++used)
        buf[--pos] = char16_t(u'0' + mag % 10);
    if (p.places && !p.mark.isNull()) {
        buf[--pos] = p.mark.unicode();
        ++used;
    }
    const int sign = u < 0 ? 1 : 0;
    int digits = 0;
    // A group separator goes before every fourth, seventh… digit from the units. Trace "@N12.2"
    // with 1234567.5: "50", the mark, then "1 234 567", used 10, two spaces of padding: "  1 234
    // 567.50", 14 characters, the separators not counted against the width.
    const auto putDigit = [&](char16_t d) {
        if (!p.group.isNull() && digits > 0 && digits % 3 == 0)
            buf[--pos] = p.group.unicode();
        buf[--pos] = d;
        ++digits;
        ++used;
    };
    do {
        putDigit(char16_t(u'0' + mag % 10));
        mag /= 10;
    } while (mag);
    // Zero filling counts the sign: "@N05" shows -42 as "-0042".
    if (p.zeroFill)
        while (used + sign < p.width)
            putDigit(u'0');
    if (sign) {
        buf[--pos] = u'-';
        ++used;
    }
    if (p.width > 0) {
        // A number wider than the width shows as that many hashes, never cut.
        if (used > p.width)
            return hashes(p.width);
        while (used < p.width) {
            buf[--pos] = u' ';
            ++used;
        }
    }
    return QString(reinterpret_cast<const QChar *>(buf + pos), 128 - pos);
}

QString formatNumber(std::int64_t value, const Picture &p)
{
    if (p.type == Type::Pattern) {
        if (p.blankWhenZero && value == 0)
            return {};
        const QString out = patternNumber(value, p.pattern);
        return out.isEmpty() ? hashes(static_cast<int>(p.pattern.size())) : out;
    }
    // Values beyond Decimal's unit range show hashes before any conversion; the pattern branch
    // above takes any non-negative value whose digits fit.
    if (value > Decimal::kMaxUnits || value < -Decimal::kMaxUnits)
        return hashes(p.width);
    return formatNumber(Decimal::fromUnits(value, 0), p);
}

QString formatText(QStringView text, const Picture &p)
{
    // A text picture cuts to its width without padding; a pattern puts one character in each '#'
    // or '<' place, blanks past the text's end, and drops characters beyond the last place.
    if (p.type == Type::Text)
        return text.left(p.width).toString();
    if (p.type != Type::Pattern)
        return text.toString();
    QString out;
    qsizetype k = 0;
    for (QChar c : p.pattern)
        out += (c == u'#' || c == u'<') ? (k < text.size() ? text[k++] : QChar(u' ')) : c;
    return out;
}

std::optional<QString> patternDigits(QStringView text, const QStringList &patterns)
{
    QString digits;
    // A non-digit other than a space must appear in some pattern, so "12-34" passes a pattern
    // holding '-'. Only '#' counts as a digit place here, not '<'.
    for (QChar c : text) {
        if (isDigit(c))
            digits += c;
        else if (!c.isSpace() && !std::any_of(patterns.begin(), patterns.end(),
                                              [c](const QString &p) { return p.contains(c); }))
            return std::nullopt;
    }
    for (const QString &p : patterns)
        if (p.count(u'#') == digits.size())
            return digits;
    return std::nullopt;
}

QString formatPatterns(QStringView text, const QStringList &patterns)
{
    const QString stands = text::clip(text);
    const std::optional<QString> digits = patternDigits(stands, patterns);
    if (stands.isEmpty() || !digits)
        return stands;
    // The first pattern whose '#' count equals the number of digits is used: "1234" with "##.##"
    // gives "12.34".
    for (const QString &p : patterns) {
        if (p.count(u'#') != digits->size())
            continue;
        QString out;
        qsizetype k = 0;
        for (QChar c : p)
            out += c == u'#' ? digits->at(k++) : c;
        return out;
    }
    return stands;
}

QString patternRefusal(const QStringList &patterns)
{
    QStringList counts;
    for (const QString &p : patterns)
        counts << QString::number(p.count(u'#'));
    // Example: "##.##" and "###" give "4 ou 3 chiffres attendus (##.## ou ###)."
    return QStringLiteral("%1 chiffres attendus (%2).").arg(counts.join(QStringLiteral(" ou ")),
                                                            patterns.join(QStringLiteral(" ou ")));
}

QString formatDate(std::int32_t dayNumber, QStringView picture) { return formatDate(dayNumber, Picture::parse(picture)); }
QString formatTime(std::int32_t time, QStringView picture) { return formatTime(time, Picture::parse(picture)); }
QString formatNumber(std::int64_t value, QStringView picture) { return formatNumber(value, Picture::parse(picture)); }
QString formatNumber(const Decimal &value, QStringView picture) { return formatNumber(value, Picture::parse(picture)); }

Deformatted<std::int32_t> deformatDate(QStringView text, const Picture &p, std::int32_t reference)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return {};
    const int form = p.type == Type::Date ? p.form : int(DayMonthYear);
    // A single run is cut by its length. In day-month-year, "05032024" gives 05, 03, 2024 and
    // "050324" gives 05, 03, 24. Month-year takes 4 or 6 digits, month first, and the compact form
    // takes the year first. Other lengths stay one run and fail the count check below.
    const QList<Run> runs = splitRuns(t, u"/.- ", [form](qsizetype n) -> QList<int> {
        if (form == MonthYear)
            return n == 4 || n == 6 ? QList<int>{2, int(n) - 2} : QList<int>{};
        if (form == YearMonthDayCompact)
            return n == 6 || n == 8 ? QList<int>{int(n) - 4, 2, 2} : QList<int>{};
        return n == 6 || n == 8 ? QList<int>{2, 2, int(n) - 4} : QList<int>{};
    });
    // The day starts at 1, so a month-year text gives the first of the month.
    Run d{1, 1}, m{0, 0}, y{0, 0};
    if (form == MonthYear && runs.size() == 2) {
        m = runs[0];
        y = runs[1];
    } else if (form == YearMonthDayCompact && runs.size() == 3) {
        y = runs[0];
        m = runs[1];
        d = runs[2];
    } else if (form == DayMonthYear && runs.size() == 3) {
        d = runs[0];
        m = runs[1];
        y = runs[2];
    } else {
        return dateError();
    }
    if (d.length > 2 || m.length > 2)
        return dateError();
    const int year = fullYear(y, reference);
    if (year == 0)
        return dateError();
    if (year < 1801)
        return {0, QStringLiteral("Date invalide : l'année doit être 1801 ou plus.")};
    const std::int32_t n = date::fromYmd(year, m.value, d.value);
    if (n == date::kNone)
        return dateError();
    return {n, {}};
}

Deformatted<std::int32_t> deformatTime(QStringView text, const Picture &)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return {};
    const Deformatted<std::int32_t> bad{0, QStringLiteral("Heure invalide.")};
    // The picture is not used. A single run is cut by its length: "930" is 9:30, "0930" is 09:30,
    // "93015" is 9:30:15 and "093015" is 09:30:15.
    const QList<Run> runs = splitRuns(t, u":hH. ", [](qsizetype n) -> QList<int> {
        switch (n) {
        case 3: return {1, 2};
        case 4: return {2, 2};
        case 5: return {1, 2, 2};
        case 6: return {2, 2, 2};
        default: return {};
        }
    });
    if (runs.isEmpty() || runs.size() > 3)
        return bad;
    // Missing parts stay 0, so "9" alone is 9:00:00; timeofday::fromHms decides what is in range.
    int parts[3] = {0, 0, 0};
    for (qsizetype k = 0; k < runs.size(); ++k) {
        if (runs[k].length > 2)
            return bad;
        parts[k] = runs[k].value;
    }
    const std::int32_t v = timeofday::fromHms(parts[0], parts[1], parts[2]);
    if (v == timeofday::kNone)
        return bad;
    return {v, {}};
}

Deformatted<Decimal> deformatNumber(QStringView text, const Picture &p)
{
    // A group mark equal to the decimal mark stays, or the mark would go with it.
    QString t = text.toString();
    // Blanks between groups are read by the number parser itself.
    if (!p.group.isNull() && p.group != u' ' && p.group != p.mark)
        t.remove(p.group);
    // A pattern number keeps only its digits, so its literal characters never reach the parser.
    if (p.type == Type::Pattern) {
        QString digits;
        for (QChar c : t)
            if (isDigit(c))
                digits += c;
        t = digits;
    }
    const DecimalResult r = Decimal::parse(t, p.type == Type::Number ? p.places : 0);
    if (!r.ok())
        return {Decimal(), decimalErrorText(r.error)};
    // The value must fit the picture as it would show: formatted again and never blanked, a result
    // of hashes means it is too large.
    if (p.width > 0 || p.type == Type::Pattern) {
        Picture plain = p;
        plain.blankWhenZero = false;
        const QString shown = formatNumber(r.value, plain);
        if (shown.startsWith(u'#'))
            return {Decimal(), QStringLiteral("Valeur trop grande.")};
    }
    return {r.value, {}};
}

Deformatted<QString> deformatText(QStringView text, const Picture &p)
{
    if (p.type == Type::Pattern) {
        QString digits;
        for (QChar c : text)
            if (isDigit(c))
                digits += c;
        // '#' and '<' both count as places; more digits are refused, fewer are kept as they stand.
        const qsizetype places = p.pattern.count(u'#') + p.pattern.count(u'<');
        if (digits.size() > places)
            return {{}, QStringLiteral("Ce texte dépasse %1 chiffres.").arg(places)};
        return {digits, {}};
    }
    // Only a text picture bounds the length; any other picture checks against a bound of 1 << 20
    // characters.
    const text::TextField field = text::TextField::string(p.type == Type::Text ? p.width : 1 << 20);
    const text::TextResult r = text::check(text, field);
    if (!r.ok())
        return {{}, text::errorText(r, field, text)};
    return {r.value, {}};
}

} // namespace rt::picture
