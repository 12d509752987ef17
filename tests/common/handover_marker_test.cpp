/*
 * Checks the opening marker in the settings record of the kennel data's PROPRIETAIRES table, which
 * two table sets on separate connections share, as two programs would. One side sets the marker
 * with poserMarqueurOuverture. The other side sees it only after re-reading its settings, and
 * clears it with effacerMarqueurOuverture. Setting the marker from a stale buffer must keep a
 * setting the other side wrote in between.
 */
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using rt::db::Table;

TEST(HandOverMarker, SetByOneProgramSeenAndClearedByAnother)
{
    testsupport::TempProgramFolder folder;
    ASSERT_EQ(common::creerDonneesElevage(), 0);
    rt::db::TableSet kennel(std::make_shared<rt::db::Connection>());
    rt::db::TableSet invoicing(std::make_shared<rt::db::Connection>());
    Table &a = kennel[common::PROPRIETAIRES()];
    Table &b = invoicing[common::PROPRIETAIRES()];
    ASSERT_EQ(a.open(), 0);
    ASSERT_EQ(b.open(), 0);
    common::EnregistrementParametres pa(a), pb(b);
    ASSERT_EQ(pa.lire(), 0);
    ASSERT_EQ(pb.lire(), 0);
    EXPECT_FALSE(common::marqueurOuverture(a));

    // The other program changed its own setting meanwhile: both survive.
    b.setText(QStringLiteral("FLAG_ACCEPTATION"), QStringLiteral("1"));
    // b writes its setting after a has read its own copy, so a's buffer is stale when a sets the
    // marker.
    ASSERT_EQ(pb.ecrire(), 0);
    ASSERT_EQ(common::poserMarqueurOuverture(pa), 0);
    ASSERT_EQ(pb.lire(), 0);
    EXPECT_TRUE(common::marqueurOuverture(b));
    EXPECT_EQ(b.text(QStringLiteral("FLAG_ACCEPTATION")), QStringLiteral("1"));
    EXPECT_EQ(b.integer(QStringLiteral("FLAG_OUVERTURE")), common::FLAG_OUVERTURE_POSE);

    ASSERT_EQ(common::effacerMarqueurOuverture(pb), 0);
    ASSERT_EQ(pa.lire(), 0);
    EXPECT_FALSE(common::marqueurOuverture(a));

    // Only the agreed value is the marker.
    a.setInteger(QStringLiteral("FLAG_OUVERTURE"), 1);
    EXPECT_FALSE(common::marqueurOuverture(a));
}
