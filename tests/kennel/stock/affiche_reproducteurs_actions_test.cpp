// The actions of the breeding-stock list, offscreen, on a full breeding data
// folder: the delete refused while the animal is in the register, otherwise
// done through the integrity engine with the animal's shows and owner links;
// the side bar's events reaching the list's buttons.
#include "kennel/stock/affiche_reproducteurs.h"

#include "common/tables/declarations.h"
#include "tests/kennel/breeding_folder.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"

#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using kennel::ListeReproducteurs;
using rt::db::Table;

namespace {

class StockListActions : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        for (const rt::db::TableDecl *d : {&common::REPRODUCTEURS(), &common::LIVREES(), &common::EXPOSITIONS(),
                                           &common::REPROD_PROP()})
            ASSERT_EQ(tables[*d].open(), 0);
    }
    void TearDown() override
    {
        if (window)
            window->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }

    qint64 rows(const rt::db::TableDecl &d) { return tables[d].records(); }

    void open()
    {
        const int n = common::startProcedure(contexts, "Affiche_Reproducteurs");
        ASSERT_GT(n, 0);
        ctx = contexts.find(n);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            window = qobject_cast<ListeReproducteurs *>(ctx->window());
            return window && window->isVisible() && window->animals().hasRows();
        }));
        QTest::qWait(30);
    }
    void highlight(const char *nom)
    {
        QTest::keyClick(window->animalList()->view(), Qt::Key_Home);
        QTest::keyClicks(window->animalList()->view(), QString::fromUtf8(nom));
        ASSERT_EQ(window->animals().highlightedRow()->records[0].text("NOM"), QString::fromUtf8(nom));
    }
    bool exists(int id)
    {
        Table &rep = tables[common::REPRODUCTEURS()];
        rep.setInteger("ID", id);
        return rep.get("KEY_ID") == 0;
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    rt::Context *ctx = nullptr;
    QPointer<ListeReproducteurs> window;
};

} // namespace

TEST_F(StockListActions, DeleteIsRefusedWhileInTheRegisterOtherwiseGoesThroughIntegrity)
{
    const int atlas = 1, bella = 2;
    data.animal({.id = atlas, .nom = "Atlas", .presence = "O"})
        .animal({.id = bella, .nom = "Bella", .presence = "O"})
        .animal({.id = 3, .nom = "Cesar", .presence = "O"})
        .row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", atlas}}) // entered through the register
        .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", bella}})
        .row(common::EXPOSITIONS(), {{"ID", 2}, {"IDCHIEN", bella}})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", bella}});
    open();
    window->tabs()->setCurrentIndex(ListeReproducteurs::Tous);
    QCoreApplication::processEvents();

    testsupport::MessageAnswers answers;
    // The side bar's "Supprimer" on Atlas: refused by the list itself.
    highlight("Atlas");
    answers.answer(rt::msg::Ok, QString::fromUtf8("Veuilez passer par le livre E/S pour sortir ce reproducteur de la "
                                                  "liste des Présents"));
    ctx->post(rt::event::Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }));
    EXPECT_TRUE(exists(atlas));
    EXPECT_EQ(rows(common::LIVREES()), 1);

    // Bella by the Delete key: the confirmation, answered Cancel, keeps her.
    highlight("Bella");
    answers.answer(rt::msg::Cancel, "Cliquez OK pour confirmer");
    QTest::keyClick(window->animalList()->view(), Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 2; }));
    QTest::qWait(20);
    EXPECT_TRUE(exists(bella));

    // Confirmed: she goes with her shows and her owner link, after the word
    // on her descendants.
    answers.answer(rt::msg::Ok, "Cliquez OK pour confirmer");
    answers.answer(rt::msg::Ok, "ne supprimera pas celles de ses ascendants");
    QTest::keyClick(window->animalList()->view(), Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exists(bella); }));
    QTest::qWait(20);
    EXPECT_EQ(rows(common::EXPOSITIONS()), 0);
    EXPECT_EQ(rows(common::REPROD_PROP()), 0);
    EXPECT_EQ(window->animals().count(), 2);
    EXPECT_EQ(window->countLabel()->text(), "000002 enregistrement(s)");
    // The list goes on with the animal that followed.
    EXPECT_EQ(window->animals().highlightedRow()->records[0].text("NOM"), "Cesar");
}

TEST_F(StockListActions, TheSideBarEventsPressTheListsButtons)
{
    data.animal({.id = 1, .nom = "Atlas", .presence = "O"});
    open();
    int inserts = 0, changes = 0, deletes = 0;
    QObject::connect(window->insertButton(), &QPushButton::clicked, [&] { ++inserts; });
    QObject::connect(window->changeButton(), &QPushButton::clicked, [&] { ++changes; });
    QObject::connect(window->deleteButton(), &QPushButton::clicked, [&] { ++deletes; });
    testsupport::MessageAnswers answers;
    // The animal form opens for an insert and a change (left untouched
    // here); its delete asks first.
    auto formClosed = [&] {
        kennel::FicheReproducteur *form = nullptr;
        if (!QTest::qWaitFor([&] { return (form = dynamic_cast<kennel::FicheReproducteur *>(ctx->window())) != nullptr; }))
            return false;
        form->cancelButton()->click();
        return QTest::qWaitFor([&] { return ctx->window() == window; });
    };
    ctx->post(rt::event::Add);
    ASSERT_TRUE(formClosed());
    ctx->post(rt::event::Change);
    ASSERT_TRUE(formClosed());
    answers.answer(rt::msg::Cancel, "Cliquez OK pour confirmer");
    ctx->post(rt::event::Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }));
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(exists(1));
}
