#pragma once
// Fixed-length text fields.
//
// STRING(n) holds up to n characters; on disk it was padded with blanks, so
// its trailing blanks carry no meaning: we keep the value without them, and
// compare and show it without them. CSTRING(n) holds up to n - 1 characters
// (the n-th byte ended the text); its trailing blanks are kept as typed.
// Lengths count characters: every stored character is one Windows-1252 byte,
// so a character outside that repertoire (or a zero character, which would
// end a stored text early) can never be stored and is refused.
//
// Two ways to put a value into a field:
//  - check(): refuses a value that is too long. For what the user types and
//    what is imported from outside: nothing is lost silently, the caller
//    shows errorText() and the user corrects.
//  - fit(): cuts a value that is too long to the field's capacity. For values
//    the program builds or copies from a longer field, where the rule of the
//    operation is to cut ("the full name, cut to 80 characters").
// Both refuse a character outside Windows-1252 in what is kept.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace rt::text {

enum class Kind : std::uint8_t { String, CString };

struct TextField
{
    Kind kind = Kind::String;
    int size = 0; // the declared n

    static constexpr TextField string(int n) { return {Kind::String, n}; }
    static constexpr TextField cstring(int n) { return {Kind::CString, n}; }
    // The most characters the field holds.
    constexpr int capacity() const { return kind == Kind::String ? size : (size > 0 ? size - 1 : 0); }
    friend bool operator==(const TextField &, const TextField &) = default;
};

// The text without its trailing blanks: "Rex   " -> "Rex".
QStringView clipped(QStringView s);
inline QString clip(QStringView s) { return clipped(s).toString(); }
// The text blank-padded (or cut) to exactly n characters, for fixed-width
// output.
QString padded(QStringView s, int n);

// Comparison by character code, trailing blanks ignored ("Rex" == "Rex  ").
// Keys compare without regard to case: see rt::cp1252::compareNoCase.
int compare(QStringView a, QStringView b);
inline bool equal(QStringView a, QStringView b) { return compare(a, b) == 0; }

enum class TextError : std::uint8_t {
    None,
    TooLong,          // check(): more characters than the field holds
    InvalidCharacter, // outside Windows-1252, or a zero character
};

struct TextResult
{
    QString value;  // the value to store (STRING: without trailing blanks)
    TextError error = TextError::None;
    qsizetype position = -1; // the offending character, for InvalidCharacter
    bool ok() const { return error == TextError::None; }
};

TextResult check(QStringView s, TextField field);
TextResult fit(QStringView s, TextField field);

// A French message for a refused value, e.g.
// "Ce texte dépasse 40 caractères." or
// "Le caractère « ✓ » ne peut pas être enregistré."
QString errorText(const TextResult &r, TextField field, QStringView input);

} // namespace rt::text
