// The towns: the list under its two tabs (type-ahead, header orders, an
// empty table) and the town form (clashes, cancel, delete, a change made
// elsewhere, the history key, mandatory fields).
#include "kennel/reftables/communes.h"

#include "common/tables/declarations.h"
#include "runtime/form/vcr.h"
#include "runtime/list/browser.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/keys.h"
#include "tests/support/help_pages.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using formtest::control;
using kennel::reftables::FicheCommune;
using kennel::reftables::ListeCommunes;
using rt::msg::Button;

namespace {

struct Town {
    // The four COMMUNES fields, as written by add() and read back by stored().
    QString cp, ville, insee, lieu;
};

class Towns : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        // History records are cleared so that Ctrl+H in a test only sees towns saved during that
        // test.
        rt::form::clearHistoryRecords();
    }
    void TearDown() override
    {
        // Every window of every context still open is closed, so that no procedure is left running
        // into the next test.
        for (int n : contexts.numbers())
            if (rt::Context *c = contexts.find(n))
                for (QWidget *w : c->windows())
                    w->close();
        // The wait ends when the context count reaches zero, that is, once every started procedure
        // has finished.
        EXPECT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }));
        formtest::settle();
    }
    void add(const Town &t)
    {
        // The row is written straight into the table, without going through the form.
        data.row(common::COMMUNES(), {{"CP", t.cp}, {"VILLE", t.ville}, {"CODE_INSEE", t.insee}, {"LIEU", t.lieu}});
    }
    // Postcodes 01000 to 95700 by steps of 300, town names in another order.
    std::vector<Town> manyTowns()
    {
        std::vector<Town> towns;
        for (int i = 0; i < 320; ++i) {
            // The postcode is 1000 + i × 300, padded to five digits: i = 0 gives "01000" and i = 1
            // gives "01300".
            const QString cp = QStringLiteral("%1").arg(1000 + i * 300, 5, 10, QChar(u'0'));
            // 37 and 320 share no factor, so (i × 37) % 320 runs through 0 to 319 exactly once
            // each; i = 1 gives "Ville 037". Every name from "Ville 000" to "Ville 319" exists,
            // but not in postcode order.
            const QString ville = QStringLiteral("Ville %1").arg((i * 37) % 320, 3, 10, QChar(u'0'));
            // The place is the name plus the first two digits of the postcode: i = 1 gives "Ville
            // 037 (01)".
            towns.push_back({cp, ville, QStringLiteral("I%1").arg(i, 4, 10, QChar(u'0')), ville + " (" + cp.left(2) + ")"});
        }
        for (const Town &t : towns)
            add(t);
        return towns;
    }
    std::vector<Town> stored()
    {
        // A fresh TableSet reads what is stored, apart from any window's own copy.
        rt::db::TableSet set;
        rt::db::Table &t = set[common::COMMUNES()];
        EXPECT_EQ(t.open(), 0);
        std::vector<Town> out;
        // Towns come in K_INSEE order with their fields trimmed; if set() fails the result is
        // empty.
        if (t.set(common::COMMUNES().keyIndex("K_INSEE")) == 0)
            while (t.next() == 0)
                out.push_back({t.text("CP").trimmed(), t.text("VILLE").trimmed(), t.text("CODE_INSEE").trimmed(),
                               t.text("LIEU").trimmed()});
        return out;
    }
    ListeCommunes *openList()
    {
        // The list is started as the named procedure, and the context number it returns is used to
        // find its window.
        const int n = common::startProcedure(contexts, QStringLiteral("Liste_Communes"));
        EXPECT_GT(n, 0);
        ListeCommunes *w = nullptr;
        // The wait lasts until the context's window is a ListeCommunes and is visible.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            rt::Context *c = contexts.find(n);
            w = c ? qobject_cast<ListeCommunes *>(c->window()) : nullptr;
            return w && w->isVisible();
        }));
        formtest::settle();
        return w;
    }
    // Reads field f from the first record of a list row, trimmed.
    static QString cell(const rt::list::Row &r, const char *f) { return r.records[0].text(f).trimmed(); }
    static QString current(ListeCommunes *w, const char *f)
    {
        const rt::list::Row *r = w->towns().highlightedRow();
        // With no highlighted row the result is an empty string.
        return r ? cell(*r, f) : QString();
    }
    static FicheCommune *form()
    {
        // Returns the first visible town form among the top-level widgets, or null when none is
        // open.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<FicheCommune *>(w); f && f->isVisible())
                return f;
        return nullptr;
    }

    // The form called as the list calls it, on the town of `insee` (none:
    // an insert).
    std::shared_ptr<formtest::Call> call(int request, const QString &insee = {})
    {
        // The setup lambda runs on the procedure's context before the form opens, and positions
        // the COMMUNES record the way the list would.
        auto c = formtest::start(contexts, kennel::reftables::MAJ_Communes, request, [insee](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::COMMUNES()];
            if (!t.isOpen())
                t.open();
            // The record is cleared so that an insert starts blank.
            t.record().clear();
            if (!insee.isEmpty()) {
                t.setText("CODE_INSEE", insee);
                // For a change, the town is fetched by its INSEE code through K_INSEE, and that
                // fetch must succeed.
                EXPECT_EQ(t.get("K_INSEE"), 0);
            }
        });
        formtest::settle();
        return c;
    }
    static void fill(FicheCommune *f, const Town &t)
    {
        for (const auto &[name, value] : {std::pair{"CP", t.cp}, std::pair{"VILLE", t.ville},
                                          std::pair{"CODE_INSEE", t.insee}, std::pair{"LIEU", t.lieu}}) {
            auto *e = control<QLineEdit>(f, name);
            e->setFocus();
            // Selecting all before typing makes the typed value replace whatever the field held.
            e->selectAll();
            formtest::typeText(e, value);
        }
    }
    static QString text(FicheCommune *f, const char *name) { return control<QLineEdit>(f, name)->text(); }
    // Waits until the form call reports done, and returns whether that happened within the wait.
    bool done(const formtest::Call &c) { return testsupport::waitUntil([&] { return c.done; }); }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
};

} // namespace

