/*
 * Escapes news fields, builds one bounded line per item and rewrites the site's news file from the
 * NEWS table. Records are read in order, and the file is committed only when every write and the
 * read loop succeed.
 */
#include "kennel/website/actualites.h"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "runtime/line_file.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

namespace kennel::site {

QString champNews(const QString &valeur)
{
    const QString v = rt::db::trimRight(valeur);
    QString out;
    out.reserve(v.size());
    // Example: "a~b\" becomes "a\~b\\", and each line break, whether CR LF or a lone CR or LF,
    // gives one "\n".
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'~')
            out += QLatin1String("\\~");
        else if (c == u'\r') {
            out += QLatin1String("\\n");
            if (i + 1 < v.size() && v[i + 1] == u'\n')
                ++i; // CR LF is one line break
        } else if (c == u'\n')
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString ligneNews(const QString &date, const QString &lieu, const QString &texte)
{
    QString ligne = champNews(date) + u'~' + champNews(lieu) + u'~' + champNews(texte);
    if (ligne.size() > kLongueurLigneNews) {
        ligne.truncate(kLongueurLigneNews);
        // An odd run of backslashes at the end is an escape cut in two.
        qsizetype n = 0;
        // Counts the trailing backslashes. After escaping, literal backslashes come in pairs, so
        // with n = 3 the last one begins an escape whose second character was cut, and it is
        // dropped.
        while (n < ligne.size() && ligne[ligne.size() - 1 - n] == u'\\')
            ++n;
        if (n % 2)
            ligne.chop(1);
    }
    return ligne;
}

QString ecrireFichierNews(rt::Context &ctx)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    common::OpenTables ouvertes(tables, {&common::NEWS()}, 1);
    rt::db::Table &news = tables[common::NEWS()];
    rt::LineFile fichier(rt::paths::resolve(QStringLiteral("Fichiers/news.txt")));
    if (!fichier.open())
        return fichier.errorText();
    int rc = news.set(-1);
    // A next() that ends with kNotAvailable is treated as the end of the table; a failed write
    // returns before commit.
    while (rc == rt::db::kOk && (rc = news.next()) == rt::db::kOk)
        if (!fichier.write(ligneNews(news.text(QStringLiteral("NIW:DATE")), news.text(QStringLiteral("NIW:LIEU")),
                                     news.text(QStringLiteral("NIW:NEWS")))))
            return fichier.errorText();
    if (rc != rt::db::kNotAvailable && rc != rt::db::kOk)
        return QStringLiteral("Les actualités ne peuvent être lues : le fichier news.txt n'a pas été réécrit.");
    if (!fichier.commit())
        return fichier.errorText();
    return {};
}

} // namespace kennel::site
