// The register of invoices rendered to PDF without any window and read back:
// every kind and year in date order, a missing client, goods, a puppy and a
// breeding animal with their own parents, the page footers' counts, the
// preview switch and the answers of cancelled runs.
#include "invoicing/invoices/registre_factures.h"

#include "invoicing/invoices/description_vente.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/report/await.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/kennel_data.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/program_folder.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace rt::report;
using rt::db::Table;

namespace {

// Turns a calendar day into the runtime's integer date, the form DATE_FACT is written in, so
// invoices can be given readable dates.
std::int32_t jour(int y, int m, int d) { return rt::date::fromQDate(QDate(y, m, d)); }

using Issue = testsupport::IssueRapport;

// Each test gets a temporary program folder, its own table set with a KennelData writer over it,
// and an Unattended ui with a SilentProgress, so the report runs with no window or dialog.
class RegistreFactures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folders and both data files must exist before any row is written; a failure
        // stops the test here instead of later.
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        // The PDF is written into the temporary folder, and the tests read it back through
        // ui.fileName.
        ui.fileName = folder.file(QStringLiteral("registre.pdf"));
        // The owner's heading is a global that the report prints; the first test looks for it on
        // page 1.
        invoicing::INTITULEPROPRIETAIRE = QStringLiteral("Elevage du Val d'Oise - 95300 PONTOISE");
    }
    void TearDown() override
    {
        // Globals outlive a test, so both are reset; otherwise the preview switch set in one test
        // would still be on in the next.
        common::SKIP_PREVISUALISATION.clear();
        invoicing::INTITULEPROPRIETAIRE.clear();
    }

    // Writes one invoice row. totalCentimes is in hundredths, so 123456 prints as 1 234,56 and
    // -5000 as -50,00.
    void facture(qint32 num, std::int32_t date, const char *type, qint32 client, const char *origine, qint32 chien,
                 const char *nomChien, qint64 totalCentimes, qint32 reglements)
    {
        data.row(common::FACTURES(), {{"NUM_FACT", num},
                                      {"DATE_FACT", date},
                                      {"TYPE_FACT", type},
                                      {"NUM_CLI_FACT", client},
                                      {"FICHIERORIGINE", origine},
                                      {"ID_CHIEN", chien},
                                      {"NOMCHIEN", nomChien},
                                      {"TOTAL_FACT", totalCentimes},
                                      {"NBREGLEMENT", reglements}});
    }

    // The shared data: client 3 with a full address, a sire, a dam and their daughter Tosca, a
    // puppy whose parents' names are stored with it, then eight invoices.
    void donnees()
    {
        data.thirdParty({.id = 3, .nom = "Martin", .more = {{"PRENOM", "Paul"}, {"ADRESSE", "1 rue des Lilas"},
                                                           {"CODEPOSTAL", "95000"}, {"VILLE", "Cergy"}}});
        data.animal({.id = 10, .nom = "Rex", .sexe = "M", .affixe = "des Prés", .race = "Beagle",
                     .more = {{"AFFIXEPLACE", "A"}, {"IDENT_PO", "TAT10"}}});
        data.animal({.id = 11, .nom = "Belle", .sexe = "F", .race = "Beagle",
                     .more = {{"LOF_NUM", "LOF 11"}}});
        // Tosca's parents are given only by id (10 and 11), so the register has to read them from
        // the animals; the puppy below carries its parents' full names instead.
        data.animal({.id = 12, .nom = "Tosca", .sexe = "F", .pere = 10, .mere = 11, .race = "Beagle",
                     .more = {{"LOF_NUM", "LOF 12"}, {"IDENTIFICATION_NUM", "2502612"}}});
        data.puppy({.id = 5, .nom = "Ulysse", .sexe = "M", .mere = 11, .pere = 10,
                    .more = {{"RACE", "Beagle"}, {"NOMCOMPLETPERE", "Rex des Prés"}, {"NOMCOMPLETMERE", "Belle"},
                             {"IDENTIFICATION_NUM", "250269999"}}});
        // Added out of date order: the register follows the dates. The kind
        // is stored on its 6 characters.
        facture(1, jour(2025, 3, 1), "FACTUR", 3, "C", 5, "Ulysse", 123456, 2);
        // A credit note with a negative total, on Tosca; it is the earliest date of all.
        facture(2, jour(2024, 11, 2), "AVOIR", 3, "R", 12, "Tosca", -5000, 0);
        // Client 77 has no third-party row, so this invoice is printed with no client.
        facture(3, jour(2025, 1, 15), "DEVIS", 77, "M", invoicing::kIdMarchandise, "Croquettes 15 kg", 4590, 0);
        facture(4, jour(2024, 12, 24), "PRO FO", 3, "M", invoicing::kIdMarchandise, "Laisse", 1200, 1);
        // Invoices 5 to 8 fall on 5 to 8 June 2025; with the four above that makes eight, seven of
        // them on page 1 and the eighth on page 2.
        for (int n = 5; n <= 8; ++n)
            facture(n, jour(2025, 6, n), "FACTUR", 3, "M", invoicing::kIdMarchandise, "Collier", 1000, 1);
    }

    // Any of the four tables the report reads that this set holds open is closed first.
    // executerRapport then runs the register in a report context and returns its answer and
    // result.
    Issue executer()
    {
        for (const rt::db::TableDecl *d : {&common::FACTURES(), &common::TIERS(), &common::CHIOTS(),
                                           &common::REPRODUCTEURS()})
            if (Table *t = tables.find(d->label()))
                t->close();
        return testsupport::executerRapport([this](rt::Context &c) {
            return invoicing::Impression_ListeFactures(c, invoicing::SortieRapport{&ui, &progress});
        });
    }

    // Members are built in this order, and data is built from tables, so tables must be declared
    // before it.
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    // ui keeps what the report would have shown: the file name, the number of previews and the
    // chosen target.
    Unattended ui;
    SilentProgress progress;
};

} // namespace

