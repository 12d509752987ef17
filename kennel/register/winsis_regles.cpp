/*
 * Turns the text columns of one imported row into the fields of an animal record. colonnes cuts
 * every column to kLargeur and strips trailing spaces. ligneRetenue drops short rows, the title
 * row, and rows whose two name columns are blank. remplir fills the record through small code
 * translators and a date parser. Parents keeps, for each book and number, the first id registered,
 * so fathers and mothers can be linked by id. affixeRenomme and nomRenomme build 40-character
 * texts from a book, a number and an id, and cleLivreNomAffixe builds a case-folded key.
 */
#include "kennel/register/winsis_regles.h"

#include "runtime/cp1252.h"
#include "runtime/date.h"

#include <limits>

namespace kennel::winsis {

namespace {

// Removes only spaces, not tabs or other whitespace, and returns the same string when nothing
// trails.
QString sansBlancsFinaux(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return n == s.size() ? s : s.left(n);
}

// The text cut to n characters, its trailing blanks off (as stored).
QString coupe(const QString &s, qsizetype n) { return sansBlancsFinaux(s.left(n)); }

} // namespace

// Every column is cut the same way and kept in place, so the result is indexed by the same
// positions as the input.
QStringList colonnes(const QStringList &champs)
{
    QStringList out;
    out.reserve(champs.size());
    for (const QString &c : champs)
        out << coupe(c, kLargeur);
    return out;
}

bool ligneRetenue(const QStringList &c)
{
    // A row with fewer than kColonnes fields is dropped before any at() call can go out of range.
    // A row whose SZNUMMER cell holds the literal column title is skipped too.
    if (c.size() < kColonnes || c.at(SZNUMMER) == u"SZNummer")
        return false;
    // A name made only of blanks counts as absent.
    return !c.at(HUNDENAME).trimmed().isEmpty() || !c.at(ZWINGERNAME).trimmed().isEmpty();
}

// Skips leading spaces, takes an optional sign, then reads ASCII digits until the first other
// character. Text without digits gives 0; for example " -12ab" gives -12.
qint64 nombre(const QString &texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte.at(i) == u' ')
        ++i;
    bool negatif = false;
    if (i < texte.size() && (texte.at(i) == u'-' || texte.at(i) == u'+')) {
        negatif = texte.at(i) == u'-';
        ++i;
    }
    qint64 n = 0;
    for (; i < texte.size() && texte.at(i).isDigit() && texte.at(i).unicode() < 128; ++i) {
        // Stops before n*10+9 could overflow and keeps the digits read so far, so an over-long
        // number is cut short rather than wrapped.
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        n = n * 10 + (texte.at(i).unicode() - u'0');
    }
    return negatif ? -n : n;
}

QString sexe(const QString &code)
{
    // Codes are matched exactly, so any other code, a lowercase one included, gives an empty sex.
    if (code == u"R")
        return QStringLiteral("M");
    if (code == u"H")
        return QStringLiteral("F");
    return QString();
}

QString poil(const QString &code)
{
    if (code == u"st")
        return QStringLiteral("Court");
    if (code == u"lh")
        return QStringLiteral("Long");
    if (code == u"lsth")
        return QStringLiteral("Long avec sous poil");
    return QString();
}

QString hanches(const QString &code)
{
    // Codes are matched exactly, and any code outside the table gives an empty text; two codes map
    // to the same label.
    static const QHash<QString, QString> t = {
        {"1", "A1- (a) Normal"},         {"2", "B1 - (a) Fast Normal"}, {"3", "C - (a) Noch Zugelassen"},
        {"4", "D - Mittlere"},           {"5", "E - Schwere"},          {"6", "A6 - Hors Allemagne"},
        {"9", "A6 - Hors Allemagne"},
    };
    return t.value(code);
}

QString coudes(const QString &code)
{
    static const QHash<QString, QString> t = {
        {"a", "0 - Normal"},   {"b", "1 - Fast Normal"}, {"c", "1 - Noch Zugelassen"},
        {"d", "2 - Mittlere"}, {"e", "3 - Schwere"},
    };
    return t.value(code);
}

// Only code 2 gives a result, and remplir puts the same result in both parents' DNA fields.
QString adn(const QString &code) { return code == u"2" ? QStringLiteral("Compatible") : QString(); }

std::int32_t dateNaissance(const QString &texte, bool *invalide)
{
    if (invalide)
        *invalide = false;
    // Text that is not exactly ten characters long gives no date and leaves *invalide false, so a
    // blank cell is not reported as invalid.
    if (texte.size() != 10)
        return rt::date::kNone;
    // Each part must be all ASCII digits: the day sits at positions 0-1, the month at 3-4 and the
    // year at 6-9. The characters at 2 and 5 are never checked.
    const auto partie = [&](qsizetype from, qsizetype n, int *v) {
        const QString p = texte.mid(from, n);
        for (QChar ch : p)
            if (!ch.isDigit() || ch.unicode() >= 128)
                return false;
        *v = p.toInt();
        return true;
    };
    int j = 0, m = 0, a = 0;
    const bool lisible = partie(0, 2, &j) && partie(3, 2, &m) && partie(6, 4, &a);
    const std::int32_t d = lisible ? rt::date::fromYmd(a, m, j) : rt::date::kNone;
    // invalide is set both when a part is unreadable and when fromYmd yields kNone for the numbers
    // read.
    if (d == rt::date::kNone && invalide)
        *invalide = true;
    return d;
}

