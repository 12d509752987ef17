// The care register of one animal rendered to PDF and read back: only the
// animal's own care of origin R, in date order, the footer count, the
// identity cut to its widths, the form's buffer as on screen, and nothing
// at all for an animal without care.
#include "kennel/animal/impression_soins.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/settings.h"
#include "runtime/report/progress.h"
#include "tests/kennel/animal/listes_test_support.h"
#include "tests/support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace listestest;
using namespace rt::report;

namespace {

struct Issue {
    Result result;
    int reponse = -1;
    bool fini = false;
};

// A coroutine takes its parameters into its frame (a lambda's captures
// would not outlive the call).
rt::Task<> lancer(rt::Context &c, qint32 id, kennel::impression::Sortie sortie,
                  std::function<void(rt::Context &)> avant, std::function<void(rt::Context &)> apres, Issue *issue)
{
    if (avant)
        avant(c);
    c.GLOBALRESPONSE = 99;
    issue->result = co_await kennel::IMPRESSION_SOINS_REPRODUCTEURS(c, id, sortie);
    issue->reponse = c.GLOBALRESPONSE;
    if (apres)
        apres(c);
    issue->fini = true;
}

class RegistreSoins : public ListesFixture {
protected:
    void SetUp() override
    {
        ListesFixture::SetUp();
        setSetting(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
        ui.fileName = folder.file(QStringLiteral("soins.pdf"));
        data.animal({.id = 7,
                     .nom = "Rex",
                     .sexe = "M",
                     .affixe = "du Val",
                     .race = "Berger blanc suisse à poil ras",
                     .naissance = jour(2020, 4, 12),
                     .more = {{"AFFIXEPLACE", "A"}, {"IDENTIFICATION_NUM", "250269812345678ABCDEFGH"}}});
    }
    void TearDown() override
    {
        common::SKIP_PREVISUALISATION.clear();
        ListesFixture::TearDown();
    }

    // Runs the report in a context of its own; `avant` prepares the
    // context's buffers as the form leaves them.
    Issue imprimer(qint32 id, std::function<void(rt::Context &)> avant = {},
                   std::function<void(rt::Context &)> apres = {})
    {
        for (const rt::db::TableDecl *d : common::declarationsElevage())
            if (Table *t = tables.find(d->label()))
                t->close();
        Issue issue;
        contexts->start([&, id, avant, apres](rt::Context &c) {
            return lancer(c, id, kennel::impression::Sortie{&ui, &progress}, avant, apres, &issue);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts->count() == 0; }, 2000));
        return issue;
    }

    Unattended ui;
    SilentProgress progress;
};

TEST_F(RegistreSoins, PrintsTheAnimalsOwnCareInDateOrderWithTheCountInTheFooter)
{
    data.care({.id = 1, .chien = 7, .date = jour(2024, 3, 10), .pathologie = "Otite externe", .commentaires = "Gouttes matin et soir"});
    data.care({.id = 2, .chien = 7, .origine = "C", .date = jour(2024, 2, 1), .pathologie = "Soin du chiot homonyme"});
    data.care({.id = 3, .chien = 8, .date = jour(2024, 2, 2), .pathologie = "Soin d'un autre chien"});
    data.care({.id = 4, .chien = 7, .date = jour(2024, 1, 5), .pathologie = "Rappel vaccin"});
    data.care({.id = 5, .chien = 7, .date = jour(2024, 2, 20), .pathologie = "Vermifuge"});
    const Issue issue = imprimer(7);
    EXPECT_EQ(issue.reponse, 1);
    EXPECT_TRUE(issue.result.output);
    EXPECT_EQ(issue.result.records, 3);
    EXPECT_EQ(issue.result.pages, 1);

    const QString t = testsupport::pdfText(ui.fileName);
    EXPECT_TRUE(t.contains("Registre des soins"));
    EXPECT_TRUE(t.contains("Elevage du Val d'Oise"));
    EXPECT_TRUE(t.contains("Rex du Val"));
    EXPECT_TRUE(t.contains("Gouttes matin et soir"));
    EXPECT_FALSE(t.contains("homonyme")) << "a puppy's care under the same number";
    EXPECT_FALSE(t.contains("autre chien"));
    // In date order, not in the order they were entered.
    const qsizetype a = t.indexOf("Rappel vaccin"), b = t.indexOf("Vermifuge"), c = t.indexOf("Otite externe");
    ASSERT_GE(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_TRUE(t.contains(QRegularExpression("05/01/2024")));
    EXPECT_TRUE(t.contains(QRegularExpression("sur 3 mouvements")));
    EXPECT_TRUE(t.contains("Edité par ZEMB-Elevage le " + QDate::currentDate().toString("dd/MM/yyyy")));
    // Identification and breed cut to 20 characters.
    EXPECT_TRUE(t.contains("250269812345678ABCDE"));
    EXPECT_FALSE(t.contains("250269812345678ABCDEF"));
    EXPECT_TRUE(t.contains("Berger blanc suisse "));
    EXPECT_FALSE(t.contains("Berger blanc suisse à"));
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value("Title"), "Impression_Soins_Reproducteurs");
}

TEST_F(RegistreSoins, AnAnimalWithoutCarePrintsNothingAndSaysNothing)
{
    data.care({.id = 1, .chien = 7, .origine = "C", .date = jour(2024, 2, 1), .pathologie = "Soin du chiot homonyme"});
    const Issue issue = imprimer(7);
    EXPECT_EQ(issue.reponse, rt::response::Cancelled);
    EXPECT_EQ(ui.choosers, 0);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(RegistreSoins, TheAnimalIsTakenAsTheFormShowsItAndItsBufferIsLeftAsItWas)
{
    data.care({.id = 1, .chien = 7, .date = jour(2024, 1, 5), .pathologie = "Rappel vaccin"});
    // The form shows animal 7 with a name typed but not saved yet.
    auto formulaire = [](rt::Context &c) {
        Table &rep = c.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
        rep.open();
        rep.record().clear();
        rep.setInteger("ID", 7);
        rep.get("KEY_ID");
        rep.setText("NOM", QStringLiteral("Rexounet"));
    };
    imprimer(7, formulaire);
    EXPECT_TRUE(testsupport::pdfText(ui.fileName).contains("Rexounet du Val"));

    // Printing another animal from there reads it, and gives the buffer back.
    data.care({.id = 2, .chien = 8, .date = jour(2024, 1, 6), .pathologie = "Otite"});
    data.animal({.id = 8, .nom = "Uma"});
    QString nomApres;
    imprimer(8, formulaire, [&](rt::Context &c) {
        nomApres = c.local<rt::db::TableSet>()[common::REPRODUCTEURS()].text("NOM").trimmed();
    });
    EXPECT_TRUE(testsupport::pdfText(ui.fileName).contains("Uma"));
    EXPECT_EQ(nomApres, "Rexounet");
}

} // namespace
