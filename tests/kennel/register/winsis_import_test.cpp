// The stud-book import: the rules of one row (tables of cases), whole runs
// on small export files (ids aligned, the correspondence kept, nothing
// changed by a failed run, the report), and the menu's procedure with its
// questions and closing message.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/register/import_winsis.h"
#include "kennel/register/importbasewinsis.h"
#include "kennel/register/winsis_regles.h"
#include "runtime/context.h"
#include "runtime/cp1252.h"
#include "runtime/csv.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/support/data_folder.h"
#include "tests/support/file_answers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kennel::winsis;

// --- Rules of one row ---------------------------------------------------

TEST(WinsisRegles, CodesOfTheExportBecomeTheBreedingValues)
{
    // Each case pairs a rule with an export code and the breeding value expected from it; an empty
    // expected value means the rule does not map that code, so lower-case "r", "kh", "7", "A" and
    // "1" show the codes are matched exactly, case included, while "6" and "9" share one value.
    struct Case {
        QString (*regle)(const QString &);
        const char *code;
        const char *attendu;
    };
    const Case cases[] = {
        {sexe, "R", "M"},         {sexe, "H", "F"},
        {sexe, "r", ""},          {sexe, "", ""},
        {poil, "st", "Court"},    {poil, "lh", "Long"},
        {poil, "lsth", "Long avec sous poil"}, {poil, "kh", ""},
        {hanches, "1", "A1- (a) Normal"},     {hanches, "3", "C - (a) Noch Zugelassen"},
        {hanches, "6", "A6 - Hors Allemagne"}, {hanches, "9", "A6 - Hors Allemagne"},
        {hanches, "7", ""},
        {coudes, "a", "0 - Normal"},           {coudes, "e", "3 - Schwere"},
        {coudes, "A", ""},
        {adn, "2", "Compatible"},              {adn, "1", ""},
        {adn, "", ""},
    };
    // The code is streamed after the check so a failing case names its own input.
    for (const Case &c : cases)
        EXPECT_EQ(c.regle(c.code), QString::fromUtf8(c.attendu)) << c.code;
}

TEST(WinsisRegles, BirthDatesOfTenCharactersOnly)
{
    // Only a text of exactly ten characters is read as a date; shorter or longer texts give 0
    // without the invalid flag, and the flag is set only when ten characters are not a real day,
    // as with 31.02 or letters in the day.
    struct Case {
        const char *texte;
        std::int32_t date;
        bool invalide;
    };
    const Case cases[] = {
        {"14.03.2019", rt::date::fromYmd(2019, 3, 14), false},
        {"4.03.2019", 0, false},   // 9 characters
        {"014.03.2019", 0, false}, // 11 characters
        {"31.02.2019", 0, true},   // no such day
        {"ab.03.2019", 0, true},
        {"", 0, false},
    };
    for (const Case &c : cases) {
        // The flag starts as the opposite of the expected value, so the check below proves
        // dateNaissance writes it in every case rather than leaving it untouched; for "" it starts
        // true and must come back false.
        bool invalide = !c.invalide;
        EXPECT_EQ(dateNaissance(c.texte, &invalide), c.date) << c.texte;
        EXPECT_EQ(invalide, c.invalide) << c.texte;
    }
}

TEST(WinsisRegles, DuplicatesAreRenamedWithTheirOwnIdAndCutTo40)
{
    // The renamed kennel name is " / book - number - id" and the renamed dog name is "name - id -
    // book - number - id".
    EXPECT_EQ(affixeRenomme("SZ", "2201234", 17), " / SZ - 2201234 - 17");
    EXPECT_EQ(nomRenomme("Arko", "SZ", "2201234", 17), "Arko - 17 - SZ - 2201234 - 17");
    // Thirty N's plus " - 17 - SZ - 2201234 - 17" make 55 characters; the cut keeps the first 40,
    // that is the 30 N's, " - 17" and " - SZ".
    const QString longNom = nomRenomme(QString(30, u'N'), "SZ", "2201234", 17);
    EXPECT_EQ(longNom.size(), 40);
    EXPECT_TRUE(longNom.startsWith(QString(30, u'N') + " - 17"));
    // The key compares without regard to case, trailing blanks ignored.
    EXPECT_EQ(cleLivreNomAffixe("SZ", "Arko", "vom Haus"), cleLivreNomAffixe("sz", "ARKO  ", "VOM HAUS"));
    // A leading blank still counts, unlike a trailing one.
    EXPECT_NE(cleLivreNomAffixe("SZ", "Arko", "vom Haus"), cleLivreNomAffixe("SZ", " Arko", "vom Haus"));
}

