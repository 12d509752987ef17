/*
 * Pure conversions from stored field text and stored day numbers to the strings the forms print:
 * "X" or blank marks, zero-padded date parts, and lists of single characters for rows of boxes.
 */
#include "kennel/reproduction/formulaires_regles.h"

#include "runtime/date.h"
#include "runtime/storage/record.h"

namespace kennel::reproduction::formulaire {

namespace {
const QString kCoche = QStringLiteral("X");

QString coche(bool oui) { return oui ? kCoche : QString(); }
// Pads to two digits, for example 7 → "07".
QString deuxChiffres(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

QStringList cases(const QString &valeur, int nombre)
{
    QStringList c;
    for (int i = 0; i < nombre; ++i) {
        // Positions past the value's end and blank characters both give an empty box. For example,
        // cases("AB C", 5) gives "A", "B", "", "C", "".
        const QChar ch = i < valeur.size() ? valeur.at(i) : QChar(u' ');
        c << (ch.isSpace() ? QString() : QString(ch));
    }
    return c;
}

QString numeroLof(const QString &lofNum, const QString &identPo)
{
    const QString lof = rt::db::trimRight(lofNum);
    return lof.isEmpty() ? rt::db::trimRight(identPo) : lof;
}

Identification identification(const QString &identificationNum)
{
    const QString id = rt::db::trimRight(identificationNum);
    // Exactly 10 characters already counts as a transponder number; a longer one keeps its first
    // 15.
    if (id.size() < 10)
        return {id, {}};
    return {{}, id.left(15)};
}

Civilite civilite(const QString &civ)
{
    const QString c = rt::db::trimRight(civ);
    return {coche(c == u"M" || c == u"Mr"), coche(c == u"Mme" || c == u"Mrs"), coche(c == u"Mlle" || c == u"Ms")};
}

Mode mode(const QString &modeSaillie)
{
    const QString m = rt::db::trimRight(modeSaillie);
    const bool naturelle = m == u"Naturelle" || m == u"Naturelle assistée";
    const bool artificielle = m == u"Insémination" || m == u"FIV" || m == u"Clonage";
    return {coche(naturelle), coche(artificielle)};
}

DateCourte dateCourte(qint32 date)
{
    const QDate d = rt::date::toQDate(date);
    if (!d.isValid())
        return {};
    // Only the year's last two digits are kept, so 2023 gives "23".
    return {deuxChiffres(d.day()), deuxChiffres(d.month()), deuxChiffres(d.year() % 100)};
}

DateLongue dateLongue(qint32 date)
{
    const QDate d = rt::date::toQDate(date);
    if (!d.isValid())
        return {};
    // The year is padded to four digits.
    return {deuxChiffres(d.day()), deuxChiffres(d.month()), QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))};
}

QString majuscules(const QString &texte) { return rt::db::trimRight(texte).toUpper(); }

QStringList numeroEleveur(const QString &numEleveur, const QString &presence)
{
    // Any presence other than "O" gives six empty boxes.
    return cases(rt::db::trimRight(presence) == u"O" ? numEleveur : QString(), 6);
}

Sexe sexe(const QString &sexeAnimal)
{
    // Any value other than "M" ticks the female mark, so exactly one of the two is always "X".
    const bool male = rt::db::trimRight(sexeAnimal) == u"M";
    return {coche(male), coche(!male)};
}

} // namespace kennel::reproduction::formulaire
