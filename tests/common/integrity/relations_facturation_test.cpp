// The invoicing program's relations on a small database: one row per
// scenario (a delete or a write through one view), with the answer to the
// message queued and what every table holds afterwards checked. VAT rates
// are given as stored, in hundredths (1960 is 19.60).
#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace common;
using rt::db::Table;
using rt::db::TableDecl;
using rt::db::TableSet;
using testsupport::Fields;

namespace {

using DeclFn = const TableDecl &(*)();

// One row to insert: the declaration is held as a function and called when the row is written
// (r.table()), with the field values for that row.
struct Rec {
    DeclFn table;
    Fields fields;
};

// What a table holds afterwards: `count` records whose field has the value.
struct Expect {
    DeclFn table;
    const char *field;
    // A QString value is compared with the field's trimmed text; any other value is compared with
    // the field read as an integer through toLongLong (see count).
    QVariant value;
    int count;
};

// One scenario. An empty `changes` runs RIDELETE; otherwise it runs RISNAP, applies the changes
// and runs RIUPDATE. `result` is the expected return code: 0 when the procedure goes through, 1
// when it is refused.
struct Case {
    const char *name;
    std::vector<Rec> seed;
    DeclFn view;     // the view deleted or written through
    Fields found;    // the record read, by its key
    const char *key;
    Fields changes;  // empty: a delete; otherwise the fields changed before the write
    int result;
    int message;     // 0: no message
    // A substring the shown message must contain, usually the name of the table that blocks the
    // procedure. It is also the text the queued Ok answer is registered with.
    const char *text;
    std::vector<Expect> after;
};

// Each scenario gets its own Db. `seeder` writes rows and counts them afterwards on its own
// connection; `set` is the table set the procedures run on; `sav` holds what RISNAP keeps for
// RIUPDATE. Members are built in declaration order, so the folder exists before the table sets and
// `data`.
struct Db {
    testsupport::TempProgramFolder folder;
    TableSet seeder{std::make_shared<rt::db::Connection>()};
    testsupport::KennelData data{seeder};
    TableSet set{std::make_shared<rt::db::Connection>()};
    Snapshot sav;

