// The register's animal picker offscreen, called by name in a context of its
// own as the register form calls it: who may come back into the kennel, the
// letter tabs with a caller's condition, the presence locator, the choice
// copied into the register's buffer, and "Annuler" leaving it alone.
#include "kennel/register/select_reproducteur_livrees.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/wait.h"

#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace rt::list;

namespace {

struct Call {
    bool done = false;
    int response = -1;
    rt::db::Record entree{common::LIVREES()};
};

// As the register form calls it: its buffer primed; by name without a
// condition, typed with one. The parameters live in the frame.
rt::Task<> appeler(rt::Context &ctx, Cond filter, std::shared_ptr<Call> call)
{
    rt::db::Table &les = ctx.local<rt::db::TableSet>()[common::LIVREES()];
    les.setText("NOM", "Avant");
    les.setInteger("FOURNISSEURID", 7);
    ctx.GLOBALREQUEST = rt::request::Select;
    if (!filter.isNone()) {
        call->response = co_await kennel::Select_Reproducteur_LivreES(ctx, filter);
    } else {
        co_await common::callProcedure(ctx, QStringLiteral("Select_Reproducteur_LivreES"));
        call->response = ctx.GLOBALRESPONSE;
    }
    call->entree = les.record();
    call->done = true;
}

class RegisterPicker : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        const int y = rt::date::year(rt::date::today());
        const std::int32_t thisYear = rt::date::fromYmd(y, 1, 1);
        auto a = [&](qint32 id, const char *nom, const char *presence, std::int32_t naissance,
                     testsupport::Fields more = {}) {
            data.animal({.id = id, .nom = nom, .sexe = "F", .presence = presence, .naissance = naissance,
                         .more = std::move(more)});
        };
        a(1, "Ecla", "E", thisYear);
        a(2, "Edith", "E", thisYear, {{"DATEDECES", thisYear + 3}});
        a(3, "Oscar", "O", thisYear);
        a(4, "Nina", "N", thisYear);
        a(5, "Xena", "X", thisYear);
        a(6, "Rita", "R", thisYear);
        a(7, "Iris", "I", rt::date::fromYmd(y - 15, 1, 1));         // born 15 calendar years ago
        a(8, "Ivan", "I", rt::date::fromYmd(y - 16, 12, 31));       // 16: too old
        a(9, "Sans", "E", 0);                                        // no birth date
        a(10, "Mila", "E", thisYear, {{"IDENTIFICATION_NUM", "250269801234567890123456"}, {"COULEUR", "Fauve"}});
        data.animal({.id = 11, .nom = "marc", .sexe = "M", .presence = "I", .naissance = thisYear});
    }
    void TearDown() override { EXPECT_TRUE(testsupport::closeEveryContext(contexts)); }

    Picker *start(Cond filter = {})
    {
        call_ = std::make_shared<Call>();
        auto call = call_;
        const int n = contexts.start([call, filter](rt::Context &ctx) { return appeler(ctx, filter, call); });
        Picker *p = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(n);
            p = c ? qobject_cast<Picker *>(c->window()) : nullptr;
            return p && p->isVisible();
        }));
        QTest::qWait(50);
        return p;
    }
    bool finished() { return QTest::qWaitFor([&] { return call_->done; }, 3000); }
    static QStringList names(Picker *p) { return testsupport::pageTexts(p->browser(), QStringLiteral("NOM")); }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<Call> call_;
};

} // namespace

TEST_F(RegisterPicker, OffersOnlyLivingAnimalsOutsideTheKennelBornLessThanSixteenCalendarYearsAgo)
{
    Picker *p = start();
    ASSERT_TRUE(p);
    testsupport::expectNothingClipped(p);
    testsupport::expectColumnsReadable(*p->list());
    EXPECT_EQ(p->windowTitle(), "Liste des reproducteurs");
    EXPECT_EQ(p->tabs()->count(), 27);
    // Outside the kennel first, then bred here and ceded, each by id.
    EXPECT_EQ(names(p), (QStringList{"Ecla", "Mila", "Iris", "marc"}));
    EXPECT_FALSE(p->insertButton()->isVisible());
    EXPECT_EQ(p->menuText(), "Ajouter|&Modifier|S&upprimer|-|Sélectionner");
    // The locator steps on the presence code.
    QTest::keyClick(p->list()->view(), Qt::Key_I);
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Iris");
    // Tab "M": the names starting with m or M.
    p->tabs()->setCurrentIndex(u'M' - u'A' + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(p), (QStringList{"Mila", "marc"}));
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    // "Annuler" leaves the register's buffer as the caller left it.
    EXPECT_EQ(call_->entree.text("NOM"), "Avant");
    EXPECT_EQ(call_->entree.integer("IDCHIEN"), 0);
    EXPECT_EQ(call_->entree.integer("FOURNISSEURID"), 7);
    EXPECT_EQ(data.table(common::LIVREES()).records(), 0);
}

TEST_F(RegisterPicker, ALetterTabWithTheCallersConditionShowsWhatSatisfiesBoth)
{
    const auto &d = common::REPROD_ALIAS_MERE();
    Picker *p = start(Cond::equal(field(d, "SEXE"), "M"));
    ASSERT_TRUE(p);
    EXPECT_EQ(names(p), QStringList{"marc"});
    p->tabs()->setCurrentIndex(u'M' - u'A' + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(p), QStringList{"marc"});
    p->tabs()->setCurrentIndex(u'E' - u'A' + 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(names(p).isEmpty());
    // On an empty list only the add is offered, and a double click does nothing.
    EXPECT_EQ(p->menuText(), "Ajouter|~&Modifier|~S&upprimer|-|~Sélectionner");
    QTest::mouseDClick(p->list()->view()->viewport(), Qt::LeftButton);
    EXPECT_FALSE(call_->done);
    p->close();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
}

TEST_F(RegisterPicker, TheChoiceFillsTheRegistersBufferWithTheAnimalsIdentity)
{
    Picker *p = start();
    ASSERT_TRUE(p);
    QTest::keyClick(p->list()->view(), Qt::Key_Down);
    ASSERT_EQ(p->browser().highlightedRow()->records[0].integer("ID"), 10);
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(call_->entree.integer("IDCHIEN"), 10);
    EXPECT_EQ(call_->entree.text("NOM"), "Mila");
    EXPECT_EQ(call_->entree.text("FICHIERORIGINE"), "R");
    EXPECT_EQ(call_->entree.text("COULEUR"), "Fauve");
    EXPECT_EQ(call_->entree.text("IDENTIFICATION_NUM"), "25026980123456789012");
    EXPECT_EQ(call_->entree.integer("FOURNISSEURID"), 7); // nothing else touched
}