TEST(WinsisRegles, ParentsByBookAndNumber)
{
    Parents p;
    // Parents maps a stud book and a number to an id, and trouver answers 0 when nothing matches.
    p.ajouter("SZ", 100, 1);
    p.ajouter("SZ", 100, 2); // the first one added stays
    p.ajouter("", 0, 3);     // an entry with empty book and number 0
    p.ajouter("LOSH", 7, 4);
    // trouver takes the number as text, so "0100" reads as 100, while the book must match as
    // written and blank columns find no one even though an entry with an empty book and number 0
    // exists.
    struct Case {
        const char *livre, *numero;
        qint64 id;
    } cases[] = {
        {"SZ", "100", 1},        {"SZ", "0100", 1},       {"LOSH", "7", 4},
        {"SZ", "101", 0},        {"sz", "100", 0},        // the book as written
        {"", "", 0},             // blank columns: no one, whatever the table holds
        {"SZ12345678901", "100", 0}, // a book over 10 characters never matches
    };
    for (const Case &c : cases)
        EXPECT_EQ(p.trouver(c.livre, c.numero), c.id) << c.livre << "/" << c.numero;
}

TEST(WinsisRegles, RowsTakenAndColumnsCut)
{
    // kColonnes is the number of columns in one export row, so this builds a row of blank columns.
    QStringList c(kColonnes);
    c[HUNDENAME] = "Arko";
    EXPECT_TRUE(ligneRetenue(c));
    // A row whose number column holds the title "SZNummer" is a repeated title line and is not
    // taken.
    c[SZNUMMER] = "SZNummer";
    EXPECT_FALSE(ligneRetenue(c));
    c[SZNUMMER] = "1";
    // A row is taken when it has a dog name or a kennel name; blanks alone do not count.
    c[HUNDENAME] = "  ";
    EXPECT_FALSE(ligneRetenue(c));
    c[ZWINGERNAME] = "vom Haus";
    EXPECT_TRUE(ligneRetenue(c));
    // colonnes cuts each column to 32 characters and drops trailing blanks.
    const QStringList cut = colonnes({QString(40, u'x'), "abc   "});
    EXPECT_EQ(cut, (QStringList{QString(32, u'x'), "abc"}));
    // nombre reads the digits that follow leading blanks and stops at the first other character;
    // no digits give 0.
    EXPECT_EQ(nombre(" 123abc"), 123);
    EXPECT_EQ(nombre("abc"), 0);
}

// --- Whole runs ---------------------------------------------------------