    // With `gestion` false, creerDonneesGestion is skipped. AMissingInvoicingContainerHoldsNoChild
    // relies on this to run without the invoicing containers. Each creation call is expected to
    // return 0.
    explicit Db(bool gestion = true)
    {
        EXPECT_TRUE(rt::paths::ensureDataFolders());
        EXPECT_EQ(creerDonneesElevage(), 0);
        if (gestion) {
            EXPECT_EQ(creerDonneesGestion(), 0);
        }
    }
    // Walks every record of e.table through the seeder's connection and counts those whose field
    // matches e.value. e.count is not used here, so callers may pass any count. Example: {TIERS,
    // "ID", 5, 1} counts records whose integer ID is 5.
    int count(const Expect &e)
    {
        Table &t = seeder[e.table()];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        int n = 0;
        t.set(-1);
        const QString f = QString::fromLatin1(e.field);
        while (t.next() == 0) {
            // The comparison is chosen by the expected value's type, not the field's type, so a
            // text value such as "4110000" must be given as a string.
            const bool text = e.value.typeId() == QMetaType::QString;
            if (text ? t.text(f).trimmed() == e.value.toString() : t.integer(f) == e.value.toLongLong())
                ++n;
        }
        return n;
    }
    // Positions the view `d` of `set` on one record. It clears the record buffer, fills the key
    // fields and reads by the named key. RIDELETE and RISNAP get only the table set and a label,
    // so the record positioned here is the one they act on.
    Table &read(DeclFn d, const char *key, const Fields &fields)
    {
        Table &t = set[d()];
        if (!t.isOpen())
            CheckOpen(t, 1);
        // Clearing first keeps fields left from an earlier read out of the key lookup.
        t.record().clear();
        for (const auto &[f, v] : fields) {
            if (v.typeId() == QMetaType::QString)
                t.setText(f, v.toString());
            else
                t.setInteger(f, v.toLongLong());
        }
        // A failed read names the view, so a wrong seed shows up as a read failure rather than as
        // a wrong result.
        EXPECT_EQ(t.get(QString::fromLatin1(key)), 0) << d().label().toStdString();
        return t;
    }
};

// The data every row starts from: invoice 12 with two lines and a payment,
// invoice 13 with its own line and payment, third parties, a chart with
// its journals, years, posts, modes and VAT codes, entry and treasury lines.
std::vector<Rec> base()
{
    return {
        {FACTURES, {{"NUM_FACT", 12}, {"NUM_CLI_FACT", 5}, {"LIVRAIS_FACT", "Poste"}, {"BUT_FACT", "Compagnie"}}},
        {FACTURES, {{"NUM_FACT", 13}, {"NUM_CLI_FACT", 40000}}},
        {LIGNESFACTURES, {{"ID", 1}, {"NUM_FACT", 12}, {"TAUX_TVA", 1960}, {"COMPTEVENTE", "7010000"}}},
        {LIGNESFACTURES, {{"ID", 2}, {"NUM_FACT", 12}, {"TAUX_TVA", 1960}}},
        {LIGNESFACTURES, {{"ID", 3}, {"NUM_FACT", 13}, {"TAUX_TVA", 550}}},
        {REGLEMENTS, {{"NFICHE", 1}, {"NFACTURE", 12}, {"NCLIENT", 5}}},
        {REGLEMENTS, {{"NFICHE", 2}, {"NFACTURE", 13}}},
        {LIVRAISONS, {{"LIVRAISON", "Poste"}}},
        {LIVRAISONS, {{"LIVRAISON", "Main propre"}}},
        {BUT, {{"BUT", "Compagnie"}}},
        {TIERS, {{"ID", 5}, {"NOM", "Martin"}}},
        {TIERS, {{"ID", 6}, {"NOM", "Durand"}}},
        {TIERS, {{"ID", 7}, {"NOM", "Petit"}, {"COMPTE", "4110000"}}},
        {TIERS, {{"ID", 40000}, {"NOM", "Grand"}}},
        {ACOMPTES, {{"ID", 1}, {"ID_CLIENT", 5}, {"ID_CHIEN", 900001}}},
        {CHIOTS, {{"ID", 900001}, {"ID_CLIENT", 5}}},
        {REPROD_PROP, {{"ID", 1}, {"IDCHIEN", 3}, {"TIERSID", 6}}},
        {PLANCOMPTABLE, {{"COMPTE", "7010000"}, {"INTITULE", "Ventes"}}},
        {PLANCOMPTABLE, {{"COMPTE", "5120000"}, {"INTITULE", "Banque"}}},
        {PLANCOMPTABLE, {{"COMPTE", "4457100"}, {"INTITULE", "TVA collectée"}}},
        {PLANCOMPTABLE, {{"COMPTE", "4110000"}, {"INTITULE", "Clients"}}},
        {PLANCOMPTABLE, {{"COMPTE", "6000000"}, {"INTITULE", "Achats"}}},
        {JOURNAUX, {{"CODEJOURNAL", "BQ1"}, {"TYPEJOURNAL", "B"}, {"COMPTERATTACHE", "5120000"}}},
        {JOURNAUX, {{"CODEJOURNAL", "VEN"}, {"TYPEJOURNAL", "V"}}},
        {EXERCICESCOMPTABLES, {{"ANNEE", 2009}}},
        {POSTESANALYTIQUE, {{"AFFECTATIONANALYTIQUE", "Elevage"}}},
        {MODEREGLEMENT, {{"LIBELLE", "Chèque"}}},
        {CODESTVA, {{"ID", 1}, {"TAUXTVA", 1960}, {"COMPTE_TVA_CREDIT", "4457100"}}},
        {CODESTVA, {{"ID", 2}, {"TAUXTVA", 700}}},
        {LIGNESCOMPTABILITE,
         {{"ID", 1}, {"JOURNAL", "VEN"}, {"EXERCICECOMPTABLE", 2009}, {"AFFECTATIONCOMPTE", "7010000"},
          {"AFFECTATIONANALYTIQUE", "Elevage"}, {"MODEREGLEMENT", "Chèque"}}},
        {LIGNESCOMPTABILITE, {{"ID", 2}, {"JOURNAL", "BQ1"}, {"EXERCICECOMPTABLE", 2009}, {"AFFECTATIONCOMPTE", "5120000"}}},
        {LIGNESCOMPTA, {{"ID", 1}, {"JOURNALTRESORERIE", "BQ1"}, {"MODEREGLEMENT", "Chèque"}}},
    };
}

std::vector<Case> cases()
{
    // An empty Fields value as `changes` selects the delete path.
    const Fields none;
    // Each row lists its extra seed, the view, the key fields and key name, the changes, the
    // expected code, the message number and text, and the counts left afterwards. In "third
    // party's new id", every reference moves from 5 to 50 and no invoice is left on client 5. In
    // "account onto an existing number", the write is refused with message 15 naming
    // PlanComptable, and the journal still points at 5120000.
    return {
        {"invoice with lines and payments",
         {}, FACTURES, {{"NUM_FACT", 12}}, "K_NUM_FACT", none, 0, 0, "",
         {{FACTURES, "NUM_FACT", 12, 0}, {LIGNESFACTURES, "NUM_FACT", 12, 0}, {REGLEMENTS, "NFACTURE", 12, 0},
          {LIGNESFACTURES, "NUM_FACT", 13, 1}, {REGLEMENTS, "NFACTURE", 13, 1}}},
        {"delivery mode in use", {}, LIVRAISONS, {{"LIVRAISON", "Poste"}}, "K_LIVRAISON", none, 1, 13, "Factures",
         {{LIVRAISONS, "LIVRAISON", "Poste", 1}}},
        {"delivery mode unused", {}, LIVRAISONS, {{"LIVRAISON", "Main propre"}}, "K_LIVRAISON", none, 0, 0, "",
         {{LIVRAISONS, "LIVRAISON", "Main propre", 0}}},
        {"purpose in use", {}, BUT, {{"BUT", "Compagnie"}}, "K_BUT", none, 1, 13, "Factures", {{BUT, "BUT", "Compagnie", 1}}},
        {"third party with deposits and invoices", {}, TIERS, {{"ID", 5}}, "KEY_ID", none, 1, 13, "Acomptes",
         {{TIERS, "ID", 5, 1}}},
        {"third party owning an animal", {}, TIERS, {{"ID", 6}}, "KEY_ID", none, 1, 13, "Reprod_Prop",
         {{TIERS, "ID", 6, 1}}},
        {"third party 40000 with an invoice", {}, TIERS, {{"ID", 40000}}, "KEY_ID", none, 1, 13, "Factures",
         {{TIERS, "ID", 40000, 1}}},
        {"third party's new id", {}, TIERS, {{"ID", 5}}, "KEY_ID", {{"ID", 50}}, 0, 0, "",
         {{ACOMPTES, "ID_CLIENT", 50, 1}, {CHIOTS, "ID_CLIENT", 50, 1}, {FACTURES, "NUM_CLI_FACT", 50, 1},
          {REGLEMENTS, "NCLIENT", 50, 1}, {FACTURES, "NUM_CLI_FACT", 5, 0}}},
        {"puppy's new id", {}, CHIOTS, {{"ID", 900001}}, "KEY_ID", {{"ID", 900002}}, 0, 0, "",
         {{ACOMPTES, "ID_CHIEN", 900002, 1}}},
        {"account nothing names", {}, PLANCOMPTABLE, {{"COMPTE", "6000000"}}, "KEY_COMPTE", none, 0, 0, "",
         {{PLANCOMPTABLE, "COMPTE", "6000000", 0}}},
        {"account with entry lines, chart", {{LIGNESCOMPTABILITE, {{"ID", 9}, {"AFFECTATIONCOMPTE", "6000000"}}}},
         PLANCOMPTABLE, {{"COMPTE", "6000000"}}, "KEY_COMPTE", none, 1, 13, "LigneComptabilite_Alias",
         {{LIGNESCOMPTABILITE, "AFFECTATIONCOMPTE", "6000000", 1}}},
        {"account with entry lines, first alias", {{LIGNESCOMPTABILITE, {{"ID", 9}, {"AFFECTATIONCOMPTE", "6000000"}}}},
         PLANCOMPTABLE1_ALIAS, {{"COMPTE", "6000000"}}, "KEY_COMPTE", none, 1, 13, "LigneComptabilite_Alias",
         {{LIGNESCOMPTABILITE, "AFFECTATIONCOMPTE", "6000000", 1}}},
        {"account with entry lines, chart with totals",
         {{LIGNESCOMPTABILITE, {{"ID", 9}, {"AFFECTATIONCOMPTE", "6000000"}, {"LETTRAGE", "AA"}}}},
         PLANCOMPTABLE2_ALIAS, {{"COMPTE", "6000000"}}, "KEY_COMPTE", none, 1, 13, "LigneComptabilite_Alias",
         {{LIGNESCOMPTABILITE, "AFFECTATIONCOMPTE", "6000000", 1}, {PLANCOMPTABLE, "COMPTE", "6000000", 1}}},
        {"account a VAT code names", {}, PLANCOMPTABLE2_ALIAS, {{"COMPTE", "4457100"}}, "KEY_COMPTE", none, 1, 13,
         "CodesTVA", {{PLANCOMPTABLE, "COMPTE", "4457100", 1}}},
        {"account renumbered", {}, PLANCOMPTABLE, {{"COMPTE", "5120000"}}, "KEY_COMPTE", {{"COMPTE", "5121000"}}, 0, 0,
         "",
         {{JOURNAUX, "COMPTERATTACHE", "5121000", 1}, {LIGNESCOMPTABILITE, "AFFECTATIONCOMPTE", "5121000", 1},
          {PLANCOMPTABLE, "COMPTE", "5120000", 0}}},
        {"sales account renumbered", {}, PLANCOMPTABLE1_ALIAS, {{"COMPTE", "7010000"}}, "KEY_COMPTE",
         {{"COMPTE", "7011000"}}, 0, 0, "",
         {{LIGNESFACTURES, "COMPTEVENTE", "7011000", 1}, {LIGNESCOMPTABILITE, "AFFECTATIONCOMPTE", "7011000", 1}}},
        {"client account renumbered", {}, PLANCOMPTABLE2_ALIAS, {{"COMPTE", "4110000"}}, "KEY_COMPTE",
         {{"COMPTE", "4111000"}}, 0, 0, "", {{TIERS, "COMPTE", "4111000", 1}}},
        {"VAT account renumbered", {}, PLANCOMPTABLE, {{"COMPTE", "4457100"}}, "KEY_COMPTE", {{"COMPTE", "4457110"}}, 0,
         0, "", {{CODESTVA, "COMPTE_TVA_CREDIT", "4457110", 1}}},
        {"account onto an existing number", {}, PLANCOMPTABLE, {{"COMPTE", "5120000"}}, "KEY_COMPTE",
         {{"COMPTE", "7010000"}}, 1, 15, "PlanComptable",
         {{PLANCOMPTABLE, "COMPTE", "5120000", 1}, {JOURNAUX, "COMPTERATTACHE", "5120000", 1}}},
        {"VAT rate in use", {}, CODESTVA, {{"ID", 1}}, "KEY_ID", {{"TAUXTVA", 2000}}, 1, 12, "LignesFactures",
         {{CODESTVA, "TAUXTVA", 1960, 1}, {LIGNESFACTURES, "TAUX_TVA", 1960, 2}}},
        {"VAT rate unused", {}, CODESTVA, {{"ID", 2}}, "KEY_ID", {{"TAUXTVA", 550}}, 0, 0, "",
         {{CODESTVA, "TAUXTVA", 550, 1}, {CODESTVA, "TAUXTVA", 700, 0}, {LIGNESFACTURES, "TAUX_TVA", 550, 1}}},
        {"VAT code deleted without looking at the chart", {{CODESTVA, {{"ID", 3}, {"TAUXTVA", 210}, {"COMPTE_TVA_DEBIT", "6000000"}}}},
         CODESTVA, {{"ID", 3}}, "KEY_ID", none, 0, 0, "", {{CODESTVA, "ID", 3, 0}, {PLANCOMPTABLE, "COMPTE", "6000000", 1}}},
        {"journal code changed", {}, JOURNAUX, {{"CODEJOURNAL", "BQ1"}}, "KEY_CODEJOURNAL", {{"CODEJOURNAL", "BQ2"}}, 0,
         0, "", {{LIGNESCOMPTABILITE, "JOURNAL", "BQ2", 1}, {LIGNESCOMPTA, "JOURNALTRESORERIE", "BQ2", 1}}},
        {"journal in use", {}, JOURNAUX, {{"CODEJOURNAL", "BQ1"}}, "KEY_CODEJOURNAL", none, 1, 13, "LignesCompta",
         {{JOURNAUX, "CODEJOURNAL", "BQ1", 1}}},
        {"fiscal year changed", {}, EXERCICESCOMPTABLES, {{"ANNEE", 2009}}, "KEY_ANNEE", {{"ANNEE", 2010}}, 0, 0, "",
         {{LIGNESCOMPTABILITE, "EXERCICECOMPTABLE", 2010, 2}}},
        {"payment mode renamed", {}, MODEREGLEMENT, {{"LIBELLE", "Chèque"}}, "KEY_LIBELLE", {{"LIBELLE", "Chq"}}, 0, 0,
         "", {{LIGNESCOMPTABILITE, "MODEREGLEMENT", "Chq", 1}, {LIGNESCOMPTA, "MODEREGLEMENT", "Chq", 1}}},
        {"analytic post renamed", {}, POSTESANALYTIQUE, {{"AFFECTATIONANALYTIQUE", "Elevage"}}, "KEY_ANALYTIQUE",
         {{"AFFECTATIONANALYTIQUE", "Chenil"}}, 0, 0, "",
         {{LIGNESCOMPTABILITE, "AFFECTATIONANALYTIQUE", "Chenil", 1},
          {LIGNESCOMPTABILITE, "AFFECTATIONANALYTIQUE", "Elevage", 0}}},
        {"invoice 12 renumbered 15", {}, FACTURES, {{"NUM_FACT", 12}}, "K_NUM_FACT", {{"NUM_FACT", 15}}, 0, 0, "",
         {{LIGNESFACTURES, "NUM_FACT", 15, 2}, {REGLEMENTS, "NFACTURE", 15, 1}, {LIGNESFACTURES, "NUM_FACT", 13, 1}}},
        {"invoice 12 renumbered onto an existing 15", {{FACTURES, {{"NUM_FACT", 15}}}}, FACTURES, {{"NUM_FACT", 12}},
         "K_NUM_FACT", {{"NUM_FACT", 15}}, 1, 15, "Factures",
         {{LIGNESFACTURES, "NUM_FACT", 12, 2}, {REGLEMENTS, "NFACTURE", 12, 1}, {FACTURES, "NUM_FACT", 12, 1}}},
    };
}

TEST(RelationsFacturation, WhatEachScenarioLeaves)
{
    // Every case below runs against the invoicing program's relations.
    const RelationSet &set = relationsFacturation();
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh Db per case, so changes made by one case never reach the next.
        Db db;
        // The base rows come first, then the case's extra rows, which may add a row such as
        // invoice 15 that makes a renumbering collide.
        for (const Rec &r : base())
            db.data.row(r.table(), r.fields);
        for (const Rec &r : c.seed)
            db.data.row(r.table(), r.fields);
        Table &t = db.read(c.view, c.key, c.found);
        // The Ok answer is queued before the procedure runs, so a message shown during the call is
        // answered and recorded in shown().
        testsupport::MessageAnswers answers;
        if (c.message)
            answers.answer(rt::msg::Ok, QString::fromLatin1(c.text));
        int rc;
        // The snapshot must be taken before the fields change, because RIUPDATE compares the old
        // linking value kept in `sav` with the new one. For example, when third party 5 becomes
        // 50, children are followed from 5.
        if (c.changes.empty()) {
            rc = RIDELETE(db.set, set, c.view().label());
        } else {
            RISNAP(db.set, db.sav, set, c.view().label());
            for (const auto &[f, v] : c.changes) {
                if (v.typeId() == QMetaType::QString)
                    t.setText(f, v.toString());
                else
                    t.setInteger(f, v.toLongLong());
            }
            rc = RIUPDATE(db.set, db.sav, set, c.view().label(), 1);
        }
        EXPECT_EQ(rc, c.result);
        if (c.message) {
            // Exactly one message is expected. Its caption must equal the title composeMessage
            // builds for that number with empty arguments, and its text must name the table given
            // in the case.
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.shown()[0].caption, composeMessage(c.message, {}, {}, {}).title);
            EXPECT_TRUE(answers.shown()[0].text.contains(QString::fromLatin1(c.text)))
                << answers.shown()[0].text.toStdString();
        } else {
            EXPECT_TRUE(answers.shown().empty());
        }
        // Whether the procedure is refused or completed, no transaction may remain open on the
        // set.
        EXPECT_FALSE(db.set.inTransaction());
        for (const Expect &e : c.after)
            EXPECT_EQ(db.count(e), e.count) << e.table().label().toStdString() << " " << e.field;
        // Clears the error saved by a refused procedure, so the next case starts without it.
        clearSavedError();
    }
}

