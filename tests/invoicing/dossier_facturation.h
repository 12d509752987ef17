#pragma once
// A program folder of its own with both programs' data created empty, the
// invoicing program's relations installed, the test-data builder and the
// contexts the windows run in (all closed at the end).
#include "common/integrity/relations.h"
#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/wait.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

namespace testsupport {

class DossierFacturation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        common::setProgramRelations(&common::relationsFacturation());
    }
    void TearDown() override
    {
        EXPECT_TRUE(closeEveryContext(contexts));
        common::setProgramRelations(nullptr);
    }

    TempProgramFolder folder;
    rt::db::TableSet tables;
    KennelData data{tables};
    rt::Contexts contexts;
};

} // namespace testsupport