namespace {

// One export row: the columns a test names, the others blank.
struct Chien {
    // The defaults give every test row the SZ book and the code "R", which the sex rule turns into
    // "M".
    QString livre = "SZ", sz, nom, affixe, sexe = "R", ne, hd, ed, dna, poil;
    QString livrePere, szPere, livreMere, szMere;
};

// A field holding a comma, a quote or a line break is put in quotes with its own quotes doubled,
// so "Dux, le "grand"" stays one column; the bytes are UTF-8 or Windows-1252 as asked.
QByteArray csvField(const QString &v, bool utf8)
{
    QByteArray b = utf8 ? v.toUtf8() : rt::cp1252::encode(v);
    if (b.contains(',') || b.contains('"') || b.contains('\n')) {
        b.replace("\"", "\"\"");
        return '"' + b + '"';
    }
    return b;
}

// Every row has the full kColonnes columns and ends with CRLF, as the export itself does.
QByteArray ligne(const Chien &c, bool utf8 = false)
{
    QStringList cols(kColonnes);
    cols[ZUCHTBUCH] = c.livre;
    cols[SZNUMMER] = c.sz;
    cols[HUNDENAME] = c.nom;
    cols[ZWINGERNAME] = c.affixe;
    cols[GESCHLECHT] = c.sexe;
    cols[WURFTAG] = c.ne;
    cols[HDBEFUND] = c.hd;
    cols[EDBEFUND] = c.ed;
    cols[DNA] = c.dna;
    cols[HAARART] = c.poil;
    cols[ZUBUVATER] = c.livrePere;
    cols[SZNRVATER] = c.szPere;
    cols[ZUBUMUTTER] = c.livreMere;
    cols[SZNRMUTTER] = c.szMere;
    QByteArrayList out;
    for (const QString &v : cols)
        out << csvField(v, utf8);
    return out.join(',') + "\r\n";
}

// The title line has 25 titles, the column count the import expects; its second field "SZNummer"
// is what makes the import skip it wherever it appears.
const QByteArray kTitres = "Zuchtbuch,SZNummer,Hundename,Zwingername,Geschlecht,Wurftag,Tatonummer,Farbe,"
                           "Zuchtbewertung,Koerklasse,HDBefund,HalterAdr,ZubuAlt,SZNrAlt,ZubuVater,SZNrVater,"
                           "ZubuMutter,SZNrMutter,DateiNameBild,DatumErfasst,DatumGeaendert,EDBefund,DNA,Haarart,"
                           "Chipnummer\r\n";

// The fields of a stud-book record that the run tests compare.
struct Ligne {
    qint64 id;
    QString nom, affixe;
    qint64 pere, mere;
};

// The table is opened only if it is not open yet. An EXPECT is used because an ASSERT cannot
// return from a function that returns a value. The records are read in id order so lists can be
// compared directly.
QList<Ligne> base(rt::db::TableSet &tables)
{
    rt::db::Table &t = tables[common::BASEWINSISCAT()];
    if (!t.isOpen()) {
        EXPECT_EQ(t.open(), 0);
    }
    QList<Ligne> out;
    t.set("KEY_ID");
    while (t.next() == 0)
        out.append({t.integer("ID"), t.text("NOM"), t.text("AFFIXE"), t.integer("PEREID"), t.integer("MEREID")});
    return out;
}

// Each correspondence entry is rendered as "id book/number name", which keeps the expected lists
// short.
QStringList correspondances(rt::db::TableSet &tables)
{
    rt::db::Table &t = tables[common::TABLEAU_ID_SZ()];
    if (!t.isOpen()) {
        EXPECT_EQ(t.open(), 0);
    }
    QStringList out;
    t.set("KEY_ID");
    while (t.next() == 0)
        out << QStringLiteral("%1 %2/%3 %4").arg(t.integer("ID")).arg(t.text("LIVRE")).arg(t.integer("SZ")).arg(t.text("NOM"));
    return out;
}

// Needed by EXPECT_EQ on QList<Ligne>; PrintTo gives readable failures and is found by lookup in
// this namespace.
bool operator==(const Ligne &a, const Ligne &b)
{
    return a.id == b.id && a.nom == b.nom && a.affixe == b.affixe && a.pere == b.pere && a.mere == b.mere;
}
void PrintTo(const Ligne &l, std::ostream *os)
{
    *os << l.id << " " << l.nom.toStdString() << "|" << l.affixe.toStdString() << " " << l.pere << "/" << l.mere;
}

class WinsisImport : public ::testing::Test {
protected:
    // The Documents folder is created first so the file can be opened; ASSERT works here because
    // the helper returns nothing.
    void ecrireExport(const QByteArray &octets)
    {
        QDir().mkpath(folder.file("Documents"));
        QFile f(cheminExport());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    // refaire chooses whether the ID/SZ correspondence table is rebuilt; when annuler is set, the
    // stop is requested before the run starts, so the run ends as cancelled.
    Bilan lancer(bool refaire, bool annuler = false)
    {
        Avancement a;
        rt::StopRequest stop;
        if (annuler)
            stop.request();
        return importer(cheminExport(), refaire, a, stop);
    }

    testsupport::DataFolder folder;
    rt::db::TableSet tables;
    // data is declared after tables, so it is built after the table set it refers to.
    testsupport::KennelData data{tables};
};

// A kennel whose sire is in the file, a dam only in the old table, a
// title row mid-file and a row without name nor kennel name.
QByteArray petitExport()
{
    // The file lines are 1 title, 2 Arko, 3 a row with no name or kennel name, 4 a repeated title,
    // 5 Bella with a 31 February birth date, 6 Cito with both parents in the file, and 7 Dux with
    // quotes, a comma, characters stored in Windows-1252 and a sire 999 that exists nowhere.
    return kTitres + ligne({.sz = "100", .nom = "Arko", .affixe = "vom Haus", .ne = "01.02.2015"}) +
           ligne({.sz = "", .nom = "", .affixe = ""}) + kTitres +
           ligne({.sz = "200", .nom = "Bella", .affixe = "vom Haus", .sexe = "H", .ne = "31.02.2016"}) +
           ligne({.sz = "300", .nom = "Cito", .affixe = "am Berg", .livrePere = "SZ", .szPere = "100",
                  .livreMere = "SZ", .szMere = "200"}) +
           ligne({.sz = "400", .nom = "Dux, le \"grand\"", .affixe = QString::fromUtf8("Œuvre €"),
                  .livrePere = "SZ", .szPere = "999"});
}

} // namespace

TEST_F(WinsisImport, IdsStayAlignedAndParentsAreFound)
{
    ecrireExport(petitExport());
    const Bilan b = lancer(true);
    ASSERT_EQ(b.fin, Bilan::Fin::Termine) << b.detail.toStdString();
    EXPECT_EQ(b.enregistrements, 4);
    // Ids follow the taken rows, not the file lines: the two title lines and the empty row use
    // none, so Arko to Dux get 1 to 4.
    EXPECT_EQ(correspondances(tables),
              (QStringList{"1 SZ/100 Arko vom Haus", "2 SZ/200 Bella vom Haus", "3 SZ/300 Cito am Berg",
                           QString::fromUtf8("4 SZ/400 Dux, le \"grand\" Œuvre €")}));
    // Cito finds Arko and Bella by SZ/100 and SZ/200, both from this same file; Dux's unknown sire
    // gives 0.
    EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Arko", "vom Haus", 0, 0},
                                          {2, "Bella", "vom Haus", 0, 0},
                                          {3, "Cito", "am Berg", 1, 2},
                                          {4, "Dux, le \"grand\"", QString::fromUtf8("Œuvre €"), 0, 0}}));
    // The impossible birth date is reported with its line, left empty.
    ASSERT_EQ(b.rapport.size(), 1);
    EXPECT_EQ(b.rapport[0].ligne, 5);
    EXPECT_TRUE(b.rapport[0].raison.contains("31.02.2016"));
}

