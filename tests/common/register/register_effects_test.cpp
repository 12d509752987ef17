// What a register record written does to the animals and their owner links,
// on a small fixture, each case in one transaction as the form runs it.
#include "common/register/register_effects.h"

#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace common;

namespace {

// Fixed dates, so every expected row is independent of the day the test runs.
const std::int32_t kJour = rt::date::fromYmd(2026, 3, 2);
const std::int32_t kNaissance = rt::date::fromYmd(2024, 5, 6);

class RegisterEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own program folder with fresh kennel data, and fixture then empties
        // and refills the register's tables.
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(creerDonneesElevage(), 0);
        fixture();
    }

    // Two animals, a puppy, three owner links; the register empty.
    void fixture()
    {
        // Called again after each case of a table-driven test, so every case starts from these
        // same rows.
        for (const rt::db::TableDecl *d : registre::tables())
            ASSERT_EQ(data.table(*d).empty(), 0);
        // Animal 3 has a current owner 5 and a former owner 6, animal 4 the current owner 5; the
        // puppy has no link.
        data.animal({.id = 3, .nom = "Ulka", .sexe = "F", .presence = "O", .affixe = "du Val"})
            .animal({.id = 4, .nom = "Brio", .sexe = "M", .presence = "O", .affixe = "des Autres"})
            .puppy({.id = 9, .nom = "Alto", .sexe = "M"})
            .row(REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 3}, {"TIERSID", 5}, {"ACTUEL", "1"}})
            .row(REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 3}, {"TIERSID", 6}})
            .row(REPROD_PROP(), {{"ID", 3}, {"IDCHIEN", 4}, {"TIERSID", 5}, {"ACTUEL", "1"}});
    }

    // The register record, written, then its effects in one transaction.
    int run(const testsupport::Fields &fields, int requete, bool choisi = false, QString *failed = nullptr,
            QString *limite = nullptr)
    {
        testsupport::Fields f = {{"ID", 1},         {"DATECREATION", kJour}, {"DATEMODIFICATION", kJour},
                                 {"DATEENTREE", kJour}, {"DATENAISSANCE", kNaissance}, {"RACE", "Beagle"}};
        f.insert(f.end(), fields.begin(), fields.end());
        // Written before tables.begin, so it is not part of the transaction the effects run in.
        data.row(LIVREES(), f);
        std::vector<rt::db::Table *> used;
        for (const rt::db::TableDecl *d : registre::tables())
            used.push_back(&data.table(*d));
        EXPECT_EQ(tables.begin(used), 0);
        QString why;
        const int rc = registre::appliquer(
            tables, {.requete = requete, .animalChoisi = choisi, .affixeElevage = "DU VAL ", .aujourdhui = kJour},
            &why, limite);
        if (failed)
            *failed = why;
        // Commit only on success, otherwise roll back, so a failing case leaves its effects
        // undone.
        if (rc == 0)
            EXPECT_EQ(tables.commit(), 0);
        else
            tables.rollback();
        return rc;
    }

    // Reads every record of a table in KEY_ID order into one line each; next() returns 0 as long
    // as a record was read.
    QStringList rows(const rt::db::TableDecl &decl, const std::function<QString(const rt::db::Table &)> &line)
    {
        rt::db::Table &t = data.table(decl);
        QStringList out;
        t.set(QStringLiteral("KEY_ID"));
        while (t.next() == 0)
            out << line(t);
        return out;
    }
    QStringList animals()
    {
        return rows(REPRODUCTEURS(), [](const rt::db::Table &t) {
            // Empty text fields still leave their separating spaces, hence the two trailing spaces
            // in animalsBefore.
            return QStringLiteral("%1 %2 %3 prod%4 deces%5 %6 %7")
                .arg(t.integer("ID"))
                .arg(t.text("NOM"), t.text("PRESENTELEVAGE"))
                .arg(t.integer("PRODUCTEURID"))
                .arg(t.integer("DATEDECES"))
                .arg(t.text("AFFIXEPLACE"), t.text("IDENTIFICATION_NUM"));
        });
    }
    QStringList puppies()
    {
        return rows(CHIOTS(), [](const rt::db::Table &t) {
            return QStringLiteral("%1 %2 prod%3 sortie%4 %5 client%6")
                .arg(t.integer("ID"))
                .arg(t.text("NOM"))
                .arg(t.integer("ID_PRODUCTEUR"))
                .arg(t.integer("DATESORTIE"))
                .arg(t.text("CAUSESORTIE"))
                .arg(t.integer("ID_CLIENT"));
        });
    }
    QStringList links()
    {
        return rows(REPROD_PROP(), [](const rt::db::Table &t) {
            // A link reads dog>owner, with * when ACTUEL is set: 3>5* is animal 3's current owner
            // 5.
            return QStringLiteral("%1>%2%3").arg(t.integer("IDCHIEN")).arg(t.integer("TIERSID")).arg(
                t.text("ACTUEL").isEmpty() ? QString() : QStringLiteral("*"));
        });
    }
    qint64 dogIdOfEntry()
    {
        rt::db::Table &t = data.table(LIVREES());
        // Clearing the buffer first makes the KEY_ID lookup find register record 1 by its ID
        // alone, and IDCHIEN is then the value the effects wrote.
        t.record().clear();
        t.setInteger("ID", 1);
        EXPECT_EQ(t.get(QStringLiteral("KEY_ID")), 0);
        return t.integer("IDCHIEN");
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    const QStringList animalsBefore = {"3 Ulka O prod0 deces0  ", "4 Brio O prod0 deces0  "};
    const QStringList linksBefore = {"3>5*", "3>6", "4>5*"};
};

} // namespace

