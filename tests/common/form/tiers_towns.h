#pragma once
// The town of a third party in one member of the form family, in either
// program: a stored town the towns table lacks for its postcode is shown
// and kept when only another field changes; a postcode the table does not
// know (abroad) takes the town typed; a known postcode offers its towns.
// Driven as the pickers and lists call the forms, no box expected (a box
// would fail the test through MessageAnswers).
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/kennel_data.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace formtest {

struct TownForm {
    const char *procedure;
    const rt::db::TableDecl &(*view)();
    bool changes;  // serves a change (the supplier form only adds)
    bool dropList; // a drop list without typing while the postcode has towns
    bool sorted;   // the towns by name (else in the postcode key's order)
    bool capitals; // a typed town comes out in capitals
};

// The towns and third parties the cases read: 24200 has two towns (key
// order SARLAT first, by name CARSAC first); 69003 none. Third party 2 lives
// at a postcode the table does not know, 3 in a town its postcode lacks.
inline void seedTowns(testsupport::KennelData &data)
{
    data.row(common::COMMUNES(), {{"CODE_INSEE", "24520"}, {"CP", "24200"}, {"VILLE", "SARLAT-LA-CANEDA"},
                                  {"LIEU", "Sarlat-la-Canéda (24)"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "24082"}, {"CP", "24200"}, {"VILLE", "CARSAC-AILLAC"},
                                  {"LIEU", "Carsac-Aillac (24)"}})
        .thirdParty({.id = 2, .nom = "MARTIN", .more = {{"CODEPOSTAL", "69003"}, {"VILLE", "LYON"}}})
        .thirdParty({.id = 3, .nom = "DURAND", .more = {{"CODEPOSTAL", "24200"}, {"VILLE", "SAINT-CYPRIEN"}}});
}

// What the town control shows: its text, or for a drop list whose value is
// none of its entries the value shown in their place.
inline QString shownTown(const QComboBox *ville)
{
    if (!ville->isEditable() && ville->currentIndex() < 0)
        return ville->placeholderText();
    return ville->currentText();
}

inline void expectTownsKeptAndOffered(rt::Contexts &contexts, testsupport::KennelData &data, const TownForm &form)
{
    SCOPED_TRACE(form.procedure);
    rt::db::Table &tiers = data.table(common::TIERS());
    const auto stored = [&](qint32 id, const char *field) {
        tiers.record().clear();
        tiers.setInteger("ID", id);
        return tiers.get("KEY_ID") == 0 ? rt::db::trimRight(tiers.text(QString::fromLatin1(field))) : QStringLiteral("?");
    };
    const auto lastId = [&] {
        qint32 id = 0;
        tiers.set(QStringLiteral("KEY_ID"));
        while (tiers.next() == 0)
            id = qint32(tiers.integer("ID"));
        return id;
    };
    const auto open = [&](int request, qint32 id) {
        return start(
            contexts, [&form](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(form.procedure)); },
            request, callerBuffer(form.view, id));
    };
    const auto typeInto = [](QWidget *w, const QString &text) {
        w->setFocus();
        typeText(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
        settle();
    };
    // A new third party, its name and postcode typed.
    const auto openNew = [&](const char *nom, const char *postcode) {
        auto call = open(rt::request::Insert, 0);
        auto *f = window<rt::form::UpdateForm>(contexts, *call);
        if (f) {
            typeInto(control<QLineEdit>(f, "nom"), QString::fromLatin1(nom));
            typeInto(control<QLineEdit>(f, "codePostal"), QString::fromLatin1(postcode));
        }
        return std::pair{call, f};
    };
    const auto okAndWait = [&](rt::form::UpdateForm *f, const std::shared_ptr<Call> &call) {
        control<QPushButton>(f, "ok")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, rt::response::Completed);
    };

    // A stored town the table lacks: shown, and kept when only the address
    // complement changes.
    if (form.changes) {
        // Each form its own, so that each writes a change.
        const QString complementTyped = QStringLiteral("BAT ") + QString::fromLatin1(form.procedure).mid(4).toUpper();
        for (const auto &[id, town] : {std::pair{2, QStringLiteral("LYON")}, std::pair{3, QStringLiteral("SAINT-CYPRIEN")}}) {
            SCOPED_TRACE(town.toStdString());
            auto call = open(rt::request::Change, id);
            auto *f = window<rt::form::UpdateForm>(contexts, *call);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(shownTown(control<QComboBox>(f, "ville")), town);
            auto *complement = control<QLineEdit>(f, "complement");
            complement->clear();
            typeInto(complement, complementTyped);
            okAndWait(f, call);
            EXPECT_EQ(stored(id, "VILLE"), town);
            EXPECT_EQ(stored(id, "COMPLEMENT"), complementTyped);
        }
    }

    // A postcode the table does not know (Brussels'): the town typed is kept.
    {
        const auto [call, f] = openNew("PEETERS", "1000");
        ASSERT_NE(f, nullptr);
        auto *ville = control<QComboBox>(f, "ville");
        ASSERT_TRUE(ville->isEditable());
        EXPECT_EQ(ville->count(), 0);
        ville->lineEdit()->clear();
        typeInto(ville->lineEdit(), QStringLiteral("Bruxelles"));
        okAndWait(f, call);
        EXPECT_EQ(stored(lastId(), "VILLE"), form.capitals ? QStringLiteral("BRUXELLES") : QStringLiteral("Bruxelles"));
    }

    // A known postcode: its towns offered, the first taken when none is.
    {
        const auto [call, f] = openNew("FAURE", "24200");
        ASSERT_NE(f, nullptr);
        auto *ville = control<QComboBox>(f, "ville");
        EXPECT_EQ(ville->isEditable(), !form.dropList);
        const QStringList towns = form.sorted ? QStringList{"CARSAC-AILLAC", "SARLAT-LA-CANEDA"}
                                              : QStringList{"SARLAT-LA-CANEDA", "CARSAC-AILLAC"};
        QStringList listed;
        for (int i = 0; i < ville->count(); ++i)
            listed << ville->itemText(i);
        EXPECT_EQ(listed, towns);
        EXPECT_EQ(shownTown(ville), towns.front());
        okAndWait(f, call);
        EXPECT_EQ(stored(lastId(), "VILLE"), towns.front());
    }
}

} // namespace formtest