// Structural checks on the invoicing set: each relation's parent and child declarations exist,
// both linked fields exist and are of the same kind, and the child key starts with the child
// field.
TEST(RelationsFacturation, EveryRuleNamesFieldsAKeyAndALabelThatExist)
{
    const RelationSet &set = relationsFacturation();
    for (const Relation &r : set.relations) {
        SCOPED_TRACE(r.number);
        const TableDecl *p = set.declaration(r.parent);
        const TableDecl *c = set.declaration(r.child);
        ASSERT_TRUE(p && c);
        // fieldIndex is expected to give a negative value for an unknown name, which the two
        // assertions below reject.
        const int pf = p->fieldIndex(r.parentField), cf = c->fieldIndex(r.childField);
        ASSERT_GE(pf, 0);
        ASSERT_GE(cf, 0);
        EXPECT_EQ(p->fields()[size_t(pf)].type.isText(), c->fields()[size_t(cf)].type.isText());
        const int key = c->keyIndex(r.childKey);
        ASSERT_GE(key, 0);
        // The child key must begin with the linking field, so that children can be reached through
        // that key by the parent's value.
        EXPECT_EQ(c->keys()[size_t(key)].components.front().field, cf);
        // One linking field per parent: the engine compares one snapshot.
        EXPECT_EQ(set.snapshotField(r.parent), r.parentField);
    }
    for (const auto *labels : {&set.deleteLabels, &set.updateLabels, &set.snapLabels})
        for (const QString &l : *labels)
            EXPECT_TRUE(set.declaration(l)) << l.toStdString();
    // Fixed counts of delete and update procedures, so adding or dropping a label changes this
    // test.
    EXPECT_EQ(set.deleteLabels.size(), 17u);
    EXPECT_EQ(set.updateLabels.size(), 19u);
    // displayName gives the mixed-case form of a label, which is what messages show.
    EXPECT_EQ(set.displayName(QStringLiteral("PLANCOMPTABLE2_ALIAS")), QStringLiteral("PlanComptable2_Alias"));
    // A VAT code's delete no longer reaches the chart; an invoice's covers
    // its lines and payments.
    QStringList tva;
    // deleteTransaction gives the declarations a delete touches, compared here in the order
    // returned. The CODESTVA list has no PLANCOMPTABLE, which matches the VAT-code case above that
    // leaves account 6000000 in place.
    for (const TableDecl *d : set.deleteTransaction(QStringLiteral("CODESTVA")))
        tva << d->label();
    EXPECT_EQ(tva, QStringList({"CODESTVA", "LIGNESCOMPTA", "LIGNESFACTURES"}));
    QStringList fac;
    for (const TableDecl *d : set.deleteTransaction(QStringLiteral("FACTURES")))
        fac << d->label();
    EXPECT_EQ(fac, QStringList({"FACTURES", "LIGNESFACTURES", "REGLEMENTS"}));
}

