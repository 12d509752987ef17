// The pedigree print rendered to PDF and read back: the kennel's heading,
// the subject, the date, the rate and the names of the boxes; written at
// once with previews off; nothing at all after a cancelled choice.
#include "kennel/pedigree/pedigree_fenetres.h"

#include "common/program_globals.h"
#include "runtime/date.h"
#include "runtime/report/progress.h"
#include "tests/kennel/breeding_folder.h"
#include "runtime/text_fit.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/painted_text.h"
#include "tests/support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>

using namespace rt::report;
using kennel::pedigree::Pedigree;

namespace {

// Records the outcome of one print, read after the coroutine ends. A reponse of -1 means the print
// never returned.
struct Issue {
    Result result;
    int reponse = -1;
    bool ouverte = true; // the settings table after the print
    bool fini = false;
};

// A coroutine takes its parameters into its frame (a lambda's captures
// would not outlive the call).
rt::Task<> lancer(rt::Context &c, Pedigree arbre, kennel::impression::Sortie sortie, Issue *issue)
{
    // Sets 99 first, so a response that the print leaves unchanged shows up as 99.
    c.GLOBALRESPONSE = 99;
    issue->result = co_await kennel::Pedigree_Impression(c, arbre, sortie);
    issue->reponse = c.GLOBALRESPONSE;
    // Checks the settings table PROPRIETAIRES in the context's own table set once the print has
    // returned.
    issue->ouverte = c.local<rt::db::TableSet>()[common::PROPRIETAIRES()].isOpen();
    issue->fini = true;
}

class ImpressionPedigree : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        // TITRE and VILLE are the kennel heading and town that the first test finds in the PDF.
        setSetting(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        setSetting(QStringLiteral("VILLE"), QStringLiteral("Pontoise"));
        // The PDF the print writes and the tests read back.
        ui.fileName = folder.file(QStringLiteral("pedigree.pdf"));
        // Eros (5): sire Cador (3), dam Dina (4), both by Atlas (1).
        testsupport::KennelData()
            .animal({.id = 1, .nom = "Atlas", .sexe = "M"})
            .animal({.id = 2, .nom = "Bella"})
            .animal({.id = 3, .nom = "Cador", .sexe = "M", .pere = 1, .mere = 2, .hanches = "A"})
            .animal({.id = 4, .nom = "Dina", .pere = 1})
            .animal({.id = 5, .nom = "Eros", .sexe = "M", .pere = 3, .mere = 4, .affixe = "du Val",
                     .naissance = rt::date::fromQDate(QDate(2020, 4, 12))});
    }
    // Resets the preview switch so that the previews-off test does not affect the others.
    void TearDown() override { common::SKIP_PREVISUALISATION.clear(); }

    Pedigree arbre(qint32 id)
    {
        rt::db::TableSet set;
        // Each table that calculer reads is opened on a local set, and each open must return 0.
        for (const rt::db::TableDecl *d : {&common::REPROD_ALIAS_PEDIGREE(), &common::EXPOSITIONS_ALIAS(),
                                           &common::TRAVAILCONCOURS(), &common::CHIOTS()})
            EXPECT_EQ(set[*d].open(), 0);
        return kennel::pedigree::calculer({kennel::pedigree::Genre::Reproducteur, id},
                                          kennel::pedigree::sourceTables(set, {}));
    }

    Issue imprimer(const Pedigree &p)
    {
        Issue issue;
        // The pedigree is copied into the lambda. issue lives on this function's stack and is only
        // read after the waits below return.
        contexts.start([&, p](rt::Context &c) { return lancer(c, p, kennel::impression::Sortie{&ui, &progress}, &issue); });
        // Allows up to 20 s for the print itself, then 2 s for the context to finish.
        EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 2000));
        return issue;
    }

    rt::Contexts contexts;
    Unattended ui;
    SilentProgress progress;
    testsupport::MessageAnswers answers;
};

} // namespace

