/*
 * Exports the weighings of one puppy, or of every puppy when the id is 0, into the weights CSV
 * file, in tranches driven by the progress window. ExportPoids walks the puppies in the weighings'
 * key order and reads each puppy's weighings in date order. For each weighing it works out the
 * difference from the weight exported just before it, writes that difference and any missing dates
 * back into the stored row, and keeps a CSV row in the writer. The write-backs of a tranche share
 * one transaction, begun on its first step: valider commits it and then flushes the rows, and
 * abandonner undoes both. Chiots_Poids_CSV opens the tables, closes a tranche every kTranche steps
 * and at the end, reports the first failure, and offers to open the file.
 */
#include "kennel/puppies/poids_csv.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/desktop.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/progress.h"

#include <QUrl>
#include <limits>

namespace kennel {

namespace {

using rt::db::Table;

// Converts UTF-8 literals, so accented captions such as "Mère" come through intact.
QString u(const char *s) { return QString::fromUtf8(s); }

// Weighings per tranche, which is one transaction and one flush of rows. A failure therefore
// undoes at most this many rows and write-backs.
constexpr int kTranche = 25;

// Added once, just before the first exported row. Its eight captions line up with the row built in
// suivant: five identity fields, then date, weight and difference.
QStringList enTete()
{
    return {QStringLiteral("Nom"), QStringLiteral("Sexe"), QStringLiteral("Race"), u("Mère"), u("Père"),
            QStringLiteral("Date"), QStringLiteral("Poids (en g)"), QStringLiteral("Ecart")};
}

// Gives an empty name for id 0 and for any failed KEY_ID lookup, whether the parent is not found
// or the read fails. Otherwise it gives the name, trimmed on the right and cut to 20 characters.
QString nomParent(Table &t, qint64 id)
{
    if (id == 0)
        return {};
    t.record().clear();
    t.setInteger(QStringLiteral("ID"), id);
    if (t.get(QStringLiteral("KEY_ID")) != 0)
        return {};
    return rt::db::trimRight(t.text(QStringLiteral("NOM"))).left(20);
}

} // namespace

// An idChiot of 0 selects every puppy that has weighings.
ExportPoids::ExportPoids(rt::db::TableSet &tables, qint32 idChiot) : tables_(tables), idChiot_(idChiot) {}

// Rolls back a tranche that was left open, neither validated nor abandoned, so none of its
// write-backs remain.
ExportPoids::~ExportPoids()
{
    if (tables_.inTransaction())
        tables_.rollback();
}

// Sets the progress window's expected count. For every puppy this is the whole table's record
// count, with a negative count taken as 0. For one puppy it is the number of that puppy's
// weighings.
qint64 ExportPoids::attendus()
{
    Table &cpa = tables_[common::CHIOTS_POIDS_ALIAS()];
    if (idChiot_ == 0)
        return std::max<qint64>(0, cpa.records());
    return qint64(pesees::lire(cpa, idChiot_).size());
}

// Fills identite_ for the rows. When the puppy is not found, the buffer is cleared, so name, sex
// and breed are empty and the parent ids are taken as 0, which gives empty parent names.
void ExportPoids::lireChiot(qint32 id)
{
    Table &alc = tables_[common::CHIOTS_ALIAS()];
    alc.record().clear();
    alc.setInteger(QStringLiteral("ID"), id);
    const bool trouve = alc.get(QStringLiteral("KEY_ID")) == 0;
    if (!trouve)
        alc.record().clear();
    identite_ = {rt::db::trimRight(alc.text(QStringLiteral("NOM"))).left(20), alc.text(QStringLiteral("SEXE")),
                 rt::db::trimRight(alc.text(QStringLiteral("RACE"))),
                 nomParent(tables_[common::REPROD_ALIAS_MERE()], trouve ? alc.integer(QStringLiteral("ID_MERE")) : 0),
                 nomParent(tables_[common::REPROD_ALIAS_PERE()], trouve ? alc.integer(QStringLiteral("ID_PERE")) : 0)};
}

// Loads the next puppy that has weighings into pesees_. It resets suivante_ and precedent_, so
// each puppy's first difference is 0. When every puppy is selected, it positions KEY_IDCHIOT at
// the last puppy id + 1 and takes the next record, so each puppy is visited once however many
// weighings it has. The very first call starts at the beginning of the key. A puppy without
// weighings is skipped; in one-puppy mode, finChiots_ then ends the walk on the next pass.
bool ExportPoids::chiotSuivant(Pas *echec)
{
    Table &cpa = tables_[common::CHIOTS_POIDS_ALIAS()];
    for (;;) {
        if (finChiots_)
            return false;
        qint32 id = idChiot_;
        if (idChiot_ != 0) {
            finChiots_ = true; // one puppy only
        } else {
            // The next puppy id in the weighings' key order.
            cpa.record().clear();
            int rc;
            if (chiot_) {
                // No id can follow the largest qint32, so the walk stops there. The + 1 is done in
                // qint64.
                if (*chiot_ == std::numeric_limits<qint32>::max())
                    return false;
                cpa.setInteger(QStringLiteral("IDCHIOT"), qint64(*chiot_) + 1);
                rc = cpa.setFromBuffer(QStringLiteral("KEY_IDCHIOT"));
            } else {
                rc = cpa.set(QStringLiteral("KEY_IDCHIOT"));
            }
            if (rc == 0)
                rc = cpa.next();
            // kNotAvailable means the walk has passed the last key, which is the normal end.
            // *echec keeps the caller's Fin.
            if (rc == rt::db::kNotAvailable)
                return false;
            if (rc != 0) {
                erreur_ = rc;
                *echec = Pas::EchecLecture;
                return false;
            }
            id = qint32(cpa.integer(QStringLiteral("IDCHIOT")));
        }
        chiot_ = id;
        int rc = 0;
        pesees_ = pesees::lire(cpa, id, &rc);
        if (rc != 0) {
            erreur_ = rc;
            *echec = Pas::EchecLecture;
            return false;
        }
        suivante_ = 0;
        precedent_ = 0;
        if (pesees_.empty())
            continue;
        lireChiot(id);
        return true;
    }
}

// Begins a transaction only when none is open, that is, on the first step after valider or
// abandonner. Differences run against precedent_: weights 1200 then 1350 give 0 (no previous
// weight) and then 150.
ExportPoids::Pas ExportPoids::suivant(rt::csv::Writer &w)
{
    if (suivante_ >= pesees_.size()) {
        Pas echec = Pas::Fin;
        if (!chiotSuivant(&echec))
            return echec;
    }
    Table &cpa = tables_[common::CHIOTS_POIDS_ALIAS()];
    if (!tables_.inTransaction()) {
        if (const int rc = tables_.begin({&cpa}); rc != 0) {
            erreur_ = rc;
            return Pas::EchecEcriture;
        }
    }
    const pesees::Pesee p = pesees_[suivante_++];
    if (exportees_ == 0)
        w.add(enTete());
    const qint64 difference = pesees::difference(p.poids, precedent_);
    precedent_ = p.poids;

    // Re-reads the stored row by its position, because lire left the buffer on some other
    // weighing.
    if (const int rc = cpa.reget(rt::db::Position{p.rang}); rc != 0) {
        erreur_ = rc;
        return Pas::EchecLecture;
    }
    bool change = false;
    // Marks the row changed only when a value actually differs, so rows that are already correct
    // are not rewritten.
    auto fixer = [&](const char *champ, qint64 valeur) {
        if (cpa.integer(QLatin1String(champ)) != valeur) {
            cpa.setInteger(QLatin1String(champ), valeur);
            change = true;
        }
    };
    fixer("DIFFERENCE", difference);
    // A missing (0) creation or modification date takes the weighing's own date.
    if (cpa.integer(QStringLiteral("DATECREATION")) == 0)
        fixer("DATECREATION", p.date);
    if (cpa.integer(QStringLiteral("DATEMODIFICATION")) == 0)
        fixer("DATEMODIFICATION", p.date);
    if (change) {
        if (const int rc = cpa.put(); rc != 0) {
            erreur_ = rc;
            return Pas::EchecEcriture;
        }
    }
    // The row is held by the writer until valider flushes it. The date goes through
    // rt::date::toSpreadsheet.
    QStringList ligne = identite_;
    ligne << QString::number(rt::date::toSpreadsheet(p.date)) << QString::number(p.poids)
          << QString::number(difference);
    w.add(ligne);
    ++exportees_;
    return Pas::Fait;
}

// Commits before flushing. If the commit fails, the rows are discarded, so the file never holds
// rows whose write-backs were undone. A failed flush returns -1 after the commit has already been
// kept.
int ExportPoids::valider(rt::csv::Writer &w)
{
    if (tables_.inTransaction()) {
        if (const int rc = tables_.commit(); rc != 0) {
            w.discard();
            erreur_ = rc;
            return rc;
        }
    }
    return w.flush() ? 0 : -1;
}

void ExportPoids::abandonner(rt::csv::Writer &w)
{
    tables_.rollback();
    w.discard();
}

// The TablesInUse scope keeps the four tables open for the run, and they are released before the
// final question. If the file cannot be opened, the procedure shows the writer's message, answers
// Cancelled and asks nothing more.
rt::Task<> Chiots_Poids_CSV(rt::Context &ctx, qint32 idChiot)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
    bool complet = false;
    qint64 exportees = 0;
    QString chemin;
    {
        rt::db::TablesInUse inUse({&set[common::CHIOTS_POIDS_ALIAS()], &set[common::CHIOTS_ALIAS()],
                                   &set[common::REPROD_ALIAS_PERE()], &set[common::REPROD_ALIAS_MERE()]},
                                  [](Table &t) { common::CheckOpen(t, 1); });
        rt::csv::Writer w;
        if (!w.open(rt::paths::resolve(kFichierPoidsCsv))) {
            rt::msg::show(QStringLiteral("Chiots_Poids_CSV"), w.errorText(), rt::msg::Icon::Exclamation);
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
        chemin = w.path();
        ExportPoids e(set, idChiot);
        rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
        fenetre.setExpected(e.attendus());
        fenetre.setSlice(kTranche);
        enum class Echec { Aucun, Lecture, Ecriture, Fichier } echec = Echec::Aucun;
        int dansTranche = 0;
        // Saves the last error before the rollback, so the warning tells the error that actually
        // failed. File failures skip this, because their message comes from the writer's
        // errorText.
        auto arreter = [&](Echec pourquoi) {
            if (pourquoi != Echec::Fichier)
                common::saveLastFileError(); // the message tells it, not the undo's
            e.abandonner(w);
            echec = pourquoi;
            fenetre.close();
            return true;
        };
        // Maps valider's result: 0 to none, a negative value to a file failure, and any storage
        // error from the commit to a write failure. Example: 60 weighings close their tranches
        // after 25, after 50, and at Fin with 10.
        auto fermerTranche = [&]() {
            dansTranche = 0;
            const int rc = e.valider(w);
            return rc == 0 ? Echec::Aucun : rc < 0 ? Echec::Fichier : Echec::Ecriture;
        };
        fenetre.setStep([&]() {
            switch (e.suivant(w)) {
            case ExportPoids::Pas::Fait:
                if (++dansTranche == kTranche)
                    if (const Echec f = fermerTranche(); f != Echec::Aucun)
                        return arreter(f);
                return true;
            case ExportPoids::Pas::Fin:
                if (const Echec f = fermerTranche(); f != Echec::Aucun)
                    return arreter(f);
                complet = true;
                return false;
            case ExportPoids::Pas::EchecLecture:
                return arreter(Echec::Lecture);
            case ExportPoids::Pas::EchecEcriture:
                return arreter(Echec::Ecriture);
            }
            return false;
        });
        QObject::connect(&fenetre, &rt::ProgressWindow::closing, &fenetre, [&fenetre] {
            common::INISAVEWINDOW(QStringLiteral("Chiots_Poids_CSV"), common::kKennelIni, &fenetre);
        });
        common::INIRESTOREWINDOW(QStringLiteral("Chiots_Poids_CSV"), common::kKennelIni, &fenetre);
        co_await fenetre.runIn(ctx);
        // "Cancel": what was exported so far stays, file and weighings alike.
        if (echec == Echec::Aucun && e.enTranche())
            if (const Echec f = fermerTranche(); f != Echec::Aucun) {
                if (f != Echec::Fichier)
                    common::saveLastFileError();
                e.abandonner(w);
                echec = f;
            }
        w.close();
        exportees = e.exportees();
        switch (echec) {
        case Echec::Aucun:
            break;
        case Echec::Lecture:
            common::STANDARDWARNING(35, common::CHIOTS_POIDS_ALIAS().messageName());
            break;
        case Echec::Ecriture:
            common::STANDARDWARNING(31, QStringLiteral("Put"), QStringLiteral("Process:View"));
            break;
        case Echec::Fichier:
            rt::msg::show(QStringLiteral("Chiots_Poids_CSV"), w.errorText(), rt::msg::Icon::Exclamation);
            break;
        }
        // The run is complete only if Fin was reached and no later step failed.
        complet = complet && echec == Echec::Aucun;
    }
    // The question is asked whatever the outcome, once the file is closed and the tables are
    // released.
    const int reponse = rt::msg::show(QStringLiteral("Ouverture"),
                                      u("Transfert vers || Fichiers\\Chiots_Poids.csv|| Terminé! ||"
                                        "Voulez-vous ouvrir ce document?"),
                                      rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::Yes);
    if (reponse == rt::msg::Yes)
        rt::desktop::openUrl(QUrl::fromLocalFile(chemin));
    // Completed needs a finished run and at least one exported weighing. An empty, cancelled or
    // failed run answers Cancelled.
    ctx.GLOBALRESPONSE = complet && exportees > 0 ? rt::response::Completed : rt::response::Cancelled;
}

// The puppy id comes from GLOBALREQUEST; 0 exports every puppy.
rt::Task<> Chiots_Poids_CSV(rt::Context &ctx) { co_await Chiots_Poids_CSV(ctx, qint32(ctx.GLOBALREQUEST)); }
ZK_PROCEDURE(Chiots_Poids_CSV);

} // namespace kennel
