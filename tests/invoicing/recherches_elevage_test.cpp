// The invoicing program's lookups in the breeding data, offscreen, each
// called in a context of its own as the invoice form calls it: the
// conditions joined to the caller's, the parent and breed tabs, the order
// of storage and of the headers, the locators, the empty tables.
#include "invoicing/lookups/recherches_elevage.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace rt::list;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

using LookupCall = std::function<rt::Task<int>(rt::Context &)>;

struct Call {
    bool done = false;
    int response = -1;
};

// The arguments live in the coroutine's frame, not in a lambda's captures.
rt::Task<> run(rt::Context &ctx, LookupCall lookup, std::function<void(rt::Context &)> prepare,
               std::shared_ptr<Call> call)
{
    if (prepare)
        prepare(ctx);
    call->response = co_await lookup(ctx);
    call->done = true;
}

class BreedingLookups : public testsupport::BreedingFolder {
protected:
    void TearDown() override { EXPECT_TRUE(testsupport::closeEveryContext(contexts)); }

    // Starts the lookup in a context of its own; prepare runs there first
    // (what the caller's buffers hold).
    Picker *start(LookupCall lookup, std::function<void(rt::Context &)> prepare = {})
    {
        auto call = std::make_shared<Call>();
        call_ = call;
        const int n = contexts.start([lookup, prepare, call](rt::Context &ctx) { return run(ctx, lookup, prepare, call); });
        EXPECT_GT(n, 0);
        context_ = n;
        auto *p = qobject_cast<Picker *>(testsupport::waitForWindow(contexts, n));
        EXPECT_TRUE(p);
        QTest::qWait(50); // the first read, queued at showing
        return p;
    }
    // The picker now showing in the lookup's context (one it called).
    Picker *current(Picker *other = nullptr)
    {
        Picker *p = nullptr;
        testsupport::waitUntil([&] {
            rt::Context *c = contexts.find(context_);
            p = c ? qobject_cast<Picker *>(c->window()) : nullptr;
            return p && p != other && p->isVisible();
        });
        QTest::qWait(50);
        return p;
    }
    rt::db::Table &buffer(const rt::db::TableDecl &d)
    {
        rt::Context *c = contexts.find(context_);
        return c->local<rt::db::TableSet>()[d];
    }
    bool finished() { return testsupport::waitUntil([&] { return call_->done; }); }
    static QStringList page(Picker *p, const char *f = "NOM")
    {
        return testsupport::pageTexts(p->browser(), QString::fromLatin1(f));
    }
    static QString highlighted(Picker *p, const char *f = "NOM")
    {
        const Row *r = p->browser().highlightedRow();
        return r ? rt::db::trimRight(r->records[0].text(QString::fromLatin1(f))) : QString();
    }
    static void tab(QTabBar *bar, int index)
    {
        bar->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    static QString header(Picker *p, int section)
    {
        return p->list()->view()->model()->headerData(section, Qt::Horizontal).toString();
    }
    static void doubleClickHeader(Picker *p, int section)
    {
        QMetaObject::invokeMethod(p->list()->view()->horizontalHeader(), "sectionDoubleClicked", Q_ARG(int, section));
        QTest::qWait(20);
    }
    void close(Picker *p)
    {
        p->cancelButton()->click();
        ASSERT_TRUE(finished());
    }
    // The puppies of the kind tests: free, sold and gone, gone unsold, sold
    // but still here.
    void puppies()
    {
        const qint32 gone = rt::date::fromQDate(QDate(2024, 5, 1));
        data.puppy({.id = 1, .nom = "Alto"})
            .puppy({.id = 2, .nom = "Bijou", .client = 5, .more = {{"DATESORTIE", gone}}})
            .puppy({.id = 3, .nom = "Cannelle", .more = {{"DATESORTIE", gone}}})
            .puppy({.id = 4, .nom = "Dune", .client = 6});
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<Call> call_;
    int context_ = 0;
};

LookupCall chiots(Cond caller = {}, const char *kind = "")
{
    return [caller, kind](rt::Context &ctx) { return invoicing::Select_Chiots(ctx, caller, QString::fromUtf8(kind)); };
}

} // namespace

// The kind is compared exactly; the caller's condition, an "or" included,
// holds beside it.
TEST_F(BreedingLookups, TheKindOfDocumentJoinsTheCallersCondition)
{
    puppies();
    const auto &d = common::CHIOTS();
    const Cond alto_or_cannelle = Cond::equal(field(d, "ID"), std::int64_t(1)) || Cond::equal(field(d, "ID"), std::int64_t(3));
    const struct {
        Cond caller;
        const char *kind;
        QStringList shown;
    } cases[] = {
        {invoicing::sansClient(), "FACTURE", {"Alto"}},
        {invoicing::sansClient(), "FACTURE   ", {"Alto"}},
        {invoicing::sansClient(), "facture", {"Alto", "Cannelle"}},
        {invoicing::avecClient(), "AVOIR", {"Bijou", "Dune"}},
        {invoicing::avecClient(), "FACTURE", {"Dune"}},
        {alto_or_cannelle, "FACTURE", {"Alto"}},
        {alto_or_cannelle, "AVOIR", {"Alto", "Cannelle"}},
        {Cond(), "", {"Alto", "Bijou", "Cannelle", "Dune"}},
    };
    rt::db::Table &t = data.table(d);
    for (const auto &c : cases) {
        Browser b(t);
        b.setPageSize(10);
        Browser::Setup s;
        s.key = d.keyIndex(QStringLiteral("KEY_NOM"));
        s.condition = invoicing::puppiesOffered(c.caller, QString::fromUtf8(c.kind));
        b.setSetup(s);
        b.reset(Browser::Start::Top);
        EXPECT_EQ(testsupport::pageTexts(b, QStringLiteral("NOM")), c.shown) << c.kind;
    }
}

// An invoice offers neither a sold puppy nor a gone one, a credit note only
// the sold ones; the picker opens on the puppy the invoice names.
TEST_F(BreedingLookups, AnInvoiceOffersTheFreePuppiesACreditNoteTheSoldOnes)
{
    puppies();
    Picker *p = start(chiots(invoicing::sansClient(), "FACTURE"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), u("Liste des chiots disponibles"));
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->tabs()->count(), 8);
    // Its width counts the shown tab's button only, not all three.
    ASSERT_TRUE(p->tabText(6));
    EXPECT_LT(p->width(), 3 * p->tabText(6)->minimumWidth());
    EXPECT_EQ(page(p), QStringList{"Alto"});
    EXPECT_FALSE(p->insertButton());
    close(p);

