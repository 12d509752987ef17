// The transfers of a puppy into the stock or out of the kennel: their
// conditions as a table, the five records of a transfer into the stock,
// nothing changed by a second transfer, by a failure at the owner link or
// by a puppy without register entry, the placeholder identification left
// out.
#include "kennel/puppies/transferts.h"

#include "common/tables/conventions.h"
#include "runtime/storage/triggers.h"
#include "tests/kennel/puppies/puppies_fixture.h"

using namespace puppytest;
using kennel::transfert::Sens;

// Tests the transfer of a puppy into the kennel's stock of animals (CHIOTVERSELEVAGE) and out of
// the kennel (CHIOTSVERSHORSELEVAGE). The rule functions permis and identificationProvisoire are
// checked as tables. The Transfert fixture writes a dam, puppy 5 with an eight-character register
// number and a placeholder identification, and the puppy's LIVREES entry. transferer runs a
// procedure in its own context after reading the puppy into the CHIOTS buffer. comptes takes the
// three table counts and the puppy's DATESORTIE, so a test can show that a refused or repeated
// transfer changed nothing.
TEST(Transferts, Conditions)
{
    const char *causes[] = {"", "V", "C", "E"};
    const char *lofs[] = {"12345/0", "123456/0", "1234567/0"};
    for (const char *cause : causes)
        for (const char *lof : lofs) {
            // Only the 8-character "123456/0" passes. Into the stock also needs no exit cause; out
            // of the kennel needs cause V or C.
            const bool huit = QString::fromLatin1(lof).size() == 8;
            const QString c = QString::fromLatin1(cause);
            EXPECT_EQ(kennel::transfert::permis(Sens::VersElevage, c, lof), huit && c.isEmpty()) << cause << lof;
            EXPECT_EQ(kennel::transfert::permis(Sens::HorsElevage, c, lof), huit && (c == "V" || c == "C"))
                << cause << lof;
        }
    // Clipped, and any 8 characters pass.
    EXPECT_TRUE(kennel::transfert::permis(Sens::HorsElevage, "V   ", "abcdefgh  "));
    // A placeholder reads as a sex word, the puppy's number and " - ", whatever follows; another
    // number or a real identification is not one.
    EXPECT_TRUE(kennel::transfert::identificationProvisoire(u("Mâle 12 - Bella du Val"), 12));
    EXPECT_TRUE(kennel::transfert::identificationProvisoire(u("Femelle 12 - "), 12));
    EXPECT_FALSE(kennel::transfert::identificationProvisoire(u("Femelle 13 - "), 12));
    EXPECT_FALSE(kennel::transfert::identificationProvisoire(u("250269812345678"), 12));
}

namespace {

class Transfert : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        data.animal({.id = 10, .nom = "Bella", .sexe = "F"});
        // LOF_DOSSIER_NUM has 8 characters and no exit cause is set, so the transfer into the
        // stock is allowed; the identification is a placeholder for puppy 5.
        data.puppy({.id = 5,
                    .nom = "Rose",
                    .sexe = "F",
                    .mere = 10,
                    .more = {{"AFFIXE", "du Val"},
                             {"DATENAISSANCE", jour(2024, 3, 1)},
                             {"LOF_DOSSIER_NUM", "123456/0"},
                             {"IDENTIFICATION_NUM", u("Femelle 5 - Bella")},
                             {"RACE", "Beagle"}}});
        // The puppy's register entry, keyed by the puppy's id plus DECALAGE_ID_CHIOT with origin
        // "C"; puppy 6, written later without one, is refused.
        data.row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", 5 + common::DECALAGE_ID_CHIOT}, {"FICHIERORIGINE", "C"},
                                     {"NOM", "Rose"}, {"SEXE", "F"}});
    }
    // Runs the transfer on puppy 5 as the puppy list calls it.
    void transferer(std::function<rt::Task<>(rt::Context &)> procedure, qint32 chiot = 5)
    {
        // The setup callback reads the puppy into the context's CHIOTS buffer before the procedure
        // runs.
        auto call = formtest::start(*contexts, procedure, 0, [chiot](rt::Context &ctx) { lireChiot(ctx, chiot); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
    qint64 nombre(const rt::db::TableDecl &decl)
    {
        // Each count and read opens a fresh table set, so it sees what is stored rather than the
        // buffers of the fixture's tables.
        rt::db::TableSet set;
        rt::db::Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        return t.records();
    }
    rt::db::Record lu(const rt::db::TableDecl &decl, const char *key, std::initializer_list<std::pair<const char *, qint64>> v)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        t.record().clear();
        for (auto [f, x] : v)
            t.setInteger(QLatin1String(f), x);
        EXPECT_EQ(t.get(QLatin1String(key)), 0) << decl.label().toStdString();
        return t.record();
    }
    // Snapshot for "nothing changed": animals, register entries, owner links, and puppy 5's exit
    // day.
    std::array<qint64, 4> comptes()
    {
        return {nombre(common::REPRODUCTEURS()), nombre(common::LIVREES()), nombre(common::REPROD_PROP()),
                lu(common::CHIOTS(), "KEY_ID", {{"ID", 5}}).integer("DATESORTIE")};
    }
};

} // namespace

