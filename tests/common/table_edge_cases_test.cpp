// The storage edge cases of the breeding tables: which records their unique
// keys refuse, which records their optional keys leave out, and the orders
// their lists rely on.
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "common/tables/settings.h"
#include "common/tables/triggers.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>


using namespace common;
using rt::db::Table;
using rt::db::TableDecl;

namespace {

using testsupport::Fields;

// The program folder is a member, so it exists before SetUp creates the data folders and tables in
// it. set and data are built after it and share the same TableSet.
struct EdgeFolder : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        // creerDonneesElevage reports success with 0.
        ASSERT_EQ(creerDonneesElevage(), 0);
    }
    // The context's instance of a table, open and emptied.
    Table &fresh(const TableDecl &d)
    {
        // set[d] gives the same instance each time for one declaration, so a table reused by later
        // cases is already open; hence kAlreadyOpen is accepted too.
        Table &t = set[d];
        const int rc = t.open();
        EXPECT_TRUE(rc == 0 || rc == rt::db::kAlreadyOpen) << rc;
        EXPECT_EQ(t.empty(), 0);
        return t;
    }
    // The write under test: its result, 0 or the storage's error.
    static int add(Table &t, const Fields &fields)
    {
        // Clears fields and memos, so nothing from a previous case is carried into this write.
        t.record().clear();
        t.record().clearMemos();
        for (const auto &[field, value] : fields) {
            // QString values go through setText and everything else through setInteger, so a flag
            // given as "1" is stored as text.
            if (value.typeId() == QMetaType::QString)
                t.setText(field, value.toString());
            else
                t.setInteger(field, value.toLongLong());
        }
        return t.add();
    }
    // The values of one field, read in a key's order.
    static QStringList inOrder(Table &t, const char *key, const char *field)
    {
        QStringList out;
        // On failure the list holds one marker string, which then shows up in the failing
        // comparison.
        if (t.set(QString::fromLatin1(key)) != 0)
            return {QStringLiteral("set failed")};
        while (t.next() == 0) {
            const QString f = QString::fromLatin1(field);
            const int i = t.decl().fieldIndex(f);
            // Reads each value as text or as an integer, according to the field's declared type.
            out << (t.decl().fields()[size_t(i)].type.isText() ? t.text(f)
                                                                : QString::number(t.integer(f)));
        }
        return out;
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet set;
    testsupport::KennelData data{set};
};

} // namespace