    p = start(chiots(invoicing::avecClient(), "AVOIR"), [](rt::Context &ctx) {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
        t.record().clear();
        t.setText("NOM", QStringLiteral("Dune"));
    });
    ASSERT_TRUE(p);
    EXPECT_EQ(page(p), (QStringList{"Bijou", "Dune"}));
    EXPECT_EQ(highlighted(p), "Dune");
    // "Client" and "Réservation": the numbers, blank when 0.
    EXPECT_EQ(header(p, 7), "Client");
    EXPECT_EQ(p->list()->view()->model()->index(0, 7).data().toString(), "5");
    EXPECT_EQ(p->list()->view()->model()->index(0, 8).data().toString(), "");
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
}

// The Père tab lists the puppies without a sire until one is chosen, then
// that sire's, the caller's condition still holding.
TEST_F(BreedingLookups, AChosenSireNarrowsThePereTabAndTheCallersConditionStillHolds)
{
    data.animal({.id = 7, .nom = "Rex", .sexe = "M"})
        .animal({.id = 8, .nom = "Max", .sexe = "M"})
        .animal({.id = 9, .nom = "Uma", .sexe = "F"})
        .puppy({.id = 1, .nom = "Alto", .pere = 7, .more = {{"NOMCOMPLETPERE", "Rex du Val"}}})
        .puppy({.id = 2, .nom = "Bijou", .client = 5, .pere = 7})
        .puppy({.id = 3, .nom = "Cannelle", .pere = 8})
        .puppy({.id = 4, .nom = "Dune"});
    Picker *p = start(chiots(invoicing::sansClient(), "FACTURE"));
    ASSERT_TRUE(p);
    tab(p->tabs(), 6);
    EXPECT_EQ(page(p), QStringList{"Dune"});
    ASSERT_TRUE(p->tabButton(6));
    EXPECT_EQ(p->tabButton(6)->text(), u("Choisir un autre mâle .."));
    p->tabButton(6)->click();
    Picker *peres = current(p);
    ASSERT_TRUE(peres);
    EXPECT_EQ(peres->windowTitle(), u("Liste des reproducteurs mâles"));
    EXPECT_EQ(page(peres), (QStringList{"Max", "Rex"}));
    peres->browser().select(1);
    peres->selectButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return current() == p; }));
    QTest::qWait(50);
    EXPECT_EQ(page(p), QStringList{"Alto"});
    EXPECT_EQ(p->tabText(6)->text(), "Rex du Val");
    close(p);
}

