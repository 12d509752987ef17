/*
 * Puts text into STRING and CSTRING fields, and compares it with trailing blanks ignored. check()
 * and fit() share store(). store() clips a STRING's trailing blanks, then refuses or cuts at the
 * field's capacity, then refuses the first character that is zero or has no Windows-1252 byte,
 * giving its position. errorText() turns that result into a French message.
 */
#include "runtime/fixedtext.h"

#include "runtime/cp1252.h"

namespace rt::text {
namespace {

// The first character that cannot be stored, or -1.
qsizetype firstInvalid(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i].unicode() == 0 || !cp1252::toByte(s[i]))
            return i;
    return -1;
}

TextResult store(QStringView s, TextField field, bool cut)
{
    // Clipping first keeps trailing blanks from counting against a STRING's capacity: "Rex   "
    // fits STRING(3).
    QStringView v = field.kind == Kind::String ? clipped(s) : s;
    TextResult r;
    if (v.size() > field.capacity()) {
        if (!cut) {
            r.error = TextError::TooLong;
            return r;
        }
        v = v.first(field.capacity());
        // The cut can expose new trailing blanks: "AB  CD" cut to 4 is "AB  ", stored as "AB".
        if (field.kind == Kind::String)
            v = clipped(v);
    }
    // A cut between the halves of a surrogate pair leaves one half here,
    // which is refused like the whole character would have been.
    r.position = firstInvalid(v);
    if (r.position >= 0) {
        r.error = TextError::InvalidCharacter;
        return r;
    }
    r.value = v.toString();
    return r;
}

} // namespace

QStringView clipped(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

QString padded(QStringView s, int n)
{
    // Longer text is cut rather than padded: padded("Rexa", 3) gives "Rex".
    if (s.size() >= n)
        return s.first(n).toString();
    QString out = s.toString();
    out.append(QString(n - s.size(), u' '));
    return out;
}

int compare(QStringView a, QStringView b)
{
    const int c = clipped(a).compare(clipped(b), Qt::CaseSensitive);
    // Folds the signed result of QStringView::compare to exactly -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TextResult check(QStringView s, TextField field) { return store(s, field, false); }

TextResult fit(QStringView s, TextField field) { return store(s, field, true); }

QString errorText(const TextResult &r, TextField field, QStringView input)
{
    switch (r.error) {
    case TextError::None:
        return {};
    case TextError::TooLong:
        return QStringLiteral("Ce texte dépasse %1 caractères.").arg(field.capacity());
    case TextError::InvalidCharacter: {
        QString ch;
        if (r.position >= 0 && r.position < input.size()) {
            const QChar c = input[r.position];
            // A high surrogate is quoted together with the unit after it, so the message shows the
            // whole character instead of half of it.
            ch = c.isHighSurrogate() && r.position + 1 < input.size() ? input.sliced(r.position, 2).toString()
                                                                       : QString(c);
        }
        if (ch.isEmpty() || ch.at(0).unicode() == 0)
            return QStringLiteral("Ce texte contient un caractère qui ne peut pas être enregistré.");
        return QStringLiteral("Le caractère « %1 » ne peut pas être enregistré.").arg(ch);
    }
    }
    return {};
}

} // namespace rt::text