TEST_F(Towns, TypingOnThePostcodeTabLandsAtOrAfterTheTextAndBackspaceShortensIt)
{
    const std::vector<Town> towns = manyTowns();
    ListeCommunes *w = openList();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des communes");
    testsupport::expectNothingClipped(w);
    testsupport::expectColumnsReadable(*w->list());
    EXPECT_EQ(w->tabs()->tabText(0), "Code Postal");
    EXPECT_EQ(w->tabs()->tabText(1), "Ville");
    // With no tab switch, the list opens in postcode order, lowest first.
    EXPECT_EQ(cell(w->towns().page().front(), "CP"), "01000");
    // firstFrom gives the smallest postcode that is not below the typed text in string order,
    // which is where the locator is expected to land.
    auto firstFrom = [&](const QString &text) {
        QString best;
        for (const Town &t : towns)
            if (t.cp >= text && (best.isEmpty() || t.cp < best))
                best = t.cp;
        return best;
    };
    QTableView *v = w->list()->view();
    QTest::keyClick(v, Qt::Key_7);
    QTest::keyClick(v, Qt::Key_5);
    EXPECT_EQ(w->towns().searchText(), "75");
    // "75" lands on "75100" (i = 247): "74800" sorts below "75", and 75000 is not one of the
    // postcodes.
    EXPECT_EQ(current(w, "CP"), firstFrom("75"));
    QTest::keyClick(v, Qt::Key_Backspace);
    EXPECT_EQ(w->towns().searchText(), "7");
    // After Backspace the text is "7", which lands on "70000" (i = 230), the first postcode not
    // below "7".
    EXPECT_EQ(current(w, "CP"), firstFrom("7"));
    // Scrolling clears the text.
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(w->towns().searchText(), "");

    // On "Ville" the text searches the town names.
    w->tabs()->setCurrentIndex(1);
    formtest::settle();
    QTest::keyClicks(v, "Ville 2");
    // "Ville 200" is the smallest town name not below "Ville 2", and it exists because every
    // number from 000 to 319 does.
    EXPECT_EQ(current(w, "VILLE"), "Ville 200");
    // The thumb's stops follow the tab's order: the last one is the last town.
    ASSERT_FALSE(w->towns().textStops().empty());
    // Since every name up to "Ville 319" exists, the last stop in name order starts with it.
    EXPECT_TRUE(w->towns().textStops().back().startsWith("Ville 319"));
}

