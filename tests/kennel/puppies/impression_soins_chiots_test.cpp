// The care register of one puppy rendered to PDF and read back: the
// puppy's own care (origin C) in the order added, the kennel's identity
// read by the report, an animal's care under the same number absent, and
// nothing at all for a puppy without care.
#include "kennel/puppies/impression_soins_chiots.h"

#include "common/program_globals.h"
#include "runtime/report/progress.h"
#include "tests/kennel/puppies/puppies_fixture.h"
#include "tests/support/pdf_tools.h"

#include <QFile>

using namespace puppytest;
using namespace rt::report;

namespace {

using IssueRun = puppytest::Issue<Result>;

// Reads the puppy into the context, awaits the report, then stores its result and GLOBALRESPONSE;
// fini is set last so the waiting test only reads the fields once they are filled.
rt::Task<> lancer(rt::Context &c, qint32 id, kennel::impression::Sortie sortie, IssueRun *issue)
{
    lireChiot(c, id);
    issue->result = co_await kennel::Impression_Soins_Chiots(c, id, sortie);
    issue->reponse = c.GLOBALRESPONSE;
    issue->fini = true;
}

class RegistreChiot : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        // TITRE and VILLE are the kennel identity that the report reads and prints in its header.
        setSetting(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        setSetting(QStringLiteral("VILLE"), QStringLiteral("Pontoise"));
        // Unattended writes the report to this PDF, which the tests then read back as text.
        ui.fileName = folder.file(QStringLiteral("soins.pdf"));
        // The identification holds 23 characters; the test later expects only the first 20 in the
        // PDF.
        data.puppy({.id = 7,
                    .nom = "Rose",
                    .sexe = "F",
                    .more = {{"AFFIXE", "du Val"}, {"RACE", "Berger blanc suisse à poil ras"},
                             {"DATENAISSANCE", jour(2024, 3, 1)}, {"IDENTIFICATION_NUM", "250269812345678ABCDEFGH"}}});
    }
    void TearDown() override
    {
        // SKIP_PREVISUALISATION is a program-wide global, so it is cleared here to keep one test's
        // setting out of the next.
        common::SKIP_PREVISUALISATION.clear();
        PuppyFixture::TearDown();
    }
    IssueRun imprimer(qint32 id)
    {
        IssueRun issue;
        // The lambda captures issue by reference; issue stays on this frame because waitUntil
        // blocks until fini is set, with a limit of 20000.
        contexts->start([&, id](rt::Context &c) { return lancer(c, id, kennel::impression::Sortie{&ui, &progress}, &issue); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return issue.fini; }, 20000));
        return issue;
    }
    Unattended ui;
    SilentProgress progress;
};

} // namespace

TEST_F(RegistreChiot, ThePuppysOwnCareInTheOrderAdded)
{
    // Care 2 has origin R under the same number 7 (an animal's care), and care 4 belongs to puppy
    // 8. Only cares 1 and 3 qualify, which gives the 2 records below.
    data.care({.id = 1, .chien = 7, .origine = "C", .date = jour(2024, 3, 20), .pathologie = "Vermifuge", .commentaires = "Une pipette"});
    data.care({.id = 2, .chien = 7, .origine = "R", .date = jour(2024, 3, 2), .pathologie = "Soin de l'animal homonyme"});
    data.care({.id = 3, .chien = 7, .origine = "C", .date = jour(2024, 3, 5), .renouvellement = jour(2024, 4, 5),
               .pathologie = "Primo-vaccination"});
    data.care({.id = 4, .chien = 8, .origine = "C", .date = jour(2024, 3, 6), .pathologie = "Soin d'un autre chiot"});
    const IssueRun issue = imprimer(7);
    // A response of 1, an output made, 2 records and a single page are the expected outcome of a
    // printed register.
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_TRUE(issue.result.output);
    EXPECT_EQ(issue.result.records, 2);
    EXPECT_EQ(issue.result.pages, 1);

    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("Registre des soins"));
    EXPECT_TRUE(t.contains("Elevage du Val d'Oise"));
    EXPECT_TRUE(t.contains("Pontoise"));
    EXPECT_TRUE(t.contains("Rose du Val"));
    EXPECT_TRUE(t.contains("Une pipette"));
    EXPECT_FALSE(t.contains("homonyme")) << "an animal's care under the same number";
    EXPECT_FALSE(t.contains("autre chiot"));
    // In the order added, not by care date.
    const qsizetype a = t.indexOf("Vermifuge"), b = t.indexOf("Primo-vaccination");
    ASSERT_GE(a, 0);
    EXPECT_LT(a, b);
    // 05/04/2024 is the renewal date of care 3, so the renewal column is printed.
    EXPECT_TRUE(t.contains("05/04/2024"));
    EXPECT_TRUE(t.contains("sur 2 mouvements"));
    EXPECT_TRUE(t.contains(u("Né(e) le : ")));
    // 20 characters of the 23-character identification are kept: the 21st must be absent.
    EXPECT_TRUE(t.contains("250269812345678ABCDE"));
    EXPECT_FALSE(t.contains("250269812345678ABCDEF"));
    EXPECT_TRUE(t.contains("Edité par ZEMB-Elevage le " + QDate::currentDate().toString("dd/MM/yyyy")));
    // The PDF metadata carries the report's name as Title and the program name as Creator.
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value("Title"), "Impression_Soins_Chiots");
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value("Creator"), "zembkennel");
}

TEST_F(RegistreChiot, APuppyWithoutCarePrintsNothingAndSaysNothing)
{
    // Only an R care exists for number 7, so the puppy has no care of its own: the run answers
    // Cancelled, with no preview, no file and no message.
    data.care({.id = 1, .chien = 7, .origine = "R", .date = jour(2024, 3, 2), .pathologie = "Soin de l'animal homonyme"});
    const IssueRun issue = imprimer(7);
    EXPECT_EQ(issue.reponse, rt::response::Cancelled);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
    EXPECT_TRUE(answers.shown().empty());
}