TEST_F(RegisterEffects, EntriesCreateTheAnimalAndItsTwoLinksOrMarkThePickedAnimalPresent)
{
    struct Case {
        const char *what;
        testsupport::Fields entry;
        bool picked;
        qint64 dogId;
        QStringList addedAnimals, addedPuppies, addedLinks;
    };
    // A new breeding animal takes id 5, the next after 3 and 4, with its supplier as producer and
    // two links: to the supplier, not current, and to owner 1 as current. A bought puppy becomes
    // puppy 10 after 9, and the register and its links carry 500010 for it.
    const Case cases[] = {
        {"typed breeding animal",
         {{"FICHIERORIGINE", "R"}, {"NOM", "Ouzo"}, {"SEXE", "M"}, {"IDENTIFICATION_NUM", "250269"}, {"FOURNISSEURID", 7}},
         false, 5, {"5 Ouzo O prod7 deces0 A 250269"}, {}, {"5>7", "5>1*"}},
        {"bought puppy",
         {{"FICHIERORIGINE", "C"}, {"NOM", "Pixie"}, {"SEXE", "F"}, {"IDENTIFICATION_NUM", "250270"}, {"FOURNISSEURID", 7}},
         false, 500010, {}, {"10 Pixie prod7 sortie0  client0"}, {"500010>7", "500010>1*"}},
        {"the kennel as supplier",
         {{"FICHIERORIGINE", "R"}, {"NOM", "Nala"}, {"IDENTIFICATION_NUM", "250271"}, {"FOURNISSEURID", 1}},
         false, 5, {"5 Nala O prod1 deces0 A 250271"}, {}, {"5>1", "5>1*"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.entry, rt::request::Insert, c.picked), 0);
        EXPECT_EQ(dogIdOfEntry(), c.dogId);
        EXPECT_EQ(animals(), animalsBefore + c.addedAnimals);
        EXPECT_EQ(puppies(), QStringList{"9 Alto prod0 sortie0  client0"} + c.addedPuppies);
        EXPECT_EQ(links(), linksBefore + c.addedLinks);
        fixture();
    }
}

TEST_F(RegisterEffects, APickedAnimalIsMarkedPresentWithoutRecordOrLink)
{
    // Gaia starts with presence E; picking her only turns it to O, adds no link, and the register
    // keeps her own id 8.
    data.animal({.id = 8, .nom = "Gaia", .presence = "E"});
    ASSERT_EQ(run({{"FICHIERORIGINE", "R"}, {"IDCHIEN", 8}, {"NOM", "Gaia"}, {"FOURNISSEURID", 7}}, rt::request::Insert,
                  true),
              0);
    EXPECT_EQ(animals(), animalsBefore + QStringList{"8 Gaia O prod0 deces0  "});
    EXPECT_EQ(links(), linksBefore);
    EXPECT_EQ(dogIdOfEntry(), 8);
}