// The postcode's locator takes the French top row as the postcode does, and
// as the third parties' list's search: "690" on the row unshifted, with
// Shift or under the keyboard's own Caps Lock finds the 69… towns. The
// town names' locator keeps the row's own characters.
TEST_F(Towns, ThePostcodeLocatorTakesTheTopRowsDigits)
{
    const std::vector<Town> towns = manyTowns();
    ListeCommunes *w = openList();
    ASSERT_TRUE(w);
    QTableView *v = w->list()->view();
    for (const testsupport::TopRowWay &way : testsupport::frenchTopRowWays()) {
        SCOPED_TRACE(way.name);
        // Home clears the search text, so each way of typing starts from nothing.
        QTest::keyClick(v, Qt::Key_Home); // clears the text
        // way.key(k) gives the key event that this way of typing produces for that top-row key.
        for (const int k : {5, 8, 9}) // the 6, 9 and 0 keys
            testsupport::typeKey(v, way.key(k));
        // Each way yields the digits "690" in the search text, whatever the keyboard state.
        EXPECT_EQ(w->towns().searchText(), "690");
        EXPECT_TRUE(current(w, "CP").startsWith("69")) << current(w, "CP").toStdString();
    }
    w->tabs()->setCurrentIndex(1);
    formtest::settle();
    QTest::keyClick(v, Qt::Key_Home);
    testsupport::typeKey(v, testsupport::frenchTopRowKey(1));
    // On the names tab the same top-row key gives its own character "é", not a digit.
    EXPECT_EQ(w->towns().searchText(), QString::fromUtf8("é"));
}

