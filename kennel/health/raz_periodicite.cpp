/*
 * Clears the periodicity and the renewal date of every care whose renewal date is before today, in
 * slices of kTranche records, driven by a progress window. RazPeriodicite reads a slice's
 * positions through a keyless view, then reads each record again and writes it, all in one
 * transaction. suivant then hands out that slice's cares one per window step. RAZ_Periodicite
 * opens the table, runs the window, reports a failure, and answers Completed only when the whole
 * table went through.
 */
#include "kennel/health/raz_periodicite.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/list/view.h"
#include "runtime/progress.h"
#include "runtime/task.h"

#include <QPushButton>
#include <deque>

namespace kennel {

using rt::db::Table;

struct RazPeriodicite::Impl {
    explicit Impl(Table &t) : vue(t) {}
    rt::list::View vue;          // in the order of storage: no key
    rt::list::View::Anchor apres; // the last care read
    // commence marks that the view has been opened, which happens once. fini is set when a read
    // returns no row, and from then on suivant stops.
    bool commence = false, fini = false;
    std::deque<qint64> tranche; // the cares of the slice not counted yet
};

RazPeriodicite::RazPeriodicite(rt::db::TableSet &set, Table &soins, qint32 aujourdhui)
    : set_(set), soins_(soins), aujourdhui_(aujourdhui), d_(std::make_unique<Impl>(soins))
{
}

RazPeriodicite::~RazPeriodicite() = default;

qint64 RazPeriodicite::total() { return soins_.records(); }

int RazPeriodicite::tranche()
{
    // The positions of the next slice, then each one read again as stored
    // and reset in one transaction.
    std::vector<qint64> positions;
    if (!d_->commence) {
        d_->commence = true;
        if (int rc = d_->vue.open()) {
            erreur_ = d_->vue.error();
            lecture_ = true;
            return rc;
        }
    }
    const auto lu = [&] {
        positions.push_back(d_->vue.anchorOfBuffers().row);
        return true;
    };
    // A row of 0 in apres means no slice has been read yet, so reading starts at the first record.
    // Later slices go on after the last position of the previous one.
    const int rc = d_->apres.row == 0 ? d_->vue.readFirst(kTranche, true, lu)
                                      : d_->vue.readFrom(d_->apres, kTranche, true, lu);
    if (rc != 0) {
        erreur_ = d_->vue.error();
        lecture_ = true;
        return rc;
    }
    if (positions.empty()) {
        d_->fini = true;
        return 0;
    }
    d_->apres = rt::list::View::Anchor{{}, positions.back()};
    if (int b = set_.begin({&soins_})) {
        erreur_ = set_.error();
        return b;
    }
    qint64 remis = 0;
    for (qint64 p : positions) {
        int r = soins_.reget(rt::db::Position{p});
        // A record deleted since the slice was read is skipped, with no error.
        if (r == rt::db::kRecordNotFound)
            continue; // deleted meanwhile
        // This tells a failed read from a failed write, which later picks the warning shown.
        lecture_ = r != rt::db::kOk;
        // The test is strict: with today at 100, a renewal on 99 is cleared and one on 100 is
        // kept. A care already at 0 is written again and counted.
        if (r == rt::db::kOk && soins_.integer("DATERENOUVELLEMENT") < aujourdhui_) {
            soins_.setInteger("PERIODICITE", 0);
            soins_.setInteger("DATERENOUVELLEMENT", 0);
            r = soins_.put();
            ++remis;
        }
        if (r != rt::db::kOk) {
            erreur_ = soins_.error();
            // Only this slice is undone; the slices committed before it stay.
            set_.rollback();
            return r;
        }
    }
    if (int c = set_.commit()) {
        erreur_ = set_.error();
        return c;
    }
    remis_ += remis;
    // Deleted rows stay in the queue, so the steps cover every row read.
    d_->tranche.assign(positions.begin(), positions.end());
    return 0;
}

bool RazPeriodicite::suivant()
{
    // After an error or the end, every later call returns false.
    if (erreur_.code != 0 || d_->fini)
        return false;
    if (d_->tranche.empty() && tranche() != 0)
        return false;
    if (d_->tranche.empty())
        return false;
    // Each true is one window step and one care counted in lus_.
    d_->tranche.pop_front();
    ++lus_;
    return true;
}

// --- The procedure ------------------------------------------------------------

namespace {
const QString kSection = QStringLiteral("RAZ_Periodicite");
}

rt::Task<> RAZ_Periodicite(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    auto &set = ctx.local<rt::db::TableSet>();
    Table &soins = set[common::SOINS_ALIAS()];
    int response = rt::response::Cancelled;
    {
        // The care table stays open, checked by CheckOpen, for as long as this block runs.
        rt::db::TablesInUse inUse({&soins}, [](Table &t) { common::CheckOpen(t, 1); });
        RazPeriodicite raz(set, soins, rt::date::today());
        rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
        fenetre.setExpected(raz.total());
        fenetre.setSlice(RazPeriodicite::kTranche);
        bool echec = false;
        fenetre.setStep([&] {
            if (raz.suivant())
                return true;
            if (raz.erreur() == 0)
                return false;
            // The slice that failed was undone; the earlier ones stay.
            echec = true;
            const rt::db::Error &e = raz.error();
            common::saveError({e.code, e.text, e.driverCode, e.driverText});
            common::STANDARDWARNING(raz.erreurDeLecture() ? 35 : 15, QStringLiteral("Soins_Alias"));
            // The warning is shown first; clicking cancel then ends the window's run.
            fenetre.cancelButton()->click();
            return true;
        });
        QObject::connect(&fenetre, &rt::ProgressWindow::closing, &fenetre,
                         [&fenetre] { common::INISAVEWINDOW(kSection, common::kKennelIni, &fenetre); });
        common::INIRESTOREWINDOW(kSection, common::kKennelIni, &fenetre);
        const rt::ProgressWindow::Outcome issue = co_await fenetre.runIn(ctx);
        // An empty table ends at once, with nothing done.
        if (issue == rt::ProgressWindow::Outcome::Completed && !echec && raz.lus() > 0)
            response = rt::response::Completed;
    }
    // This is set once the block has closed the window and released the table; it stays Cancelled
    // on any failure.
    ctx.GLOBALRESPONSE = response;
}
ZK_PROCEDURE(RAZ_Periodicite);

} // namespace kennel