TEST_F(Transfert, IntoTheStockWritesFiveRecordsInOneGo)
{
    // The confirmation, then two information boxes, answered in the order they are expected to
    // show.
    answers.answer(rt::msg::Yes, u("Confirmez_vous le passage de Rose du Val|en tant que reproducteur de l'élevage?"))
        .answer(rt::msg::Ok, u("Transfert enregistré"))
        .answer(rt::msg::Ok, u("Transfert effectué"));
    transferer(kennel::CHIOTVERSELEVAGE);
    const qint32 today = rt::date::today();

    // The new animal is expected under id 11, after Bella's 10, with Bella as its dam and the
    // register number copied.
    const rt::db::Record rep = lu(common::REPRODUCTEURS(), "KEY_ID", {{"ID", 11}});
    EXPECT_EQ(rep.text("NOM").trimmed(), "Rose");
    EXPECT_EQ(rep.text("PRESENTELEVAGE"), "O");
    EXPECT_EQ(rep.integer("MEREID"), 10);
    EXPECT_EQ(rep.text("LOF_NUM").trimmed(), "123456/0");
    EXPECT_EQ(rep.text("IDENTIFICATION_NUM").trimmed(), "") << "the placeholder is not copied";

    const rt::db::Record cht = lu(common::CHIOTS(), "KEY_ID", {{"ID", 5}});
    EXPECT_EQ(cht.text("CAUSESORTIE").trimmed(), "E");
    EXPECT_EQ(cht.integer("DATESORTIE"), today);
    EXPECT_EQ(cht.integer("ID_CLIENT"), common::ID_TIERS_ELEVAGE);

    // The puppy's existing entry, id 1, is updated as an exit of type R rather than a second entry
    // being made for the puppy.
    const rt::db::Record sortie = lu(common::LIVREES(), "KEY_ID", {{"ID", 1}});
    EXPECT_EQ(sortie.text("TYPESORTIE"), "R");
    EXPECT_EQ(sortie.integer("DATESORTIE"), today);
    EXPECT_EQ(sortie.integer("CLIENTID"), 1);
    EXPECT_EQ(sortie.text("QUALITECLIENT").trimmed(), "Eleveur");
    EXPECT_EQ(sortie.memo("COMMENTSORTIE"), u("Sortie du chiot vers reproducteur de l'élevage"));

    // A new entry, id 2, brings animal 11 in with origin R.
    const rt::db::Record entree = lu(common::LIVREES(), "KEY_ID", {{"ID", 2}});
    EXPECT_EQ(entree.integer("IDCHIEN"), 11);
    EXPECT_EQ(entree.text("FICHIERORIGINE"), "R");
    EXPECT_EQ(entree.integer("FOURNISSEURID"), 1);
    EXPECT_EQ(entree.text("QUALITEFOURNISSEUR").trimmed(), "Eleveur");
    EXPECT_EQ(entree.integer("DATEENTREE"), today);
    EXPECT_EQ(entree.text("IDENTIFICATION_NUM").trimmed(), "");
    EXPECT_EQ(entree.memo("COMMENTENTREE"), u("Entrée chiot vers reproducteur de l'élevage"));

    const rt::db::Record lien = lu(common::REPROD_PROP(), "KEY_ID", {{"ID", 1}});
    EXPECT_EQ(lien.integer("IDCHIEN"), 11);
    EXPECT_EQ(lien.integer("TIERSID"), 1);
    EXPECT_EQ(lien.text("ACTUEL"), "1");
    // Counts after: Bella and the new animal, the two register entries, one owner link.
    EXPECT_EQ(nombre(common::REPRODUCTEURS()), 2);
    EXPECT_EQ(nombre(common::LIVREES()), 2);
    EXPECT_EQ(nombre(common::REPROD_PROP()), 1);

    // The puppy brought back into the kennel by hand, then transferred
    // again: the animal exists, nothing changes.
    rt::db::Table &t = data.table(common::CHIOTS());
    t.record().clear();
    t.setInteger("ID", 5);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    // Clears the exit cause by hand so that the rule allows the transfer again; the animal already
    // made is what stops it.
    t.setText("CAUSESORTIE", "");
    ASSERT_EQ(t.put(), 0);
    const auto avant = comptes();
    answers.answer(rt::msg::Yes).answer(rt::msg::Ok, u("Chiot déjà transféré"));
    transferer(kennel::CHIOTVERSELEVAGE);
    EXPECT_EQ(comptes(), avant);
    EXPECT_EQ(lu(common::CHIOTS(), "KEY_ID", {{"ID", 5}}).text("CAUSESORTIE").trimmed(), "");
}

