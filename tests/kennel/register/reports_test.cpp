// The printed register and the printed lists, rendered to PDF without any
// window on a small kennel and read back: titles and kennel header, order of
// the lines, parents' full names, third parties written out, page numbers,
// footers, and the answers of the runs (empty table, cancelled choice,
// preview switched off).
#include "common/program_globals.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/register/impressions.h"
#include "kennel/register/report_frame.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/ini.h"
#include "runtime/paths.h"
#include "runtime/report/await.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/painted_text.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/program_folder.h"

#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::report;
using kennel::impression::Sortie;
using rt::db::Table;

namespace {

using Rapport = rt::Task<Result> (*)(rt::Context &, Sortie);
// The four kennel reports are taken as plain function pointers of one signature, so a test can run
// any of them through the same helpers or loop over them.
const Rapport kRegistre = &kennel::Impression_Registre_ES;
const Rapport kReproducteurs = &kennel::Impression_Reproducteurs;
const Rapport kChiots = &kennel::Impression_Chiots;
const Rapport kTiers = &kennel::Impression_Tiers;

// Turns a calendar day into the runtime's day number by way of QDate; for example, jour(2024, 3,
// 2) is the entry date of three register lines below.
std::int32_t jour(int y, int m, int d) { return rt::date::fromQDate(QDate(y, m, d)); }

// Collects what one report run left behind. reponse starts at -1 and fini at false, so a run that
// never finished shows up in the test's expectations.
struct Issue {
    Result result;
    int reponse = -1;
    bool fini = false;
};

// The coroutine each test context runs. It starts one report, waits for it, then copies out its
// result and the global response.
rt::Task<> lancer(rt::Context &ctx, Rapport rapport, Sortie sortie, Issue *issue)
{
    // The response is set to 99 before the report starts, a value none of the tests expect. A
    // report that leaves it unset therefore fails the checks instead of passing with a stale
    // value.
    ctx.GLOBALRESPONSE = 99;
    issue->result = co_await rapport(ctx, sortie);
    // The response is read only after the co_await, so it holds what the report itself set when it
    // ended.
    issue->reponse = ctx.GLOBALRESPONSE;
    // fini is written last, so once executer's wait sees it, result and reponse are already
    // filled.
    issue->fini = true;
}

// Each test gets a temporary program folder holding a kennel whose settings carry a known header.
// A report is run in its own context against an unattended interface, and the PDF it writes is
// read back.
class Rapports : public ::testing::Test {
protected:
    // The preview setting is program-wide, so it is cleared after each test; without this, a value
    // set by one test would carry over into the next.
    void TearDown() override { common::SKIP_PREVISUALISATION.clear(); }