TEST_F(WinsisImport, DuplicatesAreRenamedAndAClashAgainIsReported)
{
    // ARKO with a trailing blank after "vom Haus" has the same key as Arko, so it is renamed. Two
    // Nala rows with no kennel name are renamed through the kennel name instead of the dog name.
    ecrireExport(ligne({.sz = "1", .nom = "Arko", .affixe = "vom Haus"}) +
                 ligne({.sz = "2", .nom = "ARKO", .affixe = "vom Haus "}) +
                 ligne({.sz = "3", .nom = "Arko", .affixe = "vom Haus"}) + // a third one
                 ligne({.sz = "4", .nom = "Nala", .affixe = ""}) + ligne({.sz = "5", .nom = "Nala", .affixe = ""}) +
                 ligne({.sz = "8", .nom = "Rex", .affixe = "X"}) +
                 // Already named as line 8 will be renamed: that one clashes again.
                 ligne({.sz = "6", .nom = "Rex - 8 - SZ - 9 - 8", .affixe = "X"}) +
                 ligne({.sz = "9", .nom = "Rex", .affixe = "X"}) + ligne({.sz = "10", .nom = "Zed"}));
    // Rex SZ/8 gets id 6, the preset name gets id 7, and then Rex SZ/9 as row 8 would be renamed
    // "Rex - 8 - SZ - 9 - 8", which clashes with id 7.
    const Bilan b = lancer(true);
    ASSERT_EQ(b.fin, Bilan::Fin::Termine);
    // Stored kennel names lose their trailing blanks ("vom Haus " becomes "vom Haus"), and Zed
    // gets id 9 because the refused row 8 kept its id.
    EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Arko", "vom Haus", 0, 0},
                                          {2, "ARKO - 2 - SZ - 2 - 2", "vom Haus", 0, 0},
                                          {3, "Arko - 3 - SZ - 3 - 3", "vom Haus", 0, 0},
                                          {4, "Nala", "", 0, 0},
                                          {5, "Nala", " / SZ - 5 - 5", 0, 0},
                                          {6, "Rex", "X", 0, 0},
                                          {7, "Rex - 8 - SZ - 9 - 8", "X", 0, 0},
                                          {9, "Zed", "", 0, 0}}));
    // Line 8 is not stored but uses up its id, and the report says so.
    EXPECT_EQ(b.enregistrements, 8);
    ASSERT_EQ(b.rapport.size(), 1);
    EXPECT_EQ(b.rapport[0].ligne, 8);
    EXPECT_TRUE(b.rapport[0].raison.contains("doublon"));
}

