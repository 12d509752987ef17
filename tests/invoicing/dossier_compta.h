#pragma once
// A program folder with the breeding, invoicing and bookkeeping data, the
// invoicing program's relations installed for the test's life.
#include "common/integrity/relations.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

namespace testsupport {

class DossierCompta : public ::testing::Test {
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
        common::setProgramRelations(&common::relationsElevage());
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }

    TempProgramFolder folder;
    MessageAnswers answers;
    rt::db::TableSet tables;
    KennelData data{tables};
};

} // namespace testsupport