// The breed the breed list leaves in its buffer is taken over, also when
// that list was closed without a choice.
TEST_F(BreedingLookups, TheBreedLeftByAClosedBreedListIsTakenOver)
{
    data.codes(common::RACES(), {"Beagle", "Boxer"})
        .puppy({.id = 1, .nom = "Alto", .more = {{"RACE", "BOXER"}}})
        .puppy({.id = 2, .nom = "Bijou", .more = {{"RACE", "Beagle"}}})
        .puppy({.id = 3, .nom = "Cannelle"});
    Picker *p = start(chiots());
    ASSERT_TRUE(p);
    tab(p->tabs(), 3);
    EXPECT_EQ(page(p), QStringList{"Cannelle"});
    p->tabButton(3)->click();
    Picker *races = current(p);
    ASSERT_TRUE(races);
    EXPECT_EQ(races->windowTitle(), u("Liste des races"));
    races->browser().select(1);
    races->cancelButton()->click(); // "Fermer"
    ASSERT_TRUE(testsupport::waitUntil([&] { return current() == p; }));
    QTest::qWait(50);
    EXPECT_EQ(page(p), QStringList{"Alto"}) << "the breed compares without regard to case";
    close(p);
}

// The dam picker is another window, called by name with its condition:
// message 6 until it is there.
TEST_F(BreedingLookups, TheDamPickerIsCalledByNameWithTheFemalesPresent)
{
    data.puppy({.id = 1, .nom = "Alto"});
    data.animal({.id = 7, .nom = "Uma", .sexe = "F", .presence = "O"})
        .animal({.id = 8, .nom = "Vega", .sexe = "F", .presence = "R"})
        .animal({.id = 9, .nom = "Rex", .sexe = "M", .presence = "O"});
    Picker *p = start(chiots());
    ASSERT_TRUE(p);
    tab(p->tabs(), 7);
    // The program's own dam picker, selecting, without "Ajouter".
    p->tabButton(7)->click();
    Picker *meres = current(p);
    ASSERT_TRUE(meres);
    EXPECT_EQ(meres->windowTitle(), u("Liste des reproducteurs femelles"));
    EXPECT_EQ(page(meres), QStringList{"Uma"});
    EXPECT_TRUE(meres->selectButton()->isVisible());
    EXPECT_FALSE(meres->insertButton()->isVisible());
    meres->cancelButton()->click();
    EXPECT_EQ(current(meres), p);

    // Called, a stand-in gets the condition and the argument "1".
    const auto real = common::detail::typedProcedures<Cond, QString>().at(QStringLiteral("Select_Mere"));
    Cond given;
    QString argument;
    common::registerTypedProcedure<Cond, QString>(
        QStringLiteral("Select_Mere"), [&](rt::Context &ctx, Cond c, QString a) -> rt::Task<int> {
            given = c;
            argument = a;
            EXPECT_EQ(ctx.GLOBALREQUEST, rt::request::Select);
            co_return rt::response::Cancelled;
        });
    p->tabButton(7)->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !argument.isEmpty(); }));
    common::registerTypedProcedure<Cond, QString>(QStringLiteral("Select_Mere"), real);
    EXPECT_EQ(argument, "1");
    Browser b(data.table(common::REPROD_ALIAS_MERE()));
    b.setPageSize(10);
    Browser::Setup s;
    s.key = common::REPROD_ALIAS_MERE().keyIndex(QStringLiteral("KEY_NOM"));
    s.condition = given;
    b.setSetup(s);
    b.reset(Browser::Start::Top);
    EXPECT_EQ(testsupport::pageTexts(b, QStringLiteral("NOM")), QStringList{"Uma"});
    close(p);
}

