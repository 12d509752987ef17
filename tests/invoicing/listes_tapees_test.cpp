// The invoicing program's drop lists typed into, offscreen: what is typed
// stays as typed until it is an entry of the list (letter case aside). The
// beginning of an entry is never made into it: a list that adds on demand
// asks about the text typed, the VAT rates refuse a rate they do not hold,
// and OK saves nothing.
#include "invoicing/invoices/maj_factures.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/typed_list.h"
#include "tests/invoicing/dossier_facturation.h"

#include <gtest/gtest.h>

namespace {

class ListesTapees : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        rt::form::clearHistoryRecords();
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Normal"}})
            .row(common::CODESTVA(), {{"ID", 2}, {"TAUXTVA", 550}, {"LIBELLETVA", QString::fromUtf8("Réduit")}})
            .codes(common::AFFIXES(), {"ELEVAGE DU VAL"});
    }
    qint64 rows(const rt::db::TableDecl &decl) { return formtest::rowCount(data.table(decl)); }
};

rt::Task<> ligneDeFacture(rt::Context &ctx)
{
    ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record().clear();
    co_await invoicing::MAJ_LignesFactures(ctx, 0, QStringLiteral("Beagle"));
}

} // namespace

TEST_F(ListesTapees, ABeginningTypedIsAskedAboutOrRefusedNeverCompleted)
{
    const struct Cas {
        const char *cas;
        formtest::FormProcedure fiche;
        formtest::Prepare buffer;
        const char *tiers; // the third party's name, typed first
        const rt::db::TableDecl &(*inchangee)(); // the rows the form could have written
        formtest::TypedList liste;
    } cas[] = {
        {"an affix added on demand: the text typed is asked about",
         [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Tiers")); },
         formtest::callerBuffer(common::TIERS), "MARTIN", common::AFFIXES,
         {"affixe", "ELEV", "ELEV", "Voulez-vous l'ajouter?", "Voulez-vous l'ajouter?", rt::msg::No}},
        // The line form writes nothing: its invoice saves it.
        {"a VAT rate: 5 is not 5,50", ligneDeFacture, {}, nullptr, common::LIGNESFACTURES,
         {"TAUX_TVA", "5", "5", "", "Taux TVA : ce taux n'est pas dans la liste des codes TVA.", rt::msg::Ok}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cas);
        const qint64 avant = rows(c.inchangee()), tiers = rows(common::TIERS());
        auto call = formtest::start(contexts, c.fiche, rt::request::Insert, c.buffer);
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        ASSERT_NE(form, nullptr);
        if (c.tiers)
            formtest::typeInto(form, "nom", QString::fromLatin1(c.tiers));
        formtest::expectTypedListKept(form, *call, c.liste);
        if (!call->done)
            form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(rows(c.inchangee()), avant);
        EXPECT_EQ(rows(common::TIERS()), tiers);
    }
}
