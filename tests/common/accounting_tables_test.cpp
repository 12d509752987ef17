// The invoicing and bookkeeping tables: their layouts, created on an empty
// folder by the invoicing side only, boundary values, the keys' edge cases,
// and the small conventions of the bookkeeping.
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

using namespace common;
using rt::db::Table;
using rt::db::TableDecl;
using testsupport::Fields;

namespace {

// Byte offset of a field within the record, or -1 when the declaration has no field of that name.
int offsetOf(const TableDecl &d, const char *field)
{
    const int i = d.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? -1 : d.fields()[size_t(i)].offset;
}

// A fresh program folder with the invoicing and bookkeeping tables created.
struct Folder {
    testsupport::TempProgramFolder folder;
    // Makes the data folders and every invoicing and bookkeeping table in the temporary program
    // folder; on failure, the names of what could not be made are printed with the failed
    // expectation.
    Folder()
    {
        EXPECT_TRUE(rt::paths::ensureDataFolders());
        QString failed;
        EXPECT_EQ(creerDonneesGestion(&failed), 0) << failed.toStdString();
    }
};

// The ids of a table's records in the order of one of its keys.
QList<qint64> idsInOrder(Table &t, const char *key, const char *idField = "ID")
{
    // Selects the key, then reads records with next until it returns non-zero, so only the records
    // the key holds are listed, in its order.
    QList<qint64> ids;
    EXPECT_EQ(t.set(QString::fromLatin1(key)), 0);
    while (t.next() == 0)
        ids << t.integer(QString::fromLatin1(idField));
    return ids;
}

} // namespace