TEST_F(Towns, EachHeaderCyclesItsOrderAndATabChangeKeepsIt)
{
    add({"75001", "Paris", "75101", "Paris 1er (75)"});
    add({"13001", "Marseille", "13201", "Marseille 1er (13)"});
    add({"69001", "Lyon", "69381", "Lyon 1er (69)"});
    add({"33000", "Bordeaux", "33063", "Bordeaux (33)"});
    ListeCommunes *w = openList();
    ASSERT_TRUE(w);
    QHeaderView *h = w->list()->view()->horizontalHeader();
    auto dclick = [&](int section) {
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                           QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
        formtest::settle();
    };
    auto header = [&](int c) { return w->list()->view()->model()->headerData(c, Qt::Horizontal).toString(); };
    auto villes = [&] {
        QStringList out;
        for (const rt::list::Row &r : w->towns().page())
            out << cell(r, "VILLE");
        return out;
    };
    // The tab's own order is by postcode: 13001, 33000, 69001, 75001.
    EXPECT_EQ(villes(), QStringList({"Marseille", "Bordeaux", "Lyon", "Paris"})); // by postcode
    w->towns().select(1); // Bordeaux
    // sync() brings the view in line with the selection made on the model.
    w->list()->sync();
    dclick(1);
    EXPECT_EQ(header(1), "Ville »");
    EXPECT_EQ(w->towns().orderText(), "+VIL:Ville");
    EXPECT_EQ(villes(), QStringList({"Bordeaux", "Lyon", "Marseille", "Paris"}));
    // The highlight stays on Bordeaux through the reorder.
    EXPECT_EQ(current(w, "VILLE"), "Bordeaux");
    dclick(1);
    EXPECT_EQ(header(1), "Ville «");
    EXPECT_EQ(villes(), QStringList({"Paris", "Marseille", "Lyon", "Bordeaux"}));
    dclick(1);
    EXPECT_EQ(header(1), "Ville");
    // The third double click drops the column order and returns to postcode order.
    EXPECT_EQ(villes(), QStringList({"Marseille", "Bordeaux", "Lyon", "Paris"}));

    // Another header clears the first.
    dclick(1);
    // Setting the Lieu order clears the Ville header.
    dclick(3);
    EXPECT_EQ(header(1), "Ville");
    EXPECT_EQ(header(3), "Lieu »");
    EXPECT_EQ(w->towns().orderText(), "+VIL:Lieu");
    // One click on Ville clears Lieu back to state 0 and sets Ville ascending.
    dclick(1);
    EXPECT_EQ(header(3), "Lieu");
    EXPECT_EQ(w->towns().sortState(3), 0);
    // The next click on Ville turns it to descending.
    dclick(1); // "Ville" descending
    EXPECT_EQ(w->towns().orderText(), "-VIL:Ville");

    // A tab change keeps the column order; a typed character drops it.
    w->tabs()->setCurrentIndex(1);
    formtest::settle();
    // Changing tabs keeps the column order that was set.
    EXPECT_EQ(w->towns().orderText(), "-VIL:Ville");
    EXPECT_EQ(villes(), QStringList({"Paris", "Marseille", "Lyon", "Bordeaux"}));
    QTest::keyClick(w->list()->view(), Qt::Key_L);
    // A typed character drops the column order and goes back to the tab's own order, by town name
    // here, then locates "Lyon".
    EXPECT_EQ(w->towns().orderText(), "");
    EXPECT_EQ(header(1), "Ville");
    EXPECT_EQ(villes(), QStringList({"Bordeaux", "Lyon", "Marseille", "Paris"}));
    EXPECT_EQ(current(w, "VILLE"), "Lyon");

    // Enter walks from the list to "Ajouter", then to "Modifier".
    w->list()->view()->setFocus();
    // Return on the list moves the focus to "Ajouter" and does not open a form.
    QTest::keyClick(w->list()->view(), Qt::Key_Return);
    EXPECT_TRUE(w->insertButton()->hasFocus());
    QTest::keyClick(w->insertButton(), Qt::Key_Return);
    EXPECT_TRUE(w->changeButton()->hasFocus());
    // Return on "Ajouter" only moves the focus on to "Modifier"; no form has opened.
    EXPECT_TRUE(form() == nullptr);
}

TEST_F(Towns, AnEmptyTableTakesAnInsertFromTheKeyAndThePopupAndGreysTheRest)
{
    ListeCommunes *w = openList();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->changeButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    // An empty table greys "Modifier" and "Supprimer" in the popup and leaves "Ajouter" usable.
    EXPECT_EQ(w->menuText(), "Ajouter|~Modifier|~Supprimer|-|~Sélectionner");

    // The Insert key opens the insert form, as "Ajouter" does.
    QTest::keyClick(w->list()->view(), Qt::Key_Insert);
    ASSERT_TRUE(testsupport::waitUntil([] { return form() != nullptr; }));
    FicheCommune *f = form();
    EXPECT_EQ(f->windowTitle(), "Ajout d'une commune.");
    testsupport::expectNothingClipped(f);
    fill(f, {"64000", "Pau", "64445", "Pau (64)"});
    f->ok();
    ASSERT_TRUE(testsupport::waitUntil([] { return form() == nullptr; }));
    formtest::settle();
    // After OK the new town is the highlighted row, and the commands that need a row come back.
    EXPECT_EQ(current(w, "VILLE"), "Pau");
    EXPECT_TRUE(w->changeButton()->isEnabled());
    EXPECT_EQ(w->menuText(), "Ajouter|Modifier|Supprimer|-|~Sélectionner");

    // The popup's "Ajouter" presses the button; the town is added on OK only.
    w->list()->press(w->insertButton());
    ASSERT_TRUE(testsupport::waitUntil([] { return form() != nullptr; }));
    // While the form is open only the first town is stored; the second is written on OK only.
    EXPECT_EQ(stored().size(), 1u);
    fill(form(), {"40000", "Mont-de-Marsan", "40192", "Mont-de-Marsan (40)"});
    form()->ok();
    ASSERT_TRUE(testsupport::waitUntil([] { return form() == nullptr; }));
    EXPECT_EQ(stored().size(), 2u);

    // Delete: Cancel to the question keeps the town, OK deletes it.
    formtest::settle();
    {
        testsupport::MessageAnswers boxes;
        // Cancel to the delete question leaves both towns stored.
        boxes.answer(Button::Cancel);
        w->deleteButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return boxes.shown().size() == 1; }));
    }
    formtest::settle();
    EXPECT_EQ(stored().size(), 2u);
    // The INSEE code of the highlighted town is kept, to check that this town is the one deleted.
    const QString gone = current(w, "CODE_INSEE");
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok);
        w->deleteButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return boxes.shown().size() == 1; }));
    }
    formtest::settle();
    ASSERT_EQ(stored().size(), 1u);
    // The one town left is not the deleted one.
    EXPECT_NE(stored()[0].insee, gone);
}

