// Every picker button of the breeding program's forms keeps what the user
// chose: the form opened as its list calls it, the button pressed, a row
// other than the current one chosen in the real picker, the value shown
// beside the button, OK pressed and the stored row read back.
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "kennel/reproduction/maj_saillies.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/picker_case.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"

namespace {

using formtest::callerBuffer;
using formtest::PickerCase;
using Table = rt::db::Table;

// Types `text` into the form's control named `name`; on failure the assertion reports that name
// and returns from this helper only, so the calling case goes on.
void taper(rt::form::UpdateForm *f, const char *name, const QString &text)
{
    ASSERT_TRUE(formtest::typeInto(f, name, text)) << name;
}

// A new present animal: its identity, so that only the producer is missing.
void nouvelAnimalPresent(rt::form::UpdateForm *f)
{
    // Fills the new animal's name, breed, identification and birth date, leaving only the producer
    // for the picker to supply.
    taper(f, "NOM", QStringLiteral("Perle"));
    taper(f, "RACE", QStringLiteral("Beagle"));
    taper(f, "IDENTIFICATION_NUM", QStringLiteral("250002"));
    taper(f, "DATENAISSANCE", QStringLiteral("02/05/2024"));
}

// Fixture on a breeding folder seeded with small data, where each picker has a row to choose other
// than the current one: producer 2 instead of 1, sire 10, dam 9, and so on.
class ChoixDesPickers : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        // `ne` is 2 January three years before the current year (in 2025, 2022-01-02); it serves
        // as Ulysse's birth date and as the care's date.
        const int y = rt::date::year(rt::date::today());
        const qint32 ne = rt::date::fromYmd(y - 3, 1, 2);
        // Each code list gets one entry, except the vaccine types, which get none.
        data.codes(common::RACES(), {"Beagle"})
            .codes(common::AFFIXES(), {""})
            .codes(common::COULEURS(), {""})
            .codes(common::POILS(), {""})
            .codes(common::TYPESOINS(), {"Vermifuge"})
            .codes(common::SOIGNANTS(), {"Dr Martin"})
            .codes(common::TYPEVACCINS(), {})
            .freeLists();
        // Both third parties are producers, so either can be picked; Ulysse (5) already has
        // producer 1, and Hera (11) has a heat that started five days ago for the mating case.
        data.thirdParty({.id = 1, .nom = "DUPONT", .more = {{"PRENOM", "Jean"}, {"PRODUCTEUR", "1"}}})
            .thirdParty({.id = 2, .nom = "MARTIN", .more = {{"PRENOM", "Paul"}, {"PRODUCTEUR", "1"}}})
            .animal({.id = 5, .nom = "Ulysse", .sexe = "M", .presence = "O", .race = "Beagle", .producteur = 1,
                     .naissance = ne, .more = {{"IDENTIFICATION_NUM", "250001"}}})
            .animal({.id = 9, .nom = "Gaia", .sexe = "F", .presence = "E", .race = "Beagle"})
            .animal({.id = 10, .nom = "Atlas", .sexe = "M", .presence = "X", .race = "Beagle"})
            .animal({.id = 11, .nom = "Hera", .sexe = "F", .presence = "O", .race = "Beagle"})
            .row(common::CHALEURS(), {{"ID", 1},
                                      {"IDCHIEN", 11},
                                      {"DATEPROOESTRUS", rt::date::today() - 5},
                                      {"DATEOESTRUS", rt::date::today() - 2}})
            .puppy({.id = 17, .nom = "Alto", .sexe = "M"})
            .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 5}, {"TIERSID", 1}})
            .row(common::COMMUNES(), {{"LIEU", "Paris (75)"}})
            .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}})
            .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 5}, {"LIEU", "Paris (75)"}, {"CLASSE", "Ouverte"}})
            .row(common::SOINS(), {{"ID", 1}, {"IDCHIEN", 10}, {"FICHIERORIGINE", "R"}, {"DATESOIN", ne},
                                   {"PATHOLOGIE", "Vers"}, {"TYPESOIN", "Vermifuge"}, {"SOIGNANT", "Dr Martin"}});
        // Closes every table the seeding opened, so none is left open while the forms run.
        for (Table *t : tables.openTables())
            t->close();
    }
    // Ends the contexts first, while the substitutes, the data and the tables they use still
    // exist.
    void TearDown() override { contexts.reset(); }

    // The number stored in `field` of record `id` of `decl`.
    std::function<QString(qint64)> nombre(const rt::db::TableDecl &(*decl)(), const char *field)
    {
        // Builds a reader that looks up record `id` by KEY_ID and returns the field as a decimal
        // string, or "absent" when `get` finds nothing; for example, after MARTIN is picked it
        // returns "2" for PRODUCTEURID.
        return [this, decl, field](qint64 id) {
            Table &t = data.table(decl());
            // Clears the record so no value from an earlier read affects the lookup.
            t.record().clear();
            t.setInteger("ID", id);
            const QString v = t.get("KEY_ID") == 0 ? QString::number(t.integer(field)) : QStringLiteral("absent");
            // Closes the table after each read, so the next form or read opens it afresh.
            t.close();
            return v;
        };
    }

    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    // A stud's list of matings calls its form with the stud it shows.
    testsupport::ProcedureSubstitute saillieDeLEtalon{
        QStringLiteral("Creation_Saillies"), [](rt::Context &ctx) {
            // Stands in for the stud's list: the mating form opens with Ulysse (5, male, Beagle)
            // as its stud.
            return kennel::reproduction::Creation_Saillies(ctx, {5, QStringLiteral("M"), QStringLiteral("Ulysse"),
                                                                 QStringLiteral("Beagle")});
        }};
    // Declared after `tables` because it is constructed from it; reordering the members would hand
    // it a set that is not yet built.
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
    // The register entry of a new present animal completed as its form would.
    testsupport::ProcedureSubstitute complement{
        QStringLiteral("ComplementLivreES"), [](rt::Context &ctx) -> rt::Task<> {
            // Writes the supplier status into the register entry of the context's own table set
            // and answers Completed, as the entry's window would after OK, so no window opens.
            ctx.local<rt::db::TableSet>()[common::LIVREES()].setText("QUALITEFOURNISSEUR", QStringLiteral("Eleveur"));
            ctx.GLOBALRESPONSE = rt::response::Completed;
            co_return;
        }};
};