// Storage order; a letter tab lists the names beginning with the letter
// in any case, not with an accented one; three header double clicks give
// ascending, descending, then storage order again.
TEST_F(BreedingLookups, TheBreedingAnimalsInStorageOrderByLetterAndByHeader)
{
    data.animal({.id = 3, .nom = "Eros", .presence = "O"})
        .animal({.id = 1, .nom = u("Émeraude"), .presence = "O"})
        .animal({.id = 2, .nom = "eden", .presence = "O"})
        .animal({.id = 4, .nom = "Astra", .presence = "O"})
        .animal({.id = 5, .nom = "Elfe", .presence = "R"});
    const Cond presents = Cond::equal(field(common::REPRODUCTEURS(), "PRESENTELEVAGE"), "O");
    Picker *p = start([presents](rt::Context &ctx) { return invoicing::Select_Reproducteur(ctx, presents); });
    ASSERT_TRUE(p);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->tabs()->count(), 27);
    EXPECT_EQ(page(p), (QStringList{"Eros", u("Émeraude"), "eden", "Astra"}));
    tab(p->tabs(), 5); // "E"
    EXPECT_EQ(page(p), (QStringList{"Eros", "eden"}));
    tab(p->tabs(), 0);
    const int nom = 2;
    EXPECT_EQ(header(p, nom), "Nom");
    const struct {
        const char *caption;
        QStringList shown;
    } steps[] = {{"Nom »", {"Astra", "eden", "Eros", u("Émeraude")}},
                 {"Nom «", {u("Émeraude"), "Eros", "eden", "Astra"}},
                 {"Nom", {"Eros", u("Émeraude"), "eden", "Astra"}}};
    for (const auto &s : steps) {
        doubleClickHeader(p, nom);
        EXPECT_EQ(header(p, nom), u(s.caption));
        EXPECT_EQ(page(p), s.shown) << s.caption;
    }
    // A second column's order clears the first's.
    doubleClickHeader(p, nom);
    doubleClickHeader(p, 0);
    EXPECT_EQ(header(p, nom), "Nom");
    EXPECT_EQ(header(p, 0), u("Id »"));
    EXPECT_EQ(page(p), (QStringList{u("Émeraude"), "eden", "Eros", "Astra"}));
    // Typing does not search.
    QTest::keyClicks(p->list()->view(), "A");
    EXPECT_EQ(p->browser().searchText(), "");
    close(p);
}

// The animal picker opens on the animal last read in its context.
TEST_F(BreedingLookups, TheBreedingAnimalPickerOpensOnTheAnimalLastRead)
{
    for (int i = 1; i <= 40; ++i)
        data.animal({.id = i, .nom = QStringLiteral("Chien %1").arg(i, 2, 10, QChar(u'0'))});
    Picker *p = start([](rt::Context &ctx) { return invoicing::Select_Reproducteur(ctx); }, [](rt::Context &ctx) {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
        t.open();
        t.record().clear();
        t.setInteger("ID", 33);
        t.get("KEY_ID");
    });
    ASSERT_TRUE(p);
    EXPECT_EQ(highlighted(p), "Chien 33");
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
}