// The breeding program gives the same answers for a third party as the
// invoicing program, and changes an id in the same places.
TEST(RelationsFacturation, TheBreedingProgramAppliesTheSameThirdPartyRules)
{
    // Each third party id is paired with the table whose children make its delete refused: a
    // deposit, an owned animal, or an invoice.
    const std::vector<std::tuple<qint64, const char *>> refusals = {
        {5, "Acomptes"}, {6, "Reprod_Prop"}, {40000, "Factures"}};
    // The same checks run against both the breeding set and the invoicing set, and each pass
    // builds its own Db.
    for (const RelationSet *set : {&relationsElevage(), &relationsFacturation()}) {
        for (const auto &[id, name] : refusals) {
            SCOPED_TRACE(name);
            Db db;
            for (const Rec &r : base())
                db.data.row(r.table(), r.fields);
            db.read(TIERS, "KEY_ID", {{"ID", id}});
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, QString::fromLatin1(name));
            // The delete returns 1 and shows one message naming the blocking table.
            EXPECT_EQ(RIDELETE(db.set, *set, QStringLiteral("TIERS")), 1);
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_TRUE(answers.shown()[0].text.contains(QString::fromLatin1(name)));
            clearSavedError();
        }
        // After the snapshot of third party 6, new rows naming 6 are written through the seeder
        // before RIUPDATE. Renaming them to 60 shows that the update looks up children when it
        // writes, not when the snapshot is taken.
        Db db;
        for (const Rec &r : base())
            db.data.row(r.table(), r.fields);
        Table &t = db.read(TIERS, "KEY_ID", {{"ID", 6}});
        RISNAP(db.set, db.sav, *set, QStringLiteral("TIERS"));
        t.setInteger(QStringLiteral("ID"), 60);
        db.data.row(ACOMPTES(), {{"ID", 2}, {"ID_CLIENT", 6}});
        db.data.row(FACTURES(), {{"NUM_FACT", 20}, {"NUM_CLI_FACT", 6}});
        db.data.row(CHIOTS(), {{"ID", 900003}, {"ID_CLIENT", 6}});
        // No answer is queued, so the update is expected to complete without showing any message.
        testsupport::MessageAnswers answers;
        ASSERT_EQ(RIUPDATE(db.set, db.sav, *set, QStringLiteral("TIERS"), 1), 0);
        // Each table holds exactly one record on 60. The REPROD_PROP row comes from the base, and
        // the others were added after the snapshot.
        for (const Expect &e : std::vector<Expect>{{ACOMPTES, "ID_CLIENT", 60, 1},
                                                   {FACTURES, "NUM_CLI_FACT", 60, 1},
                                                   {CHIOTS, "ID_CLIENT", 60, 1},
                                                   {REPROD_PROP, "TIERSID", 60, 1}})
            EXPECT_EQ(db.count(e), e.count) << e.table().label().toStdString();
    }
}