// Record lengths, memos, keys and containers: the ids and the references to
// a third party are LONG (2 bytes more than a 16-bit field each) and
// `FAC:LIB_FACT` holds nine characters.
TEST(AccountingTables, LayoutsMemosKeysAndContainers)
{
    struct Case {
        const TableDecl &decl;
        int length, memos, keys;
        const char *container;
    };
    const char *fac = "Facturation", *cpt = "Compta";
    // The added term is 2 bytes per widened field, so for example +6 means three of them;
    // containers are either the invoicing file or the bookkeeping file.
    const Case cases[] = {
        {FACTURES(), 218 + 6, 2, 12, fac},     {LIGNESFACTURES(), 74 + 4, 0, 5, fac},
        {REGLEMENTS(), 68 + 6, 0, 8, fac},     {ACOMPTES(), 34 + 4, 0, 4, fac},
        {LIVRAISONS(), 30, 0, 1, fac},         {BUT(), 20, 0, 1, fac},
        {FISCALITE(), 672, 0, 1, fac},         {CODESTVA(), 41, 0, 4, cpt},
        {PLANCOMPTABLE(), 71, 0, 2, cpt},      {PLANCOMPTABLEMODELE(), 107, 0, 1, cpt},
        {JOURNAUX(), 266, 0, 3, cpt},          {EXERCICESCOMPTABLES(), 16, 0, 2, cpt},
        {POSTESANALYTIQUE(), 20, 0, 1, cpt},   {MODEREGLEMENT(), 20, 0, 1, cpt},
        {LIGNESCOMPTABILITE(), 251 + 2, 0, 17, cpt}, {LIGNESCOMPTA(), 181 + 2, 0, 17, cpt},
        {DEPLACEMENTS(), 111, 1, 5, cpt},      {BALANCE(), 92, 0, 2, cpt},
        {TAMPON1(), 54, 0, 2, cpt},            {TAMPON2(), 54, 0, 2, cpt},
        {TAMPON3(), 54, 0, 2, cpt},            {TAMPON4(), 54, 0, 2, cpt},
    };
    // One case per table: a table added to tablesGestion without a case here fails this count.
    EXPECT_EQ(std::size(cases), tablesGestion().size());
    for (const Case &c : cases) {
        const std::string l = c.decl.label().toStdString();
        EXPECT_EQ(c.decl.recordLength(), c.length) << l;
        EXPECT_EQ(int(c.decl.memos().size()), c.memos) << l;
        EXPECT_EQ(int(c.decl.keys().size()), c.keys) << l;
        EXPECT_TRUE(c.decl.isProtected()) << l;
        // Each table lives inside its container file: its full disk name starts with the
        // container's path followed by '!'.
        EXPECT_TRUE(c.decl.fullDiskName().startsWith(QStringLiteral("Fichiers\\%1.tps\\!").arg(c.container))) << l;
    }
    // Offsets taken after the widened fields, so any change in a field's size that shifts the
    // layout shows here.
    EXPECT_EQ(offsetOf(FACTURES(), "LIB_FACT"), 25);
    EXPECT_EQ(offsetOf(FACTURES(), "FLAG_COMPTABILISATION"), 223);
    EXPECT_EQ(offsetOf(REGLEMENTS(), "DATEPOINTAGE"), 70);
    EXPECT_EQ(offsetOf(FISCALITE(), "DERNIEREXERCICEUTILISE"), 668);
    EXPECT_EQ(offsetOf(LIGNESCOMPTABILITE(), "COPIE"), 153);
    EXPECT_EQ(offsetOf(LIGNESCOMPTA(), "LETTRAGE"), 178);

    // Labels are unique over both programs' tables; prefixes over what the
    // invoicing program declares (its own tables and its view of the shared
    // ones: the breeding-only `TEMPERATURE_ALIAS` shares `TPA` with
    // `TAMPON2`). An alias is its table under its own prefix.
    QSet<QString> labels, prefixes;
    // Every label of both programs' declarations is inserted once; a second sighting fails the
    // test.
    for (const auto *list : {&declarationsElevage(), &declarationsGestion()})
        for (const TableDecl *d : *list) {
            EXPECT_FALSE(labels.contains(d->label())) << d->label().toStdString();
            labels.insert(d->label());
        }
    // The invoicing view is its own declarations plus, for each breeding table it does not declare
    // itself, the invoicing program's declaration of that table when there is one.
    std::vector<const TableDecl *> facturation = declarationsGestion();
    for (const TableDecl *d : declarationsElevage())
        if (const TableDecl *own = declarationFacturation(d->label()); own && !declarationGestion(d->label()))
            facturation.push_back(own);
    for (const TableDecl *d : facturation) {
        EXPECT_FALSE(prefixes.contains(d->prefix())) << d->prefix().toStdString();
        prefixes.insert(d->prefix());
    }
    EXPECT_EQ(declarationsGestion().size(), 33u); // 22 tables and 11 aliases
    EXPECT_EQ(declarationGestion(QStringLiteral("lignecomptabilite_alias_2")), &LIGNECOMPTABILITE_ALIAS_2());
    // The alias shares the keys of the table it stands for.
    EXPECT_EQ(LIGNECOMPTABILITE_ALIAS_2().keysSignature(), LIGNESCOMPTABILITE().keysSignature());
    EXPECT_EQ(declarationFacturation(QStringLiteral("CODESTVA_ALIAS")), &CODESTVA_ALIAS());
    // Invoices are not visible from the breeding side.
    EXPECT_EQ(declarationElevage(QStringLiteral("FACTURES")), nullptr);
    // A key's label is the table's prefix, a colon and the key name as the table spells it:
    // KEY_CODEJOURNAL on JOURNAUX gives "JRX:Key_CodeJournal", and an alias uses its own prefix.
    EXPECT_EQ(libelleCle(JOURNAUX(), QStringLiteral("KEY_CODEJOURNAL")), QStringLiteral("JRX:Key_CodeJournal"));
    EXPECT_EQ(libelleCle(JOURNAUX(), QStringLiteral("KEY_COMPTERATTACHE")),
              QStringLiteral("JRX:Key_CompteRattache"));
    EXPECT_EQ(libelleCle(LIGNECOMPTABILITE_ALIAS(), QStringLiteral("KEY_LETTRAGE2")),
              QStringLiteral("LCA:Key_Lettrage2"));
}