// Males only, whatever their presence; the locator per order, on at most 30
// characters; a tab change with nothing after the highlighted male shows
// the last page.
TEST_F(BreedingLookups, TheSirePickerListsMalesOnlyAndSearchesOnTheName)
{
    data.animal({.id = 1, .nom = "Rex", .sexe = "M", .presence = "O"})
        .animal({.id = 2, .nom = "Bob", .sexe = "M", .presence = "R"})
        .animal({.id = 3, .nom = "Boris", .sexe = "M", .presence = "X"})
        .animal({.id = 4, .nom = "Bella", .sexe = "F", .presence = "O"})
        .animal({.id = 5, .nom = "Cesar", .sexe = "M", .presence = "O"})
        .animal({.id = 6, .nom = "Caline", .sexe = "F", .presence = "O"});
    Picker *p = start([](rt::Context &ctx) { return invoicing::Select_Pere(ctx, QStringLiteral("4")); });
    ASSERT_TRUE(p);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(page(p), (QStringList{"Bob", "Boris", "Cesar", "Rex"}));
    ASSERT_TRUE(p->insertButton());
    EXPECT_TRUE(p->insertButton()->isVisible());
    EXPECT_FALSE(p->insertButton()->isEnabled());
    EXPECT_FALSE(p->changeButton()->isVisible());
    EXPECT_FALSE(p->deleteButton()->isVisible());
    // Their keys only read the page again: nothing is deleted or opened.
    QTest::keyClick(p->list()->view(), Qt::Key_Delete);
    QTest::keyClick(p->list()->view(), Qt::Key_Return, Qt::ControlModifier);
    QTest::qWait(20);
    EXPECT_EQ(current(), p);
    EXPECT_EQ(page(p), (QStringList{"Bob", "Boris", "Cesar", "Rex"}));

    // B, O, Backspace: "B".
    QTest::keyClicks(p->list()->view(), "BO");
    EXPECT_EQ(p->browser().searchText(), "BO");
    QTest::keyClick(p->list()->view(), Qt::Key_Backspace);
    EXPECT_EQ(p->browser().searchText(), "B");
    EXPECT_EQ(highlighted(p), "Bob");
    // The 31st character is dropped.
    QTest::keyClicks(p->list()->view(), QString(40, u'X'));
    EXPECT_EQ(p->browser().searchText().size(), 30);

    // From "R" on Rex to "C": no male after Rex there, the last page.
    tab(p->tabs(), 18); // "R"
    EXPECT_EQ(page(p), QStringList{"Rex"});
    tab(p->tabs(), 3); // "C"
    EXPECT_EQ(page(p), QStringList{"Cesar"});
    EXPECT_EQ(highlighted(p), "Cesar");
    close(p);

    // "Ajouter" is never seen with the argument "1".
    p = start([](rt::Context &ctx) { return invoicing::Select_Pere(ctx, QStringLiteral("1")); });
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->insertButton()->isVisible());
    QTest::keyClick(p->list()->view(), Qt::Key_Insert);
    QTest::qWait(20);
    EXPECT_EQ(current(), p);
    close(p);
}