// Without the invoicing containers the breeding program finds no child
// there and creates none.
TEST(RelationsFacturation, AMissingInvoicingContainerHoldsNoChild)
{
    // The invoicing data is not created, so the container holding FACTURES is checked to be absent
    // both before and after the procedures run.
    Db db(false);
    db.data.row(TIERS(), {{"ID", 8}, {"NOM", "Seul"}});
    db.data.row(CHIOTS(), {{"ID", 900001}});
    // The container path is taken from FACTURES' disk name, resolved against the program folder.
    const QString container = rt::paths::resolve(rt::paths::splitDiskName(FACTURES().diskName()).container);
    ASSERT_FALSE(QFileInfo::exists(container));
    testsupport::MessageAnswers answers;
    Table &t = db.read(TIERS, "KEY_ID", {{"ID", 8}});
    RISNAP(db.set, db.sav, relationsElevage(), QStringLiteral("TIERS"));
    t.setInteger(QStringLiteral("ID"), 80);
    // Renaming, deleting the third party and deleting the puppy all return 0 and show no message,
    // even though the breeding rules name invoicing children.
    EXPECT_EQ(RIUPDATE(db.set, db.sav, relationsElevage(), QStringLiteral("TIERS"), 1), 0);
    // The third party is read again under its new id 80, because the rename moved it.
    db.read(TIERS, "KEY_ID", {{"ID", 80}});
    EXPECT_EQ(RIDELETE(db.set, relationsElevage(), QStringLiteral("TIERS")), 0);
    db.read(CHIOTS, "KEY_ID", {{"ID", 900001}});
    EXPECT_EQ(RIDELETE(db.set, relationsElevage(), QStringLiteral("CHIOTS")), 0);
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(container));
}