QString affixeRenomme(const QString &livre, const QString &sz, qint64 id)
{
    // Joined, not formatted: a name may hold "%1".
    return coupe(QStringLiteral(" / ") + livre + QStringLiteral(" - ") + sz + QStringLiteral(" - ") + QString::number(id), 40);
}

QString nomRenomme(const QString &nom, const QString &livre, const QString &sz, qint64 id)
{
    // The id appears twice, after the name and at the end. The whole is cut to 40 characters, so a
    // long name pushes the suffix out.
    const QString n = QString::number(id);
    const QString t = QStringLiteral(" - ");
    return coupe(nom + t + n + t + livre + t + sz + t + n, 40);
}

QString cleLivreNomAffixe(const QString &livre, const QString &nom, const QString &affixe)
{
    // Each part loses its trailing spaces and is case-folded, then the parts are joined with 0x1f
    // so adjacent values cannot run together.
    return rt::cp1252::foldCase(sansBlancsFinaux(livre)) + u'\x1f' + rt::cp1252::foldCase(sansBlancsFinaux(nom)) +
           u'\x1f' + rt::cp1252::foldCase(sansBlancsFinaux(affixe));
}

Correspondance correspondance(const QStringList &c, qint64 id)
{
    Correspondance e;
    e.id = id;
    // nombre tolerates leading blanks and trailing junk in the cell; a cell with no digits gives
    // 0.
    e.sz = nombre(c.at(SZNUMMER));
    e.livre = coupe(c.at(ZUCHTBUCH), 10);
    // The two name columns are joined by one space and the result is cut to 80 characters. A blank
    // second column leaves no trailing space, because trailing blanks are stripped.
    e.nom = coupe(c.at(HUNDENAME) + u' ' + c.at(ZWINGERNAME), 80);
    return e;
}

// Keys on the case-folded book and the parsed number, so "007" and "7" meet under the same key.
static QString cleParent(const QString &livre, qint64 sz)
{
    return rt::cp1252::foldCase(livre) + u'\x1f' + QString::number(sz);
}

void Parents::ajouter(const QString &livre, qint64 sz, qint64 id)
{
    const QString k = cleParent(livre, sz);
    // The first id stored under a key is kept, and later duplicates are ignored.
    if (!premiers_.contains(k))
        premiers_.insert(k, {livre, id});
}

qint64 Parents::trouver(const QString &livre, const QString &numero) const
{
    // A blank book together with a blank number means no parent, which is 0.
    if (livre.isEmpty() && numero.trimmed().isEmpty())
        return 0;
    // A book longer than ten characters returns 0 without a lookup.
    if (livre.size() > 10)
        return 0;
    const qint64 sz = nombre(numero);
    const auto it = premiers_.constFind(cleParent(livre, sz));
    // The key folds case, so the stored book is compared again exactly: a book that matches only
    // in a different case gives 0.
    return it != premiers_.cend() && it->livre == livre ? it->id : 0;
}

void remplir(rt::db::Record &btm, const QStringList &c, qint64 id, std::int32_t aujourdhui,
             const Parents &parents, bool *dateInvalide)
{
    // Both the fields and the memos are cleared first, so nothing from a previous row carries
    // over.
    btm.clear();
    btm.clearMemos();
    btm.setInteger("ID", id);
    btm.setInteger("DATECREATION", aujourdhui);
    btm.setInteger("DATEMODIFICATION", aujourdhui);
    btm.setText("NOM", coupe(c.at(HUNDENAME), 40));
    btm.setText("AFFIXE", coupe(c.at(ZWINGERNAME), 40));
    btm.setText("AFFIXEPLACE", QStringLiteral("A"));
    btm.setText("RACE", QStringLiteral("Berger Allemand"));
    btm.setText("PRESENTELEVAGE", QStringLiteral("E"));
    btm.setText("SEXE", sexe(c.at(GESCHLECHT)));
    // dateInvalide reports a ten-character date that could not be read; the field then holds
    // kNone.
    btm.setInteger("DATENAISSANCE", dateNaissance(c.at(WURFTAG), dateInvalide));
    btm.setText("POIL", poil(c.at(HAARART)));
    btm.setText("HANCHESRESULT", hanches(c.at(HDBEFUND)));
    btm.setText("COUDESRESULT", coudes(c.at(EDBEFUND)));
    btm.setText("ADNRESULTPERE", adn(c.at(DNA)));
    btm.setText("ADNRESULTMERE", adn(c.at(DNA)));
    btm.setText("IDENTIFICATION_NUM", coupe(c.at(TATONUMMER), 30));
    btm.setText("IDENT_PO", coupe(c.at(SZNUMMER), 30));
    btm.setText("LIVRE", coupe(c.at(ZUCHTBUCH), 10));
    btm.setText("CHAMPLIBRE2", coupe(c.at(ZUCHTBUCH), 30));
    // Parents resolve only to ids registered in parents; a parent that is not found leaves 0.
    btm.setInteger("PEREID", parents.trouver(c.at(ZUBUVATER), c.at(SZNRVATER)));
    btm.setInteger("MEREID", parents.trouver(c.at(ZUBUMUTTER), c.at(SZNRMUTTER)));
}

} // namespace kennel::winsis