// A second record against a first: accepted (0) or refused with 40.
TEST_F(EdgeFolder, UniqueKeysRefuseWhatTheyShould)
{
    struct Case {
        const char *what;
        const TableDecl &decl;
        Fields first, second;
        int expected;
    };
    // The code the storage returns when a unique key refuses a record.
    const int dup = rt::db::kDuplicateKey;
    // These cases show that keys compare without regard to case or accents (LOF number, name,
    // abbreviation, town, care label) and that a blank optional field is left out of its key. A
    // whelping key with an empty date still refuses a second record.
    const Case cases[] = {
        {"two animals without identification number", REPRODUCTEURS(),
         {{"ID", 1}, {"NOM", "Rex"}}, {{"ID", 2}, {"NOM", "Max"}}, 0},
        {"two animals with one identification number", REPRODUCTEURS(),
         {{"ID", 1}, {"NOM", "Rex"}, {"IDENTIFICATION_NUM", "250269"}},
         {{"ID", 2}, {"NOM", "Max"}, {"IDENTIFICATION_NUM", "250269"}}, dup},
        {"stud-book numbers differing only in case and accents", REPRODUCTEURS(),
         {{"ID", 1}, {"NOM", "Rex"}, {"LOF_NUM", "lof élevage"}},
         {{"ID", 2}, {"NOM", "Max"}, {"LOF_NUM", "LOF ÉLEVAGE"}}, dup},
        {"same name, affix and birth date", REPRODUCTEURS(),
         {{"ID", 1}, {"NOM", "Rex"}, {"AFFIXE", "du Val"}, {"DATENAISSANCE", 80000}},
         {{"ID", 2}, {"NOM", "REX"}, {"AFFIXE", "du Val"}, {"DATENAISSANCE", 80000}}, dup},
        {"same name and affix, another birth date", REPRODUCTEURS(),
         {{"ID", 1}, {"NOM", "Rex"}, {"AFFIXE", "du Val"}, {"DATENAISSANCE", 80000}},
         {{"ID", 2}, {"NOM", "Rex"}, {"AFFIXE", "du Val"}, {"DATENAISSANCE", 80001}}, 0},
        {"same name and affix, one without birth date", REPRODUCTEURS(),
         {{"ID", 1}, {"NOM", "Rex"}, {"AFFIXE", "du Val"}, {"DATENAISSANCE", 80000}},
         {{"ID", 2}, {"NOM", "Rex"}, {"AFFIXE", "du Val"}}, 0},
        {"two puppies with the same numbers", CHIOTS(),
         {{"ID", 1}, {"IDENTIFICATION_NUM", "A"}, {"LOF_DOSSIER_NUM", "B"}, {"ADN_DOSSIER_NUM", "C"}},
         {{"ID", 2}, {"IDENTIFICATION_NUM", "A"}, {"LOF_DOSSIER_NUM", "B"}, {"ADN_DOSSIER_NUM", "C"}}, 0},
        {"a second weighing of a puppy on one day", CHIOTS_POIDS(),
         {{"IDCHIOT", 7}, {"DATEPESEE", 80000}, {"POIDS", 450}},
         {{"IDCHIOT", 7}, {"DATEPESEE", 80000}, {"POIDS", 470}}, dup},
        {"a weighing of the puppy the next day", CHIOTS_POIDS(),
         {{"IDCHIOT", 7}, {"DATEPESEE", 80000}}, {{"IDCHIOT", 7}, {"DATEPESEE", 80001}}, 0},
        {"two whelpings of a female on one date", MISESBAS(),
         {{"ID", 1}, {"IDCHIENNE", 3}, {"DATEMISEBAS", 80000}},
         {{"ID", 2}, {"IDCHIENNE", 3}, {"DATEMISEBAS", 80000}}, dup},
        {"two whelpings of a female without date", MISESBAS(),
         {{"ID", 1}, {"IDCHIENNE", 3}}, {{"ID", 2}, {"IDCHIENNE", 3}}, dup},
        {"whelpings of two females on one date", MISESBAS(),
         {{"ID", 1}, {"IDCHIENNE", 3}, {"DATEMISEBAS", 80000}},
         {{"ID", 2}, {"IDCHIENNE", 4}, {"DATEMISEBAS", 80000}}, 0},
        {"two heats of a female starting on one day", CHALEURS(),
         {{"ID", 1}, {"IDCHIEN", 3}, {"DATEPROOESTRUS", 80000}},
         {{"ID", 2}, {"IDCHIEN", 3}, {"DATEPROOESTRUS", 80000}}, 0},
        {"two tests of a female on one day", PROGESTERONE(),
         {{"ID", 1}, {"IDCHIENNE", 3}, {"DATEPRELEVEMENT", 80000}},
         {{"ID", 2}, {"IDCHIENNE", 3}, {"DATEPRELEVEMENT", 80000}}, 0},
        {"two readings of a heat on one day", TEMPERATURE(),
         {{"ID", 1}, {"IDCHALEURS", 3}, {"DATERELEVE", 80000}},
         {{"ID", 2}, {"IDCHALEURS", 3}, {"DATERELEVE", 80000}}, 0},
        {"the same animal entered twice in the register", LIVREES(),
         {{"ID", 1}, {"NOM", "Rex"}, {"SEXE", "M"}, {"RACE", "Berger"}, {"FICHIERORIGINE", "R"}, {"IDENTIFICATION_NUM", "250"}},
         {{"ID", 2}, {"NOM", "Rex"}, {"SEXE", "M"}, {"RACE", "Berger"}, {"FICHIERORIGINE", "R"}, {"IDENTIFICATION_NUM", "250"}}, dup},
        {"the same animal entered again with another number", LIVREES(),
         {{"ID", 1}, {"NOM", "Rex"}, {"SEXE", "M"}, {"RACE", "Berger"}, {"FICHIERORIGINE", "R"}, {"IDENTIFICATION_NUM", "250"}},
         {{"ID", 2}, {"NOM", "Rex"}, {"SEXE", "M"}, {"RACE", "Berger"}, {"FICHIERORIGINE", "R"}, {"IDENTIFICATION_NUM", "251"}}, 0},
        {"two descendants of one name and affix", DESCENDANCE(),
         {{"NOM", "Rex"}, {"AFFIXE", "du Val"}}, {{"NOM", "Rex"}, {"AFFIXE", "du Val"}}, dup},
        {"two show classes of one name", EXPOS_CLASSES(),
         {{"ID", 1}, {"LIBELLE", "Jeune"}}, {{"ID", 2}, {"LIBELLE", "Jeune"}}, dup},
        {"two show classes without abbreviation", EXPOS_CLASSES(),
         {{"ID", 1}, {"LIBELLE", "Jeune"}}, {{"ID", 2}, {"LIBELLE", "Ouverte"}}, 0},
        {"two show classes of one abbreviation", EXPOS_CLASSES(),
         {{"ID", 1}, {"LIBELLE", "Jeune"}, {"ABV", "J"}},
         {{"ID", 2}, {"LIBELLE", "Ouverte"}, {"ABV", "j"}}, dup},
        {"one town twice for a postcode and name", COMMUNES(),
         {{"CODE_INSEE", "75056"}, {"CP", "75001"}, {"VILLE", "Paris"}, {"LIEU", "Paris 1"}},
         {{"CODE_INSEE", "75101"}, {"CP", "75001"}, {"VILLE", "PARIS"}, {"LIEU", "Paris 1er"}}, dup},
        {"two towns without INSEE code or locality", COMMUNES(),
         {{"CP", "75001"}, {"VILLE", "Paris"}}, {{"CP", "75002"}, {"VILLE", "Paris"}}, 0},
        {"one INSEE code twice", COMMUNES(),
         {{"CODE_INSEE", "75056"}, {"CP", "75001"}}, {{"CODE_INSEE", "75056"}, {"CP", "75002"}}, dup},
        {"one locality twice", COMMUNES(),
         {{"CP", "75001"}, {"LIEU", "Paris 1"}}, {{"CP", "75002"}, {"LIEU", "Paris 1"}}, dup},
        {"two medicines of one name", MEDICAMENTS(),
         {{"NOM", "Amoxicilline"}}, {{"NOM", "Amoxicilline"}}, 0},
        {"two care types of one name", TYPESOINS(), {{"LIBELLE", "Vermifuge"}}, {{"LIBELLE", "VERMIFUGE"}}, dup},
        {"two vaccine codes", TYPEVACCINS(), {{"CODE", "CHPPI"}, {"LIBELLE", "A"}}, {{"CODE", "CHPPI"}, {"LIBELLE", "B"}}, dup},
        {"two vaccine labels", TYPEVACCINS(), {{"CODE", "A"}, {"LIBELLE", "Rage"}}, {{"CODE", "B"}, {"LIBELLE", "Rage"}}, dup},
        {"two carers", SOIGNANTS(), {{"LIBELLE", "Dr Martin"}}, {{"LIBELLE", "Dr Martin"}}, dup},
        {"two brands", ALIM_MARQUE(), {{"LIBELLE", "Royal"}}, {{"LIBELLE", "Royal"}}, dup},
        {"two owner links of one dog and owner", REPROD_PROP(),
         {{"ID", 1}, {"IDCHIEN", 5}, {"TIERSID", 1}}, {{"ID", 2}, {"IDCHIEN", 5}, {"TIERSID", 1}}, 0},
        {"two matings under one 16-bit id", SAILLIES(), {{"ID", 65535}}, {{"ID", 65535}, {"IDCHIENNE", 2}}, dup},
    };
    for (const Case &c : cases) {
        Table &t = fresh(c.decl);
        // The first record must always go in; only the second is under test.
        ASSERT_EQ(add(t, c.first), 0) << c.what;
        EXPECT_EQ(add(t, c.second), c.expected) << c.what;
        if (c.expected == rt::db::kDuplicateKey) {
            // After a refusal, duplicateKey() tells which key refused the record, as an index of 0
            // or more.
            EXPECT_GE(t.duplicateKey(), 0) << c.what;
        }
    }
}