TEST_F(Towns, AClashNamesItsKeyAndKeepsTheValuesWithTheFocusOnTheFirstField)
{
    add({"75001", "Paris", "75101", "Paris 1er (75)"});
    struct Case {
        Town town;
        const char *key;
    };
    // Each case repeats one key of the stored Paris town; the box must carry that key's name.
    const Case cases[] = {
        {{"75002", "Paris 2", "75101", "Paris 2e (75)"}, "VIL:K_Insee"},
        {{"75002", "Paris 2", "75102", "Paris 1er (75)"}, "VIL:K_Lieu"},
        {{"75001", "Paris", "75199", "Autre lieu"}, "VIL:k_unique"},
        // Two clashes: the INSEE code is named first.
        {{"75001", "Paris", "75101", "Autre lieu"}, "VIL:K_Insee"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The form is started directly in insert mode, as the list would start it.
        auto running = call(rt::request::Insert);
        FicheCommune *f = form();
        ASSERT_TRUE(f);
        fill(f, c.town);
        {
            testsupport::MessageAnswers boxes;
            boxes.answer(Button::Ok, QString::fromLatin1(c.key));
            f->ok();
            formtest::settle();
        }
        // After the clash box the form is still open, the focus is back on the postcode, and the
        // typed values are kept.
        EXPECT_FALSE(running->done);
        EXPECT_TRUE(control<QLineEdit>(f, "CP")->hasFocus());
        EXPECT_EQ(text(f, "CP"), c.town.cp);
        EXPECT_EQ(text(f, "LIEU"), c.town.lieu);
        {
            testsupport::MessageAnswers boxes;
            // Closing a form that holds typed values asks first, and Yes ends the call as
            // Cancelled.
            boxes.answer(Button::Yes, "Voulez-vous vraiment annuler ?");
            f->close();
            formtest::settle();
        }
        ASSERT_TRUE(done(*running));
        EXPECT_EQ(running->response, rt::response::Cancelled);
    }
    // None of the four clashing towns was stored.
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(Towns, TheFormAsksBeforeAbandonAndRefusesABlankField)
{
    auto running = call(rt::request::Insert);
    FicheCommune *f = form();
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(control<QLineEdit>(f, "CODE_INSEE")->toolTip(),
              QString::fromUtf8("Entrez le code INSEE. Champ obligatoire devant être unique. "));
    EXPECT_EQ(control<QLineEdit>(f, "CP")->statusTip(), "Entrez le code postal");
    // Each of the four fields carries a "*" mark.
    for (const char *mark : {"MARQUE_CP", "MARQUE_VILLE", "MARQUE_CODE_INSEE", "MARQUE_LIEU"})
        EXPECT_EQ(control<QLabel>(f, mark)->text(), "*");

    // Annuler after typing asks; No keeps the values.
    fill(f, {"64000", "Pau", "", "Pau (64)"});
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::No, "Voulez-vous vraiment annuler ?");
        // Cancel after typing asks first; No keeps the form open with its values.
        control<QPushButton>(f, "CANCEL")->click();
        formtest::settle();
    }
    EXPECT_FALSE(running->done);
    EXPECT_EQ(text(f, "VILLE"), "Pau");

    // The blank INSEE code is refused, named, and focused.
    {
        testsupport::MessageAnswers boxes;
        // OK with a blank INSEE code shows a box naming "Code Insee" and moves the focus to that
        // field.
        boxes.answer(Button::Ok, "Code Insee");
        f->ok();
        formtest::settle();
    }
    EXPECT_FALSE(running->done);
    EXPECT_TRUE(control<QLineEdit>(f, "CODE_INSEE")->hasFocus());
    // The field had the focus and was blank, so typing gives exactly "64445".
    formtest::typeText(control<QLineEdit>(f, "CODE_INSEE"), "64445");
    f->ok();
    ASSERT_TRUE(done(*running));
    EXPECT_EQ(running->response, rt::response::Completed);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].lieu, "Pau (64)");

    // Ctrl+H brings back the field of the last town saved.
    running = call(rt::request::Insert);
    // A second insert form starts blank.
    f = form();
    ASSERT_TRUE(f);
    auto *lieu = control<QLineEdit>(f, "LIEU");
    lieu->setFocus();
    // Ctrl+H fills only the focused field, taking its value from the last town saved; the other
    // fields stay empty.
    QTest::keyClick(lieu, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(lieu->text(), "Pau (64)");
    EXPECT_EQ(text(f, "VILLE"), "");
    testsupport::MessageAnswers boxes;
    boxes.answer(Button::Yes, "Voulez-vous vraiment annuler ?");
    // The field filled by Ctrl+H counts as typed, so closing asks, and Yes ends the call.
    f->close();
    ASSERT_TRUE(done(*running));
}

