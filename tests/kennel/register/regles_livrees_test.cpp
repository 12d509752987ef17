// The register form's checks and the picked animal's copy, without windows.
#include "kennel/register/regles_livrees.h"

#include "common/tables/declarations.h"
#include "runtime/context.h"
#include "runtime/date.h"

#include <gtest/gtest.h>

using kennel::livre::Refus;

namespace {

// Tests, on records built without any window, the register's rules: the save checks (verifier),
// the completion check (verifierComplement), sansClient, and the copy of a picked animal.
// entreeComplete builds a LIVREES record that passes the entry checks, and sortieComplete adds a
// full exit of a given type with both a client and a cause. The check tests empty one field at a
// time and compare the Refus they get, a message plus the field to focus, with the expected one.
rt::db::Record entreeComplete()
{
    rt::db::Record r(common::LIVREES());
    r.setText("IDENTIFICATION_NUM", "250269");
    r.setText("NOM", "Ouzo");
    r.setText("SEXE", "M");
    r.setInteger("DATENAISSANCE", rt::date::fromYmd(2024, 1, 2));
    r.setText("RACE", "Beagle");
    r.setInteger("DATEENTREE", rt::date::fromYmd(2026, 1, 2));
    r.setInteger("FOURNISSEURID", 7);
    r.setText("QUALITEFOURNISSEUR", "Eleveur");
    return r;
}

// Fills both the client and the cause, so the same record passes for a sale and for exits D and R.
rt::db::Record sortieComplete(const char *type)
{
    rt::db::Record r = entreeComplete();
    r.setInteger("DATESORTIE", rt::date::fromYmd(2026, 2, 2));
    r.setText("TYPESORTIE", QString::fromLatin1(type));
    r.setInteger("CLIENTID", 8);
    r.setText("QUALITECLIENT", "Particulier");
    r.setText("CAUSEDECES", "Accident");
    return r;
}

} // namespace

TEST(RegisterChecks, EachFailingFieldGivesItsMessageAndFocusInOrder)
{
    struct Case {
        int request;
        const char *type; // exit type, for a change
        const char *field;
        const char *supplierName, *clientName;
        Refus refus;
    };
    const int I = rt::request::Insert, C = rt::request::Change;
    const Case cases[] = {
        {I, "", "IDENTIFICATION_NUM", "Dupont", "", {"N° d'identification obligatoire", "IDENTIFICATION_NUM"}},
        {I, "", "NOM", "Dupont", "", {"Nom obligatoire", "NOM"}},
        {I, "", "SEXE", "Dupont", "", {"Sexe obligatoire", "SEXE"}},
        {I, "", "DATENAISSANCE", "Dupont", "", {"Date de naissance obligatoire", "DATENAISSANCE"}},
        {I, "", "RACE", "Dupont", "", {"Race obligatoire", "RACE"}},
        {I, "", "DATEENTREE", "Dupont", "", {"Date d' entrée obligatoire", "DATEENTREE"}},
        {I, "", "FOURNISSEURID", "Dupont", "", {"Fournisseur obligatoire", "FOURNISSEURID"}},
        {I, "", "QUALITEFOURNISSEUR", "Dupont", "", {"Qualité fournisseur obligatoire", "QUALITEFOURNISSEUR"}},
        {I, "", nullptr, "", "", {"Fiche fournisseur non valide", "QUALITEFOURNISSEUR"}},
        {C, "C", "DATESORTIE", "", "Martin", {"Date de sortie obligatoire", "DATESORTIE"}},
        {C, "C", "CLIENTID", "", "Martin", {"Référence client obligatoire", "CLIENTID"}},
        {C, "C", "QUALITECLIENT", "", "Martin", {"Qualité du client obligatoire", "QUALITECLIENT"}},
        {C, "C", nullptr, "", "", {"Fiche client non valide", "QUALITECLIENT"}},
        {C, "D", "CAUSEDECES", "", "", {"Cause du décès obligatoire", "CAUSEDECES"}},
        {C, "R", "CAUSEDECES", "", "", {"Cause du décès obligatoire", "CAUSEDECES"}},
        {C, "D", "DATESORTIE", "", "", {"Date de sortie obligatoire", "DATESORTIE"}},
    };
    // Each case first passes with its names, then fails with its own Refus once its field is
    // emptied. Cases with a null field pass empty names instead, which gives "Fiche ... non
    // valide" with the focus on the status.
    for (const Case &c : cases) {
        rt::db::Record r = c.request == I ? entreeComplete() : sortieComplete(c.type);
        const auto answer = [&] {
            return kennel::livre::verifier(c.request, r, QString::fromUtf8(c.supplierName),
                                           QString::fromUtf8(c.clientName));
        };
        // Complete with the names, it passes; without the field, it stops there.
        if (c.field) {
            EXPECT_EQ(answer(), std::nullopt) << c.field;
            const int f = r.decl().fieldIndex(QString::fromLatin1(c.field));
            // The declaration's field type decides the empty value: an empty string for text, 0
            // otherwise.
            if (r.decl().fields()[size_t(f)].type.isText())
                r.setText(QString::fromLatin1(c.field), QString());
            else
                r.setInteger(QString::fromLatin1(c.field), 0);
        }
        EXPECT_EQ(answer(), std::optional<Refus>(c.refus)) << c.refus.message.toStdString();
    }
}

