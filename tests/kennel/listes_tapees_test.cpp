// The breeding program's drop lists typed into, offscreen: what is typed
// stays as typed until it is an entry of the list (letter case aside). The
// beginning of an entry is never made into it: a list that adds on demand
// asks about the text typed, a list of the entries alone refuses it, and
// OK saves nothing.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/typed_list.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ListesTapees : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        data.animal({.id = 7, .nom = "Rex", .presence = "O"})
            .row(common::COMMUNES(), {{"CODE_INSEE", "24400"}, {"CP", "24220"}, {"VILLE", "SAINT-CYPRIEN"},
                                      {"LIEU", "Saint-Cyprien (24)"}})
            .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}})
            .codes(common::EXPOS_QUALIFICATIFS(), {"Excellent"});
    }
    qint64 rows(const rt::db::TableDecl &decl) { return formtest::rowCount(data.table(decl)); }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
};

// The name, and the postcode of one town, typed and left.
void tiersAuCodePostal(rt::form::UpdateForm *form)
{
    formtest::typeInto(form, "nom", QStringLiteral("MARTIN"));
    formtest::typeInto(form, "codePostal", QStringLiteral("24220"));
    QTest::keyClick(formtest::control<QLineEdit>(form, "codePostal"), Qt::Key_Tab);
    formtest::settle();
}

// A place of the towns and a class: the result waits only for the list typed.
void lieuEtClasse(rt::form::UpdateForm *form)
{
    formtest::typeInto(form, "LIEU", QStringLiteral("Saint-Cyprien (24)"));
    formtest::typeInto(form, "CLASSE", QStringLiteral("Ouverte"));
}

} // namespace

TEST_F(ListesTapees, ABeginningTypedIsAskedAboutOrRefusedNeverCompleted)
{
    const struct Cas {
        const char *nom;
        const char *procedure;
        const rt::db::TableDecl &(*vue)();
        formtest::Prepare buffer;
        std::function<void(rt::form::UpdateForm *)> avant;
        const rt::db::TableDecl &(*inchangee)(); // the rows the form could have written
        formtest::TypedList liste;
    } cas[] = {
        {"the one town of the postcode", "MAJ_Clients", common::TIERS_ALIAS, formtest::callerBuffer(common::TIERS_ALIAS),
         tiersAuCodePostal, common::TIERS,
         {"ville", "SAINT", "SAINT", "« SAINT » n'est pas dans la liste.", "« SAINT » n'est pas dans la liste.",
          rt::msg::Ok}},
        // Caps Lock is on there: the letters typed while the towns show are capitals all the same.
        {"the town typed in small letters under Caps Lock", "MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR,
         formtest::callerBuffer(common::TIERS_ALIAS_PRODUCTEUR), tiersAuCodePostal, common::TIERS,
         {"ville", "Saint", "SAINT", "« SAINT » n'est pas dans la liste.", "« SAINT » n'est pas dans la liste.",
          rt::msg::Ok}},
        {"a show qualifier added on demand: the text typed is asked about", "MAJ_Expos", common::EXPOSITIONS,
         [](rt::Context &ctx) {
             formtest::callerBuffer(common::EXPOSITIONS)(ctx);
             ctx.local<rt::db::TableSet>()[common::EXPOSITIONS()].setInteger("IDCHIEN", 7);
         },
         lieuEtClasse, common::EXPOS_QUALIFICATIFS,
         {"QUALIFICATIF", "EXC", "EXC", "Voulez-vous l'ajouter?", "Voulez-vous l'ajouter?", rt::msg::No}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const qint64 avant = rows(c.inchangee()), resultats = rows(c.vue());
        auto call = formtest::start(
            contexts, [&c](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(c.procedure)); },
            rt::request::Insert, c.buffer);
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        ASSERT_NE(form, nullptr);
        c.avant(form);
        formtest::expectTypedListKept(form, *call, c.liste);
        if (!call->done)
            form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(rows(c.inchangee()), avant);
        EXPECT_EQ(rows(c.vue()), resultats);
    }
}
