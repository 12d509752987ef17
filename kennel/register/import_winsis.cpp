/*
 * Imports a stud-book export in CSV in two stages. First the whole file is read and parsed, and
 * every row is checked, before any table is opened. Then, in one transaction over TABLEAU_ID_SZ
 * and BASEWINSISCAT, the correspondence table is either reloaded from the kept rows or read as it
 * stands to build the parents map. The stud-book table is then bulk-loaded with duplicate rows
 * renamed or dropped, its keys are finished and the transaction is committed. Progress goes out
 * through the Avancement phase and byte count, the stop request is polled every kPas rows, and
 * rejected rows collect in the Bilan's report.
 */
#include "kennel/register/import_winsis.h"

#include "common/tables/declarations.h"
#include "kennel/register/winsis_regles.h"
#include "runtime/csv.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/bulk_load.h"
#include "runtime/storage/tableset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <vector>

namespace kennel::winsis {

namespace {

// A row the row rule took: its columns and where it ends in the file.
struct Ligne {
    // c holds the columns as colonnes() returns them. numero is the row's line in the file, and
    // fin is the byte offset where it ends, which the second pass shows as progress.
    QStringList c;
    qint64 numero = 0;
    qint64 fin = 0;
};

// How often (rows) the work looks at the stop request and shows its bytes.
constexpr int kPas = 256;

QString texteErreur(const rt::db::Error &e)
{
    // The driver's text when it has one, otherwise "erreur" followed by the code.
    QString t = e.driverText.isEmpty() ? QStringLiteral("erreur %1").arg(e.code) : e.driverText;
    return t;
}

} // namespace

QString cheminExport() { return rt::paths::programFolder() + QStringLiteral("/Documents/TableWinSIS.csv"); }

// One line per rejection, such as "Ligne 12 : raison".
QString texteRapport(const QList<Rejet> &rapport)
{
    QString out;
    for (const Rejet &r : rapport)
        out += QStringLiteral("Ligne %1 : %2\n").arg(r.ligne).arg(r.raison);
    return out;
}

Bilan importer(const QString &chemin, bool refaireCorrespondances, Avancement &avancement,
               const rt::StopRequest &stop)
{
    Bilan bilan;
    QElapsedTimer chrono;
    chrono.start();
    // Every return goes through here. It sets the outcome and the final phase, and sorts the
    // report by line so that rejections from reading and from loading come out in file order.
    const auto fin = [&](Bilan::Fin f, const QString &detail = QString()) {
        bilan.fin = f;
        bilan.detail = detail;
        avancement.phase = Avancement::Fin;
        std::sort(bilan.rapport.begin(), bilan.rapport.end(),
                  [](const Rejet &a, const Rejet &b) { return a.ligne < b.ligne; });
        return bilan;
    };

    // --- Read and check every row before anything is written.
    avancement.phase = Avancement::Lecture;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return fin(Bilan::Fin::ExportIllisible, fichier.errorString());
    // The whole file is held in memory, and its size is the total the progress bytes are measured
    // against.
    const QByteArray octets = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        return fin(Bilan::Fin::ExportIllisible, fichier.errorString());
    fichier.close();
    avancement.taille = octets.size();

    std::vector<Ligne> lignes;
    {
        // An export saved in UTF-8 (a byte-order mark or not) is read as
        // such; any other as Windows-1252. A text the tables cannot store is
        // the row's fault.
        rt::csv::Reader lecteur(octets, rt::csv::detectEncoding(octets));
        rt::csv::Row row;
        int n = 0;
        while (lecteur.next(row)) {
            // At rows 256, 512 and so on, the byte count is updated and the stop request is
            // checked.
            if (++n % kPas == 0) {
                avancement.octets = row.end;
                if (stop.requested())
                    return fin(Bilan::Fin::Annule);
            }
            // A malformed row is reported at the line of its fault and skipped, and parsing
            // carries on.
            if (row.fault != rt::csv::Fault::None) {
                bilan.rapport.append({row.faultLine, rt::csv::faultText(row.fault)});
                continue;
            }
            // With the wrong column count the row is reported, for example "9 colonne(s) au lieu
            // de N", and skipped.
            if (row.fields.size() != kColonnes) {
                bilan.rapport.append(
                    {row.line, QStringLiteral("%1 colonne(s) au lieu de %2").arg(row.fields.size()).arg(kColonnes)});
                continue;
            }
            QStringList c = colonnes(row.fields);
            // Rows the row rule refuses are dropped without a report.
            if (!ligneRetenue(c))
                continue;
            lignes.push_back({std::move(c), row.line, row.end});
        }
        avancement.octets = octets.size();
        // An unclosed quote ends the whole import with the line where it opened, even when rows
        // were kept.
        if (lecteur.unterminated())
            return fin(Bilan::Fin::GuillemetOuvert, QString::number(lecteur.unterminatedLine()));
    }
    // With no row kept, no table is opened.
    if (lignes.empty())
        return fin(Bilan::Fin::AucuneLigne);
    bilan.msLecture = chrono.restart();

    // --- One transaction over both containers.
    rt::db::TableSet tables(std::make_shared<rt::db::Connection>());
    rt::db::Table &tiz = tables[common::TABLEAU_ID_SZ()];
    rt::db::Table &btm = tables[common::BASEWINSISCAT()];
    for (rt::db::Table *t : {&tiz, &btm})
        if (t->open() != rt::db::kOk)
            return fin(Bilan::Fin::ErreurEcriture, t->decl().fullDiskName() + QStringLiteral(" : ") +
                                                       texteErreur(t->error()));
    // From here on, every failure goes through echec or annule, which roll back first.
    if (tables.begin({&tiz, &btm}) != rt::db::kOk)
        return fin(Bilan::Fin::ErreurEcriture, texteErreur(tables.error()));
    const auto echec = [&](rt::db::Table &t, const rt::db::Error &e) {
        tables.rollback();
        return fin(Bilan::Fin::ErreurEcriture, t.decl().fullDiskName() + QStringLiteral(" : ") + texteErreur(e));
    };
    const auto annule = [&] {
        tables.rollback();
        return fin(Bilan::Fin::Annule);
    };

    // --- First pass: the correspondence table, or the parents as it stands.
    Parents parents;
    // The correspondence table is refilled from the kept rows in order, and the i-th row gets the
    // id i+1. The second pass numbers the rows the same way, so both tables share ids.
    if (refaireCorrespondances) {
        avancement.phase = Avancement::Correspondances;
        rt::db::BulkLoad charge(tiz);
        if (charge.begin() != rt::db::kOk)
            return echec(tiz, charge.error());
        rt::db::Record r(common::TABLEAU_ID_SZ());
        for (size_t i = 0; i < lignes.size(); ++i) {
            const Correspondance e = correspondance(lignes[i].c, qint64(i) + 1);
            r.setInteger("ID", e.id);
            r.setInteger("SZ", e.sz);
            r.setText("LIVRE", e.livre);
            r.setText("NOM", e.nom);
            if (charge.add(r) != rt::db::kOk)
                return echec(tiz, charge.error());
            parents.ajouter(e.livre, e.sz, e.id);
            // The stop request is checked at rows 0, 256, 512 and so on.
            if (i % kPas == 0 && stop.requested())
                return annule();
        }
        if (charge.finish() != rt::db::kOk)
            return echec(tiz, charge.error());
        bilan.correspondances = qint64(lignes.size());
    } else {
        // In the key's order (book, number, then as added): the first
        // entry of each book and number is the one a parent gets.
        tiz.set("KEY_LIVRE");
        int rc;
        while ((rc = tiz.next()) == rt::db::kOk)
            parents.ajouter(tiz.text("LIVRE"), tiz.integer("SZ"), tiz.integer("ID"));
        // The loop ends with kNotAvailable at the end of the key; any other code is a read error.
        if (rc != rt::db::kNotAvailable)
            return echec(tiz, tiz.error());
    }
    if (stop.requested())
        return annule();

    // --- Second pass: the stud-book table.
    avancement.phase = Avancement::Base;
    avancement.octets = 0;
    rt::db::BulkLoad charge(btm);
    if (charge.begin() != rt::db::kOk)
        return echec(btm, charge.error());
    rt::db::Record r(common::BASEWINSISCAT());
    // Today's date is taken once, so every row is filled against the same day.
    const std::int32_t aujourdhui = rt::date::today();
    // Holds the book/name/affix key of each row actually added, for finding duplicates.
    QSet<QString> cles;
    cles.reserve(qsizetype(lignes.size()));
    for (size_t i = 0; i < lignes.size(); ++i) {
        const Ligne &l = lignes[i];
        const qint64 id = qint64(i) + 1;
        if (i % kPas == 0) {
            avancement.octets = l.fin;
            if (stop.requested())
                return annule();
        }
        bool dateInvalide = false;
        remplir(r, l.c, id, aujourdhui, parents, &dateInvalide);
        // A bad birth date is reported, but the row is still added with the date empty.
        if (dateInvalide)
            bilan.rapport.append({l.numero, QStringLiteral("date de naissance « %1 » invalide : laissée vide")
                                                .arg(l.c.at(WURFTAG))});
        QString cle = cleLivreNomAffixe(r.text("LIVRE"), r.text("NOM"), r.text("AFFIXE"));
        if (cles.contains(cle)) {
            // Stored once under a name of its own; a clash again is reported.
            if (r.text("AFFIXE").isEmpty())
                r.setText("AFFIXE", affixeRenomme(l.c.at(ZUCHTBUCH), l.c.at(SZNUMMER), id));
            else
                r.setText("NOM", nomRenomme(r.text("NOM"), l.c.at(ZUCHTBUCH), l.c.at(SZNUMMER), id));
            cle = cleLivreNomAffixe(r.text("LIVRE"), r.text("NOM"), r.text("AFFIXE"));
            if (cles.contains(cle)) {
                bilan.rapport.append({l.numero, QStringLiteral("doublon de « %1 %2 » même renommé : non enregistré")
                                                    .arg(r.text("NOM"), r.text("AFFIXE"))});
                continue;
            }
        }
        // The key is recorded only once the row passes, renamed or not.
        cles.insert(cle);
        if (charge.add(r) != rt::db::kOk)
            return echec(btm, charge.error());
    }
    // The loading loop reports progress only every 256 rows, so the count is set to the full size
    // here.
    avancement.octets = avancement.taille.load();
    bilan.msChargement = chrono.restart();

    avancement.phase = Avancement::Cles;
    if (stop.requested())
        return annule();
    // Finishing the bulk load is the key-building phase, timed as msCles.
    if (charge.finish() != rt::db::kOk)
        return echec(btm, charge.error());
    // This counts the rows added, so duplicates dropped after renaming are not included.
    bilan.enregistrements = charge.added();
    bilan.msCles = chrono.restart();

    avancement.phase = Avancement::Validation;
    if (stop.requested())
        return annule();
    // The commit is the last point where the stop request or an error can end the import.
    if (tables.commit() != rt::db::kOk)
        return fin(Bilan::Fin::ErreurEcriture, texteErreur(tables.error()));
    bilan.msValidation = chrono.restart();
    return fin(Bilan::Fin::Termine);
}

} // namespace kennel::winsis
