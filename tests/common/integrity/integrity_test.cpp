// Referential integrity on a small database: one row per scenario, with the
// catalogue's answers queued and the records left in every table checked.
#include "common/integrity/integrity.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "runtime/storage/triggers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>
#include <variant>

using namespace common;
using rt::db::Table;
using rt::db::TableDecl;
using rt::db::TableSet;

namespace {

// The answer queued for every expected box; the message numbers in Scenario::boxes are compared
// only through the message title.
constexpr int OK = rt::msg::Ok;

using Value = std::variant<long long, const char *>;
using testsupport::Fields;
using DeclFn = const TableDecl &(*)();

// One seeded row: the function returning the table's declaration, called when the row is laid
// down, and the row's field values.
struct Rec {
    DeclFn table;
    Fields fields;
};

// A record buffer with these fields, as a form or another station types it.
void fill(Table &t, const Fields &fields)
{
    // Cleared first, so fields left from an earlier read do not stay in the buffer next to the new
    // ones.
    t.record().clear();
    for (const auto &[field, value] : fields) {
        // String values are set as text; any other value, such as 7LL, is set as an integer
        // through toLongLong.
        if (value.typeId() == QMetaType::QString)
            t.setText(field, value.toString());
        else
            t.setInteger(field, value.toLongLong());
    }
}

// Boxes must never open while a transaction is open: the message layer warns
// when one does, and the fixture turns the warning into a failure.
QtMessageHandler previousHandler = nullptr;
int boxesInTransaction = 0;
// Counts the warning, then passes every message on to the handler installed before, so normal
// output is kept; the test resets the count for each scenario and expects it to stay zero.
void watchWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.contains(QLatin1String("while a transaction is open")))
        ++boxesInTransaction;
    if (previousHandler)
        previousHandler(type, ctx, msg);
}

// A before-hook refusing one operation of one record of a label.
struct Refuse : rt::db::Trigger {
    rt::db::Operation op;
    QString field;
    qint64 id;
    Refuse(rt::db::Operation o, QString f, qint64 i) : op(o), field(std::move(f)), id(i) {}
    // Returns true for every other operation and every other record; only op on the record whose
    // field equals id is refused, with a refusal text.
    bool before(Table &t, rt::db::Operation o, QString &refusal) override
    {
        if (o != op || t.integer(field) != id)
            return true;
        refusal = QStringLiteral("refusé pour l'essai");
        return false;
    }
};

// Fixture for one scenario: a temporary program folder, a seeding set on its own connection that
// also counts what is left, and the window's set on another connection. sav receives the snapshot
// that RISNAP takes and that RIUPDATE is given.
struct Data {
    testsupport::TempProgramFolder folder;
    TableSet seeder{std::make_shared<rt::db::Connection>()};
    testsupport::KennelData data{seeder};
    TableSet set{std::make_shared<rt::db::Connection>()}; // the window's context
    Snapshot sav;

    Data()
    {
        // The empty breeding data are made once and copied for each row.
        static QTemporaryDir made;
        // Static, so the first Data of the run makes the data files and saves them into made;
        // every later Data copies those files into its own folder.
        static bool ready = false;
        const QString data = folder.file(QStringLiteral("Fichiers"));
        if (!ready) {
            EXPECT_TRUE(rt::paths::ensureDataFolders());
            EXPECT_EQ(creerDonneesElevage(), 0);
            EXPECT_EQ(creerDonneesGestion(), 0); // the invoicing data a third party may be named in
            copyFiles(data, made.path());
            ready = true;
        } else {
            copyFiles(made.path(), data);
        }
    }
    static void copyFiles(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        // Only the plain files at the top of the folder are copied; subfolders are not walked.
        for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files)) {
            const QString target = to + QLatin1Char('/') + f.fileName();
            if (QFileInfo::exists(target))
                continue; // the connections' own empty file
            EXPECT_TRUE(QFile::copy(f.filePath(), target)) << target.toStdString();
        }
    }
    void seed(const std::vector<Rec> &recs)
    {
        for (const Rec &r : recs)
            data.row(r.table(), r.fields);
    }
    // The total number of records in a table as the seeding connection sees them, opening the
    // table on first use.
    qint64 count(DeclFn d)
    {
        Table &t = seeder[d()];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t.records();
    }
    // The stored records of a table whose field equals value.
    qint64 countWhere(DeclFn d, const char *field, Value value)
    {
        Table &t = seeder[d()];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        qint64 n = 0;
        // Reads records while next() returns 0, starting from the position that set(-1) gives, and
        // counts the matches.
        t.set(-1);
        while (t.next() == 0) {
            // The variant chooses between an integer compare and an exact text compare; the text
            // compare is case-sensitive, so "BERGER ALLEMAND" does not count as "Berger allemand".
            if (std::holds_alternative<long long>(value) ? t.integer(QString::fromLatin1(field)) == std::get<long long>(value)
                                                          : t.text(QString::fromLatin1(field)) ==
                                                                QString::fromUtf8(std::get<const char *>(value)))
                ++n;
        }
        return n;
    }
    // The window's instance of a label, open, with the record whose field
    // has that value read as a form reads it.
    Table &read(DeclFn d, const char *key, const Fields &keyFields)
    {
        // The table is opened through CheckOpen only on first use in this set; the key fields are
        // then filled and looked up through the named key, leaving the record in the buffer that
        // RIDELETE, RISNAP and RIUPDATE work on.
        Table &t = set[d()];
        if (!t.isOpen())
            CheckOpen(t, 1);
        fill(t, keyFields);
        EXPECT_EQ(t.get(QString::fromLatin1(key)), 0) << d().label().toStdString();
        return t;
    }
};