// Both containers on an empty folder, every table opening; the breeding
// program's first start does not make them.
TEST(AccountingTables, CreatedOnAnEmptyFolderByTheInvoicingSideOnly)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    // The breeding side's creation succeeds without making either container.
    ASSERT_EQ(creerDonneesElevage(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.file("Fichiers/Compta.tps")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Fichiers/Facturation.tps")));

    QString failed;
    ASSERT_EQ(creerDonneesGestion(&failed), 0) << failed.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.file("Fichiers/Compta.tps")));
    EXPECT_TRUE(QFileInfo::exists(folder.file("Fichiers/Facturation.tps")));
    // A fresh set opens each invoicing and bookkeeping table and finds it empty.
    rt::db::TableSet set;
    for (const TableDecl *d : declarationsGestion()) {
        EXPECT_EQ(set[*d].open(), 0) << d->label().toStdString();
        EXPECT_EQ(set[*d].records(), 0) << d->label().toStdString();
    }
    // Created once: a second call finds them all.
    ASSERT_EQ(creerDonneesGestion(), 0);
}

// Ids above 65535, a third party above 32767 in every reference to one,
// amounts at the limits of their fields, a whole "PRO FORMA", a day number.
TEST(AccountingTables, BoundaryValuesOfTheMendedFields)
{
    Folder f;
    rt::db::TableSet writer;
    testsupport::KennelData data(writer);
    // The day number is pinned so that the REGLEMENTS case below can compare DATEFACTURE with a
    // literal; like the ids, it is above 65535.
    const qint32 jour = rt::date::fromYmd(2010, 1, 1);
    EXPECT_EQ(jour, 76340);
    // Every row points at the same invoice 70000 and, where there is one, the same client 40000,
    // so each reference field carries a wide value.
    data.row(FACTURES(), {{"NUM_FACT", 70000}, {"NUM_CLI_FACT", 40000}, {"LIB_FACT", "PRO FORMA"},
                          {"TOTAL_FACT", Q_INT64_C(999999999)}})
        .row(LIGNESFACTURES(), {{"ID", 70001}, {"NUM_FACT", 70000}})
        .row(REGLEMENTS(), {{"NFICHE", 70002}, {"NFACTURE", 70000}, {"NCLIENT", 40000}, {"DATEFACTURE", jour}})
        .row(ACOMPTES(), {{"ID", 70003}, {"ID_CLIENT", 40000}})
        .row(LIGNESCOMPTABILITE(), {{"ID", 70004}, {"MONTANTSORTIE", Q_INT64_C(-999999999)}})
        .row(LIGNESCOMPTA(), {{"ID", 70005}});

    // The values are read back through a set on its own connection, not through the writer's set.
    rt::db::TableSet reader(std::make_shared<rt::db::Connection>());
    struct Case {
        const TableDecl &decl;
        const char *key, *field;
        qint64 value;
    } cases[] = {
        {FACTURES(), "K_NUM_FACT", "NUM_FACT", 70000},          {FACTURES(), "K_NCLI_FACT", "NUM_CLI_FACT", 40000},
        {LIGNESFACTURES(), "K_NUM_FACT", "NUM_FACT", 70000},    {LIGNESFACTURES(), "K_ID", "ID", 70001},
        {REGLEMENTS(), "KEYNFICHE", "NFICHE", 70002},           {REGLEMENTS(), "KEYNCLIENT", "NCLIENT", 40000},
        {REGLEMENTS(), "KEYNFACTURE", "DATEFACTURE", 76340},    {ACOMPTES(), "K_ID", "ID", 70003},
        {ACOMPTES(), "KEY_ID_CLIENT", "ID_CLIENT", 40000},      {LIGNESCOMPTABILITE(), "KEY_ID", "ID", 70004},
        {LIGNESCOMPTA(), "KEY_ID", "ID", 70005},
    };
    // Several cases share a table, so each table is opened only the first time it comes up.
    for (const Case &c : cases) {
        Table &t = reader[c.decl];
        if (!t.isOpen()) {
            ASSERT_EQ(t.open(), 0);
        }
        // Each table holds a single record, so the first record in the key's order is the one
        // written; REGLEMENTS reads DATEFACTURE through KEYNFACTURE.
        ASSERT_EQ(t.set(QString::fromLatin1(c.key)), 0);
        ASSERT_EQ(t.next(), 0) << c.key;
        EXPECT_EQ(t.integer(QString::fromLatin1(c.field)), c.value) << c.field;
    }
    Table &fac = reader[FACTURES()];
    EXPECT_EQ(fac.text("LIB_FACT"), QStringLiteral("PRO FORMA"));
    // The raw integer 999999999 with two decimal places reads as 9999999,99, with a comma
    // separator.
    EXPECT_EQ(fac.record().decimal("TOTAL_FACT").toString(), QStringLiteral("9999999,99"));
    reader[LIGNESCOMPTABILITE()].set("KEY_ID");
    ASSERT_EQ(reader[LIGNESCOMPTABILITE()].next(), 0);
    EXPECT_EQ(reader[LIGNESCOMPTABILITE()].record().decimal("MONTANTSORTIE").toString(),
              QStringLiteral("-9999999,99"));

    // One unit more does not fit a 5-byte amount: refused, the field kept.
    struct Amount {
        const TableDecl &decl;
        const char *field;
        const char *fits, *overflows;
    } amounts[] = {
        {FACTURES(), "TOTAL_FACT", "9999999,99", "10000000,00"},
        {LIGNESCOMPTABILITE(), "MONTANTENTREE", "-9999999,99", "-10000000"},
        {REGLEMENTS(), "MONTANT", "99999,99", "100000"},
        {CODESTVA(), "TAUXTVA", "999,99", "1000"},
        {FISCALITE(), "COUTKM", "0,999", "1"},
        {PLANCOMPTABLE(), "DEBIT", "99999999999,99", "100000000000"},
    };
    for (const Amount &a : amounts) {
        rt::db::Record r(a.decl);
        // The field's decimal shape supplies the number of places and the range that setDecimal
        // enforces.
        const auto shape = a.decl.fields()[size_t(a.decl.fieldIndex(a.field))].type.decimalField();
        const auto fits = rt::Decimal::parseFor(QString::fromLatin1(a.fits), shape);
        ASSERT_TRUE(fits) << a.field;
        EXPECT_EQ(r.setDecimal(a.field, *fits), rt::DecimalError::None) << a.field;
        // Parsed with the number of places only, so a value beyond the field's range still parses
        // and is left for setDecimal to refuse.
        const auto over = rt::Decimal::parse(QString::fromLatin1(a.overflows), shape.places);
        ASSERT_TRUE(over) << a.field;
        EXPECT_EQ(r.setDecimal(a.field, *over), rt::DecimalError::Overflow) << a.field;
        // A refused value leaves the field as it was.
        EXPECT_EQ(r.decimal(a.field), *fits) << a.field;
    }
}