// A sale needs no cause, and sansClient keeps its client. D and R exits need no client, and
// sansClient clears both the client id and its status.
TEST(RegisterChecks, ASaleNeedsNoCauseAndOtherExitsLoseTheirClient)
{
    rt::db::Record vente = sortieComplete("C");
    vente.setText("CAUSEDECES", QString());
    EXPECT_EQ(kennel::livre::verifier(rt::request::Change, vente, {}, "Martin"), std::nullopt);
    kennel::livre::sansClient(vente);
    EXPECT_EQ(vente.integer("CLIENTID"), 8);
    for (const char *type : {"D", "R"}) {
        rt::db::Record r = sortieComplete(type);
        r.setInteger("CLIENTID", 0); // no client needed
        EXPECT_EQ(kennel::livre::verifier(rt::request::Change, r, {}, {}), std::nullopt) << type;
        r.setInteger("CLIENTID", 8);
        kennel::livre::sansClient(r);
        EXPECT_EQ(r.integer("CLIENTID"), 0);
        EXPECT_EQ(r.text("QUALITECLIENT"), "");
    }
    // A View passes even on a blank record.
    EXPECT_EQ(kennel::livre::verifier(rt::request::View, rt::db::Record(common::LIVREES()), {}, {}), std::nullopt);
}

TEST(RegisterChecks, APickedAnimalBringsItsTenFieldsAndNothingElse)
{
    rt::db::Record animal(common::REPROD_ALIAS_MERE());
    animal.setInteger("ID", 70123);
    for (auto [f, v] : {std::pair{"SEXE", "F"}, {"NOM", "Gaia"}, {"AFFIXE", "du Val"}, {"RACE", "Beagle"},
                        {"COULEUR", "Tricolore"}, {"POIL", "Court"}, {"VARIETE", "Standard"}})
        animal.setText(QString::fromLatin1(f), QString::fromLatin1(v));
    // The copy keeps the first 20 of these 24 characters.
    animal.setText("IDENTIFICATION_NUM", "250269801234567890123456");
    animal.setInteger("DATENAISSANCE", 80000);
    rt::db::Record les = entreeComplete();
    les.setText("FICHIERORIGINE", "C");
    kennel::livre::copierAnimalChoisi(les, animal);
    EXPECT_EQ(les.integer("IDCHIEN"), 70123);
    // The copy fills IDCHIEN from the animal's ID and resets the origin from C to R; the supplier
    // fields stay as they were.
    EXPECT_EQ(les.text("FICHIERORIGINE"), "R");
    EXPECT_EQ(les.text("IDENTIFICATION_NUM"), "25026980123456789012");
    for (const char *f : {"SEXE", "NOM", "AFFIXE", "RACE", "COULEUR", "POIL"})
        EXPECT_EQ(les.text(QString::fromLatin1(f)), animal.text(QString::fromLatin1(f))) << f;
    EXPECT_EQ(les.integer("DATENAISSANCE"), 80000);
    EXPECT_EQ(les.integer("FOURNISSEURID"), 7); // untouched
    EXPECT_EQ(les.text("QUALITEFOURNISSEUR"), "Eleveur");
}

// An empty SEXE is not refused by the completion check.
TEST(RegisterChecks, TheCompletionChecksSevenFieldsInOrderWithoutSexOrSupplierRecord)
{
    const char *champs[] = {"IDENTIFICATION_NUM", "NOM",           "DATENAISSANCE",     "RACE",
                            "DATEENTREE",         "FOURNISSEURID", "QUALITEFOURNISSEUR"};
    const char *messages[] = {"N° d'identification obligatoire", "Nom obligatoire",        "Date de naissance obligatoire",
                              "Race obligatoire",                "Date d' entrée obligatoire", "Fournisseur obligatoire",
                              "Qualité fournisseur obligatoire"};
    rt::db::Record r = entreeComplete();
    r.setText("SEXE", QString()); // the animal's own; not asked here
    EXPECT_EQ(kennel::livre::verifierComplement(r), std::nullopt);
    // Emptied from the last to the first: each time the first empty one is named.
    for (int i = 6; i >= 0; --i) {
        const QString f = QString::fromLatin1(champs[i]);
        if (r.decl().fields()[size_t(r.decl().fieldIndex(f))].type.isText())
            r.setText(f, QString());
        else
            r.setInteger(f, 0);
        EXPECT_EQ(kennel::livre::verifierComplement(r), std::optional<Refus>({QString::fromUtf8(messages[i]), f}))
            << champs[i];
    }
}