// A posted invoice is never deleted, its lines and payments stay; an
// unposted one goes with them.
TEST(RelationsFacturation, APostedInvoiceIsNeverDeleted)
{
    // "O" marks a posted invoice and "N" an unposted one. Each pass seeds only the invoice, one
    // line and one payment.
    for (const char *flag : {"O", "N"}) {
        SCOPED_TRACE(flag);
        const bool comptabilisee = QLatin1String(flag) == QLatin1String("O");
        Db db;
        db.data.row(FACTURES(), {{"NUM_FACT", 12}, {"FLAG_COMPTABILISATION", flag}});
        db.data.row(LIGNESFACTURES(), {{"ID", 1}, {"NUM_FACT", 12}});
        db.data.row(REGLEMENTS(), {{"NFICHE", 1}, {"NFACTURE", 12}});
        db.read(FACTURES, "K_NUM_FACT", {{"NUM_FACT", 12}});
        testsupport::MessageAnswers answers;
        if (comptabilisee)
            answers.answer(rt::msg::Ok, QStringLiteral("Suppression interdite!"));
        // A posted invoice is refused with code 1 and one message. An unposted one is deleted with
        // code 0 and no message.
        EXPECT_EQ(RIDELETE(db.set, relationsFacturation(), QStringLiteral("FACTURES")), comptabilisee ? 1 : 0);
        EXPECT_EQ(answers.shown().size(), comptabilisee ? 1u : 0u);
        EXPECT_FALSE(db.set.inTransaction());
        // The expected count is the same for all three tables: 1 when the delete is refused, 0
        // when it cascades.
        const int reste = comptabilisee ? 1 : 0;
        // The count passed inside each Expect is ignored by count(), so 0 is only a placeholder
        // argument.
        EXPECT_EQ(db.count({FACTURES, "NUM_FACT", 12, 0}), reste);
        EXPECT_EQ(db.count({LIGNESFACTURES, "NUM_FACT", 12, 0}), reste);
        EXPECT_EQ(db.count({REGLEMENTS, "NFACTURE", 12, 0}), reste);
        clearSavedError();
    }
}

} // namespace