TEST_F(ImpressionPedigree, PrintsTheHeadingTheSubjectTheDateTheRateAndTheBoxes)
{
    const Issue issue = imprimer(arbre(5));
    // A response of 1 replaces the 99 set beforehand. The settings table is closed again, there is
    // one page, one file chooser and one preview.
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_FALSE(issue.ouverte);
    EXPECT_EQ(issue.result.pages, 1);
    EXPECT_EQ(ui.choosers, 1);
    EXPECT_EQ(ui.previews, 1);
    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("Elevage du Val d'Oise"));
    EXPECT_TRUE(t.contains("Pontoise"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Pédigrée de")));
    EXPECT_TRUE(t.contains("Eros du Val"));
    EXPECT_TRUE(t.contains(QRegularExpression(QString::fromUtf8("Edité par ZEMB-Elevage le +") +
                                              QDate::currentDate().toString("dd/MM/yyyy"))));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Taux de consanguinité :")));
    // Eros's rate, 12.5 %, is printed with six decimals and a comma.
    EXPECT_TRUE(t.contains("12,500000"));
    for (const char *nom : {"Cador", "Dina", "Atlas", "Bella"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(nom))) << nom;
    // Lines 1-3 of the boxes, never the lists.
    EXPECT_TRUE(t.contains("12/04/2020"));
    EXPECT_TRUE(t.contains("H.D.:A"));
    // Text in the form of the boxes' lists must not appear.
    EXPECT_FALSE(t.contains(" : 2 - 2"));
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value("Title"), "ZEMB-Elevage");
    EXPECT_EQ(info.value("Subject"), "Pedigree_Impression");
    EXPECT_EQ(info.value("Author"), "Pedigree_Impression");
    EXPECT_EQ(info.value("Creator"), "zembkennel");
}

// A box's line as long as a usual one (a birth date, a LOF number, a
// fifteen-digit chip) stays inside its box, in every generation.
TEST_F(ImpressionPedigree, EveryTextStaysInsideItsBoxAndOffTheOthers)
{
    // Each its own chip and LOF numbers.
    const auto longues = [](const char *puce) {
        // puce + 10 skips the chip's first ten digits. For example, "250269800011121" gives "LOF 2
        // BA 11121/2019".
        return testsupport::Fields{{"LOF_NUM", QStringLiteral("LOF 2 BA %1/2019").arg(puce + 10)},
                                   {"IDENTIFICATION_NUM", puce},
                                   {"DATENAISSANCE", rt::date::fromQDate(QDate(2019, 6, 10))}};
    };
    testsupport::KennelData donnees;
    donnees.animal({.id = 11, .nom = "Gaspard de la Haute Futaie", .sexe = "M", .more = longues("250269800011121")})
        .animal({.id = 12, .nom = "Hermine des Grands Chênes", .more = longues("250269800011122")})
        .animal({.id = 13, .nom = "Ivanhoé du Moulin de la Tour", .sexe = "M", .pere = 11, .mere = 12,
                 .more = longues("250269800011123")})
        .animal({.id = 14, .nom = "Jasmine", .pere = 13, .mere = 12, .more = longues("250269800011124")});
    // Jasmine's dam Hermine is also the dam of her sire, so boxes in several generations carry
    // long lines.
    const Issue issue = imprimer(arbre(14));
    EXPECT_EQ(issue.reponse, 1);
    ASSERT_EQ(ui.previewed.pageCount(), 1);
    testsupport::expectReportTextsFit(ui.previewed);
    // Each chip and LOF number whole, on a second line rather than below
    // the size read on paper.
    QStringList numeros;
    for (const char *puce : {"250269800011121", "250269800011122", "250269800011123", "250269800011124"})
        numeros << QString::fromLatin1(puce) << QStringLiteral("LOF 2 BA %1/2019").arg(puce + 10);
    // Lists which of the chips and LOF numbers in page 0's texts fall below the readable paper
    // size.
    const QStringList illisibles =
        testsupport::unreadable(testsupport::reportPageTexts(ui.previewed, 0, 300), numeros,
                                rt::kReadablePaperPoints);
    EXPECT_TRUE(illisibles.isEmpty()) << illisibles.join(u'\n').toStdString();
}

TEST_F(ImpressionPedigree, WithPreviewsOffThePdfIsWrittenAtOnce)
{
    // With previews off, the file is written without showing a preview.
    common::SKIP_PREVISUALISATION = QStringLiteral("1");
    const Issue issue = imprimer(arbre(2));
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_EQ(ui.previews, 0);
    ASSERT_TRUE(QFile::exists(ui.fileName));
    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("Bella"));
    // Bella has no parents, so her rate is 0.
    EXPECT_TRUE(t.contains("0,000000"));
}

TEST_F(ImpressionPedigree, ACancelledChoicePrintsNothingAndLeavesNoTableOpen)
{
    // Emptying the target makes the file choice come back with nothing chosen.
    ui.target.reset();
    const Issue issue = imprimer(arbre(5));
    EXPECT_FALSE(issue.ouverte);
    // The response is 0 and there is no output, no preview and no file. The settings table is
    // still left closed.
    EXPECT_EQ(issue.reponse, 0);
    EXPECT_FALSE(issue.result.output);
    EXPECT_EQ(ui.choosers, 1);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}
