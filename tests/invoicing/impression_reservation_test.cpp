// The order form of a reservation rendered to PDF and read back: the
// price and the sum paid in words, one form per puppy whatever the number
// of deposits, the kind's box, the commitments; a missing puppy or client
// told and nothing printed; the end message after every run.
#include "invoicing/reservations/impression_reservation.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

using namespace invoicing::reservations;
using namespace rt::report;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }
// `dec(85000)` is 850,00, the puppy's price in the fixture.
rt::Decimal dec(qint64 centimes) { return rt::Decimal::fromUnits(centimes, 2); }

// `prixEnLettres` frames the words with " --- " and " ---", while `sommesEnLettres` also ends with
// a space. 123 456,78 is spelled in full, centimes included.
TEST(TextesBonDeCommande, MotsCasesEtSexe)
{
    EXPECT_EQ(prixEnLettres(dec(85000)), u(" --- huit cent cinquante euros ---"));
    EXPECT_EQ(sommesEnLettres(dec(1250000)), u(" --- douze mille cinq cents euros --- "));
    // Past the eight characters the words used to be cut to.
    EXPECT_EQ(prixEnLettres(dec(12345678)), u(" --- cent vingt-trois mille quatre cent cinquante-six euros et "
                                              "soixante-dix-huit centimes ---"));
    // Each payment kind ticks its own box with "X"; any other kind, or an empty one, ticks none.
    const struct {
        const char *type, *acompte, *arrhes, *indemnites;
    } cases[] = {{"Acompte", "X", "", ""}, {"Arrhes", "", "X", ""}, {"Indemnités", "", "", "X"},
                 {"Autre", "", "", ""}, {"", "", "", ""}};
    for (const auto &c : cases) {
        const CasesVersement v = casesVersement(u(c.type));
        EXPECT_EQ(v.acompte, u(c.acompte)) << c.type;
        EXPECT_EQ(v.arrhes, u(c.arrhes)) << c.type;
        EXPECT_EQ(v.indemnites, u(c.indemnites)) << c.type;
    }
    // Only "M" and "F" give a word; any other code prints empty.
    EXPECT_EQ(sexeImprime("M"), u("Mâle"));
    EXPECT_EQ(sexeImprime("F"), "Femelle");
    EXPECT_EQ(sexeImprime("H"), "");
}

// The fixture sets the breeder's contact, title, town and number, and creates client 40000 in
// Cergy. It also creates puppy 900001, born 1 March 2010, priced 850,00, identified, with an extra
// guarantee.
class BonDeCommandeImprime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        ui.fileName = folder.file(QStringLiteral("bon.pdf"));
        ui.previewTarget = Target::Pdf;
        {
            rt::db::Table &zmx = tables[common::PROPRIETAIRES()];
            ASSERT_EQ(zmx.open(), 0);
            common::EnregistrementParametres parametres(zmx);
            ASSERT_EQ(parametres.lire(), 0);
            zmx.setText(QStringLiteral("PRENOM_RESPONSABLE"), QStringLiteral("Marie"));
            zmx.setText(QStringLiteral("NOM_RESPONSABLE"), QStringLiteral("Lenoir"));
            zmx.setText(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val d'Oise"));
            zmx.setText(QStringLiteral("VILLE"), QStringLiteral("Pontoise"));
            zmx.setText(QStringLiteral("NUM_ELEVEUR"), QStringLiteral("E-4242"));
            ASSERT_EQ(parametres.ecrire(), 0);
            zmx.close();
        }
        data.thirdParty({.id = 40000, .nom = "Durand", .more = {{"VILLE", "Cergy"}, {"CODEPOSTAL", "95000"}}});
        data.puppy({.id = 900001, .nom = "Filou", .sexe = "M",
                    .more = {{"RACE", "Beagle"}, {"DATENAISSANCE", rt::date::fromYmd(2010, 3, 1)},
                             {"NOMCOMPLETPERE", "Rex du Val"}, {"PRIXVENTE", 85000}, {"IS_IDENTIFIE", "1"},
                             {"IS_ADN", "0"}, {"GARANTIESUP", "Visite avant le départ"}}});
    }
    // Adds an "Arrhes" deposit of client 40000 on puppy 900001, the amount in centimes.
    void versement(qint32 id, int centimes)
    {
        data.row(common::ACOMPTES(), {{"ID", id}, {"ID_CLIENT", 40000}, {"ID_CHIEN", 900001},
                                      {"TYPEVERSEMENT", "Arrhes"}, {"MONTANTACOMPTE", centimes}});
    }
    // The order form is captured by value and run through `executerRapport` with the unattended
    // ui.
    testsupport::IssueRapport imprimer(BonDeCommande bon)
    {
        return testsupport::executerRapport([this, bon](rt::Context &c) {
            return Impression_Reservation(c, bon, invoicing::SortieRapport{&ui, &progress});
        });
    }
    // Builds an order for puppy 900001 and client 40000 with the given total and the "Arrhes"
    // kind.
    static BonDeCommande bon(rt::Decimal total)
    {
        return {900001, 40000, QStringLiteral("Monsieur Paul Durand"), total, QStringLiteral("Arrhes"), 0};
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    Unattended ui;
    SilentProgress progress;
};

} // namespace

