/*
 * Turns record values into the text the site receives, and wraps each in a single-quoted PHP
 * literal. appelLigne joins such literals into one elev_ligne call per table row.
 */
#include "kennel/website/valeurs_site.h"

#include "runtime/date.h"
#include "runtime/storage/record.h"

namespace kennel::site {

QString litteralPhp(const QString &valeur)
{
    QString s;
    s.reserve(valeur.size() + 2);
    s += u'\'';
    for (const QChar c : valeur) {
        // A backslash goes before each backslash or quote, so the literal ends only at the closing
        // quote.
        if (c == u'\\' || c == u'\'')
            s += u'\\';
        s += c;
    }
    s += u'\'';
    return s;
}

QString appelLigne(const QString &table, const QStringList &valeurs)
{
    QString s = QStringLiteral("elev_ligne($db, ") + litteralPhp(table) + QStringLiteral(", array(");
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        if (i)
            s += QStringLiteral(", ");
        s += litteralPhp(valeurs[i]);
    }
    s += QStringLiteral("));");
    return s;
}

QString texte(const QString &champ) { return rt::db::trimRight(champ); }

QString nombre(std::int64_t n) { return QString::number(n); }

QString decimal(const rt::Decimal &d)
{
    QString s = d.toString(u'.');
    // Zeros are stripped only after a point, so "120" stays. "12.50" becomes "12.5", and "3.000"
    // becomes "3" once the bare point is dropped.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A negative zero such as "-0.00" trims to "-0" and is given as "0".
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QString date(std::int32_t jour)
{
    if (jour <= 0)
        return {};
    const rt::date::Ymd d = rt::date::toYmd(jour);
    if (d.year == 0)
        return {};
    return QStringLiteral("%1/%2/%3").arg(d.day, 2, 10, QLatin1Char('0')).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.year, 4, 10, QLatin1Char('0'));
}

QString dateMois(std::int32_t jour)
{
    const rt::date::Ymd d = rt::date::toYmd(jour);
    // Here the date is converted before the check, and an empty date gives "0" rather than a
    // blank.
    if (jour <= 0 || d.year == 0)
        return QStringLiteral("0");
    return QStringLiteral("%1/%2").arg(d.month, 2, 10, QLatin1Char('0')).arg(d.year, 4, 10, QLatin1Char('0'));
}

QString memo(const QString &texte) { return rt::db::trimRight(texte.left(1000)); }

} // namespace kennel::site