    void SetUp() override
    {
        // The data folders must exist before the kennel's files are created in them; any failure
        // stops the test here.
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Every report writes to this file inside the temporary folder, and texte() and pdfInfo()
        // read it back.
        ui.fileName = folder.file(QStringLiteral("rapport.pdf"));
        // The owners table holds the kennel's settings record. The title, manager and address set
        // here are what the report headers must show.
        Table &zmx = tables[common::PROPRIETAIRES()];
        ASSERT_EQ(zmx.open(), 0);
        // The settings record is read first, so its other fields keep their values when ecrire
        // writes the record back.
        common::EnregistrementParametres p(zmx);
        ASSERT_EQ(p.lire(), 0);
        zmx.setText(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        zmx.setText(QStringLiteral("PRENOM_RESPONSABLE"), QStringLiteral("Marie"));
        zmx.setText(QStringLiteral("NOM_RESPONSABLE"), QStringLiteral("Durand"));
        zmx.setText(QStringLiteral("ADRESSE1"), QStringLiteral("3 chemin des Vignes"));
        zmx.setText(QStringLiteral("CP"), QStringLiteral("95300"));
        zmx.setText(QStringLiteral("VILLE"), QStringLiteral("Pontoise"));
        ASSERT_EQ(p.ecrire(), 0);
        // The table is closed after writing, so the report opens it itself and reads the saved
        // values.
        zmx.close();
    }

    // The program-wide copy the frame takes at start (and the preferences
    // form refreshes) is what the reports follow.
    void previsualisation(const QString &valeur)
    {
        common::SKIP_PREVISUALISATION = valeur;
    }

    // The rows of the reports' kennel, with the values every report shows
    // (address, breed, birth day, numbers), for the builder to write.
    static testsupport::ThirdParty tiers(qint32 id, const char *civilite, const char *nom, const char *prenom,
                                         const char *tel = "")
    {
        // The street number is the third party's id, so "1 rue des Lilas" names party 1 alone. For
        // example, the register test checks that "4 rue des Lilas" is absent once party 4 is
        // deleted.
        return {.id = id,
                .nom = nom,
                .civilite = civilite,
                .more = {{"PRENOM", prenom},
                         {"ADRESSE", QStringLiteral("%1 rue des Lilas").arg(id)},
                         {"CODEPOSTAL", "95000"},
                         {"VILLE", "Cergy"},
                         {"PAYS", "France"},
                         {"TELEPHONE", tel}}};
    }

    static testsupport::Animal reproducteur(qint32 id, const char *nom, const char *affixe, const char *place,
                                            const char *presence, qint32 pere = 0, qint32 mere = 0,
                                            const char *identification = "")
    {
        // Sex is left empty and the birth day is the id in April 2019 (id 10 gives 10 April 2019).
        // AFFIXEPLACE decides the printed order: "B" prints the affix first ("du Val Rex"), "A"
        // prints it after ("Bella des Prés").
        return {.id = id,
                .nom = nom,
                .sexe = "",
                .presence = presence,
                .pere = pere,
                .mere = mere,
                .affixe = affixe,
                .race = "Berger des Pyrénées",
                .naissance = jour(2019, 4, id),
                .more = {{"AFFIXEPLACE", place}, {"IDENTIFICATION_NUM", identification}}};
    }

    // The identification is "2502696" followed by the id zero-padded to eight digits: id 2 gives
    // "250269600000002". The mother's full name is stored on the puppy itself, so it can print
    // even when her own record is gone.
    static testsupport::Puppy chiot(qint32 id, const char *nom, qint32 pere, qint32 mere, const char *nomMere = "")
    {
        return {.id = id,
                .nom = nom,
                .mere = mere,
                .pere = pere,
                .more = {{"IDENTIFICATION_NUM", QStringLiteral("2502696%1").arg(id, 8, 10, QLatin1Char('0'))},
                         {"NOMCOMPLETMERE", nomMere}}};
    }

    // One register movement. A supplier, client or exit date of 0 means the line has none.
    struct Ligne {
        qint32 id;
        std::int32_t entree;
        const char *origine;
        qint32 idChien;
        const char *nom;
        qint32 fournisseur = 0;
        qint32 client = 0;
        std::int32_t sortie = 0;
    };
    // A line of the register (LIVREES).
    static testsupport::Fields registre(const Ligne &l)
    {
        // The sex and both qualities are the same on every line, so tests only vary what the
        // report orders or looks up.
        return {{"ID", l.id},
                {"DATEENTREE", l.entree},
                {"FICHIERORIGINE", l.origine},
                {"IDCHIEN", l.idChien},
                {"NOM", l.nom},
                {"SEXE", "F"},
                {"FOURNISSEURID", l.fournisseur},
                {"QUALITEFOURNISSEUR", "Eleveur"},
                {"CLIENTID", l.client},
                {"QUALITECLIENT", "Acquéreur"},
                {"DATESORTIE", l.sortie}};
    }

    // The record is cleared first, so only the ID is set when the KEY_ID lookup runs. The delete
    // then removes the record that lookup found.
    void supprimerTiers(qint32 id)
    {
        Table &t = data.table(common::TIERS());
        t.record().clear();
        t.setInteger(QStringLiteral("ID"), id);
        ASSERT_EQ(t.get(QStringLiteral("KEY_ID")), 0);
        ASSERT_EQ(t.deleteRecord(), 0);
    }

    // Runs the report in a context of its own, as the side bar starts it,
    // and waits for its end.
    Issue executer(Rapport rapport, ProgressView *progression = nullptr)
    {
        // The tables are closed before the run, so the report opens them itself and sees every row
        // the builder wrote.
        closeAll();
        Issue issue;
        rt::Contexts contexts;
        // When no progress view is given, the silent one is used.
        ProgressView *p = progression ? progression : &progress;
        // start returns the new context's number, which is expected to be at least 1.
        const int n = contexts.start(
            [&](rt::Context &c) { return lancer(c, rapport, Sortie{&ui, p}, &issue); });
        EXPECT_GE(n, 1);
        // The report is given up to 20 s to end, then the context up to 2 s to disappear, so the
        // next run starts with no context left over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 2000));
        return issue;
    }

    void closeAll()
    {
        // Only tables already open are closed, since find gives null for a declared table that was
        // never opened.
        for (const rt::db::TableDecl *d : common::declarationsElevage())
            if (Table *t = tables.find(d->label()))
                t->close();
    }

    // Page 0 is passed when the caller names no page; the paging tests ask for pages 1 and 2 one
    // at a time.
    QString texte(int page = 0) { return testsupport::pdfText(ui.fileName, page); }

    // The lines of the text whose first characters are an id (the detail
    // lines of the lists), as that id.
    static std::vector<int> ids(const QString &t)
    {
        std::vector<int> out;
        // Matches up to eight leading blanks, one to seven digits, at least one blank, then a
        // non-blank. For example, "   3 Max du Val" gives 3, while "Page 1" and "01/06/2024" do
        // not match.
        static const QRegularExpression re(QStringLiteral("^ {0,8}(\\d{1,7}) +\\S"));
        for (const QString &l : t.split(QLatin1Char('\n'))) {
            const auto m = re.match(l);
            if (m.hasMatch())
                out.push_back(m.captured(1).toInt());
        }
        return out;
    }

    // Members are built in the order declared. data holds a reference to tables, so tables must be
    // declared before it.
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    // The unattended interface stands in for the user. It records how many choosers, previews and
    // file dialogs were shown, and it answers with its target and previewPrints.
    Unattended ui;
    SilentProgress progress;
};

// Today's date in the footer's format, as the "Edité par" line prints it.
const QString kAujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

} // namespace

// The reports are looked up by these names when the side bar calls them, so each must be
// registered.
TEST(RapportsEnregistres, TheFourReportsAreStartedByName)
{
    for (const char *nom : {"Impression_Registre_ES", "Impression_Reproducteurs", "Impression_Chiots",
                            "Impression_Tiers"})
        EXPECT_TRUE(common::hasProcedure(QString::fromLatin1(nom))) << nom;
}

TEST_F(Rapports, RegisterInEntryDateOrderWithThirdPartiesAndMothers)
{
    // Party 2 has no first name, and party 4 is deleted below, so both special cases of the
    // third-party lines are printed.
    data.thirdParty(tiers(1, "M.", "Martin", "Paul"));
    data.thirdParty(tiers(2, "Mme", "Bernard", ""));
    data.thirdParty(tiers(4, "M.", "Zorro", "Diego"));
    data.animal(reproducteur(2, "Bella", "des Prés", "A", "R", 0, 0, "250269600000002"));
    data.puppy(chiot(1, "Alpha", 0, 2, "Bella des Prés"));
    // Puppy 2's mother id 9 has no breeding animal, so only the name kept on the puppy is
    // available for her.
    data.puppy(chiot(2, "Beta", 0, 9, "Ghost du Bois")); // her mother's record is gone
    data.row(common::LIVREES(), registre({1, jour(2024, 3, 2), "R", 2, "Bella", 1}));
    data.row(common::LIVREES(), registre({2, jour(2024, 3, 1), "C", 500001, "Alpha", 0, 4, jour(2024, 6, 1)}));
    data.row(common::LIVREES(), registre({3, jour(2024, 3, 2), "C", 500002, "Beta", 2}));
    data.row(common::LIVREES(), registre({4, jour(2024, 3, 2), "C", 500077, "Gamma"})); // no such puppy
    supprimerTiers(4); // Alpha's buyer was deleted since

    const Issue i = executer(kRegistre);
    // A response of 1 means the report was produced.
    EXPECT_EQ(i.reponse, 1);
    EXPECT_TRUE(i.result.output);
    EXPECT_EQ(ui.choosers, 1);
    // The chooser offered exactly the printer and the PDF, in that order.
    EXPECT_EQ(ui.offered, (std::vector<Target>{Target::Printer, Target::Pdf}));
    EXPECT_EQ(ui.previews, 1);

    const QString t = texte();
    for (const char *attendu : {"Registre des entrées - sorties", "Elevage du Val d'Oise", "Marie", "Durand",
                                "3 chemin des Vignes", "95300", "Pontoise", "Page 1", "Entrées", "Animal",
                                "Sorties", "Provenance", "Destination", "sur 4 mouvements"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu;
    EXPECT_TRUE(t.contains(QStringLiteral("Edité par ZEMB-Elevage le ") + kAujourdhui));

    // Entry-date order, the same date in register-number order.
    const auto alpha = t.indexOf(QStringLiteral("Alpha")), bella = t.indexOf(QStringLiteral("M. Martin P. / Eleveur")),
               beta = t.indexOf(QStringLiteral("Beta")), gamma = t.indexOf(QStringLiteral("Gamma"));
    EXPECT_LT(alpha, bella);
    EXPECT_LT(bella, beta);
    EXPECT_LT(beta, gamma);

    // Provenance and destination written out; the deleted buyer prints
    // blank and the line is there all the same.
    EXPECT_TRUE(t.contains(QStringLiteral("M. Martin P. / Eleveur")));
    EXPECT_TRUE(t.contains(QStringLiteral("1 rue des Lilas")));
    EXPECT_TRUE(t.contains(QStringLiteral("95000 Cergy - France")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mme Bernard")));
    EXPECT_FALSE(t.contains(QStringLiteral("Zorro")));
    EXPECT_FALSE(t.contains(QStringLiteral("4 rue des Lilas")));
    // 01/06/2024 is Alpha's exit date and 01/03/2024 her entry date.
    EXPECT_TRUE(t.contains(QStringLiteral("01/06/2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("01/03/2024")));

    // Mothers: the name kept by the puppy and her identification; nothing
    // after the dash when her record is gone; nothing for a puppy that is
    // gone, nor for a breeding animal.
    EXPECT_TRUE(t.contains(QStringLiteral("Identification mère :Bella des Prés")));
    EXPECT_TRUE(t.contains(QStringLiteral("-250269600000002")));
    EXPECT_TRUE(t.contains(QStringLiteral("Identification mère :Ghost du Bois")));
    // Exactly two mother lines appear, for Alpha and Beta. Gamma has no puppy record and Bella's
    // line comes from the breeding file "R".
    EXPECT_EQ(t.count(QStringLiteral("Identification mère :")), 2);
    // The dog's id on six digits.
    EXPECT_TRUE(t.contains(QStringLiteral("500001")));
    // Bella's dog id 2 prints as "000002".
    EXPECT_TRUE(t.contains(QStringLiteral("000002")));

    // Every text inside its box and off the others, the header's included.
    testsupport::expectReportTextsFit(ui.previewed);

    // The PDF's subject names the report that produced it.
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Impression_Registre_ES"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("zembkennel"));
}

TEST_F(Rapports, RegisterCountsTheMovementsFromTheFirstPage)
{
    // Nine lines a page; the same entry date throughout, added in reverse.
    for (int id = 12; id >= 1; --id)
        data.row(common::LIVREES(), registre({id, jour(2024, 1, 15), "R", id, qPrintable(QStringLiteral("Chien%1").arg(id, 2, 10, QLatin1Char('0')))}));
    // Twelve lines at nine a page give two pages. The count is cumulative: page 1 says 9 and page
    // 2 says 12.
    const Issue i = executer(kRegistre);
    EXPECT_EQ(i.reponse, 1);
    EXPECT_EQ(i.result.pages, 2);
    const QString p1 = texte(1), p2 = texte(2);
    EXPECT_TRUE(p1.contains(QStringLiteral("sur 9 mouvements")));
    EXPECT_TRUE(p2.contains(QStringLiteral("sur 12 mouvements")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Page 2")));
    // Starting at -1 makes each name's index have to be found and greater than the one before.
    // Since all lines share one date, this proves register-number order despite the reverse
    // insertion.
    qsizetype last = -1;
    for (int id = 1; id <= 9; ++id) {
        const qsizetype at = p1.indexOf(QStringLiteral("Chien%1").arg(id, 2, 10, QLatin1Char('0')));
        EXPECT_GT(at, last) << id;
        last = at;
    }
    // The tenth line has run over onto the second page.
    EXPECT_TRUE(p2.contains(QStringLiteral("Chien10")));
}

TEST_F(Rapports, BreedingAnimalsPresentThenRetiredWithTheirParents)
{
    // Only presence codes "O" and "R" are printed. Oscar (N), Luna (E), Zeus (X) and Ivy (I) must
    // be absent.
    data.animal(reproducteur(10, "Rita", "", "A", "R"));
    data.animal(reproducteur(1, "Rex", "du Val", "B", "O"));
    data.animal(reproducteur(2, "Bella", "des Prés", "A", "R"));
    data.animal(reproducteur(3, "Max", "", "A", "O", 1, 2));
    data.animal(reproducteur(4, "Oscar", "", "A", "N"));
    data.animal(reproducteur(5, "Luna", "", "A", "E"));
    data.animal(reproducteur(8, "Zeus", "", "A", "X"));
    data.animal(reproducteur(9, "Ivy", "", "A", "I"));
    // Her sire's record is gone: the next animal in id order (Zeus) must not
    // stand in for him.
    data.animal(reproducteur(6, "Nala", "", "A", "O", 7, 0));

    const Issue i = executer(kReproducteurs);
    EXPECT_EQ(i.reponse, 1);
    const QString t = texte();
    // The present animals come first by id (1, 3, 6), then the retired ones by id (2, 10). Rita,
    // inserted first, still ends up last.
    EXPECT_EQ(ids(t), (std::vector<int>{1, 3, 6, 2, 10}));
    for (const char *attendu : {"Liste des reproducteurs de l'élevage", "Elevage du Val d'Oise", "Marie", "Durand",
                                "Page 1", "Parents", "Présent", "du Val Rex", "Bella des Prés"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu;
    EXPECT_TRUE(t.contains(QStringLiteral("Edité par ZEMB-Elevage le ") + kAujourdhui));
    for (const char *absent : {"Zeus", "Oscar", "Luna", "Ivy"})
        EXPECT_FALSE(t.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value(QStringLiteral("Subject")),
              QStringLiteral("Impression_Reproducteurs"));
}

TEST_F(Rapports, BreedingAnimalsOverSeveralPagesKeepTheirOrder)
{
    // An id not divisible by 4 gets "O" and the others "R", giving 30 present and 10 retired. At
    // sixteen lines a page, 40 lines need 3 pages.
    for (int id = 40; id >= 1; --id)
        data.animal(reproducteur(id, qPrintable(QStringLiteral("Chien%1").arg(id)), "", "A", id % 4 ? "O" : "R"));
    const Issue i = executer(kReproducteurs);
    EXPECT_EQ(i.result.pages, 3); // sixteen lines a page
    std::vector<int> attendus, lus;
    // The expected order is every "O" id ascending, then every "R" id ascending.
    for (const char *code : {"O", "R"})
        for (int id = 1; id <= 40; ++id)
            if ((id % 4 ? "O" : "R") == std::string_view(code))
                attendus.push_back(id);
    // The ids read from each page are appended in page order, so the comparison also checks that
    // no line is lost or repeated across a page break.
    for (int page = 1; page <= 3; ++page) {
        const QString t = texte(page);
        EXPECT_TRUE(t.contains(QStringLiteral("Page %1").arg(page))) << page;
        EXPECT_TRUE(t.contains(QStringLiteral("Edité par ZEMB-Elevage le ") + kAujourdhui)) << page;
        for (int id : ids(t))
            lus.push_back(id);
    }
    EXPECT_EQ(lus, attendus);
}

TEST_F(Rapports, PuppiesByIdWithTheirParents)
{
    // Zeus is a breeding animal but parent of no puppy, so he must not appear in the puppy list.
    data.animal(reproducteur(1, "Rex", "du Val", "B", "O"));
    data.animal(reproducteur(2, "Bella", "des Prés", "A", "R"));
    data.animal(reproducteur(8, "Zeus", "", "A", "O"));
    data.puppy(chiot(3, "Gamma", 0, 0));
    data.puppy(chiot(1, "Alpha", 1, 2));
    // Inserted as 3, 1, 2, the puppies must still print by id.
    data.puppy(chiot(2, "Beta", 0, 7)); // her dam's record is gone

    const Issue i = executer(kChiots);
    EXPECT_EQ(i.reponse, 1);
    const QString t = texte();
    EXPECT_EQ(ids(t), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(t.contains(QStringLiteral("Liste des chiots nés à l'élevage")));
    EXPECT_TRUE(t.contains(QStringLiteral("Elevage du Val d'Oise")));
    EXPECT_TRUE(t.contains(QStringLiteral("du Val Rex")));
    EXPECT_TRUE(t.contains(QStringLiteral("Bella des Prés")));
    EXPECT_FALSE(t.contains(QStringLiteral("Zeus")));
    // "Présent" is a column of the breeding list only, so it must not show up here.
    EXPECT_FALSE(t.contains(QStringLiteral("Présent")));
    EXPECT_TRUE(t.contains(QStringLiteral("Edité par ZEMB-Elevage le ") + kAujourdhui));
}

TEST_F(Rapports, ContactsByNameWithThePageNumberAloneInTheFooter)
{
    data.thirdParty(tiers(1, "M.", "Martin", "Paul", "0130303030"));
    data.thirdParty(tiers(2, "Mme", "Bernard", ""));
    // By name, the order is Albert (3), Bernard (2), Martin (1).
    data.thirdParty(tiers(3, "M.", "Albert", "Jean", "033612345678"));

    const Issue i = executer(kTiers);
    EXPECT_EQ(i.reponse, 1);
    const QString t = texte();
    EXPECT_EQ(ids(t), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(t.contains(QStringLiteral("Liste des contacts")));
    EXPECT_TRUE(t.contains(QStringLiteral("Elevage du Val d'Oise")));
    // A phone prints in the groups of its count of digits.
    EXPECT_TRUE(t.contains(QStringLiteral("01.30.30.30.30")));
    EXPECT_TRUE(t.contains(QStringLiteral("033.6.12.34.56.78")));
    // In this list "Page 1" is printed in both the header and the footer, and the footer has no
    // "Edité par" line.
    EXPECT_EQ(t.count(QStringLiteral("Page 1")), 2); // header and footer
    EXPECT_FALSE(t.contains(QStringLiteral("Edité par")));
}

// The progress window's position and size are stored in a section of the kennel ini named after
// the report.
TEST_F(Rapports, TheProgressWindowKeepsItsPlacementUnderTheReportsName)
{
    data.thirdParty(tiers(1, "M.", "Martin", "Paul"));
    const QString section = QStringLiteral("Impression_Tiers");
    {
        rt::IniFile ini(common::kKennelIni);
        for (const auto &[k, v] : {std::pair{"Maximize", "No"}, {"Minimize", "No"}, {"XPos", "123"},
                                   {"YPos", "77"}, {"Width", "420"}, {"Height", "160"}})
            ini.setValue(section, QString::fromLatin1(k), QString::fromLatin1(v));
    }
    // A real dialog replaces the silent progress view, so its geometry can be checked.
    ProgressDialog fenetre;
    const Issue i = executer(kTiers, &fenetre);
    EXPECT_EQ(i.reponse, 1);
    EXPECT_EQ(fenetre.pos(), QPoint(123, 77)); // restored when it opened
    EXPECT_EQ(fenetre.size(), QSize(420, 160));

    // Moved by the user during another run: saved when it closes.
    rt::IniFile(common::kKennelIni).removeSection(section);
    ProgressDialog autre;
    // The move stands for the user moving the window before the run.
    autre.move(60, 50);
    executer(kTiers, &autre);
    const rt::IniFile ini(common::kKennelIni);
    EXPECT_EQ(ini.value(section, QStringLiteral("Maximize")), QStringLiteral("No"));
    // The saved values are compared with where the window actually ended up, not with the
    // coordinates passed to move.
    EXPECT_EQ(ini.value(section, QStringLiteral("XPos")), QString::number(autre.pos().x()));
    EXPECT_EQ(ini.value(section, QStringLiteral("YPos")), QString::number(autre.pos().y()));
}

// The ordered read of the lists meets an error after the third contact: the
// pages hold the three, the last one says the printout is incomplete, and
// the user is told both why (message 35) and that it is incomplete.
TEST_F(Rapports, AReadFailingPartWayPrintsWhatWasReadAndSaysItIsIncomplete)
{
    // Five contacts are written, but only three will be read.
    for (qint32 id = 1; id <= 5; ++id)
        data.thirdParty(tiers(id, "M.", QStringLiteral("Contact%1").arg(id).toUtf8().constData(), ""));
    Table &t = data.table(common::TIERS());
    kennel::impression::LectureOrdonnee lecture(t, QStringLiteral("KEY_ID"));
    int lus = 0;
    // The filter accepts every record (it returns 1) and counts them. On the third it closes the
    // table, so the following read fails.
    lecture.filtre = [&](const Table &) {
        if (++lus == 3)
            t.close(); // the next read fails
        return 1;
    };
    // A bare procedure is built here with one detail band that prints the name. This isolates the
    // runtime's handling of a failed read from any kennel report.
    Procedure p;
    p.layout.orientation = QPageLayout::Portrait;
    p.layout.body = QRectF(10, 10, 190, 270);
    Band ligne;
    ligne.name = QStringLiteral("detail");
    ligne.height = 8;
    ligne.add(field(2, 1, QStringLiteral("NOM")));
    p.layout.details.push_back(ligne);
    // std::ref makes the run use this very reader, with its filter and counter, rather than a
    // copy.
    p.read = std::ref(lecture);
    p.step = [&](Composer &c) { c.print(QStringLiteral("detail"), {{QStringLiteral("NOM"), t.text("NOM").trimmed()}}); };

    // The two expected messages are queued in order: the read error mentioning "Tiers", then the
    // notice that only the first 3 were printed.
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Tiers"));
    answers.answer(rt::msg::Ok, QStringLiteral("L'impression est incomplète : seuls les 3 premiers"));
    // The run is made directly, not through executer, since no kennel report is involved.
    const Result r = run(std::move(p), Options{}, ui, progress);
    EXPECT_TRUE(r.readError);
    // A run with a read error still answers 2.
    EXPECT_EQ(globalResponse(r), 2);
    const QString texte = this->texte();
    for (const char *nom : {"Contact1", "Contact2", "Contact3"})
        EXPECT_TRUE(texte.contains(QString::fromLatin1(nom))) << nom;
    EXPECT_FALSE(texte.contains(QStringLiteral("Contact4")));
    EXPECT_TRUE(texte.contains(incompleteLine()));
}

TEST_F(Rapports, NothingToPrintGivesNoOutputAndAnswersTwo)
{
    // Oscar's presence "N" keeps him out of every list, so each of the four reports has nothing to
    // print.
    data.animal(reproducteur(4, "Oscar", "", "A", "N")); // not a breeding animal of the kennel
    for (Rapport r : {kRegistre, kReproducteurs, kChiots, kTiers}) {
        // The interface is reset for each report, so its counters start at zero.
        ui = Unattended{};
        ui.fileName = folder.file(QStringLiteral("vide.pdf"));
        const Issue i = executer(r);
        EXPECT_EQ(i.reponse, 2);
        EXPECT_EQ(i.result.outcome, Outcome::Cancelled);
        EXPECT_EQ(ui.previews, 0);
        EXPECT_EQ(ui.fileDialogs, 0);
        // With nothing to print, no file is created.
        EXPECT_FALSE(QFile::exists(ui.fileName));
    }
}

TEST_F(Rapports, AnswersOfTheChooserAndThePreview)
{
    data.thirdParty(tiers(1, "M.", "Martin", "Paul"));
    // Each case pairs a chooser answer, a preview behaviour and the preview setting with the
    // response, preview count and file that should result.
    struct Cas {
        const char *nom;
        std::optional<Target> cible;
        bool previewPrints;
        const char *reglage;
        int reponse, previews;
        bool fichier;
    };
    // Cancelling the chooser answers 0. Closing the preview without printing answers 1 but writes
    // nothing. The setting "1" skips the preview and writes the file directly.
    const Cas cas[] = {
        {"choice cancelled", std::nullopt, true, "0", 0, 0, false},
        {"preview closed", Target::Pdf, false, "0", 1, 1, false},
        {"preview printed", Target::Pdf, true, "", 1, 1, true},
        {"preview switched off", Target::Pdf, false, "1", 1, 0, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The setting is applied before each run, since the report reads it when it starts.
        previsualisation(QString::fromLatin1(c.reglage));
        ui = Unattended{};
        ui.target = c.cible;
        ui.previewPrints = c.previewPrints;
        // The file is named after the case ("preview closed" gives "preview_closed.pdf"), so each
        // case checks only its own output.
        ui.fileName = folder.file(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.nom).replace(' ', '_')));
        const Issue i = executer(kTiers);
        EXPECT_EQ(i.reponse, c.reponse);
        EXPECT_EQ(ui.previews, c.previews);
        EXPECT_EQ(QFile::exists(ui.fileName), c.fichier);
    }
}

TEST_F(Rapports, ThirdPartiesWrittenOutOnARegisterLine)
{
    data.thirdParty(tiers(1, "M.", "Martin", "Paul"));
    data.thirdParty(tiers(2, "Mme", "Bernard", ""));
    Table &t = data.table(common::TIERS());
    using kennel::impression::refTiers;
    // refTiers gives the name line, the address, a complement and the postcode line for a third
    // party, adding the quality after " / ".
    auto r = refTiers(t, 1, QStringLiteral("Eleveur"));
    EXPECT_EQ(r.ligne1, QStringLiteral("M. Martin P. / Eleveur"));
    EXPECT_EQ(r.adresse, QStringLiteral("1 rue des Lilas"));
    EXPECT_EQ(r.ligne3, QStringLiteral("95000 Cergy - France"));
    // Without a first name: the name, two blanks, ". / ".
    EXPECT_EQ(refTiers(t, 2, QStringLiteral("Particulier")).ligne1, QStringLiteral("Mme Bernard  . / Particulier"));
    // Id 0 and an id with no record both give four empty lines.
    for (qint32 id : {0, 3}) { // none, and one that no longer exists
        r = refTiers(t, id, QStringLiteral("Eleveur"));
        EXPECT_TRUE(r.ligne1.isEmpty() && r.adresse.isEmpty() && r.complement.isEmpty() && r.ligne3.isEmpty()) << id;
    }
}

// --- The care register -------------------------------------------------------------

TEST_F(Rapports, CareRegisterNamesEachAnimalByItsOriginInCareDateOrder)
{
    // The care register is started by name like the other reports, so it must be registered too.
    EXPECT_TRUE(common::hasProcedure(QStringLiteral("Impression_Registre_Sanitaire")));
    // With affix place "B", Rex prints as "du Val Rex". Id 7 is shared with the puppy below, so
    // only the care's origin letter can tell them apart.
    data.animal({.id = 7, .nom = "Rex", .sexe = "M", .affixe = "du Val", .race = "Beagle",
                 .naissance = jour(2020, 5, 6), .more = {{"AFFIXEPLACE", "B"}, {"IDENTIFICATION_NUM", "250REX"}}});
    // Zeus has the next id after the missing animal 42, so care 3 must not borrow his name.
    data.animal({.id = 100, .nom = "Zeus", .affixe = "Olympe"}); // the next animal in id order
    data.puppy({.id = 7, .nom = "Sept", .sexe = "F", .more = {{"AFFIXE", "des Bois"}}});
    const auto soin = [](qint32 id, qint32 chien, const char *origine, std::int32_t date, const char *pathologie,
                         testsupport::Fields more = {}) {
        return testsupport::Care{.id = id, .chien = chien, .origine = origine, .date = date,
                                 .pathologie = pathologie, .more = std::move(more)};
    };
    // Care 1 has a twelve-day treatment. Care 2 has a renewal date and a medicine printed as
    // stored.
    data.care(soin(1, 7, "R", jour(2024, 2, 1), "Otite R", {{"DUREETRAITEMENT", 12}, {"SOIGNANT", "Dr Martin"}}))
        .care(soin(2, 7, "C", jour(2024, 1, 1), "Vermifuge C",
                   {{"DATERENOUVELLEMENT", jour(2024, 4, 1)}, {"MEDICAMENT", "Inconnu du fichier"}}))
        .care(soin(3, 42, "R", jour(2024, 2, 1), "Animal disparu"))
        .care(soin(4, 7, "", jour(2024, 3, 1), "Sans lettre"));

    // The report is called through its own address rather than through the table of pointers.
    const Issue i = executer(&kennel::Impression_Registre_Sanitaire);
    EXPECT_EQ(i.reponse, 1);
    const QString t = texte();
    for (const char *attendu : {"Registre des soins", "Elevage du Val d'Oise", "Animal", "Soigneur", "Soins",
                                "Description / Traitement", "Renouvellement", "sur 4 mouvements", "Dr Martin",
                                "Inconnu du fichier", "06/05/2020", "01/04/2024", "250REX"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu;
    // Affix place 'B': the affix first; the puppy by its own name.
    EXPECT_TRUE(t.contains(QStringLiteral("du Val Rex")));
    EXPECT_TRUE(t.contains(QStringLiteral("Sept des Bois")));
    // A care whose animal is gone names no other animal.
    EXPECT_FALSE(t.contains(QStringLiteral("Zeus")));
    // Care-date order; one day's cares in the order they were recorded.
    const qsizetype c2 = t.indexOf(QStringLiteral("Vermifuge C")), c1 = t.indexOf(QStringLiteral("Otite R")),
                    c3 = t.indexOf(QStringLiteral("Animal disparu")), c4 = t.indexOf(QStringLiteral("Sans lettre"));
    // Care 2 (1 January) comes first, then the two 1 February cares in record order (1 before 3),
    // then care 4 (1 March).
    EXPECT_LT(c2, c1);
    EXPECT_LT(c1, c3);
    EXPECT_LT(c3, c4);
    // Durations and dates of 0 print nothing.
    EXPECT_TRUE(t.contains(QStringLiteral("12")));
    // A zero date prints as neither of these two forms.
    EXPECT_FALSE(t.contains(QStringLiteral("00/00/0000")));
    EXPECT_FALSE(t.contains(QStringLiteral("30/12/1899")));
    testsupport::expectReportTextsFit(ui.previewed);
}

TEST_F(Rapports, CareRegisterCountsOverPagesAndAnEmptyCareTablePrintsNothing)
{
    // Run before any care exists, the report answers 2 and writes no file.
    const Issue vide = executer(&kennel::Impression_Registre_Sanitaire);
    EXPECT_EQ(vide.reponse, 2);
    EXPECT_FALSE(QFile::exists(ui.fileName));

    // Seven cares for one puppy at five a page give two pages, counted 5 and then 7. Each comment
    // of 600 characters is cut to fit its box.
    data.puppy({.id = 1, .nom = "Alto"});
    for (int id = 1; id <= 7; ++id)
        data.care({.id = id, .chien = 1, .origine = "C", .date = jour(2024, 1, id),
                   .pathologie = qPrintable(QStringLiteral("Soin%1").arg(id)),
                   .commentaires = QString(600, u'x')}); // cut to its box
    const Issue i = executer(&kennel::Impression_Registre_Sanitaire);
    EXPECT_EQ(i.reponse, 1);
    EXPECT_EQ(i.result.pages, 2);
    EXPECT_TRUE(texte(1).contains(QStringLiteral("sur 5 mouvements")));
    EXPECT_TRUE(texte(2).contains(QStringLiteral("sur 7 mouvements")));
    EXPECT_TRUE(texte(2).contains(QStringLiteral("Soin7")));
}