// The keys' edge cases: which second record is refused, which records a key
// leaves out, in which order a key reads.
TEST(AccountingTables, KeyEdgeCases)
{
    // before rows go through row, and any refusal among them is reported by the support code; only
    // last goes through tryRow, whose result is compared.
    struct Case {
        const char *what;
        const TableDecl &decl;
        std::vector<Fields> before; // written first, each accepted
        Fields last;                // then this one
        int lastResult;
        const char *key = nullptr;  // and this key
        QList<qint64> order = {};   // holds these ids in this order
    };
    // Traces: K_NCLI_FACT leaves out client 0, giving {1}. KEY_LETTRAGE2 puts AAAAA (3) before
    // AAAAB (1) and leaves out 2, which has no code. KEY_DATERAPPROCHEMENT puts 2 (no date) before
    // 76340 (3) and 76400 (1). KEY_COMPTE orders 4010000 (2) first; within 4110000, date 76341 (3)
    // comes next, then the two 76345 records ordered by journal, OOD (5) before VVT (1).
    const Case cases[] = {
        {"two titles differing only by case", PLANCOMPTABLE(),
         {{{"COMPTE", "4010000"}, {"INTITULE", "Fournisseurs"}}},
         {{"COMPTE", "4110000"}, {"INTITULE", "FOURNISSEURS"}}, rt::db::kDuplicateKey},
        // A payment mode's key respects case: "CHÈQUE" is another mode.
        {"two payment modes differing only by case", MODEREGLEMENT(), {{{"LIBELLE", "Chèque"}}},
         {{"LIBELLE", "CHÈQUE"}}, rt::db::kOk},
        {"the same payment mode twice", MODEREGLEMENT(), {{{"LIBELLE", "Chèque"}}}, {{"LIBELLE", "Chèque"}},
         rt::db::kDuplicateKey},
        {"two analytic posts differing only by case", POSTESANALYTIQUE(), {{{"AFFECTATIONANALYTIQUE", "Élevage"}}},
         {{"AFFECTATIONANALYTIQUE", "élevage"}}, rt::db::kDuplicateKey},
        {"journals without an attached account", JOURNAUX(),
         {{{"CODEJOURNAL", "TBQ"}, {"COMPTERATTACHE", "5120000"}}, {{"CODEJOURNAL", "AAT"}}, {{"CODEJOURNAL", "VVT"}}},
         {{"CODEJOURNAL", "OOD"}}, rt::db::kOk},
        {"the same attached account twice", JOURNAUX(), {{{"CODEJOURNAL", "TBQ"}, {"COMPTERATTACHE", "5120000"}}},
         {{"CODEJOURNAL", "TCA"}, {"COMPTERATTACHE", "5120000"}}, rt::db::kDuplicateKey},
        {"two blank delivery modes", LIVRAISONS(), {{{"LIVRAISON", ""}}}, {{"LIVRAISON", ""}}, rt::db::kOk},
        {"a second blank purpose", BUT(), {{{"BUT", ""}}}, {{"BUT", ""}}, rt::db::kDuplicateKey},
        {"a second VAT code with the same rate", CODESTVA(), {{{"ID", 1}, {"TAUXTVA", 2000}}},
         {{"ID", 2}, {"TAUXTVA", 2000}}, rt::db::kDuplicateKey},
        {"a second zero rate", CODESTVA(), {{{"ID", 1}, {"TAUXTVA", 0}}}, {{"ID", 2}, {"TAUXTVA", 0}},
         rt::db::kDuplicateKey},
        {"an invoice without a client", FACTURES(), {{{"NUM_FACT", 1}, {"NUM_CLI_FACT", 40000}}},
         {{"NUM_FACT", 2}, {"NUM_CLI_FACT", 0}}, rt::db::kOk, "K_NCLI_FACT", {1}},
        {"entry lines without a matching code", LIGNESCOMPTABILITE(),
         {{{"ID", 1}, {"LETTRAGE", "AAAAB"}}, {{"ID", 2}}}, {{"ID", 3}, {"LETTRAGE", "AAAAA"}}, rt::db::kOk,
         "KEY_LETTRAGE2", {3, 1}},
        {"lines not reconciled come first", LIGNESCOMPTABILITE(),
         {{{"ID", 1}, {"DATERAPPROCHEMENT", 76400}}, {{"ID", 2}}}, {{"ID", 3}, {"DATERAPPROCHEMENT", 76340}},
         rt::db::kOk, "KEY_DATERAPPROCHEMENT", {2, 3, 1}},
        {"account, then movement date, then journal", LIGNESCOMPTABILITE(),
         {{{"ID", 1}, {"AFFECTATIONCOMPTE", "4110000"}, {"DATEMOUVEMENT", 76345}, {"JOURNAL", "VVT"}},
          {{"ID", 2}, {"AFFECTATIONCOMPTE", "4010000"}, {"DATEMOUVEMENT", 76350}, {"JOURNAL", "AAT"}},
          {{"ID", 3}, {"AFFECTATIONCOMPTE", "4110000"}, {"DATEMOUVEMENT", 76341}, {"JOURNAL", "VVT"}},
          {{"ID", 4}}}, // no account, date or journal: left out
         {{"ID", 5}, {"AFFECTATIONCOMPTE", "4110000"}, {"DATEMOUVEMENT", 76345}, {"JOURNAL", "OOD"}}, rt::db::kOk,
         "KEY_COMPTE", {2, 3, 5, 1}},
    };
    // Each case starts on its own fresh folder, so no records carry over from one case to the
    // next.
    for (const Case &c : cases) {
        Folder f;
        rt::db::TableSet set;
        testsupport::KennelData data(set);
        for (const Fields &row : c.before)
            data.row(c.decl, row);
        EXPECT_EQ(data.tryRow(c.decl, c.last), c.lastResult) << c.what;
        if (c.key) {
            // Invoices are numbered by NUM_FACT; the other tables in these cases by ID.
            const char *id = c.decl.label() == u"FACTURES" ? "NUM_FACT" : "ID";
            EXPECT_EQ(idsInOrder(data.table(c.decl), c.key, id), c.order) << c.what;
        }
    }
}

