/*
 * Turns an amount into French words. The text overload strips grouping marks, keeps the last '.'
 * or ',' as the decimal point, and passes a decimal string to the rt::Decimal overload. That
 * overload rounds to the cent and cuts the integer part into groups of a thousand. Each group is
 * written by sousMille, which writes its tens with sousCent. The finale flag says whether a group
 * ends the number or comes before a noun, which decides the s of vingts and cents.
 */
#include "invoicing/invoices/montant_en_lettres.h"

#include <QStringList>
#include <array>

namespace invoicing {

namespace {

// Indexed by the number itself for 0 to 19, and reused for the digit after a tens word and for the
// hundreds digit.
const std::array<const char *, 20> kUnites = {
    "zéro",   "un",       "deux",     "trois",  "quatre", "cinq",     "six",      "sept",     "huit",     "neuf",
    "dix",    "onze",     "douze",    "treize", "quatorze", "quinze", "seize",    "dix-sept", "dix-huit", "dix-neuf"};
const std::array<const char *, 7> kDizaines = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};

QString u8(const char *s) { return QString::fromUtf8(s); }

// 0 < n < 100. `finale`: the number ends here or a noun (million,
// milliard) follows, so 80 takes its s.
QString sousCent(int n, bool finale)
{
    if (n < 20)
        return u8(kUnites[n]);
    const int d = n / 10, u = n % 10;
    if (d < 7)
        return u == 0 ? u8(kDizaines[d])
             : u == 1 ? u8(kDizaines[d]) + u8(" et un")
                      : u8(kDizaines[d]) + u8("-") + u8(kUnites[u]);
    // Seventy to seventy-nine add to soixante: 75 gives soixante- plus kUnites[15],
    // soixante-quinze, and only 71 takes et.
    if (d == 7)
        return n == 71 ? u8("soixante et onze") : u8("soixante-") + u8(kUnites[n - 60]);
    if (n == 80)
        return finale ? u8("quatre-vingts") : u8("quatre-vingt");
    // 81 to 99 never take the s: 91 gives quatre-vingt-onze.
    return u8("quatre-vingt-") + u8(kUnites[n - 80]);
}

// 0 < n < 1000, with the same `finale` for "cents" and "vingts".
QString sousMille(int n, bool finale)
{
    const int h = n / 100, reste = n % 100;
    QString mots;
    if (h > 0) {
        mots = h == 1 ? u8("cent") : u8(kUnites[h]) + u8(" cent");
        // Only a round hundred above 100 takes the s: 200 with finale gives deux cents, 201 gives
        // deux cent un, and 200 before mille stays deux cent.
        if (h > 1 && reste == 0 && finale)
            mots += u8("s");
    }
    if (reste > 0) {
        if (!mots.isEmpty())
            mots += u8(" ");
        mots += sousCent(reste, finale);
    }
    return mots;
}

QString pluriel(const QString &nom, qint64 n) { return n > 1 ? nom + u8("s") : nom; }

bool commenceParVoyelle(const QString &mot)
{
    // h counts as a vowel, so a unit name starting with it takes d' after million or milliard.
    static const QString voyelles = u8("aeiouyhéèêàâîôû");
    return !mot.isEmpty() && voyelles.contains(mot.front().toLower());
}

} // namespace

std::optional<QString> montantEnLettres(const rt::Decimal &montant, const QString &unite, const QString &sousUnite)
{
    const auto centimes = montant.rescaled(2, rt::Rounding::HalfAwayFromZero);
    if (!centimes || centimes->abs() > kMontantEnLettresMax)
        return std::nullopt;
    const QString nomUnite = unite.isEmpty() ? u8("unité") : unite;
    const QString nomSousUnite = sousUnite.isEmpty() ? u8("sous-unité") : sousUnite;

    // Worked: 1234.56 gives 123456 units, entier 1234 and cents 56; milliers 1 writes mille alone,
    // unites 234 writes deux cent trente-quatre, then euros, et, cinquante-six centimes.
    const qint64 total = centimes->abs().units();
    const qint64 entier = total / 100;
    const int cents = static_cast<int>(total % 100);
    if (total == 0)
        return QString(); // a nil total prints its label alone

    QStringList mots;
    if (centimes->isNegative())
        mots << u8("moins");
    if (entier > 0) {
        // After the max check entier is below 10^12, so each group, milliards included, is under
        // 1000 and fits an int.
        const int milliards = static_cast<int>(entier / 1'000'000'000);
        const int millions = static_cast<int>(entier / 1'000'000 % 1000);
        const int milliers = static_cast<int>(entier / 1000 % 1000);
        const int unites = static_cast<int>(entier % 1000);
        if (milliards > 0)
            mots << sousMille(milliards, true) << pluriel(u8("milliard"), milliards);
        if (millions > 0)
            mots << sousMille(millions, true) << pluriel(u8("million"), millions);
        if (milliers == 1)
            mots << u8("mille");
        else if (milliers > 1)
            mots << sousMille(milliers, false) << u8("mille");
        if (unites > 0)
            mots << sousMille(unites, true);
        const QString nom = pluriel(nomUnite, entier);
        // Worked: 1 000 000 leaves milliers and unites at 0, so un million is followed by d'euros.
        if (milliers == 0 && unites == 0) // after "million(s)" or "milliard(s)"
            mots << (commenceParVoyelle(nom) ? u8("d'") + nom : u8("de ") + nom);
        else
            mots << nom;
        if (cents > 0)
            mots << u8("et");
    }
    if (cents > 0)
        mots << sousMille(cents, true) << pluriel(nomSousUnite, cents);
    return mots.join(QLatin1Char(' '));
}

std::optional<QString> montantEnLettres(QStringView texte, const QString &unite, const QString &sousUnite)
{
    const QStringView t = texte.trimmed();
    qsizetype marque = -1;
    // Scanning from the end makes the last separator the decimal point, so 1.234,56 and 1,234.56
    // both split before 56.
    for (qsizetype i = t.size() - 1; i >= 0; --i)
        if (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(',')) {
            marque = i;
            break;
        }
    QString nombre;
    const QStringView partieEntiere = marque < 0 ? t : t.left(marque);
    // Only blanks, no-break spaces and separators are dropped; a leading sign stays in the string
    // handed to rt::Decimal::parse.
    for (const QChar c : partieEntiere)
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QChar(0x00A0)
            && c != QChar(0x202F))
            nombre += c;
    if (marque >= 0) {
        const QStringView decimales = t.mid(marque + 1);
        for (const QChar c : decimales)
            if (!c.isDigit())
                return std::nullopt; // a sign or a blank after the point is no amount
        nombre += QLatin1Char('.') + decimales.toString();
    }
    // A lone sign or point has no digit to parse.
    if (nombre.isEmpty() || nombre == QLatin1String("-") || nombre == QLatin1String("."))
        return std::nullopt;
    const auto valeur = rt::Decimal::parse(nombre, 2);
    if (!valeur)
        return std::nullopt;
    return montantEnLettres(*valeur, unite, sousUnite);
}

} // namespace invoicing