TEST_F(WinsisImport, DecliningTheCorrespondenceKeepsTheOldTable)
{
    // The old correspondence has SZ/100 as id 50 and an entry with an empty book and number 0 as
    // id 51.
    data.row(common::TABLEAU_ID_SZ(), {{"ID", 50}, {"LIVRE", "SZ"}, {"SZ", 100}, {"NOM", "Ancien"}})
        .row(common::TABLEAU_ID_SZ(), {{"ID", 51}, {"LIVRE", ""}, {"SZ", 0}, {"NOM", "Vide"}});
    ecrireExport(ligne({.sz = "7", .nom = "Fils", .livrePere = "SZ", .szPere = "100"}) + ligne({.sz = "8", .nom = "Orphelin"}));
    const QStringList avant = correspondances(tables);
    // Passing false keeps the existing correspondence, so parents are looked up in the old table.
    const Bilan b = lancer(false);
    ASSERT_EQ(b.fin, Bilan::Fin::Termine);
    EXPECT_EQ(correspondances(tables), avant);
    // The sire by the old table; blank parent columns get no one, not the
    // entry with an empty book and number 0.
    EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Fils", "", 50, 0}, {2, "Orphelin", "", 0, 0}}));
}

TEST_F(WinsisImport, AFailedRunLeavesBothTablesExactlyAsBefore)
{
    // Each table starts with one record, so any write during a failed run would show up as a
    // difference.
    data.row(common::TABLEAU_ID_SZ(), {{"ID", 1}, {"LIVRE", "SZ"}, {"SZ", 9}, {"NOM", "Ancien"}})
        .row(common::BASEWINSISCAT(), {{"ID", 1}, {"NOM", "Ancien"}, {"LIVRE", "SZ"}});
    const QStringList avantTiz = correspondances(tables);
    const QList<Ligne> avantBtm = base(tables);
    struct Case {
        const char *nom;
        QByteArray octets; // empty: no export at all
        bool annuler;
        Bilan::Fin fin;
    };
    const Case cases[] = {
        {"cancelled", petitExport(), true, Bilan::Fin::Annule},
        {"unterminated quote", ligne({.sz = "1", .nom = "A"}) + "SZ,\"2,Ouvert\r\n", false, Bilan::Fin::GuillemetOuvert},
        {"no row to take", kTitres + ligne({.sz = "1"}), false, Bilan::Fin::AucuneLigne},
        {"missing export", QByteArray(), false, Bilan::Fin::ExportIllisible},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nom);
        // The previous case's export is removed first, so the missing-export case really finds
        // nothing.
        QFile::remove(cheminExport());
        if (!c.octets.isEmpty())
            ecrireExport(c.octets);
        // Every case asks for a rebuild of the correspondence, which is the run that would touch
        // both tables.
        const Bilan b = lancer(true, c.annuler);
        EXPECT_EQ(b.fin, c.fin);
        EXPECT_EQ(correspondances(tables), avantTiz);
        EXPECT_EQ(base(tables), avantBtm);
    }
}

