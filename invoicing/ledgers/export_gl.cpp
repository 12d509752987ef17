/*
 * Exports a period's ledger lines as CSV, then optionally copies the file into an export folder.
 * exporterLignes opens the line alias and builds a view ordered by movement date and limited to
 * the period. It reads the view in batches of 500, each batch after the first resuming from the
 * anchor of the last line written. The writer is flushed after each batch and committed once the
 * view is exhausted. After that, copier places a whole copy where cheminCopie points.
 */
#include "invoicing/ledgers/export_gl.h"

#include "invoicing/ledgers/balance.h"

#include "common/tables/declarations.h"
#include "runtime/csv.h"
#include "runtime/list/view.h"
#include "runtime/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using rt::db::Table;

namespace invoicing::ledgers {

namespace {

const QString kTitre = QStringLiteral("Exportation");

compta::Resultat refus(const QString &texte) { return compta::Resultat{kTitre, texte, {}, {}}; }

// The copy of `source` into `dossier` under the same name, replacing the
// previous copy only once it is whole.
QString copier(const QString &source, const QString &dossier)
{
    // The copy's folder is created with all its parents when missing.
    const QString d = QFileInfo(cheminCopie(source, dossier)).path();
    if (!QDir().mkpath(d))
        return QStringLiteral("Le dossier d'exportation %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(d));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Le fichier %1 ne peut pas être lu : %2").arg(source, in.errorString());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // copy leaves the earlier one whole.
    QSaveFile out(QDir(d).filePath(QFileInfo(source).fileName()));
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        return QStringLiteral("Le fichier %1 ne peut pas être écrit : %2").arg(out.fileName(), out.errorString());
    return {};
}

} // namespace

QString cheminCopie(const QString &fichier, const QString &dossierExport)
{
    // Surrounding spaces are dropped, a relative folder is resolved by rt::paths::resolve, and
    // only the file name of fichier is kept, e.g. " D:/Sauve " with "Fichiers/Export_GL.csv" gives
    // "D:/Sauve/Export_GL.csv".
    const QString d = dossierExport.trimmed();
    return QDir(QDir::isAbsolutePath(d) ? d : rt::paths::resolve(d)).filePath(QFileInfo(fichier).fileName());
}

QStringList enteteExportCsv()
{
    return {QStringLiteral("N°"),        QStringLiteral("Date"),      QStringLiteral("Journal"),
            QStringLiteral("Pièce"),     QStringLiteral("Compte"),    QStringLiteral("Libellé"),
            QStringLiteral("Débit"),     QStringLiteral("Crédit"),    QStringLiteral("Echéance"),
            QStringLiteral("Règlement"), QStringLiteral("Analytique"), QStringLiteral("Lettrage"),
            QStringLiteral("Exercice")};
}

compta::Resultat exporterLignes(rt::db::TableSet &tables, const Periode &periode, const QString &fichier,
                                const QString &dossierExport)
{
    Table &lignes = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    if (!lignes.isOpen() && lignes.open() != 0)
        return refus(lignes.error().text);
    rt::list::View v(lignes);
    // Date order comes from KEY_DATEMOUVEMENT; the condition keeps du ≤ date ≤ au, both bounds
    // included.
    v.setOrderKey(lignes.decl().keyIndex(QStringLiteral("KEY_DATEMOUVEMENT")));
    const auto f = [&](const char *n) { return rt::list::field(lignes.decl(), QString::fromLatin1(n)); };
    v.setCondition(rt::list::Cond::compare(f("DATEMOUVEMENT"), rt::list::Op::Ge, periode.du) &&
                   rt::list::Cond::compare(f("DATEMOUVEMENT"), rt::list::Op::Le, periode.au));
    if (v.open())
        return refus(v.error().text);

    rt::csv::Writer w;
    if (!w.openReplacing(fichier))
        return refus(w.errorText());
    w.add(enteteExportCsv());
    qint64 n = 0;
    const auto t = [&lignes](const char *c) { return lignes.text(QString::fromLatin1(c)); };
    const auto m = [&lignes](const char *c) { return montantCsv(lignes.record().decimal(QString::fromLatin1(c))); };
    const auto j = [&lignes](const char *c) { return dateCsv(std::int32_t(lignes.integer(QString::fromLatin1(c)))); };
    // The anchor of the last line handed to the callback, where the next batch resumes.
    rt::list::View::Anchor ancre;
    bool premier = true;
    for (;;) {
        int lues = 0;
        // Runs once per line read: counts it, records its anchor, writes its row and returns true
        // to keep reading.
        const auto ligne = [&] {
            ++lues;
            ancre = v.anchorOfBuffers();
            w.add({QString::number(lignes.integer(QStringLiteral("ID"))), j("DATEMOUVEMENT"), t("JOURNAL"), t("PIECE"),
                   t("AFFECTATIONCOMPTE"), t("LIBELLE"), m("MONTANTSORTIE"), m("MONTANTENTREE"), j("DATEECHEANCE"),
                   t("MODEREGLEMENT"), t("AFFECTATIONANALYTIQUE"), t("LETTRAGE"),
                   QString::number(lignes.integer(QStringLiteral("EXERCICECOMPTABLE")))});
            return true;
        };
        // The first batch starts at the view's beginning, later ones at the saved anchor.
        const int rc = premier ? v.readFirst(500, true, ligne) : v.readFrom(ancre, 500, true, ligne);
        premier = false;
        if (rc)
            return refus(QStringLiteral("%1||Le fichier précédent est conservé.").arg(v.error().text));
        n += lues;
        // Each batch is flushed before the next read; a flush failure stops the export and the
        // previous file is kept.
        if (!w.flush())
            return refus(QStringLiteral("%1||Le fichier précédent est conservé.").arg(w.errorText()));
        // A short batch means the view is exhausted; a full one may have more, so an exact
        // multiple of 500 lines costs one extra empty read.
        if (lues < 500)
            break;
    }
    if (!w.commit())
        return refus(QStringLiteral("%1||Le fichier précédent est conservé.").arg(w.errorText()));
    // A copy failure is reported even though the main file is already committed.
    if (!dossierExport.trimmed().isEmpty())
        if (const QString e = copier(fichier, dossierExport.trimmed()); !e.isEmpty())
            return refus(e);
    // On success texte holds the count, e.g. "1200 lignes exportées".
    compta::Resultat fait;
    fait.texte = QStringLiteral("%1 lignes exportées").arg(n);
    return fait;
}

} // namespace invoicing::ledgers
