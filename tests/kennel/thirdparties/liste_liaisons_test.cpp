// The list of owner links, offscreen: the dog looked up where its id says,
// a gone dog and a deleted owner shown blank, the selection kept across
// the tabs, the header order on the dog's name.
#include "kennel/thirdparties/liste_liaisons.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/wait.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using kennel::ListeLiaisons;

namespace {

// Four links: dog 9 with BLANC, current; puppy 500003 with AUBERT; dog 8, which exists nowhere,
// with AUBERT; dog 7 with owner 5, who exists nowhere.
class LinkList : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"PRENOM", "Lucie"}}})
            .thirdParty({.id = 2, .nom = "BLANC"})
            .animal({.id = 7, .nom = "Ulka", .affixe = "du Val"})
            .animal({.id = 9, .nom = "Milo"})
            .puppy({.id = 3, .nom = "Axel"})
            .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 9}, {"TIERSID", 2}, {"ACTUEL", "1"}})
            .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 500003}, {"TIERSID", 1}})
            .row(common::REPROD_PROP(), {{"ID", 3}, {"IDCHIEN", 8}, {"TIERSID", 1}})  // dog 8 is gone
            .row(common::REPROD_PROP(), {{"ID", 4}, {"IDCHIEN", 7}, {"TIERSID", 5}}); // owner 5 too
    }
    // Each test must close every context it started.
    void TearDown() override { EXPECT_TRUE(testsupport::closeEveryContext(contexts)); }
    ListeLiaisons *open()
    {
        const int n = common::startProcedure(contexts, "Liste_Reproducteurs_Tiers");
        auto *w = qobject_cast<ListeLiaisons *>(testsupport::waitForWindow(contexts, n));
        // A short wait after the window shows lets the list fill.
        QTest::qWait(50);
        return w;
    }
    // Reads a column's display text, row by row, in view order.
    static QStringList column(ListeLiaisons *w, int c)
    {
        const QAbstractItemModel *m = w->list()->view()->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
};

} // namespace

TEST_F(LinkList, EachLinkShowsItsDogAndOwnerWhereverFoundOrBlank)
{
    ListeLiaisons *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des liaisons Reproducteurs_Tiers");
    testsupport::expectNothingClipped(w);
    testsupport::expectColumnsReadable(*w->list());
    // Link and dog ids show with six digits; a puppy's id keeps its 500000 offset.
    EXPECT_EQ(column(w, 0), (QStringList{"000001", "000002", "000003", "000004"}));
    EXPECT_EQ(column(w, 1), (QStringList{"000009", "500003", "000008", "000007"}));
    EXPECT_EQ(column(w, 3), (QStringList{"Milo", "Axel", "", "Ulka"}));     // the puppy, then a gone dog
    EXPECT_EQ(column(w, 4), (QStringList{"", "", "", "du Val"}));
    EXPECT_EQ(column(w, 6), (QStringList{"BLANC", "AUBERT", "AUBERT", ""})); // owner 5 is gone
    // Prénom sits in column 5 and the owner's name in column 6; a missing owner blanks both.
    EXPECT_EQ(column(w, 5), (QStringList{"", "Lucie", "Lucie", ""}));
    const QAbstractItemModel *m = w->list()->view()->model();
    // Column 2 carries the current owner mark; only link 1 has ACTUEL "1".
    EXPECT_FALSE(m->index(0, 2).data(Qt::DecorationRole).isNull()); // the current owner
    EXPECT_TRUE(m->index(1, 2).data(Qt::DecorationRole).isNull());
    QStringList groups;
    for (const rt::list::ListColumn &c : w->list()->columns())
        groups << c.group;
    // Eight columns: the dog's two under Chien and the owner's three under Propriétaires.
    EXPECT_EQ(groups, (QStringList{"", "", "", "Chien", "Chien", QString::fromUtf8("Propriétaires"),
                                   QString::fromUtf8("Propriétaires"), QString::fromUtf8("Propriétaires")}));
}

TEST_F(LinkList, TheSelectedLinkStaysSelectedAcrossTheTabs)
{
    ListeLiaisons *w = open();
    ASSERT_TRUE(w);
    // Row 1 in id order is link 2; sync carries the selection to the view.
    w->links().select(1); // link 2, the puppy's
    w->list()->sync();
    // Each tab reorders the rows, yet the highlight stays on link 2.
    for (int tab : {ListeLiaisons::Reproducteurs, ListeLiaisons::Proprietaires, ListeLiaisons::Numero}) {
        w->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->links().highlightedRow()) << tab;
        EXPECT_EQ(w->links().highlightedRow()->records[0].integer("ID"), 2) << tab;
    }
    w->tabs()->setCurrentIndex(ListeLiaisons::Reproducteurs);
    QCoreApplication::processEvents();
    // The Reproducteurs tab orders by dog id: 7, 8, 9, then 500003.
    EXPECT_EQ(column(w, 1), (QStringList{"000007", "000008", "000009", "500003"}));
}

// Three double clicks on the dog's name: by the name found, up, down, off.
TEST_F(LinkList, TheHeaderCyclesOnTheDogsLookedUpName)
{
    ListeLiaisons *w = open();
    ASSERT_TRUE(w);
    QHeaderView *header = w->list()->view()->horizontalHeader();
    // Section 3 is the dog's name; the click near the header's bottom lands on its lower line.
    const int nom = 3;
    auto click = [&] {
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(nom) + 4, header->height() - 4));
        QCoreApplication::processEvents();
    };
    const struct {
        const char *caption;
        QStringList names;
    } steps[] = {{"Nom »", {"", "Axel", "Milo", "Ulka"}},
                 {"Nom «", {"Ulka", "Milo", "Axel", ""}},
                 {"Nom", {"Milo", "Axel", "", "Ulka"}}};
    for (const auto &s : steps) {
        click();
        EXPECT_EQ(w->list()->view()->model()->headerData(nom, Qt::Horizontal).toString(), QString::fromUtf8(s.caption));
        EXPECT_TRUE(testsupport::waitUntil([&] { return column(w, nom) == s.names; })) << s.caption;
    }
}

TEST_F(LinkList, FermerAnswersCompletedAndTheCloseBoxCancelled)
{
    // Both ways of closing are run: the FERMER button must answer Completed and the close box
    // Cancelled.
    for (const bool fermer : {true, false}) {
        SCOPED_TRACE(fermer);
        auto call = formtest::start(
            contexts, [](rt::Context &c) { return common::callProcedure(c, "Liste_Reproducteurs_Tiers"); },
            rt::request::None);
        auto *w = formtest::window<ListeLiaisons>(contexts, *call);
        ASSERT_TRUE(w);
        if (fermer) {
            auto *bouton = w->findChild<QPushButton *>(QStringLiteral("FERMER"));
            ASSERT_TRUE(bouton);
            EXPECT_EQ(bouton->text(), "Fermer");
            bouton->click();
        } else {
            w->close();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, fermer ? rt::response::Completed : rt::response::Cancelled);
    }
}