TEST_F(WinsisImport, RejectedLinesGetNoIdAndAreReported)
{
    ecrireExport(ligne({.sz = "1", .nom = "Un"}) + "SZ,2,trop,court\r\n" + ligne({.sz = "3", .nom = "\x01"}).replace("\x01", "X\x81") +
                 "SZ,\"4\"x,Apres" + QByteArray(22, ',') + "\r\n" + ligne({.sz = "5", .nom = "Cinq"}));
    const Bilan b = lancer(true);
    ASSERT_EQ(b.fin, Bilan::Fin::Termine);
    EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Un", "", 0, 0}, {2, "Cinq", "", 0, 0}}));
    ASSERT_EQ(b.rapport.size(), 3);
    EXPECT_EQ(b.rapport[0].ligne, 2);
    EXPECT_TRUE(b.rapport[0].raison.contains("4 colonne"));
    EXPECT_EQ(b.rapport[1].ligne, 3);
    EXPECT_EQ(b.rapport[1].raison, rt::csv::faultText(rt::csv::Fault::UndefinedByte));
    EXPECT_EQ(b.rapport[2].ligne, 4);
    EXPECT_EQ(b.rapport[2].raison, rt::csv::faultText(rt::csv::Fault::TextAfterQuote));
    // The report text gives one "Ligne N : reason" line for each refused line, in file order.
    EXPECT_TRUE(texteRapport(b.rapport).startsWith("Ligne 2 : 4 colonne(s) au lieu de 25\n"));
}

// An export saved in UTF-8, with or without a byte-order mark, is read as
// UTF-8 (its first stud-book number included); any other as Windows-1252; a
// row whose text the tables cannot store is refused with its line.
TEST_F(WinsisImport, AnExportInUtf8IsReadAsUtf8AndATextOutsideTheStoredSetIsRefused)
{
    const QString muller = QString::fromUtf8("Müllerhof");
    // The same two rows are built in either encoding; Bella's sire SZ/100 is Arko, so a correct
    // read gives her sire id 1.
    const auto export_ = [&](bool utf8) {
        return ligne({.livre = "SZ", .sz = "100", .nom = "Arko", .affixe = muller}, utf8) +
               ligne({.sz = "200", .nom = "Bella", .affixe = muller, .livrePere = "SZ", .szPere = "100"}, utf8);
    };
    struct Case {
        const char *nom;
        QByteArray octets;
    };
    const Case cases[] = {
        {"Windows-1252", export_(false)},
        {"UTF-8", export_(true)},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + export_(true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nom);
        ecrireExport(c.octets);
        // Each case rebuilds both tables, so ids restart at 1 and the same lists are expected
        // three times.
        const Bilan b = lancer(true);
        ASSERT_EQ(b.fin, Bilan::Fin::Termine) << b.detail.toStdString();
        EXPECT_TRUE(b.rapport.isEmpty());
        EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Arko", muller, 0, 0}, {2, "Bella", muller, 1, 0}}));
        EXPECT_EQ(correspondances(tables), (QStringList{"1 SZ/100 Arko " + muller, "2 SZ/200 Bella " + muller}));
    }

    ecrireExport(ligne({.sz = "1", .nom = "Un"}, true) +
                 ligne({.sz = "2", .nom = QString::fromUtf8("Łukasz"), .affixe = muller}, true) +
                 ligne({.sz = "3", .nom = "Trois", .affixe = muller}, true));
    const Bilan b = lancer(true);
    ASSERT_EQ(b.fin, Bilan::Fin::Termine);
    EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Un", "", 0, 0}, {2, "Trois", muller, 0, 0}}));
    ASSERT_EQ(b.rapport.size(), 1);
    EXPECT_EQ(b.rapport[0].ligne, 2);
    EXPECT_EQ(b.rapport[0].raison, rt::csv::faultText(rt::csv::Fault::OutsideWindows1252));
}

// --- The menu's procedure -------------------------------------------------

namespace {
rt::Task<> appeler(rt::Context &ctx, int *reponse, bool *fini)
{
    // 99 is not an answer the procedure is expected to give, so reading it back afterwards shows
    // whether the procedure set a response.
    ctx.GLOBALRESPONSE = 99;
    co_await common::callProcedure(ctx, QStringLiteral("ImportBaseWinSIS_CAT"));
    *reponse = ctx.GLOBALRESPONSE;
    *fini = true;
}
} // namespace