// A blank label is accepted once where the label key is unique and not
// optional, any number of times where it is optional.
TEST_F(EdgeFolder, BlankLabelsOnceOrManyAsTheCodeTablesKeysAllow)
{
    struct Case {
        const TableDecl &decl;
        bool many;
    };
    const Case cases[] = {
        {COULEURS(), false}, {POILS(), false}, {AFFIXES(), false}, {EXPOS_CLASSES(), false},
        {TRAVAILCATEGORIE(), false}, {TRAVAILQUALIFICATIFS(), false}, {TRAVAILTITRES(), false},
        {RACES(), true}, {EXPOS_QUALIFICATIFS(), true}, {EXPOS_TITRES(), true},
        {TRAVAILTYPE(), true}, {FICHIER_LIBRE_6(), true}, {FICHIER_LIBRE_7(), true},
        {FICHIER_LIBRE_8(), true}, {FICHIER_LIBRE_9(), true}, {FICHIER_LIBRE_10(), true},
    };
    for (const Case &c : cases) {
        Table &t = fresh(c.decl);
        // Tables without an ID field are filled with the label alone.
        const bool hasId = c.decl.fieldIndex("ID") >= 0;
        ASSERT_EQ(add(t, hasId ? Fields{{"ID", 1}} : Fields{}), 0);
        ASSERT_EQ(add(t, hasId ? Fields{{"ID", 2}, {"LIBELLE", "Noir"}} : Fields{{"LIBELLE", "Noir"}}), 0);
        // A second blank label is refused where the key is not optional. Where it is optional, the
        // blank row is not in the key, so nothing clashes.
        EXPECT_EQ(add(t, hasId ? Fields{{"ID", 3}} : Fields{}), c.many ? 0 : rt::db::kDuplicateKey)
            << c.decl.label().toStdString();
        // Lists read in label order skip blank rows where the key is optional.
        const int labelKey = c.decl.fieldIndex("ID") >= 0 ? 1 : 0;
        const QStringList shown = inOrder(t, c.decl.keys()[size_t(labelKey)].name.toLatin1(), "LIBELLE");
        // Where the key is optional the blank rows are missing from the list. Otherwise the one
        // blank row sorts before "Noir".
        EXPECT_EQ(shown, c.many ? QStringList{"Noir"} : QStringList({"", "Noir"}))
            << c.decl.label().toStdString();
    }
}

