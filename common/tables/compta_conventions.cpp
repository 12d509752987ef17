/*
 * Helpers for bookkeeping values: account numbers padded and classed by first digit, journal codes
 * typed by first letter, the closing journal tested and piece numbers formatted.
 */
#include "common/tables/compta_conventions.h"

namespace common {

QString compteComplete(const QString &compte)
{
    const QString c = compte.trimmed();
    if (c.size() >= LONGUEUR_COMPTE)
        return c;
    // Pads zeros on the right: " 401 " trims to "401" and gets four zeros, giving "4010000"; an
    // empty number gives seven zeros.
    return c + QString(LONGUEUR_COMPTE - c.size(), u'0');
}

int classeCompte(const QString &compte)
{
    const QString c = compte.trimmed();
    if (c.isEmpty() || c.front() < u'1' || c.front() > u'9')
        return 0;
    // Subtracting u'0' from the first character of "6011000" gives 6.
    return c.front().unicode() - u'0';
}

QString typeJournal(const QString &codeJournal)
{
    const QString c = codeJournal.trimmed().left(1).toUpper();
    for (const QString *type : {&JOURNAL_TRESORERIE, &JOURNAL_ACHATS, &JOURNAL_VENTES, &JOURNAL_OPERATIONS_DIVERSES})
        if (c == *type)
            return c;
    return {};
}

bool estJournalCloture(const QString &codeJournal)
{
    return codeJournal.trimmed().compare(JOURNAL_CLOTURE, Qt::CaseInsensitive) == 0;
}

QString numeroPiece(int exercice, int compteur)
{
    // Width 4 with fill '0' turns 42 into "2010-0042"; 12345 is not cut and gives "2010-12345".
    return QStringLiteral("%1-%2").arg(exercice).arg(compteur, 4, 10, QLatin1Char('0'));
}

} // namespace common