TEST_F(WinsisImport, TheMenuAsksTwiceThenTellsTheCountAndShowsTheReport)
{
    ecrireExport(petitExport());
    testsupport::MessageAnswers boxes;
    // Each answer is matched to a message box by a fragment of its text. The third box only checks
    // the start of the duration, because the time varies.
    boxes.answer(rt::msg::Yes, "construction de la table issue des données WinSIS-CAT")
        .answer(rt::msg::Yes, "mise en tableau des relations ID / SZ")
        .answer(rt::msg::Ok, "4 importés en 0:00:");
    rt::Contexts contexts;
    int reponse = -1;
    bool fini = false;
    contexts.start([&](rt::Context &ctx) { return appeler(ctx, &reponse, &fini); }, "Test");
    kennel::winsis::FenetreRapport *rapport = nullptr;
    // The loop stops either when the report window is visible or when the procedure ends; the
    // ASSERT that follows tells which of the two happened.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = dynamic_cast<kennel::winsis::FenetreRapport *>(w); r && r->isVisible())
                rapport = r;
        return rapport != nullptr || fini;
    }));
    ASSERT_NE(rapport, nullptr);
    testsupport::expectNothingClipped(rapport);
    EXPECT_TRUE(rapport->texte()->toPlainText().contains("Ligne 5 : date de naissance"));
    // The next file dialog is answered with this path, so clicking the save button writes the
    // report there.
    testsupport::FileAnswers files;
    files.next(folder.file("Documents/rapport.txt"));
    rapport->boutonEnregistrer()->click();
    QFile enregistre(folder.file("Documents/rapport.txt"));
    ASSERT_TRUE(enregistre.open(QIODevice::ReadOnly));
    EXPECT_TRUE(enregistre.readAll().startsWith("Ligne 5 : date de naissance"));
    // Only closing the report lets the procedure finish and set Completed.
    rapport->boutonFermer()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return fini; }));
    EXPECT_EQ(reponse, rt::response::Completed);
    EXPECT_EQ(base(tables).size(), 4);
}

TEST_F(WinsisImport, TheMenuOnAMissingExportOrANoChangesNothing)
{
    data.row(common::BASEWINSISCAT(), {{"ID", 1}, {"NOM", "Ancien"}, {"LIVRE", "SZ"}});
    struct Case {
        const char *nom;
        bool fichier;
        QList<std::pair<int, QString>> reponses;
    };
    const Case cases[] = {
        {"missing export", false, {{rt::msg::Ok, "introuvable ou illisible"}}},
        {"first question declined", true, {{rt::msg::No, "construction de la table"}}},
        {"unterminated quote", true,
         {{rt::msg::Yes, "construction"}, {rt::msg::No, "relations ID / SZ"}, {rt::msg::Ok, "relations précédente"},
          {rt::msg::Ok, "ligne 1 du fichier d'export n'est jamais fermé. Aucune table n'a été modifiée."}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nom);
        QFile::remove(cheminExport());
        // The export is one line that opens a quote and never closes it.
        if (c.fichier)
            ecrireExport("SZ,\"1,Ouvert\r\n");
        testsupport::MessageAnswers boxes;
        for (const auto &[bouton, texte] : c.reponses)
            boxes.answer(bouton, texte);
        rt::Contexts contexts;
        int reponse = -1;
        bool fini = false;
        contexts.start([&](rt::Context &ctx) { return appeler(ctx, &reponse, &fini); }, "Test");
        ASSERT_TRUE(testsupport::waitUntil([&] { return fini; }));
        // In every case the single old record is still the only one.
        EXPECT_EQ(base(tables), (QList<Ligne>{{1, "Ancien", "", 0, 0}}));
    }
}

TEST(WinsisDuree, HoursMinutesSeconds)
{
    // dureeTexte takes milliseconds and drops the fractions: 3,723,999 ms is 1 h 2 min 3.999 s,
    // shown as 1:02:03. Hours do not wrap at 24.
    EXPECT_EQ(dureeTexte(0), "0:00:00");
    EXPECT_EQ(dureeTexte(3723'999), "1:02:03");
    EXPECT_EQ(dureeTexte(25 * 3600'000LL), "25:00:00");
}