TEST_F(ChoixDesPickers, EveryPickerButtonOfTheBreedingFormsKeepsTheRowChosen)
{
    using rt::request::Change;
    using rt::request::Insert;
    // Holds the declaration function itself; each use calls it or passes it on.
    const auto rep = common::REPRODUCTEURS;
    // A new mating of the female during her heat, as her form's tab calls it.
    const auto sailliePendantLesChaleurs = [](rt::Context &ctx) {
        // Stacks the caller buffers in the tab's order: the mating, then the female (11), then her
        // heat (1).
        callerBuffer(common::SAILLIES)(ctx);
        callerBuffer(common::REPRODUCTEURS, 11)(ctx);
        callerBuffer(common::CHALEURS, 1)(ctx);
    };
    // Each case gives, in order: a label, the form procedure and its request, the caller's
    // buffers, the typing done first, the button pressed, the key column and value of the row
    // picked, the control showing the pick and its expected text, then a reader of the stored
    // field and the number it must hold.
    const PickerCase cas[] = {
        {"producteur d'un nouvel animal", "MAJ_Reproducteurs", Insert, callerBuffer(rep), nouvelAnimalPresent,
         "CALLLOOKUPPRODUCTEUR", "ID", "2", "TIP:NOM", "MARTIN", nombre(rep, "PRODUCTEURID"), "2"},
        {"producteur d'un animal existant", "MAJ_Reproducteurs", Change, callerBuffer(rep, 5), {}, "CALLLOOKUPPRODUCTEUR",
         "ID", "2", "TIP:NOM", "MARTIN", nombre(rep, "PRODUCTEURID"), "2"},
        {"père", "MAJ_Reproducteurs", Change, callerBuffer(rep, 9), {}, "BUTTONPERE", "ID", "10", "NOMCOMPLETPERE", "Atlas",
         nombre(rep, "PEREID"), "10"},
        {"mère", "MAJ_Reproducteurs", Change, callerBuffer(rep, 5), {}, "BUTTONMERE", "ID", "9", "NOMCOMPLETMERE", "Gaia",
         nombre(rep, "MEREID"), "9"},
        {"chien d'une liaison", "MAJ_Reprod_Tiers", Change, callerBuffer(common::REPROD_PROP, 1), {}, "choisirChien", "ID",
         "10", "nomChien", "Atlas", nombre(common::REPROD_PROP, "IDCHIEN"), "10"},
        {"propriétaire d'une liaison", "MAJ_Reprod_Tiers", Change, callerBuffer(common::REPROD_PROP, 1), {},
         "choisirProprietaire", "ID", "2", "proprietaire", "Paul MARTIN", nombre(common::REPROD_PROP, "TIERSID"), "2"},
        {"chien d'un résultat d'exposition", "MAJ_Expos", Change, callerBuffer(common::EXPOSITIONS, 1), {}, "Chien ", "ID",
         "10", "IDCHIEN", "10", nombre(common::EXPOSITIONS, "IDCHIEN"), "10"},
        {"reproducteur d'un soin", "MAJ_Soins", Change, callerBuffer(common::SOINS, 1), {}, "BUTTONREPRODUCTEUR", "ID", "5",
         "NOMCOMPLETINDIVIDU", "Ulysse", nombre(common::SOINS, "IDCHIEN"), "5"},
        {"étalon d'une saillie", "MAJ_Saillies", Insert, sailliePendantLesChaleurs, {}, "CALLLOOKUPETALON", "ID", "10",
         "NOMCOMPLETREPRODUCTEUR", "Atlas", nombre(common::SAILLIES, "IDMALEREPRODUCTEUR"), "10"},
        {"femelle extérieure d'une saillie", "Creation_Saillies", Insert, callerBuffer(common::SAILLIES), {},
         "BUTTONFEMELLE", "ID", "9", "NOMCOMPLETLICE", "Gaia", nombre(common::SAILLIES, "IDCHIENNE"), "9"},
    };
    // Runs the cases one after another on the same contexts; a failed case does not stop the ones
    // after it.
    for (const PickerCase &c : cas)
        formtest::checkPickerCase(*contexts, c);
}

} // namespace