TEST_F(RegisterEffects, ExitsChangeTheAnimalByTypeAndASaleMakesTheClientTheOneCurrentOwner)
{
    struct Case {
        const char *what;
        testsupport::Fields exit;
        QStringList animals, links;
    };
    const std::int32_t d = kJour;
    const QString deces = QString::number(d);
    // A sale of an animal whose affix matches the kennel's sets presence I, another affix E;
    // either way the old current link loses its mark and the client becomes the only current
    // owner. A death sets N and the death date, a move to reproduction E with links unchanged; dog
    // id 0 changes nothing, and an unknown dog id 12 changes no animal but still gets the client's
    // link.
    const Case cases[] = {
        {"sale of the kennel's affix",
         {{"IDCHIEN", 3}, {"FICHIERORIGINE", "R"}, {"TYPESORTIE", "C"}, {"DATESORTIE", d}, {"CLIENTID", 8}},
         {"3 Ulka I prod0 deces0  ", "4 Brio O prod0 deces0  "}, {"3>5", "3>6", "4>5*", "3>8*"}},
        {"sale of another affix",
         {{"IDCHIEN", 4}, {"FICHIERORIGINE", "R"}, {"TYPESORTIE", "C"}, {"DATESORTIE", d}, {"CLIENTID", 8}},
         {"3 Ulka O prod0 deces0  ", "4 Brio E prod0 deces0  "}, {"3>5*", "3>6", "4>5", "4>8*"}},
        {"death",
         {{"IDCHIEN", 3}, {"FICHIERORIGINE", "R"}, {"TYPESORTIE", "D"}, {"DATESORTIE", d}, {"CAUSEDECES", "Age"}},
         {"3 Ulka N prod0 deces" + deces + "  ", "4 Brio O prod0 deces0  "}, {"3>5*", "3>6", "4>5*"}},
        {"move to reproduction",
         {{"IDCHIEN", 4}, {"FICHIERORIGINE", "R"}, {"TYPESORTIE", "R"}, {"DATESORTIE", d}, {"CAUSEDECES", "Prêt"}},
         {"3 Ulka O prod0 deces0  ", "4 Brio E prod0 deces0  "}, {"3>5*", "3>6", "4>5*"}},
        {"no dog id", {{"IDCHIEN", 0}, {"FICHIERORIGINE", "R"}, {"TYPESORTIE", "C"}, {"DATESORTIE", d}, {"CLIENTID", 8}},
         {"3 Ulka O prod0 deces0  ", "4 Brio O prod0 deces0  "}, {"3>5*", "3>6", "4>5*"}},
        {"sale of an animal no longer there",
         {{"IDCHIEN", 12}, {"FICHIERORIGINE", "R"}, {"TYPESORTIE", "C"}, {"DATESORTIE", d}, {"CLIENTID", 8}},
         {"3 Ulka O prod0 deces0  ", "4 Brio O prod0 deces0  "}, {"3>5*", "3>6", "4>5*", "12>8*"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.exit, rt::request::Change), 0);
        EXPECT_EQ(animals(), c.animals);
        EXPECT_EQ(links(), c.links);
        fixture();
    }
}

TEST_F(RegisterEffects, APuppyOfId70000KeepsItsWholeDogIdInAndOut)
{
    // With puppy 69999 present the new puppy is 70000, and the test expects its full dog id
    // 570000, both in the register and in its links.
    data.puppy({.id = 69999, .nom = "Avant"});
    ASSERT_EQ(run({{"FICHIERORIGINE", "C"}, {"NOM", "Grand"}, {"IDENTIFICATION_NUM", "1"}, {"FOURNISSEURID", 7}},
                  rt::request::Insert),
              0);
    EXPECT_EQ(dogIdOfEntry(), 570000);
    // mid(3) skips the three fixture links.
    EXPECT_EQ(links().mid(3), (QStringList{"570000>7", "570000>1*"}));
    // Empties the register so the exit can be written again as record 1.
    ASSERT_EQ(data.table(LIVREES()).empty(), 0);
    ASSERT_EQ(run({{"IDCHIEN", 570000}, {"FICHIERORIGINE", "C"}, {"TYPESORTIE", "C"}, {"DATESORTIE", kJour},
                   {"CLIENTID", 8}},
                  rt::request::Change),
              0);
    // The exit by dog id 570000 reaches puppy 70000: exit date, cause C and client 8 are written.
    EXPECT_EQ(puppies().last(), QStringLiteral("70000 Grand prod7 sortie%1 C client8").arg(kJour));
    EXPECT_EQ(links().mid(3), (QStringList{"570000>7", "570000>1", "570000>8*"}));
}

TEST_F(RegisterEffects, AFailedEffectNamesItsTableAndTheCallerUndoesEverything)
{
    // With animal 499999 present, creating the next breeding animal fails; the caller gets the
    // failing table's name and the limit message.
    data.animal({.id = 499999, .nom = "Dernier"});
    QString failed, limite;
    EXPECT_NE(run({{"FICHIERORIGINE", "R"}, {"NOM", "Trop"}, {"IDENTIFICATION_NUM", "9"}, {"FOURNISSEURID", 7}},
                  rt::request::Insert, false, &failed, &limite),
              0);
    EXPECT_EQ(failed, "Reproducteurs");
    EXPECT_EQ(limite, messageLimiteIdReproducteur());
    // Three animals: the two of the fixture and Dernier, none added, and the links untouched after
    // the rollback.
    EXPECT_EQ(animals().size(), 3);
    EXPECT_EQ(links(), linksBefore);
}

TEST(RegisterEffectsRules, PresenceOnLeavingComparesTheKennelsAffixAsKeysDo)
{
    struct Case {
        const char *type, *affixe, *elevage, *presence;
    };
    // Sale C or R with the kennel's affix, compared ignoring case, trailing spaces and the case of
    // accented letters, gives I; another or empty affix gives E; death D gives N even with the
    // kennel's affix.
    const Case cases[] = {
        {"C", "du Val", "DU VAL", "I"}, {"C", "du Val  ", "du val", "I"}, {"R", "Élan", "élan", "I"},
        {"C", "des Autres", "du Val", "E"}, {"R", "", "du Val", "E"}, {"D", "du Val", "du Val", "N"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(registre::presenceSortie(c.type, QString::fromUtf8(c.affixe), QString::fromUtf8(c.elevage)),
                  QString::fromLatin1(c.presence))
            << c.type << " " << c.affixe;
}