TEST_F(Towns, AnUnchangedOkWritesNothingAndAChangeMadeElsewhereShowsTheStoredValues)
{
    add({"64000", "Pau", "64445", "Pau (64)"});
    auto running = call(rt::request::Change, "64445");
    FicheCommune *f = form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Modification d'une commune.");
    // OK with nothing changed completes the call.
    f->ok();
    ASSERT_TRUE(done(*running));
    EXPECT_EQ(running->response, rt::response::Completed);

    running = call(rt::request::Change, "64445");
    f = form();
    ASSERT_TRUE(f);
    {
        // Another connection renames the town meanwhile.
        rt::db::TableSet other;
        // A separate TableSet writes the town while the form still holds its own copy.
        rt::db::Table &t = other[common::COMMUNES()];
        ASSERT_EQ(t.open(), 0);
        t.setText("CODE_INSEE", "64445");
        ASSERT_EQ(t.get("K_INSEE"), 0);
        t.setText("VILLE", "Pau Ville");
        ASSERT_EQ(t.put(), 0);
    }
    // The form's values differ from the stored ones, so OK tries to write them.
    fill(f, {"64000", "Pau Centre", "64445", "Pau (64)"});
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok); // 38: changed by another station
        f->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return boxes.shown().size() == 1; }));
    }
    formtest::settle();
    EXPECT_FALSE(running->done);
    // After the box, the form shows the values stored by the other connection, and the form's "Pau
    // Centre" was not written.
    EXPECT_EQ(text(f, "VILLE"), "Pau Ville");
    EXPECT_EQ(stored()[0].ville, "Pau Ville");
    control<QPushButton>(f, "CANCEL")->click(); // the record as stored: nothing to ask
    ASSERT_TRUE(done(*running));
}

TEST_F(Towns, AideOpensItsSectionOfTheHelp)
{
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    ListeCommunes *w = openList();
    ASSERT_TRUE(w);
    QPushButton *aide = nullptr;
    // The loop keeps the last push button whose text is "Aide".
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == "Aide")
            aide = b;
    ASSERT_NE(aide, nullptr);
    aide->click();
    // The click must open the help page at its "communes" section.
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"elevage.html#communes"}));
}
