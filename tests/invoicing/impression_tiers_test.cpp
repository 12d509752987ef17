// The contacts list of the invoicing program, rendered to PDF and read
// back: the breeding program's pages under the creator "zembinvoice", the
// named third parties only, the preview switch, and nothing at all when no
// third party has a name.
#include "common/thirdparties/impression_tiers.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "runtime/report/await.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/painted_text.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/program_folder.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace rt::report;
using common::impression::Programme;

namespace {

class ListeContacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
    }
    void TearDown() override { common::SKIP_PREVISUALISATION.clear(); }

    testsupport::IssueRapport executer(const Programme &programme, const QString &fichier)
    {
        // find returns null when the set has no TIERS table yet, and then nothing is closed;
        // otherwise the fixture's own handle on TIERS is closed before the report runs.
        if (rt::db::Table *t = tables.find(common::TIERS().label()))
            t->close();
        // ui is reset on every run, so previews, fileName and previewed describe only this run;
        // previews is compared against 1 or 0 after each call.
        ui = Unattended{};
        ui.fileName = folder.file(fichier);
        // The report's output (Sortie) is the fixture's ui and progress, which is how the tests
        // read the preview count, the written file and the previewed document; programme is
        // captured by copy.
        return testsupport::executerRapport([this, programme](rt::Context &c) {
            return common::imprimerTiers(c, programme, common::impression::Sortie{&ui, &progress});
        });
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    // data is built on tables, which is why tables is declared first: members are constructed in
    // declaration order.
    testsupport::KennelData data{tables};
    Unattended ui;
    SilentProgress progress;
};

} // namespace

TEST_F(ListeContacts, TheBreedingProgramsPagesCreatedByTheInvoicingProgram)
{
    // Three rows: Martin (id 1) with a phone number, an empty name whose first name must not
    // appear, and Albert with the large id 40000.
    data.thirdParty({.id = 1, .nom = "Martin", .more = {{"PRENOM", "Paul"}, {"TELEPHONE", "0130303030"}}})
        .thirdParty({.id = 2, .nom = "", .more = {{"PRENOM", "Sansnom"}}})
        .thirdParty({.id = 40000, .nom = "Albert", .more = {{"PRENOM", "Jean"}}});
    const auto facturation = executer(Programme::facturation(), QStringLiteral("facturation.pdf"));
    EXPECT_EQ(facturation.reponse, 1);
    // SKIP_PREVISUALISATION is empty here, so exactly one preview is expected.
    EXPECT_EQ(ui.previews, 1);
    const QString texte = testsupport::pdfText(ui.fileName);
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("zembinvoice"));
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Impression_Tiers"));
    EXPECT_TRUE(texte.contains(QStringLiteral("Liste des contacts")));
    // The stored 0130303030 is printed in pairs separated by dots.
    EXPECT_TRUE(texte.contains(QStringLiteral("01.30.30.30.30")));
    // Albert (id 40000) is printed before Martin (id 1), so the rows do not follow the id order.
    EXPECT_LT(texte.indexOf(QStringLiteral("Albert")), texte.indexOf(QStringLiteral("Martin")));
    EXPECT_FALSE(texte.contains(QStringLiteral("Sansnom"))); // no name: not printed

    // This run replaces ui.fileName with elevage.pdf, while texte keeps the invoicing program's
    // pages for the comparison below.
    const auto elevage = executer(Programme::elevage(), QStringLiteral("elevage.pdf"));
    EXPECT_EQ(elevage.reponse, 1);
    // The same pages but the invoicing program's publication line and date.
    const QRegularExpression publication(QStringLiteral("Edité par ZEMB-Elevage le\\s+") +
                                         QRegularExpression::escape(rt::report::formatDate(QDate::currentDate())));
    // \s+ accepts whatever whitespace the PDF text extraction leaves between "le" and today's
    // date, which formatDate renders as the report does.
    EXPECT_TRUE(texte.contains(publication));
    const QString pagesElevage = testsupport::pdfText(ui.fileName);
    EXPECT_FALSE(pagesElevage.contains(QStringLiteral("Edité par")));
    // With the publication line removed and the whitespace collapsed by simplified(), the two
    // texts must be equal, so that line is their only difference.
    EXPECT_EQ(pagesElevage.simplified(), QString(texte).remove(publication).simplified());
    // The breeding program's run gets its own Creator, not the invoicing one checked above.
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value(QStringLiteral("Creator")), QStringLiteral("zembkennel"));
}

