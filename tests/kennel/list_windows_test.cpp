// Every list window of the breeding program on the smallest screen it is
// made for (1280 by 800): opened at its default size, its list shows ten
// whole rows, every caption is whole and the window lies on the screen. The
// menus' list windows come from the frame's table of its items; the side
// bar's and those the other windows open are named here.
#include "kennel/frame/main_frame.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/list_window_table.h"
#include "tests/support/message_answers.h"
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"

namespace {

const QStringList kSideBarAndOthers = {
    QStringLiteral("Affiche_LivreES"), QStringLiteral("Affiche_Soins"),  QStringLiteral("Affiche_Reproducteurs"),
    QStringLiteral("Affiche_Chiots"),  QStringLiteral("Affiche_Tiers"),  QStringLiteral("Affiche_Travail"),
    QStringLiteral("Affiche_Expos"),   QStringLiteral("Liste_Actualites"), QStringLiteral("Select_Soignant")};

// Named as lists but none: the care calendar (a month of days).
const std::set<QString> kNoLists = {QStringLiteral("Affiche_Calendrier"), QStringLiteral("Affiche_Planing")};

class ListWindowsOnSmallScreen : public testsupport::BreedingFolder {
protected:
    testsupport::MessageAnswers answers;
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
    const QStringList lists = testsupport::listWindowNames(kennel::FenetrePrincipale::commandesProcedures(),
                                                           kSideBarAndOthers, kNoLists);
    EXPECT_GE(lists.size(), 25);
    // The news list asks whether to update the site as it closes.
    testsupport::expectListWindowsWhole(contexts, lists, [this](const QString &name) {
        if (name == u"Liste_Actualites")
            answers.answer(rt::msg::No, QStringLiteral("mettre à jour votre site"));
    });
}
