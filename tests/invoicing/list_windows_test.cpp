// Every list window of the invoicing program on the smallest screen it is
// made for (1280 by 800): opened at its default size on a small
// bookkeeping, its list shows ten whole rows, every caption is whole and
// the window lies on the screen. The menus' list windows come from the
// frame's table of its items; the side bar's and the accounting
// operations' are named here.
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/frame/main_frame.h"
#include "tests/invoicing/deux_exercices.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/support/list_window_table.h"
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"

namespace {

const QStringList kSideBarAndOthers = {
    QStringLiteral("Affiche_Reservations"), QStringLiteral("Affiche_Factures"),
    QStringLiteral("Affiche_Tiers"),        QStringLiteral("Affiche_FraisDeplacements"),
    QStringLiteral("Affiche_LignesComptabilite"), QStringLiteral("Lettrage"),
    QStringLiteral("GL_Comptes"),           QStringLiteral("Affiche_BalanceGenerale"),
    QStringLiteral("Affiche_TVA"),          QStringLiteral("Liste_Communes"),
    QStringLiteral("Select_Tiers"),         QStringLiteral("Affiche_Resultats"),
    QStringLiteral("Affiche_Analytique")};

// The results' accounts and the analytic posts are lists too.
const std::set<QString> kNoLists = {};

class ListWindowsOnSmallScreen : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        exercices = std::make_unique<testsupport::DeuxExercices>(data);
        data.row(common::FISCALITE(), {{"ID", 1}});
        for (rt::db::Table *t : tables.openTables())
            t->close();
        invoicing::DERNIEREXERCICEUTILISE = 2025;
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        DossierCompta::TearDown();
    }
    std::unique_ptr<testsupport::DeuxExercices> exercices;
    rt::Contexts contexts;
};

} // namespace

TEST(ListWindows, ShowTenRowsAndTheirCaptionsOnTheSmallScreen)
{
    testsupport::runOnSmallScreen(QStringLiteral("ListWindowsOnSmallScreen.*"));
}

// The same on a laptop's 1024 by 768, below the screen the programs are
// made for: each lies wholly on the screen with every control whole and
// within reach (a list too high shows fewer whole rows, what still does not
// fit scrolls).
TEST(ListWindows, LieWhollyOnALaptopScreenEveryControlWithinReach)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("ListWindowsOnSmallScreen.*"));
}

TEST_F_IN_SECOND_PROCESS(ListWindowsOnSmallScreen, EveryOne)
{
    ASSERT_TRUE(testsupport::onSmallScreen() || testsupport::onScreen(testsupport::kLaptopScreen)) << "run by ListWindows.ShowTenRowsAndTheirCaptionsOnTheSmallScreen and "
                        "ListWindows.LieWhollyOnALaptopScreenEveryControlWithinReach";
    QStringList lists = testsupport::listWindowNames(invoicing::FenetreFacturation::commandesProcedures(),
                                                     kSideBarAndOthers, kNoLists);
    // Named otherwise: the accounting operations' matching and ledger.
    for (const char *other : {"Lettrage", "GL_Comptes"})
        lists << QString::fromLatin1(other);
    EXPECT_GE(lists.size(), 18);
    testsupport::expectListWindowsWhole(contexts, lists);
}
