#pragma once
// A program folder with the breeding data created empty (the settings record
// included), and short ways to read and change the settings record and to
// run a registered procedure in its own context until it ends.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/program_folder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

struct BreedingFolder : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
    }

    // Changes settings fields (text or number by their value) as another
    // window would: its own instance, only those fields written.
    void setSetting(const QString &field, const QString &value) { changeSettings([&](rt::db::Table &t) { t.setText(field, value); }); }
    void setSetting(const QString &field, qint64 value) { changeSettings([&](rt::db::Table &t) { t.setInteger(field, value); }); }
    template <class F>
    void changeSettings(F change)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[common::PROPRIETAIRES()];
        ASSERT_EQ(t.open(), 0);
        common::EnregistrementParametres p(t);
        ASSERT_EQ(p.lire(), 0);
        change(t);
        ASSERT_EQ(p.ecrire(), 0);
    }
    QString settingText(const QString &field) { return readSettings().text(field).trimmed(); }
    qint64 settingNumber(const QString &field) { return readSettings().integer(field); }
    rt::db::Record readSettings()
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[common::PROPRIETAIRES()];
        EXPECT_EQ(t.open(), 0);
        common::EnregistrementParametres p(t);
        EXPECT_EQ(p.lire(), 0);
        return t.record();
    }

    // Starts the procedure in a new context and waits until every context
    // has ended; false when it is still running after timeoutMs.
    bool runProcedure(rt::Contexts &contexts, const QString &name, int timeoutMs = 20000)
    {
        if (common::startProcedure(contexts, name) == 0)
            return false;
        return QTest::qWaitFor([&] { return contexts.count() == 0; }, timeoutMs);
    }

    // The visible top-level window of type W, or null.
    template <class W>
    static W *topLevel()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
                return x;
        return nullptr;
    }

    TempProgramFolder folder;
};

} // namespace testsupport