TEST_F(Transfert, AFailureAtTheOwnerLinkOrAMissingEntryChangesNothing)
{
    // Refuses only inserts into REPROD_PROP, the owner link, so every other write of the transfer
    // must be undone with it.
    struct Refus : rt::db::Trigger {
        bool before(rt::db::Table &, rt::db::Operation op, QString &refusal) override
        {
            refusal = QStringLiteral("refusé pour le test");
            return op != rt::db::Operation::Insert;
        }
    };
    const auto avant = comptes();
    const int id = rt::db::addTrigger("REPROD_PROP", std::make_shared<Refus>());
    answers.answer(rt::msg::Yes).answer(rt::msg::Ok, "Reprod_Prop");
    transferer(kennel::CHIOTVERSELEVAGE);
    rt::db::removeTrigger(id);
    EXPECT_EQ(comptes(), avant);
    // The puppy's entry was not left with an exit type.
    EXPECT_EQ(lu(common::LIVREES(), "KEY_ID", {{"ID", 1}}).text("TYPESORTIE"), "");

    // A puppy without register entry.
    data.puppy({.id = 6, .nom = "Roc", .sexe = "M", .more = {{"LOF_DOSSIER_NUM", "654321/0"}}});
    answers.answer(rt::msg::Yes).answer(rt::msg::Ok, u("registre"));
    transferer(kennel::CHIOTVERSELEVAGE, 6);
    EXPECT_EQ(comptes(), avant);
    EXPECT_EQ(lu(common::CHIOTS(), "KEY_ID", {{"ID", 6}}).integer("DATESORTIE"), 0);

    // Refused before anything: an exit cause, or No to the confirmation.
    answers.answer(rt::msg::Ok, "xxxxxx/0.");
    transferer(kennel::CHIOTSVERSHORSELEVAGE);
    // No to the confirmation stops the transfer into the stock before any write.
    answers.answer(rt::msg::No);
    transferer(kennel::CHIOTVERSELEVAGE);
    EXPECT_EQ(comptes(), avant);
    EXPECT_EQ(answers.shown()[4].caption, "Anomalie");
}

TEST_F(Transfert, OutOfTheKennelRecordsTheAnimalOnly)
{
    // Sold (V), with an 8-character number and a real identification.
    data.puppy({.id = 7, .nom = "Vendu", .sexe = "M",
                .more = {{"CAUSESORTIE", "V"}, {"LOF_DOSSIER_NUM", "777777/0"}, {"IDENTIFICATION_NUM", "250269800000007"}}});
    const auto avant = comptes();
    answers.answer(rt::msg::Yes, u("reproducteur hors élevage?")).answer(rt::msg::Ok, u("Transfert enregistré"));
    transferer(kennel::CHIOTSVERSHORSELEVAGE, 7);
    const rt::db::Record rep = lu(common::REPRODUCTEURS(), "KEY_ID", {{"ID", 11}});
    // An animal outside the kennel: PRESENTELEVAGE "I", and the identification copied because it
    // is not a placeholder; no register entry or owner link is written.
    EXPECT_EQ(rep.text("PRESENTELEVAGE"), "I");
    EXPECT_EQ(rep.text("IDENTIFICATION_NUM").trimmed(), "250269800000007");
    EXPECT_EQ(nombre(common::LIVREES()), avant[1]);
    EXPECT_EQ(nombre(common::REPROD_PROP()), avant[2]);
    answers.answer(rt::msg::Yes).answer(rt::msg::Ok, u("Chiot déjà transféré"));
    // The second transfer is refused as already done; the animals stay Bella and the one just
    // made.
    transferer(kennel::CHIOTSVERSHORSELEVAGE, 7);
    EXPECT_EQ(nombre(common::REPRODUCTEURS()), 2);
}