TEST_F(EdgeFolder, OptionalKeysLeaveOutBlankRecords)
{
    Table &rep = fresh(REPRODUCTEURS());
    data.row(rep.decl(), {{"ID", 1}, {"NOM", "Orphelin"}});
    data.row(rep.decl(), {{"ID", 2}, {"NOM", "Fils"}, {"AFFIXE", "du Val"}, {"PEREID", 9}, {"MEREID", 8}});
    // Orphelin has no father, mother or affix, so it appears in none of those keys.
    EXPECT_EQ(inOrder(rep, "KEY_PEREID", "NOM"), QStringList{"Fils"});
    EXPECT_EQ(inOrder(rep, "KEY_MEREID", "NOM"), QStringList{"Fils"});
    EXPECT_EQ(inOrder(rep, "KEY_AFFIXE", "NOM"), QStringList{"Fils"});
    // The name key lists every animal, in name order.
    EXPECT_EQ(inOrder(rep, "KEY_NOM", "NOM"), QStringList({"Fils", "Orphelin"}));

    Table &cht = fresh(CHIOTS());
    data.row(cht.decl(), {{"ID", 1}, {"NOM", "Libre"}});
    data.row(cht.decl(), {{"ID", 2}, {"NOM", "Vendu"}, {"ID_CLIENT", 4}, {"ID_RESERVATION", 4}, {"ID_PERE", 1}});
    EXPECT_EQ(inOrder(cht, "KEY_ID_CLIENT", "NOM"), QStringList{"Vendu"});
    EXPECT_EQ(inOrder(cht, "KEY_ID_PERE", "NOM"), QStringList{"Vendu"});
    // Every puppy is in the reservation key, those not reserved under 0.
    EXPECT_EQ(inOrder(cht, "KEY_ID_RESERVATION", "NOM"), QStringList({"Libre", "Vendu"}));

    Table &soi = fresh(SOINS());
    data.row(soi.decl(), {{"ID", 1}, {"IDCHIEN", 5}, {"FICHIERORIGINE", "R"}, {"DATERENOUVELLEMENT", 80000}});
    data.row(soi.decl(), {{"ID", 2}, {"IDCHIEN", 5}, {"FICHIERORIGINE", "C"}});
    data.row(soi.decl(), {{"ID", 3}, {"IDCHIEN", 4}, {"FICHIERORIGINE", "R"}});
    // Only the care with a renewal date is in that key.
    EXPECT_EQ(inOrder(soi, "KEY_DATERENOUVELLEMENT", "ID"), QStringList{"1"});
    // By dog id, then origin letter: a puppy and an animal of one number apart.
    EXPECT_EQ(inOrder(soi, "KEY_IDCHIEN", "ID"), QStringList({"3", "2", "1"}));

    Table &tie = fresh(TIERS());
    data.row(tie.decl(), {{"ID", 1}, {"NOM", "Elevage"}, {"PRODUCTEUR", "1"}, {"PROPRIETAIRE", "1"}});
    data.row(tie.decl(), {{"ID", 2}, {"NOM", "Client"}, {"CLIENT", "1"}});
    data.row(tie.decl(), {{"ID", 3}, {"NOM", "Aucun"}});
    // The flags are text "1"; a third party with none of them appears in none of the three keys.
    EXPECT_EQ(inOrder(tie, "KEY_PRODUCTEUR", "NOM"), QStringList{"Elevage"});
    EXPECT_EQ(inOrder(tie, "KEY_PROPRIETAIRE", "NOM"), QStringList{"Elevage"});
    EXPECT_EQ(inOrder(tie, "KEY_CLIENT", "NOM"), QStringList{"Client"});

    // A mating without expected whelping date holds 0 and is left out.
    Table &sai = fresh(SAILLIES());
    data.row(sai.decl(), {{"ID", 1}, {"DATEPREVISIONMISEBAS", 80063}});
    data.row(sai.decl(), {{"ID", 2}});
    EXPECT_EQ(inOrder(sai, "KEY_DATEPREVISIONMISEBAS", "ID"), QStringList{"1"});
}