// E-mail and web site: their first 40 characters, each inside its column.
TEST_F(ListeContacts, MailAndSiteAreCutAt40AndStayInTheirColumns)
{
    const QString mail = QStringLiteral("prenom.compose.tres.long@un-domaine-de-chiens.example.fr");
    const QString site = QStringLiteral("https://www.un-elevage-aux-noms-tres-longs.example.fr/accueil");
    // Both values are longer than 40 characters, so they are cut on the page.
    data.thirdParty({.id = 1, .nom = "Martin", .more = {{"EMAIL", mail}, {"SITEWEB", site}, {"STATUT", "Client"}}});
    for (const Programme &programme : {Programme::facturation(), Programme::elevage()}) {
        ASSERT_EQ(executer(programme, QStringLiteral("contacts.pdf")).reponse, 1);
        // previewed is the document of the run just made, for one program at a time.
        const Document &doc = ui.previewed;
        ASSERT_EQ(doc.pageCount(), 1);
        QStringList textes;
        for (const PlacedItem &i : doc.pages[0].items)
            textes << doc.textOf(doc.pages[0], i);
        // The exact first 40 characters must appear as one item's text; on failure every text on
        // the page is printed, joined by "|".
        EXPECT_TRUE(textes.contains(mail.left(40))) << textes.join(u'|').toStdString();
        EXPECT_TRUE(textes.contains(site.left(40)));
        testsupport::expectReportTextsFit(doc);
    }
}

TEST_F(ListeContacts, ThePreviewSwitchAndNoNamedThirdParty)
{
    data.thirdParty({.id = 1, .nom = "Martin"});
    // With the switch set to "1", the file is still written but no preview is shown.
    common::SKIP_PREVISUALISATION = QStringLiteral("1");
    const auto sansApercu = executer(Programme::facturation(), QStringLiteral("direct.pdf"));
    EXPECT_EQ(sansApercu.reponse, 1);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_TRUE(QFile::exists(ui.fileName));

    // The switch is cleared first, so the empty result below comes from the missing name and not
    // from the switch.
    common::SKIP_PREVISUALISATION.clear();
    data.table(common::TIERS()).close();
    rt::db::Table &t = data.table(common::TIERS());
    // Martin's row is read back by KEY_ID (get returns 0 when found), and its NOM is stored empty,
    // leaving no named third party.
    t.record().clear();
    t.setInteger("ID", 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    t.setText("NOM", QString());
    ASSERT_EQ(t.put(), 0);
    const auto rien = executer(Programme::facturation(), QStringLiteral("rien.pdf"));
    // reponse 2 goes with no preview and no file, unlike the printed runs, which return 1.
    EXPECT_EQ(rien.reponse, 2);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

// Without the kennel's settings record the list is not printed: the user is
// told which table.
TEST_F(ListeContacts, NoSettingsRecordIsToldAndNothingPrinted)
{
    data.thirdParty({.id = 1, .nom = "Martin"});
    rt::db::Table &zmx = data.table(common::PROPRIETAIRES());
    // set(-1) followed by next() reads the first PROPRIETAIRES record, which is then deleted.
    ASSERT_EQ(zmx.set(-1), 0);
    ASSERT_EQ(zmx.next(), 0);
    ASSERT_EQ(zmx.deleteRecord(), 0);
    zmx.close();
    testsupport::MessageAnswers answers;
    // The message that names the table through messageName is answered Ok; the run then stops with
    // reponse 2 and writes nothing.
    answers.answer(rt::msg::Ok, common::PROPRIETAIRES().messageName());
    const auto rien = executer(Programme::facturation(), QStringLiteral("sans_parametres.pdf"));
    EXPECT_EQ(rien.reponse, 2);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

TEST(ListeContactsEnregistree, TheInvoicingProgramRegistersTheReportByName)
{
    // The three procedures are looked up by name in the invoicing program's registry.
    EXPECT_TRUE(common::findProcedure(QStringLiteral("Impression_Tiers")));
    EXPECT_TRUE(common::findProcedure(QStringLiteral("Affiche_Tiers")));
    EXPECT_TRUE(common::findProcedure(QStringLiteral("Affiche_Factures")));
}