// One row of the table: the seed rows, the action and the code it returns, the boxes expected in
// order, the expected code, the record counts left afterwards and an optional further check.
struct Scenario {
    const char *name;
    std::vector<Rec> seed;
    std::function<int(Data &)> act;
    std::vector<std::pair<int, const char *>> boxes; // message number, a part of its text
    int result;
    std::vector<std::pair<DeclFn, qint64>> counts; // records left
    std::function<void(Data &)> check = {};
};

// Animal 7 with what a delete reaches, and puppy 7's own care record.
std::vector<Rec> animal7(std::vector<Rec> more = {})
{
    // Animal 7 with four shows, two owner links and two care records, plus animal 8 with one show.
    // Owner link 3 names id 500007 and care record 2 has origin "C"; these are the rows a delete
    // of 7 is expected to leave.
    std::vector<Rec> r = {
        {REPRODUCTEURS, {{"ID", 7LL}, {"NOM", "Ulka"}}},
        {REPRODUCTEURS, {{"ID", 8LL}, {"NOM", "Vasco"}}},
        {EXPOSITIONS, {{"ID", 1LL}, {"IDCHIEN", 7LL}}},
        {EXPOSITIONS, {{"ID", 2LL}, {"IDCHIEN", 7LL}}},
        {EXPOSITIONS, {{"ID", 3LL}, {"IDCHIEN", 7LL}}},
        {EXPOSITIONS, {{"ID", 4LL}, {"IDCHIEN", 7LL}}},
        {EXPOSITIONS, {{"ID", 5LL}, {"IDCHIEN", 8LL}}},
        {REPROD_PROP, {{"ID", 1LL}, {"IDCHIEN", 7LL}, {"TIERSID", 1LL}}},
        {REPROD_PROP, {{"ID", 2LL}, {"IDCHIEN", 7LL}, {"TIERSID", 2LL}}},
        {REPROD_PROP, {{"ID", 3LL}, {"IDCHIEN", 500007LL}, {"TIERSID", 1LL}}},
        {SOINS, {{"ID", 1LL}, {"IDCHIEN", 7LL}, {"FICHIERORIGINE", "R"}}},
        {SOINS, {{"ID", 2LL}, {"IDCHIEN", 7LL}, {"FICHIERORIGINE", "C"}}},
    };
    // Extra rows go after the base ones, so scenarios can add children of 7 without repeating the
    // base rows.
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

int deleteAnimal7(Data &d)
{
    d.read(REPRODUCTEURS, "KEY_ID", {{"ID", 7LL}});
    // Deletes the record just read into the window's buffer, through the label.
    return RIDELETE(d.set, "REPRODUCTEURS");
}

int deleteHeat1(Data &d)
{
    // When a puppy and a whelping both name heat 1, only one box is expected, naming Chiots, so
    // the refusal stops at the first child found.
    d.read(CHALEURS, "KEY_ID", {{"ID", 1LL}});
    return RIDELETE(d.set, "CHALEURS");
}

std::vector<Rec> heat1(std::vector<Rec> more)
{
    // Animal 7 with heats 1 and 2. In the cascade scenario, deleting heat 1 leaves heat 2, no
    // progesterone test, mating 3 (which belongs to heat 2) and reading 4 (which belongs to mating
    // 3): counts 1, 0, 1, 1.
    std::vector<Rec> r = {
        {REPRODUCTEURS, {{"ID", 7LL}, {"NOM", "Ulka"}}},
        {CHALEURS, {{"ID", 1LL}, {"IDCHIEN", 7LL}}},
        {CHALEURS, {{"ID", 2LL}, {"IDCHIEN", 7LL}}},
    };
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// A breed renamed in the in-place list of breeds.
int renameBreed(Data &d, const char *from, const char *to)
{
    Table &t = d.read(RACES, "KEYLIBELLE", {{"LIBELLE", from}});
    // The snapshot is taken before the name changes, so it holds the old name.
    RISNAP(d.set, d.sav, "RACES");
    t.setText("LIBELLE", QString::fromUtf8(to));
    // The last argument is 0 for this in-place list and 1 for the forms below; on a changed record
    // the scenarios expect message 15 with 0 and message 38 with 1.
    return RIUPDATE(d.set, d.sav, "RACES", 0);
}

std::vector<Rec> breeds(std::vector<Rec> more)
{
    // One breed and four puppies: one with its exact name, one with the name in capitals, one with
    // no breed and one with another breed.
    std::vector<Rec> r = {
        {RACES, {{"LIBELLE", "Berger allemand"}}},
        {CHIOTS, {{"ID", 1LL}, {"RACE", "Berger allemand"}}},
        {CHIOTS, {{"ID", 2LL}, {"RACE", "BERGER ALLEMAND"}}},
        {CHIOTS, {{"ID", 3LL}}},
        {CHIOTS, {{"ID", 4LL}, {"RACE", "Malinois"}}},
    };
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

const std::vector<Scenario> &scenarios()
{
    using rt::db::Operation;
    // Built once; each scenario gets a fresh Data when it runs, so the static list holds no data.
    static const std::vector<Scenario> s = {
        {"a colour with no user is deleted alone",
         {{COULEURS, {{"LIBELLE", "Noir"}}}, {COULEURS, {{"LIBELLE", "Fauve"}}}},
         [](Data &d) {
             // Fauve stays, so one colour is left.
             d.read(COULEURS, "KEYLIBELLE", {{"LIBELLE", "Noir"}});
             return RIDELETE(d.set, "COULEURS");
         },
         {}, 0, {{COULEURS, 1}},
         [](Data &d) { EXPECT_EQ(d.set[COULEURS()].text("LIBELLE"), "Noir"); }}, // the buffer keeps it
        {"an animal with four shows, two owner links and a care record is deleted with them",
         animal7(), deleteAnimal7, {}, 0,
         {{REPRODUCTEURS, 1}, {EXPOSITIONS, 1}, {REPROD_PROP, 1}, {SOINS, 1}},
         [](Data &d) {
             EXPECT_EQ(d.countWhere(SOINS, "FICHIERORIGINE", "C"), 1); // puppy 7's care is kept
             EXPECT_EQ(d.countWhere(REPROD_PROP, "IDCHIEN", 500007LL), 1);
             EXPECT_EQ(d.set[REPRODUCTEURS()].text("NOM"), "Ulka");
         }},
        {"the same with the animal's own delete failing leaves everything in place", animal7(),
         [](Data &d) {
             // The refusal hits animal 7's own delete, and the expected counts keep every row,
             // children included.
             const int id = rt::db::addTrigger("REPRODUCTEURS", std::make_shared<Refuse>(Operation::Delete, "ID", 7));
             const int rc = deleteAnimal7(d);
             // Removed before returning, so later scenarios run without the trigger.
             rt::db::removeTrigger(id);
             return rc;
         },
         {{17, "Reproducteurs"}}, 1, {{REPRODUCTEURS, 2}, {EXPOSITIONS, 5}, {REPROD_PROP, 3}, {SOINS, 2}}},
        {"an animal's puppies and matings as sire, dam and stud are cleared in its delete, others kept",
         animal7({{CHIOTS, {{"ID", 1LL}, {"ID_PERE", 7LL}, {"ID_MERE", 8LL}}},
                  {CHIOTS, {{"ID", 2LL}, {"ID_PERE", 8LL}, {"ID_MERE", 7LL}}},
                  {SAILLIES, {{"ID", 1LL}, {"IDMALEREPRODUCTEUR", 7LL}}},
                  {SAILLIES, {{"ID", 2LL}, {"IDMALEREPRODUCTEUR", 8LL}}}}),
         deleteAnimal7, {}, 0, {{REPRODUCTEURS, 1}, {CHIOTS, 2}, {SAILLIES, 2}},
         [](Data &d) {
             // Puppy 1 has 7 as sire and 8 as dam, puppy 2 the reverse, mating 1 has 7 as stud and
             // mating 2 has 8; so each field should hold 7 nowhere and 8 exactly once.
             const std::pair<DeclFn, const char *> links[] = {
                 {CHIOTS, "ID_PERE"}, {CHIOTS, "ID_MERE"}, {SAILLIES, "IDMALEREPRODUCTEUR"}};
             for (const auto &[table, field] : links) {
                 EXPECT_EQ(d.countWhere(table, field, 7LL), 0) << field; // cleared
                 EXPECT_EQ(d.countWhere(table, field, 8LL), 1) << field; // another animal's: kept
             }
         }},
        {"a delete refused by a later rule leaves the puppies' and matings' ids as they were",
         animal7({{CHIOTS, {{"ID", 1LL}, {"ID_PERE", 7LL}}},
                  {SAILLIES, {{"ID", 1LL}, {"IDMALEREPRODUCTEUR", 7LL}}}}),
         [](Data &d) {
             const int id = rt::db::addTrigger("REPRODUCTEURS", std::make_shared<Refuse>(rt::db::Operation::Delete, "ID", 7));
             const int rc = deleteAnimal7(d);
             rt::db::removeTrigger(id);
             return rc;
         },
         {{17, "Reproducteurs"}}, 1, {{REPRODUCTEURS, 2}, {CHIOTS, 1}, {SAILLIES, 1}},
         [](Data &d) {
             // The ids that the cascade clears are back to 7 after the refusal.
             EXPECT_EQ(d.countWhere(CHIOTS, "ID_PERE", 7LL), 1);
             EXPECT_EQ(d.countWhere(SAILLIES, "IDMALEREPRODUCTEUR", 7LL), 1);
         }},
        {"an animal with a heat is refused naming Chaleurs",
         animal7({{CHALEURS, {{"ID", 1LL}, {"IDCHIEN", 7LL}}}}), deleteAnimal7, {{13, "Chaleurs"}}, 1,
         {{REPRODUCTEURS, 2}, {EXPOSITIONS, 5}, {CHALEURS, 1}}},
        {"an animal with a progesterone test is refused naming Progesterone",
         animal7({{PROGESTERONE, {{"ID", 1LL}, {"IDCHIENNE", 7LL}}}}), deleteAnimal7, {{13, "Progesterone"}}, 1,
         {{REPRODUCTEURS, 2}, {EXPOSITIONS, 5}, {PROGESTERONE, 1}}},
        {"an animal whose second care record has a prescription is refused naming MedocPrecription",
         animal7({{SOINS, {{"ID", 3LL}, {"IDCHIEN", 7LL}, {"FICHIERORIGINE", "R"}}},
                  {MEDOCPRECRIPTION, {{"IDSOIN", 3LL}, {"IDCHIEN", 7LL}, {"NOM", "Amoxicilline"}}}}),
         deleteAnimal7, {{13, "MedocPrecription"}}, 1,
         {{REPRODUCTEURS, 2}, {EXPOSITIONS, 5}, {REPROD_PROP, 3}, {SOINS, 3}, {MEDOCPRECRIPTION, 1}}},
        {"a heat with a puppy and a whelping is refused naming Chiots first",
         heat1({{CHIOTS, {{"ID", 1LL}, {"IDCHALEURS", 1LL}}}, {MISESBAS, {{"ID", 1LL}, {"IDCHALEURS", 1LL}}}}),
         deleteHeat1, {{13, "Chiots"}}, 1, {{CHALEURS, 2}}},
        {"a heat with a whelping and no puppy is refused naming MisesBas",
         heat1({{MISESBAS, {{"ID", 1LL}, {"IDCHALEURS", 1LL}}}}), deleteHeat1, {{13, "MisesBas"}}, 1,
         {{CHALEURS, 2}, {MISESBAS, 1}}},
        {"a heat is deleted with its progesterone tests, matings and their temperature readings",
         heat1({{PROGESTERONE, {{"ID", 1LL}, {"IDCHALEUR", 1LL}}},
                {SAILLIES, {{"ID", 1LL}, {"IDCHALEURS", 1LL}}},
                {SAILLIES, {{"ID", 2LL}, {"IDCHALEURS", 1LL}}},
                {SAILLIES, {{"ID", 3LL}, {"IDCHALEURS", 2LL}}},
                {TEMPERATURE, {{"ID", 1LL}, {"IDSAILLIES", 1LL}}},
                {TEMPERATURE, {{"ID", 2LL}, {"IDSAILLIES", 1LL}}},
                {TEMPERATURE, {{"ID", 3LL}, {"IDSAILLIES", 2LL}}},
                {TEMPERATURE, {{"ID", 4LL}, {"IDSAILLIES", 3LL}}}}),
         deleteHeat1, {}, 0, {{CHALEURS, 1}, {PROGESTERONE, 0}, {SAILLIES, 1}, {TEMPERATURE, 1}}},
        {"a breed rename is refused while an animal has it",
         breeds({{REPRODUCTEURS, {{"ID", 7LL}, {"NOM", "Ulka"}, {"RACE", "Berger allemand"}}}}),
         [](Data &d) { return renameBreed(d, "Berger allemand", "Berger Allemand (BA)"); },
         {{12, "Reproducteurs"}}, 1, {},
         [](Data &d) {
             // Refused: neither spelling of the puppies' breed has changed, and neither has the
             // stored breed.
             EXPECT_EQ(d.countWhere(CHIOTS, "RACE", "Berger allemand"), 1);
             EXPECT_EQ(d.countWhere(CHIOTS, "RACE", "BERGER ALLEMAND"), 1);
             EXPECT_EQ(d.countWhere(RACES, "LIBELLE", "Berger allemand"), 1);
             EXPECT_EQ(d.set[RACES()].text("LIBELLE"), "Berger allemand"); // back in the buffer
             // A retry writes the old name back and succeeds.
             EXPECT_EQ(RIUPDATE(d.set, d.sav, "RACES", 0), 0);
         }},
        {"a breed rename is carried into the puppies when no animal has it",
         breeds({}), [](Data &d) { return renameBreed(d, "Berger allemand", "Berger Allemand (BA)"); }, {}, 0, {},
         [](Data &d) {
             // Letter case ignored, as the keys compare: both puppies follow.
             EXPECT_EQ(d.countWhere(CHIOTS, "RACE", "Berger Allemand (BA)"), 2);
             // The puppy with no breed and the Malinois are left alone.
             EXPECT_EQ(d.countWhere(CHIOTS, "RACE", ""), 1);
             EXPECT_EQ(d.countWhere(CHIOTS, "RACE", "Malinois"), 1);
             EXPECT_EQ(d.countWhere(RACES, "LIBELLE", "Berger Allemand (BA)"), 1);
         }},
        {"a medicine rename is carried into its prescriptions and care records",
         {{MEDICAMENTS, {{"NOM", "Amoxicilline"}}},
          {MEDOCPRECRIPTION, {{"IDSOIN", 1LL}, {"NOM", "Amoxicilline"}}},
          {MEDOCPRECRIPTION, {{"IDSOIN", 2LL}, {"NOM", "amoxicilline"}}},
          {SOINS, {{"ID", 1LL}, {"MEDICAMENT", "Amoxicilline"}}},
          {SOINS, {{"ID", 2LL}, {"MEDICAMENT", "Amoxicilline"}}},
          {SOINS, {{"ID", 3LL}, {"MEDICAMENT", "Amoxicilline"}}},
          {SOINS, {{"ID", 4LL}, {"MEDICAMENT", "Ivermectine"}}}},
         [](Data &d) {
             Table &t = d.read(MEDICAMENTS, "KEY_NOM", {{"NOM", "Amoxicilline"}});
             RISNAP(d.set, d.sav, "MEDICAMENTS");
             t.setText("NOM", "Clamoxyl");
             // Both prescriptions, one of them in lower case, and the three Amoxicilline care
             // records are expected to follow; the Ivermectine record stays.
             return RIUPDATE(d.set, d.sav, "MEDICAMENTS", 1);
         },
         {}, 0, {},
         [](Data &d) {
             EXPECT_EQ(d.countWhere(MEDOCPRECRIPTION, "NOM", "Clamoxyl"), 2);
             EXPECT_EQ(d.countWhere(SOINS, "MEDICAMENT", "Clamoxyl"), 3);
             EXPECT_EQ(d.countWhere(SOINS, "MEDICAMENT", "Ivermectine"), 1);
         }},
        {"a medicine named by a care record in other letter case is not deleted",
         {{MEDICAMENTS, {{"NOM", "Amoxicilline"}}}, {SOINS, {{"ID", 1LL}, {"MEDICAMENT", "AMOXICILLINE"}}}},
         [](Data &d) {
             // The care record names the medicine in capitals, so the delete is refused with
             // message 13 naming Soins.
             d.read(MEDICAMENTS, "KEY_NOM", {{"NOM", "Amoxicilline"}});
             return RIDELETE(d.set, "MEDICAMENTS");
         },
         {{13, "Soins"}}, 1, {{MEDICAMENTS, 1}},
         [](Data &d) { EXPECT_EQ(d.countWhere(SOINS, "MEDICAMENT", "AMOXICILLINE"), 1); }},
        {"a form's write after another connection changed the record: 2, message 38, re-read",
         {{TIERS, {{"ID", 5LL}, {"NOM", "Martin"}}}},
         [](Data &d) {
             Table &t = d.read(TIERS, "KEY_ID", {{"ID", 5LL}});
             // The snapshot is taken before the other connection writes, so the record it
             // describes is no longer the stored one when the window writes.
             RISNAP(d.set, d.sav, "TIERS");
             // The seeding set stands for the other station: it reads the same record by its key
             // and writes a new name.
             Table &other = d.seeder[TIERS()];
             fill(other, {{"ID", 5LL}});
             EXPECT_EQ(other.get("KEY_ID"), 0);
             other.setText("NOM", "Durand");
             EXPECT_EQ(other.put(), 0);
             t.setText("NOM", "Dupont");
             return RIUPDATE(d.set, d.sav, "TIERS", 1);
         },
         {{38, "autre poste"}}, 2, {},
         [](Data &d) {
             // After the conflict, the window's buffer holds the other station's name.
             EXPECT_EQ(d.set[TIERS()].text("NOM"), "Durand");
             EXPECT_EQ(d.countWhere(TIERS, "NOM", "Durand"), 1);
             // The re-read record is watched again: writing it now works.
             d.set[TIERS()].setText("NOM", "Dupont");
             EXPECT_EQ(RIUPDATE(d.set, d.sav, "TIERS", 1), 0);
         }},
        {"an in-place list's write after another connection changed the record: 2, message 15",
         {{RACES, {{"LIBELLE", "Beauceron"}}}},
         [](Data &d) {
             Table &t = d.read(RACES, "KEYLIBELLE", {{"LIBELLE", "Beauceron"}});
             RISNAP(d.set, d.sav, "RACES");
             Table &other = d.seeder[RACES()];
             fill(other, {{"LIBELLE", "Beauceron"}});
             EXPECT_EQ(other.get("KEYLIBELLE"), 0);
             other.setText("LIBELLE", "Berger de Beauce");
             EXPECT_EQ(other.put(), 0);
             t.setText("LIBELLE", "Beauceron (BB)");
             // The same conflict on an in-place list; with last argument 0 the box is message 15,
             // and the buffer is re-read to the other station's name.
             return RIUPDATE(d.set, d.sav, "RACES", 0);
         },
         {{15, "modifié par une autre station"}}, 2, {},
         [](Data &d) { EXPECT_EQ(d.set[RACES()].text("LIBELLE"), "Berger de Beauce"); }},
        {"another process holding the tables past two seconds: message 34, nothing changed",
         {{TIERS, {{"ID", 5LL}, {"NOM", "Martin"}}}},
         [](Data &d) {
             d.read(TIERS, "KEY_ID", {{"ID", 5LL}});
             // The other holder works from a thread of its own, as another
             // program would.
             std::atomic<int> step{0};
             // step is 0 while the holder starts, 1 once it has the table open inside a
             // transaction, -1 if either of those failed, and 2 when the main thread releases it,
             // after which the holder rolls back.
             std::thread holder([&step] {
                 TableSet other(std::make_shared<rt::db::Connection>());
                 Table &h = other[TIERS()];
                 const bool held = h.open() == 0 && other.begin({&h}) == 0;
                 step = held ? 1 : -1;
                 while (step == 1)
                     QThread::msleep(5);
                 other.rollback();
             });
             // Waits until the holder has the table or has failed, so the delete runs only while
             // the table is held.
             while (step == 0)
                 QThread::msleep(5);
             EXPECT_EQ(step, 1);
             // Expected to give up with message 34 naming Tiers and return 1, leaving the record
             // in place.
             const int rc = RIDELETE(d.set, "TIERS");
             step = 2;
             // Joined before returning, so the holder's set is rolled back and gone before the
             // counts are read.
             holder.join();
             return rc;
         },
         {{34, "Tiers"}}, 1, {{TIERS, 1}}},
        {"a saved third party whose id did not change is written, no rule runs",
         {{TIERS, {{"ID", 5LL}, {"NOM", "Martin"}}}, {CHIOTS, {{"ID", 1LL}, {"ID_CLIENT", 0LL}}}},
         [](Data &d) {
             Table &t = d.read(TIERS, "KEY_ID", {{"ID", 5LL}});
             RISNAP(d.set, d.sav, "TIERS");
             t.setText("NOM", "Dupont");
             return RIUPDATE(d.set, d.sav, "TIERS", 1);
         },
         {}, 0, {},
         [](Data &d) {
             EXPECT_EQ(d.countWhere(TIERS, "NOM", "Dupont"), 1);
             // Only the name changed, so puppy 1's client id 0 is untouched.
             EXPECT_EQ(d.countWhere(CHIOTS, "ID_CLIENT", 0LL), 1);
         }},
        {"an animal's new id is carried into its children; puppy 7's care keeps it",
         animal7({{CHALEURS, {{"ID", 1LL}, {"IDCHIEN", 7LL}}}, {TRAVAILCONCOURS, {{"ID", 1LL}, {"IDCHIEN", 7LL}}}}),
         [](Data &d) {
             // Id 7 becomes 70. The heat, the shows, the two owner links, the work record and the
             // origin "R" care record are expected to follow, while owner link 3 (500007) and the
             // origin "C" care record keep their ids.
             Table &t = d.read(REPRODUCTEURS, "KEY_ID", {{"ID", 7LL}});
             RISNAP(d.set, d.sav, "REPRODUCTEURS");
             t.setInteger("ID", 70);
             return RIUPDATE(d.set, d.sav, "REPRODUCTEURS", 1);
         },
         {}, 0, {},
         [](Data &d) {
             EXPECT_EQ(d.countWhere(CHALEURS, "IDCHIEN", 70LL), 1);
             EXPECT_EQ(d.countWhere(EXPOSITIONS, "IDCHIEN", 70LL), 4);
             EXPECT_EQ(d.countWhere(REPROD_PROP, "IDCHIEN", 70LL), 2);
             EXPECT_EQ(d.countWhere(TRAVAILCONCOURS, "IDCHIEN", 70LL), 1);
             EXPECT_EQ(d.countWhere(SOINS, "IDCHIEN", 70LL), 1);
             EXPECT_EQ(d.countWhere(SOINS, "IDCHIEN", 7LL), 1); // the puppy's
         }},
        {"a child write failing in a cascade undoes the parent and the children already changed",
         {{MEDICAMENTS, {{"NOM", "Amoxicilline"}}},
          {SOINS, {{"ID", 1LL}, {"MEDICAMENT", "Amoxicilline"}}},
          {SOINS, {{"ID", 2LL}, {"MEDICAMENT", "Amoxicilline"}}},
          {SOINS, {{"ID", 3LL}, {"MEDICAMENT", "Amoxicilline"}}}},
         [](Data &d) {
             // Refuses the update of care record 2 only, so the cascade fails partway through the
             // three care records.
             const int id = rt::db::addTrigger("SOINS", std::make_shared<Refuse>(Operation::Update, "ID", 2));
             Table &t = d.read(MEDICAMENTS, "KEY_NOM", {{"NOM", "Amoxicilline"}});
             RISNAP(d.set, d.sav, "MEDICAMENTS");
             t.setText("NOM", "Clamoxyl");
             const int rc = RIUPDATE(d.set, d.sav, "MEDICAMENTS", 1);
             rt::db::removeTrigger(id);
             return rc;
         },
         {{15, "Soins"}}, 1, {},
         [](Data &d) {
             // All three care records and the medicine keep the old name, so the whole change is
             // undone.
             EXPECT_EQ(d.countWhere(SOINS, "MEDICAMENT", "Amoxicilline"), 3);
             EXPECT_EQ(d.countWhere(MEDICAMENTS, "NOM", "Amoxicilline"), 1);
         }},
    };
    return s;
}

TEST(Integrity, WhatEachScenarioLeaves)
{
    // Installed once for the whole loop and restored after it.
    previousHandler = qInstallMessageHandler(watchWarnings);
    for (const Scenario &sc : scenarios()) {
        SCOPED_TRACE(sc.name);
        boxesInTransaction = 0;
        // A fresh fixture for each scenario, so each one starts from copies of the empty data
        // files.
        Data d;
        d.seed(sc.seed);
        int rc = -1;
        {
            // The answers live only for the action, so the boxes are counted and checked before
            // the answers go away.
            testsupport::MessageAnswers answers;
            for (const auto &[number, part] : sc.boxes)
                answers.answer(OK, QString::fromUtf8(part));
            rc = sc.act(d);
            // Exactly as many boxes as expected, in order, and each title must be the title of the
            // expected message number.
            ASSERT_EQ(answers.shown().size(), sc.boxes.size());
            for (size_t i = 0; i < sc.boxes.size(); ++i)
                EXPECT_EQ(answers.shown()[i].caption, composeMessage(sc.boxes[i].first, {}, {}, {}).title);
        }
        EXPECT_EQ(rc, sc.result);
        // Whatever the result, the window's set must have no transaction left open.
        EXPECT_FALSE(d.set.inTransaction());
        EXPECT_EQ(boxesInTransaction, 0);
        for (const auto &[table, n] : sc.counts)
            EXPECT_EQ(d.count(table), n) << table().label().toStdString();
        if (sc.check)
            sc.check(d);
        // Called after every scenario, before the next scenario's fixture is made.
        clearSavedError();
    }
    qInstallMessageHandler(previousHandler);
}

// The third parties: one rule set for the three views. Each record naming
// third party 5, in whatever role, refuses its delete through every view,
// with the child table's name; a set built elsewhere from the same list
// refuses the same; a third party nobody names goes.
struct ThirdPartyChildCase {
    // A child row that names third party 5 in one role, and the table name that the refusal box
    // must contain.
    Rec child;
    const char *name;
};

std::vector<ThirdPartyChildCase> thirdPartyChildCases()
{
    // Ten cases: puppies name a third party in three roles and LivreES in two, so those tables
    // appear more than once.
    return {
        {{ACOMPTES, {{"ID", 1LL}, {"ID_CLIENT", 5LL}}}, "Acomptes"},
        {{FACTURES, {{"NUM_FACT", 1LL}, {"NUM_CLI_FACT", 5LL}}}, "Factures"},
        {{REGLEMENTS, {{"NFICHE", 1LL}, {"NCLIENT", 5LL}}}, "Reglements"},
        {{CHIOTS, {{"ID", 1LL}, {"ID_CLIENT", 5LL}}}, "Chiots"},
        {{CHIOTS, {{"ID", 1LL}, {"ID_RESERVATION", 5LL}}}, "Chiots"},
        {{CHIOTS, {{"ID", 1LL}, {"ID_PRODUCTEUR", 5LL}}}, "Chiots"},
        {{REPROD_PROP, {{"ID", 1LL}, {"IDCHIEN", 7LL}, {"TIERSID", 5LL}}}, "Reprod_Prop"},
        {{LIVREES, {{"ID", 1LL}, {"NOM", "Ulka"}, {"CLIENTID", 5LL}}}, "LivreES"},
        {{LIVREES, {{"ID", 1LL}, {"NOM", "Ulka"}, {"FOURNISSEURID", 5LL}}}, "LivreES"},
        {{REPRODUCTEURS, {{"ID", 7LL}, {"NOM", "Ulka"}, {"PRODUCTEURID", 5LL}}}, "Reproducteurs"},
    };
}

const RelationSet &secondThirdPartySet()
{
    // Built once: the rules come from addThirdPartyRules with 1, and table labels are looked up
    // among the breeding declarations first, then among the invoicing ones when the breeding
    // lookup gives null.
    static const RelationSet set = [] {
        RelationSet s;
        addThirdPartyRules(s, 1);
        s.declaration = [](const QString &l) {
            const TableDecl *d = declarationElevage(l);
            return d ? d : declarationGestion(l);
        };
        // Deletes, updates and snapshots are all routed for the three third-party views.
        s.deleteLabels = s.updateLabels = s.snapLabels = thirdPartyViews();
        return s;
    }();
    return set;
}

TEST(Integrity, EveryChildOfAThirdPartyRefusesItsDeleteThroughEveryView)
{
    const std::vector<ThirdPartyChildCase> cases = thirdPartyChildCases();
    // A child added to thirdPartyChildren() without a matching case here fails on this count.
    ASSERT_EQ(cases.size(), thirdPartyChildren().size());
    const std::vector<std::pair<const char *, DeclFn>> views = {
        {"TIERS", TIERS}, {"TIERS_ALIAS", TIERS_ALIAS}, {"TIERS_ALIAS_PRODUCTEUR", TIERS_ALIAS_PRODUCTEUR}};
    // Ten cases, three views and two rule sets give sixty runs, each on fresh data.
    for (const ThirdPartyChildCase &c : cases) {
        for (const auto &[label, view] : views) {
            for (const bool second : {false, true}) {
                SCOPED_TRACE(std::string(label) + " / " + c.child.table().label().toStdString() + " " +
                             (second ? "second set" : "program set"));
                Data d;
                d.seed({{TIERS, {{"ID", 5LL}, {"NOM", "Martin"}}}, c.child});
                // Third party 5 is read through the view under test, since the delete acts on that
                // view's buffer.
                d.read(view, "KEY_ID", {{"ID", 5LL}});
                testsupport::MessageAnswers answers;
                answers.answer(OK, QString::fromLatin1(c.name));
                // The second set is passed explicitly; the other call uses the program's own
                // rules.
                const int rc = second ? RIDELETE(d.set, secondThirdPartySet(), QString::fromLatin1(label))
                                      : RIDELETE(d.set, QString::fromLatin1(label));
                EXPECT_EQ(rc, 1);
                ASSERT_EQ(answers.shown().size(), 1u);
                // One box, message 13, naming the child table; after it, neither the third party
                // nor its child may be gone.
                EXPECT_EQ(answers.shown()[0].caption, composeMessage(13, {}, {}, {}).title);
                EXPECT_TRUE(answers.shown()[0].text.contains(QString::fromLatin1(c.name)));
                EXPECT_FALSE(d.set.inTransaction());
                EXPECT_EQ(d.count(TIERS), 1);
                EXPECT_EQ(d.count(c.child.table), 1);
                clearSavedError();
            }
        }
    }
}

TEST(Integrity, AThirdPartyNobodyNamesIsDeletedThroughEveryView)
{
    for (DeclFn view : {TIERS, TIERS_ALIAS, TIERS_ALIAS_PRODUCTEUR}) {
        SCOPED_TRACE(view().label().toStdString());
        Data d;
        // Every child names third party 6; the puppy 2 links to nobody.
        d.seed({{TIERS, {{"ID", 5LL}, {"NOM", "Martin"}}},
                {TIERS, {{"ID", 6LL}, {"NOM", "Durand"}}},
                {CHIOTS, {{"ID", 1LL}, {"ID_CLIENT", 6LL}, {"ID_RESERVATION", 6LL}, {"ID_PRODUCTEUR", 6LL}}},
                {CHIOTS, {{"ID", 2LL}}},
                {REPROD_PROP, {{"ID", 1LL}, {"IDCHIEN", 7LL}, {"TIERSID", 6LL}}},
                {LIVREES, {{"ID", 1LL}, {"NOM", "Ulka"}, {"CLIENTID", 6LL}, {"FOURNISSEURID", 6LL}}},
                {REPRODUCTEURS, {{"ID", 7LL}, {"NOM", "Ulka"}, {"PRODUCTEURID", 6LL}}}});
        d.read(view, "KEY_ID", {{"ID", 5LL}});
        testsupport::MessageAnswers answers;
        // No answer is queued here: the delete of 5 goes through with code 0, and 6 is the only
        // third party left.
        EXPECT_EQ(RIDELETE(d.set, view().label()), 0);
        EXPECT_EQ(d.count(TIERS), 1);
        EXPECT_EQ(d.countWhere(TIERS, "ID", 6LL), 1);
    }
}

TEST(Integrity, AThirdPartysNewIdReachesEveryChildThroughEveryView)
{
    for (DeclFn view : {TIERS, TIERS_ALIAS, TIERS_ALIAS_PRODUCTEUR}) {
        SCOPED_TRACE(view().label().toStdString());
        Data d;
        d.seed({{TIERS, {{"ID", 5LL}, {"NOM", "Martin"}}},
                {CHIOTS, {{"ID", 1LL}, {"ID_CLIENT", 5LL}, {"ID_RESERVATION", 5LL}, {"ID_PRODUCTEUR", 5LL}}},
                {CHIOTS, {{"ID", 2LL}, {"ID_CLIENT", 9LL}}},
                {REPROD_PROP, {{"ID", 1LL}, {"IDCHIEN", 7LL}, {"TIERSID", 5LL}}},
                {LIVREES, {{"ID", 1LL}, {"NOM", "Ulka"}, {"CLIENTID", 5LL}, {"FOURNISSEURID", 5LL}}},
                {REPRODUCTEURS, {{"ID", 7LL}, {"NOM", "Ulka"}, {"PRODUCTEURID", 5LL}}}});
        Table &t = d.read(view, "KEY_ID", {{"ID", 5LL}});
        RISNAP(d.set, d.sav, view().label());
        // Id 5 becomes 50 through the view under test.
        t.setInteger("ID", 50);
        testsupport::MessageAnswers answers;
        ASSERT_EQ(RIUPDATE(d.set, d.sav, view().label(), 1), 0);
        EXPECT_EQ(d.countWhere(TIERS, "ID", 50LL), 1);
        for (const char *f : {"ID_CLIENT", "ID_RESERVATION", "ID_PRODUCTEUR"})
            EXPECT_EQ(d.countWhere(CHIOTS, f, 50LL), 1) << f;
        // Puppy 2's client 9 is another third party's link and must stay.
        EXPECT_EQ(d.countWhere(CHIOTS, "ID_CLIENT", 9LL), 1);
        EXPECT_EQ(d.countWhere(REPROD_PROP, "TIERSID", 50LL), 1);
        EXPECT_EQ(d.countWhere(LIVREES, "CLIENTID", 50LL), 1);
        EXPECT_EQ(d.countWhere(LIVREES, "FOURNISSEURID", 50LL), 1);
        EXPECT_EQ(d.countWhere(REPRODUCTEURS, "PRODUCTEURID", 50LL), 1);
    }
}

} // namespace