TEST_F(EdgeFolder, OrdersTheListsRelyOn)
{
    // An animal's results, newest first.
    for (const TableDecl *d : {&EXPOSITIONS(), &TRAVAILCONCOURS()}) {
        Table &t = fresh(*d);
        data.row(t.decl(), {{"ID", 1}, {"IDCHIEN", 5}, {"DATE", 80000}});
        data.row(t.decl(), {{"ID", 2}, {"IDCHIEN", 5}, {"DATE", 80200}});
        data.row(t.decl(), {{"ID", 3}, {"IDCHIEN", 4}, {"DATE", 80100}});
        // Dog 4 first, then dog 5 from 80200 (id 2) down to 80000 (id 1).
        EXPECT_EQ(inOrder(t, "KEY_IDCHIEN_DATE", "ID"), QStringList({"3", "2", "1"}))
            << d->label().toStdString();
    }
    // The owners of a dog, highest rank first.
    Table &rpt = fresh(REPROD_PROP());
    data.row(rpt.decl(), {{"ID", 1}, {"IDCHIEN", 5}, {"TIERSID", 1}, {"RANG", 1}});
    data.row(rpt.decl(), {{"ID", 2}, {"IDCHIEN", 5}, {"TIERSID", 2}, {"RANG", 3}});
    data.row(rpt.decl(), {{"ID", 3}, {"IDCHIEN", 5}, {"TIERSID", 3}, {"RANG", 2}});
    // Ranks 3, 2, 1 give third parties 2, 3, 1.
    EXPECT_EQ(inOrder(rpt, "KEY_ORDRE", "TIERSID"), QStringList({"2", "3", "1"}));
    // News dates are text: ordered as text, both of one date kept.
    Table &niw = fresh(NEWS());
    data.row(niw.decl(), {{"DATE", "2/01/2020"}, {"LIEU", "A"}});
    data.row(niw.decl(), {{"DATE", "10/01/2020"}, {"LIEU", "B"}});
    data.row(niw.decl(), {{"DATE", "10/01/2020"}, {"LIEU", "C"}});
    // As text "10/01/2020" sorts before "2/01/2020", because '1' comes before '2'.
    EXPECT_EQ(inOrder(niw, "KEY_DATE", "LIEU"), QStringList({"B", "C", "A"}));
}

