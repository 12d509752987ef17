// The reconciliation marks of one entry line, offscreen, as the entry list
// calls them on its current line: written through the integrity update
// (the usage log shows it), nothing written for a line already as asked,
// refused for an insert or a delete.
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/journal_utilisations.h"
#include "invoicing/entries/pointage.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QFile>

namespace {

// A fixed past date that differs from today, so a rewrite of DATEMODIFICATION to today can be
// seen.
const qint32 kAvant = rt::date::fromYmd(2026, 2, 3);

class Pointages : public testsupport::DossierFacturation {
protected:
    // The base setup runs first, then exercise 2026 is stored for the line's EXERCICECOMPTABLE;
    // the management triggers are held for the fixture's whole life.
    void SetUp() override
    {
        DossierFacturation::SetUp();
        data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026}});
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    // Always stores the line with ID 5, the line that appel and lue look up.
    void ligne(const char *flag, qint32 date, qint32 modifiee)
    {
        data.row(common::LIGNESCOMPTABILITE(), {{"ID", 5},
                                                {"EXERCICECOMPTABLE", 2026},
                                                {"JOURNAL", "TBQ"},
                                                {"AFFECTATIONCOMPTE", "5120000"},
                                                {"MONTANTENTREE", 1000},
                                                {"FLAGRAPPROCHEMENT", flag},
                                                {"DATERAPPROCHEMENT", date},
                                                {"DATEMODIFICATION", modifiee}});
    }
    std::shared_ptr<formtest::Call> appel(const char *procedure, int request)
    {
        const QString nom = QString::fromLatin1(procedure);
        return formtest::start(
            contexts, [nom](rt::Context &ctx) { return common::callProcedure(ctx, nom); }, request,
            [](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::LIGNESCOMPTABILITE()];
                t.open();
                // The record is cleared so that only the ID set next takes part in the key lookup.
                t.record().clear();
                t.setInteger("ID", 5);
                t.get("KEY_ID");
            });
    }
    bool fin(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }
    rt::db::Table &lue()
    {
        rt::db::Table &t = data.table(common::LIGNESCOMPTABILITE());
        t.record().clear();
        t.setInteger("ID", 5);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t;
    }
    // Counts occurrences of "Update" in the usage log; with no log file it counts 0, so each case
    // compares a difference.
    int ecritures() const
    {
        QFile f(invoicing::JournalUtilisations::chemin());
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("\"Update\"")) : 0;
    }

    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    testsupport::MessageAnswers answers;
};

} // namespace

TEST_F(Pointages, MarkAndUnmarkAreWrittenThroughTheLineUpdate)
{
    const qint32 aujourdhui = rt::date::today();
    struct Cas {
        const char *procedure;
        const char *flagAvant;
        qint32 dateAvant, modifieeAvant;
        const char *flagApres;
        qint32 dateApres;
        int ecritures;
    };
    // Each case gives the line's flag, reconciliation date and change date before the call, then
    // the expected flag, date and number of log updates.
    const Cas cas[] = {
        {"Pointage", "N", 0, kAvant, "O", aujourdhui, 1},
        // Already reconciled today and changed today: nothing to write, done.
        {"Pointage", "O", aujourdhui, aujourdhui, "O", aujourdhui, 0},
        {"Depointage", "O", kAvant, kAvant, "N", 0, 1},
        // Never reconciled: "N", no date, today's change date.
        {"Depointage", "", 0, kAvant, "N", 0, 1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.flagAvant);
        data.table(common::LIGNESCOMPTABILITE()).record().clear();
        {
            rt::db::Table &t = data.table(common::LIGNESCOMPTABILITE());
            t.setInteger("ID", 5);
            if (t.get("KEY_ID") == 0) {
                ASSERT_EQ(t.deleteRecord(), 0);
            }
        }
        ligne(c.flagAvant, c.dateAvant, c.modifieeAvant);
        const int avant = ecritures();
        auto call = appel(c.procedure, rt::request::Change);
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(call->response, rt::response::Completed);
        rt::db::Table &t = lue();
        EXPECT_EQ(t.text("FLAGRAPPROCHEMENT"), QString::fromLatin1(c.flagApres));
        EXPECT_EQ(t.integer("DATERAPPROCHEMENT"), c.dateApres);
        // Every case, including the one with no write, expects today's change date.
        EXPECT_EQ(t.integer("DATEMODIFICATION"), aujourdhui);
        // The amount of 1000 units at 2 decimals must come through each call untouched.
        EXPECT_EQ(t.record().decimal("MONTANTENTREE"), rt::Decimal::fromUnits(1000, 2));
        EXPECT_EQ(ecritures() - avant, c.ecritures);
    }
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(Pointages, InsertAndDeleteRequestsAreRefusedAndWriteNothing)
{
    ligne("N", 0, kAvant);
    struct Cas {
        const char *procedure;
        int request;
        int message;
    };
    // Both procedures, called for an insert or a delete, are refused; the code pairs message 19
    // with the text "appelée en création" and 21 with "appelée en suppression".
    for (const Cas c : {Cas{"Pointage", rt::request::Insert, 19}, Cas{"Depointage", rt::request::Delete, 21},
                        Cas{"Pointage", rt::request::Delete, 21}, Cas{"Depointage", rt::request::Insert, 19}}) {
        SCOPED_TRACE(std::string(c.procedure) + " " + std::to_string(c.request));
        answers.answer(rt::msg::Ok, c.message == 19 ? QString::fromUtf8("appelée en création")
                                                     : QString::fromUtf8("appelée en suppression"));
        auto call = appel(c.procedure, c.request);
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(call->response, rt::response::Cancelled);
        rt::db::Table &t = lue();
        EXPECT_EQ(t.text("FLAGRAPPROCHEMENT"), "N");
        EXPECT_EQ(t.integer("DATEMODIFICATION"), kAvant);
    }
    EXPECT_EQ(ecritures(), 0);
    // Four cases, one message each: every refusal shows its message and nothing else.
    EXPECT_EQ(answers.shown().size(), 4u);
}