// The dam picker has no sex of its own: the caller's condition decides,
// under "Tous" and each letter; a blank name is under "Tous" only.
TEST_F(BreedingLookups, TheDamPickerListsWhatItsCallerLetsThrough)
{
    data.animal({.id = 1, .nom = "Bella", .sexe = "F", .presence = "O", .race = "Boxer"})
        .animal({.id = 2, .nom = "bob", .sexe = "F", .presence = "O", .race = "Akita"})
        .animal({.id = 3, .nom = "Brutus", .sexe = "M", .presence = "O", .race = "Caniche"})
        .animal({.id = 4, .nom = "Bianca", .sexe = "F", .presence = "R", .race = "Dogue"})
        .animal({.id = 5, .nom = "", .sexe = "F", .presence = "O"})
        .animal({.id = 6, .nom = "Alba", .sexe = "F", .presence = "O"});
    const struct {
        const char *name;
        Cond caller;
        int tab;
        QStringList shown;
    } cases[] = {
        {"females present, B", invoicing::damsForPuppies(), 2, {"Bella", "bob"}},
        {"no condition, B", {}, 2, {"Bella", "Bianca", "bob", "Brutus"}},
        {"females present, Tous", invoicing::damsForPuppies(), 0, {"", "Alba", "Bella", "bob"}},
        {"no condition, A", {}, 1, {"Alba"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Picker *p = start([caller = c.caller](rt::Context &ctx) { return invoicing::Select_Mere(ctx, caller); });
        ASSERT_TRUE(p);
        tab(p->tabs(), c.tab);
        EXPECT_EQ(page(p), c.shown);
        close(p);
    }
}

// The race heading: ascending, descending, then the tab's order; "Ajouter"
// opens nothing; "Annuler" after moving leaves the highlighted animal.
TEST_F(BreedingLookups, TheDamPickersHeadingsAddAndCancel)
{
    data.animal({.id = 1, .nom = "Bella", .sexe = "F", .race = "Boxer"})
        .animal({.id = 2, .nom = "Cora", .sexe = "F", .race = "Akita"})
        .animal({.id = 3, .nom = "Dina", .sexe = "F", .race = "Caniche"});
    auto left = std::make_shared<qint64>(-1);
    Picker *p = start([left](rt::Context &ctx) -> rt::Task<int> {
        const int r = co_await invoicing::Select_Mere(ctx);
        *left = ctx.local<rt::db::TableSet>()[common::REPROD_ALIAS_MERE()].integer("ID");
        co_return r;
    });
    ASSERT_TRUE(p);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->tabs()->count(), 27);
    const int race = 3;
    const struct {
        const char *caption;
        QStringList shown;
    } steps[] = {{"Race »", {"Cora", "Bella", "Dina"}},
                 {"Race «", {"Dina", "Bella", "Cora"}},
                 {"Race", {"Bella", "Cora", "Dina"}}};
    for (const auto &s : steps) {
        doubleClickHeader(p, race);
        EXPECT_EQ(header(p, race), u(s.caption));
        EXPECT_EQ(page(p), s.shown) << s.caption;
    }
    ASSERT_TRUE(p->insertButton()->isVisible());
    ASSERT_TRUE(p->insertButton()->isEnabled());
    p->insertButton()->click();
    QTest::qWait(20);
    EXPECT_EQ(current(), p);
    EXPECT_EQ(page(p), (QStringList{"Bella", "Cora", "Dina"}));

    QTest::keyClick(p->list()->view(), Qt::Key_Down);
    QTest::keyClick(p->list()->view(), Qt::Key_Down);
    EXPECT_EQ(highlighted(p), "Dina");
    close(p);
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_EQ(*left, 3);
}

// The header order stays when the tab changes.
TEST_F(BreedingLookups, TheSirePickersHeaderOrderIsKeptAcrossTabs)
{
    data.animal({.id = 1, .nom = "Bob", .sexe = "M", .race = "Boxer"})
        .animal({.id = 2, .nom = "Brutus", .sexe = "M", .race = "Akita"})
        .animal({.id = 3, .nom = "Rex", .sexe = "M", .race = "Caniche"});
    Picker *p = start([](rt::Context &ctx) { return invoicing::Select_Pere(ctx); });
    ASSERT_TRUE(p);
    doubleClickHeader(p, 3); // "Race"
    EXPECT_EQ(page(p), (QStringList{"Brutus", "Bob", "Rex"}));
    tab(p->tabs(), 2); // "B"
    EXPECT_EQ(header(p, 3), u("Race »"));
    EXPECT_EQ(page(p), (QStringList{"Brutus", "Bob"}));
    close(p);
}

// First-letter steps through the breeds; the count; opened again it starts
// on the breed chosen before; "Fermer" answers cancelled when selecting.
TEST_F(BreedingLookups, TheBreedListStepsByFirstLetterAndStartsOnTheLastChoice)
{
    data.codes(common::RACES(), {"Beagle", "Berger", "Boxer", "Caniche"});
    // Selected once, then opened again in the same context.
    auto left = std::make_shared<QString>();
    Picker *p = start([left](rt::Context &c) -> rt::Task<int> {
        co_await invoicing::Liste_Races(c);
        const int r = co_await invoicing::Liste_Races(c);
        *left = rt::db::trimRight(c.local<rt::db::TableSet>()[common::RACES()].text("LIBELLE"));
        co_return r;
    });
    ASSERT_TRUE(p);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->countLabel()->text(), "4");
    EXPECT_EQ(p->cancelButton()->text(), "Fermer");
    EXPECT_TRUE(p->insertButton()->isVisible());
    EXPECT_FALSE(p->insertButton()->isEnabled());
    EXPECT_TRUE(p->changeButton()->isVisible());
    EXPECT_TRUE(p->changeButton()->isEnabled());
    EXPECT_EQ(p->list()->view()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    p->browser().select(3);
    ASSERT_EQ(highlighted(p, "LIBELLE"), "Caniche");
    for (const char *expected : {"Beagle", "Berger", "Boxer", "Beagle"}) {
        QTest::keyClick(p->list()->view(), Qt::Key_B);
        EXPECT_EQ(highlighted(p, "LIBELLE"), expected);
    }
    // After the last label: the last.
    QTest::keyClick(p->list()->view(), Qt::Key_Z);
    EXPECT_EQ(highlighted(p, "LIBELLE"), "Caniche");
    // "Modifier" reads again and changes nothing.
    p->changeButton()->click();
    QTest::qWait(20);
    EXPECT_EQ(p->countLabel()->text(), "4");
    p->browser().select(1);
    p->selectButton()->click();
    // Opened again in the same context: on Berger; "Fermer" answers
    // cancelled and leaves the highlighted breed.
    Picker *again = current(p);
    ASSERT_TRUE(again);
    EXPECT_EQ(highlighted(again, "LIBELLE"), "Berger");
    QTest::keyClick(again->list()->view(), Qt::Key_C);
    again->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_EQ(*left, "Caniche");
}

// Browsing only, "Fermer" answers completed; 300 breeds count 300.
TEST_F(BreedingLookups, TheBreedListCountsEveryBreedAndFermerCompletesWhenBrowsing)
{
    QStringList labels;
    for (int i = 0; i < 300; ++i)
        labels << QStringLiteral("Race %1").arg(i, 3, 10, QChar(u'0'));
    data.codes(common::RACES(), labels);
    Picker *p = start([](rt::Context &c) { return invoicing::Liste_Races(c, {}, rt::request::None); });
    ASSERT_TRUE(p);
    EXPECT_EQ(p->countLabel()->text(), "300");
    EXPECT_FALSE(p->selectButton()->isVisible());
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
}

// On an empty table, "Sélectionner" answers cancelled with the buffer
// cleared: an id 0 is no choice.
TEST_F(BreedingLookups, EachLookupOnAnEmptyTableAnswersCancelledWithTheBufferCleared)
{
    const struct {
        const char *name;
        LookupCall lookup;
        const rt::db::TableDecl &table;
        const char *field;
    } cases[] = {
        {"Select_Chiots", chiots(), common::CHIOTS(), "NOM"},
        {"Select_Reproducteur", [](rt::Context &c) { return invoicing::Select_Reproducteur(c); },
         common::REPRODUCTEURS(), "NOM"},
        {"Select_Pere", [](rt::Context &c) { return invoicing::Select_Pere(c); }, common::REPROD_ALIAS_PERE(), "NOM"},
        {"Liste_Races", [](rt::Context &c) { return invoicing::Liste_Races(c); }, common::RACES(), "LIBELLE"},
        {"Select_Mere", [](rt::Context &c) { return invoicing::Select_Mere(c); }, common::REPROD_ALIAS_MERE(), "NOM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const rt::db::TableDecl *decl = &c.table;
        const QString f = QString::fromLatin1(c.field);
        auto left = std::make_shared<QString>();
        auto id = std::make_shared<qint64>(-1);
        Picker *p = start(
            [lookup = c.lookup, decl, f, left, id](rt::Context &ctx) -> rt::Task<int> {
                const int r = co_await lookup(ctx);
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[*decl];
                *left = t.text(f);
                *id = decl->fieldIndex(QStringLiteral("ID")) >= 0 ? t.integer("ID") : 0;
                co_return r;
            },
            [decl, f](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[*decl];
                t.record().clear();
                t.setText(f, QStringLiteral("Reste"));
                if (decl->fieldIndex(QStringLiteral("ID")) >= 0)
                    t.setInteger("ID", 99);
            });
        ASSERT_TRUE(p);
        EXPECT_EQ(page(p, c.field), QStringList());
        p->selectButton()->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
        EXPECT_EQ(rt::db::trimRight(*left), "");
        EXPECT_EQ(*id, 0);
    }
}

// Called by name, each behaves as with empty arguments.
TEST_F(BreedingLookups, EachIsRegisteredByName)
{
    for (const char *name : {"Select_Chiots", "Select_Reproducteur", "Select_Pere", "Liste_Races"})
        EXPECT_TRUE(common::hasProcedure(QString::fromLatin1(name))) << name;
    const auto &typed = common::detail::typedProcedures<Cond, QString>();
    EXPECT_TRUE(typed.contains(QStringLiteral("Select_Mere")));
}

// The puppy picker's LOF file number shows whole.
TEST_F(BreedingLookups, ThePuppyPickerShowsTheLofFileNumberWhole)
{
    data.puppy({.id = 1, .nom = "Alto", .more = {{"LOF_DOSSIER_NUM", "D-2026-000123"}}});
    Picker *p = start(chiots(invoicing::sansClient(), "FACTURE"));
    ASSERT_TRUE(p);
    ASSERT_EQ(header(p, 5), "LOF_Num");
    testsupport::expectCellsWhole(*p->list()->view(), 5);
    close(p);
}