// Two deposits of 6 250,00 make the 12 500,00 total, yet a single form prints.
TEST_F(BonDeCommandeImprime, OneFormPerPuppyWithTheSumsInWords)
{
    versement(1, 625000);
    versement(2, 625000);
    const testsupport::IssueRapport i = imprimer(bon(dec(1250000)));
    EXPECT_EQ(i.reponse, 1);
    ASSERT_EQ(i.result.pages, 1); // two deposits, one form
    const QString p = testsupport::pdfText(ui.fileName, 1).simplified();
    EXPECT_TRUE(p.contains(u("--- huit cent cinquante euros ---"))) << p.toStdString();
    EXPECT_TRUE(p.contains(u("--- douze mille cinq cents euros ---")));
    EXPECT_TRUE(p.contains(u("850,00 euro(s)")));
    EXPECT_TRUE(p.contains(u("Monsieur Paul Durand")));
    EXPECT_TRUE(p.contains(u("95000 Cergy")));
    EXPECT_TRUE(p.contains(u("Marie Lenoir - Elevage du Val d'Oise")));
    EXPECT_TRUE(p.contains(u("E-4242")));
    EXPECT_TRUE(p.contains(u("Mâle")));
    EXPECT_TRUE(p.contains(u("Rex du Val")));
    // The date is 1 March plus 56 days: 30 days to 31 March, then 26 in April.
    EXPECT_TRUE(p.contains(u("26/04/2010"))); // eight weeks after birth
    EXPECT_TRUE(p.contains(u("Visite avant le départ")));
    EXPECT_TRUE(p.contains(u("L'acheteur perd cette indemnité s'il renonce à lever l'option, c'est-à-dire s'il "
                             "renonce à son achat.")));
    EXPECT_EQ(testsupport::pdfInfo(ui.fileName).value(QStringLiteral("Creator")), QStringLiteral("zembinvoice"));
}

// A zero total cancels with no page and no message. A deposit is then added, so that only the
// missing puppy or client stops the next runs.
TEST_F(BonDeCommandeImprime, NothingPrintsWithoutDepositOrForAMissingPuppyOrClient)
{
    // No deposit: nothing to sign.
    testsupport::IssueRapport i = imprimer(bon(dec(0)));
    EXPECT_EQ(i.reponse, rt::response::Cancelled);
    EXPECT_EQ(i.result.pages, 0);
    versement(1, 10000);
    // For each case the exact message is answered with Ok; exactly one box must show, and the run
    // must cancel without a page.
    for (auto [chien, client, texte] : {std::tuple{900002, 40000, "Le chiot N° 900002 n'existe plus."},
                                        std::tuple{900001, 40001, "Le client N° 40001 n'existe plus."}}) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u(texte));
        BonDeCommande b = bon(dec(10000));
        b.chien = chien;
        b.client = client;
        i = imprimer(b);
        EXPECT_EQ(i.reponse, rt::response::Cancelled);
        EXPECT_EQ(i.result.pages, 0);
        EXPECT_EQ(answers.shown().size(), 1u) << texte;
    }
}

// Started by name through `startTypedProcedure`, which must return a positive value. The run is
// finished once no context remains, and the end message must have shown once despite the zero
// total.
TEST_F(BonDeCommandeImprime, TheEndMessageShowsEvenWhenNothingPrints)
{
    // Started by name in a context of its own, as the reservation form does.
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, u("Vérifiez, complétez et signez le bon de commande."));
    rt::Contexts contexts;
    ASSERT_GT(common::startTypedProcedure<BonDeCommande>(contexts, QStringLiteral("Impression_Reservation"),
                                                         bon(dec(0))),
              0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_EQ(answers.shown().size(), 1u);
}