// With eight invoices over two pages, the report answers 1, counts eight records and previews
// once.
TEST_F(RegistreFactures, EveryKindAndYearInDateOrderWithPageCounts)
{
    donnees();
    const Issue i = executer();
    EXPECT_EQ(i.reponse, 1);
    EXPECT_EQ(i.result.records, 8);
    EXPECT_EQ(ui.previews, 1);
    ASSERT_EQ(i.result.pages, 2);

    // The text of each page is read back from the written PDF.
    const QString p1 = testsupport::pdfText(ui.fileName, 1);
    const QString p2 = testsupport::pdfText(ui.fileName, 2);
    EXPECT_TRUE(p1.contains(QStringLiteral("Registre des factures"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("Elevage du Val d'Oise - 95300 PONTOISE")));
    // Each footer gives the page's own count and the running total: 7 and 7 on page 1, then 1 and
    // 8 on page 2.
    EXPECT_TRUE(p1.contains(QStringLiteral("Factures de la page : 7"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QString::fromUtf8("Factures imprimées : 7")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Factures de la page : 1"))) << p2.toStdString();
    EXPECT_TRUE(p2.contains(QString::fromUtf8("Factures imprimées : 8")));

    // Dates ascending across kinds and years: 2, 4, 3, 1, 5, 6, 7 then 8.
    qsizetype at = 0;
    // Each date must be found at or after the position of the one before it, which proves the
    // ascending order on page 1.
    for (const char *date : {"02/11/2024", "24/12/2024", "15/01/2025", "01/03/2025", "05/06/2025"}) {
        const qsizetype found = p1.indexOf(QString::fromLatin1(date), at);
        EXPECT_GT(found, at - 1) << date;
        at = found;
    }
    EXPECT_TRUE(p2.contains(QStringLiteral("08/06/2025")));

    // The puppy with its stored parents; the animal with its own, read by id.
    EXPECT_TRUE(p1.contains(QStringLiteral("Ulysse"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("250269999")));
    EXPECT_TRUE(p1.contains(QString::fromUtf8("Rex des Prés")));
    EXPECT_TRUE(p1.contains(QStringLiteral("LOF 12")));
    // The puppy invoice's 123456 hundredths, with a space between thousands and a decimal comma.
    EXPECT_TRUE(p1.contains(QStringLiteral("1 234,56")));
    EXPECT_TRUE(p1.contains(QStringLiteral("-50,00")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Croquettes 15 kg")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Paul Martin")));
    EXPECT_EQ(p1.count(QStringLiteral("Cergy")), 6); // invoice 3's client 77 is gone: empty cells

    // The PDF's metadata name the report procedure and the program.
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Impression_ListeFactures"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("zembinvoice"));
}

// With SKIP_PREVISUALISATION set to "1", the file is still written but no preview is counted.
TEST_F(RegistreFactures, PreviewSwitchAndCancelledRuns)
{
    donnees();
    common::SKIP_PREVISUALISATION = QStringLiteral("1");
    Issue i = executer();
    EXPECT_EQ(i.reponse, 1);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_TRUE(QFile::exists(ui.fileName));

    // A fresh Unattended, so the counts and target of the previous run do not carry over.
    ui = Unattended{};
    ui.target = std::nullopt; // the chooser cancelled
    ui.fileName = folder.file(QStringLiteral("annule.pdf"));
    i = executer();
    // A cancelled chooser makes the report answer 2 and leaves no file.
    EXPECT_EQ(i.reponse, 2);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}

// donnees() is not called, so there is no invoice: the report answers 2, shows no preview and
// writes no file.
TEST_F(RegistreFactures, NoInvoicePrintsNothing)
{
    const Issue i = executer();
    EXPECT_EQ(i.reponse, 2);
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
}