TEST(AccountingConventions, AccountsJournalsAndPieces)
{
    struct Account {
        const char *compte, *complete;
        int classe;
    } accounts[] = {
        {"401", "4010000", 4},    {"  512 ", "5120000", 5}, {"4456600", "4456600", 4},
        {"12000001", "12000001", 1}, {"", "0000000", 0}, {"0401", "0401000", 0}, {"A12", "A120000", 0},
    };
    // Accounts are trimmed and right-padded with zeros to seven characters, so "  512 " gives
    // "5120000"; longer ones are kept whole. The class is the leading digit, and 0 for an empty
    // account or one starting with '0' or a letter.
    for (const Account &a : accounts) {
        EXPECT_EQ(compteComplete(QString::fromLatin1(a.compte)), QString::fromLatin1(a.complete)) << a.compte;
        EXPECT_EQ(classeCompte(QString::fromLatin1(a.compte)), a.classe) << a.compte;
    }

    struct Journal {
        const char *code, *type;
        bool cloture;
    } journals[] = {
        {"TBQ", "T", false}, {"aat", "A", false}, {"VVT", "V", false}, {"OOD", "O", false},
        {"OCL", "O", true},  {"ocl ", "O", true}, {"XYZ", "", false},  {"", "", false},
    };
    // Codes match regardless of case and trailing spaces ("aat", "ocl "); only OCL is a closing
    // journal, and an unknown or empty code has no type.
    for (const Journal &j : journals) {
        EXPECT_EQ(typeJournal(QString::fromLatin1(j.code)), QString::fromLatin1(j.type)) << j.code;
        EXPECT_EQ(estJournalCloture(QString::fromLatin1(j.code)), j.cloture) << j.code;
    }

    struct Piece {
        int annee, compteur;
        const char *piece;
    } pieces[] = {{2010, 42, "2010-0042"}, {2011, 1, "2011-0001"}, {2010, 9999, "2010-9999"},
                  {2010, 10000, "2010-10000"}, {2010, 65535, "2010-65535"}};
    // Year, a dash and the counter padded to four digits: 42 gives "2010-0042", while 10000 and
    // more are kept whole. The largest counter tested, 65535, still fits the PIECE field.
    for (const Piece &p : pieces) {
        EXPECT_EQ(numeroPiece(p.annee, p.compteur), QString::fromLatin1(p.piece));
        EXPECT_LE(numeroPiece(p.annee, p.compteur).size(),
                  LIGNESCOMPTABILITE().fields()[size_t(LIGNESCOMPTABILITE().fieldIndex("PIECE"))].type.maxChars());
    }
}