TEST_F(EdgeFolder, WidthsLimitTheValues)
{
    // A third party's coordinates, which the narrow fields could not hold.
    Table &tie = fresh(TIERS());
    tie.record().clear();
    tie.setInteger("ID", 1);
    // Parses with 6 decimals and a comma as the separator; the result is dereferenced at once, so
    // each literal here must parse.
    const auto dec = [](const char *text) { return *rt::Decimal::parse(QString::fromLatin1(text), 6); };
    ASSERT_EQ(tie.record().setDecimal("LATITUDE", dec("48,856614")), rt::DecimalError::None);
    ASSERT_EQ(tie.record().setDecimal("LONGITUDE", dec("-179,999999")), rt::DecimalError::None);
    ASSERT_EQ(tie.add(), 0);
    // Reads the stored record back, so the values checked went through storage and are not just
    // left in the buffer.
    ASSERT_EQ(tie.reget(tie.position()), 0);
    EXPECT_EQ(tie.record().decimal("LATITUDE").toString(), QStringLiteral("48,856614"));
    EXPECT_EQ(tie.record().decimal("LONGITUDE").toString(), QStringLiteral("-179,999999"));
    // Too large for DECIMAL(5,6): refused by the record, and by the write
    // when the units were set directly.
    EXPECT_EQ(tie.record().setDecimal("LONGITUDE", dec("1000")), rt::DecimalError::Overflow);
    // A refused setDecimal leaves the previous value in the record.
    EXPECT_EQ(tie.record().decimal("LONGITUDE").toString(), QStringLiteral("-179,999999"));
    // Setting the raw units skips the record's check: 1,000,000,000 units at 6 decimals is 1000.
    tie.setInteger("LONGITUDE", 1'000'000'000);
    EXPECT_EQ(tie.put(), rt::db::kDriver);
    // The write fails as a driver error, and the driver code says which limit was hit.
    EXPECT_EQ(tie.error().driverCode, rt::db::kValueOutOfRange);

    // A third party's 50-character affix copied into an animal's 40: refused
    // clearly, nothing cut or stored.
    Table &rep = fresh(REPRODUCTEURS());
    rep.record().clear();
    rep.setInteger("ID", 1);
    rep.setText("AFFIXE", QString(50, QLatin1Char('a')));
    EXPECT_EQ(rep.add(), rt::db::kDriver);
    EXPECT_EQ(rep.error().driverCode, rt::db::kTextTooLong);
    // The driver's text names the table and the field.
    EXPECT_TRUE(rep.error().driverText.contains(QStringLiteral("REP:AFFIXE")));
    // Nothing was stored, so the table is still empty.
    EXPECT_EQ(rep.records(), 0);
}

TEST_F(EdgeFolder, NumberingStopsAtTheIdLimits)
{
    Declencheurs triggers(labelsDeclencheursElevage());
    struct Case {
        const TableDecl &decl;
        long long last;
        const char *inMessage;
    };
    // For each table, the highest id numeroter may give. The message of the refusal must contain
    // the given text.
    const Case cases[] = {
        {SAILLIES(), 65535, "Saillies"},
        {TRAVAILCONCOURS(), 2147483647, "TravailConcours"}, // a 32-bit id, as every other
        {REPRODUCTEURS(), 499999, "reproducteurs"},
        {REPROD_ALIAS_PERE(), 499999, "reproducteurs"},
    };
    for (const Case &c : cases) {
        Table &t = fresh(c.decl);
        QString message;
        int n = 0;
        // Animals need a name of their own (their name, affix and birth
        // date are unique together).
        auto prime = [&] {
            // Clears the record before each numbering, so no earlier id is carried over.
            t.record().clear();
            // Only tables with a NOM field get a new name, 1, 2, 3 and so on.
            if (c.decl.fieldIndex("NOM") >= 0)
                t.setText("NOM", QString::number(++n));
        };
        // An empty table numbers its first record 1.
        prime();
        ASSERT_EQ(numeroter(t, &message), Numerotation::Ajoute);
        EXPECT_EQ(t.integer("ID"), 1);
        // The one before the last id: numbered; then nothing more.
        prime();
        // Placed directly, for example 65534 for SAILLIES, so numeroter must then give 65535.
        t.setInteger("ID", c.last - 1);
        ASSERT_EQ(t.add(), 0);
        prime();
        ASSERT_EQ(numeroter(t, &message), Numerotation::Ajoute) << c.decl.label().toStdString();
        EXPECT_EQ(t.integer("ID"), c.last);
        prime();
        // The next number would pass the limit, so numeroter refuses and explains in the message.
        EXPECT_EQ(numeroter(t, &message), Numerotation::LimiteAtteinte);
        EXPECT_TRUE(message.contains(QLatin1String(c.inMessage))) << message.toStdString();
        // The records are id 1, last − 1 and last; the refused call stored nothing.
        EXPECT_EQ(t.records(), 3);
    }
    EXPECT_EQ(idMaximal(SAILLIES()), 65535);
    EXPECT_EQ(idMaximal(CHIOTS()), 2147483647);
    // NEWS gives 0 as its maximal id.
    EXPECT_EQ(idMaximal(NEWS()), 0);
    EXPECT_EQ(cleId(AGENDA()), 0);
}
