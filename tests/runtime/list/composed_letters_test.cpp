// Letters composed by an input method (â ê ô ë after a dead key of the
// French keyboard, a compose key, IBus) reach the lists' type-ahead as the
// characters of typed keys do: the text locator and the step locators take
// them in their place among the keys, a list without a locator or whose
// keys are off takes nothing (nor searches the view in Qt's own way), a
// text still being composed is nothing typed, and the list still asks the
// system to compose for it.
#include "list_fixture.h"

#include "runtime/list/list_widget.h"
#include "runtime/list/memory_list.h"
#include "tests/support/keys.h"

#include <QGuiApplication>
#include <QTableView>

using namespace listtest;
using namespace rt::list;

namespace {

// What the user does on the list, in order: a key typed with its text, a
// text an input method commits, or a text it is still composing.
struct Typed {
    enum How { Key, Commit, Composing } how;
    const char *text;
};

void play(QWidget *list, const std::vector<Typed> &typed)
{
    for (const Typed &t : typed) {
        const QString text = QString::fromUtf8(t.text);
        switch (t.how) {
        case Typed::Key: testsupport::typeAtKeyboard(list, text); break;
        case Typed::Commit: testsupport::commitComposed(text); break;
        case Typed::Composing: testsupport::composeWithoutCommit(text); break;
        }
    }
}

// Shows a list's view with the keyboard focus, where an input method sends
// what it composes.
void focus(QWidget *window, QTableView *view)
{
    window->show();
    window->activateWindow();
    view->setFocus();
    QCoreApplication::processEvents();
}

} // namespace

class ComposedLettersTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // In the name key's order: Eden, Jones, Jura, Jérôme, Jôlie,
        // Jôrane, Êve (accented capitals after the plain letters).
        for (const char *nom : {"Jones", "Jura", "Jérôme", "Jôlie", "Jôrane", "Eden", "Êve"})
            add({nom, "F", "O", 0});
    }
};

TEST_F(ComposedLettersTest, TheListLocatorsTakeCommittedLettersAsTypedKeys)
{
    const struct {
        const char *what;
        SearchKind locator;
        bool keysActive;
        std::vector<Typed> typed;
        const char *highlighted;
        const char *searchText;
    } cases[] = {
        {"a dead key's letter between two keys", SearchKind::Text, true,
         {{Typed::Key, "J"}, {Typed::Commit, "ô"}, {Typed::Key, "r"}}, "Jôrane", "Jôr"},
        {"a commit of two characters", SearchKind::Text, true,
         {{Typed::Key, "J"}, {Typed::Commit, "ôl"}}, "Jôlie", "Jôl"},
        {"a letter committed decomposed", SearchKind::Text, true,
         {{Typed::Key, "J"}, {Typed::Commit, "o\xcc\x82"}, {Typed::Key, "r"}}, "Jôrane", "Jôr"},
        {"a capital first", SearchKind::Text, true, {{Typed::Commit, "Ê"}}, "Êve", "Ê"},
        {"a letter still being composed", SearchKind::Text, true,
         {{Typed::Key, "J"}, {Typed::Composing, "ô"}, {Typed::Key, "r"}}, "Jura", "Jr"},
        {"the step locator", SearchKind::Step, true, {{Typed::Commit, "ê"}}, "Êve", ""},
        {"no locator", SearchKind::None, true, {{Typed::Commit, "Jô"}}, "Eden", ""},
        {"keys off", SearchKind::Text, false, {{Typed::Commit, "Jô"}}, "Eden", ""},
    };
    for (const auto &c : cases) {
        Browser browser(tables[chiens()]);
        Browser::Setup s;
        s.key = chiens().keyIndex("KEY_NOM");
        s.search = {c.locator, field(chiens(), QStringLiteral("NOM"))};
        browser.setSetup(s);
        ListWidget list(browser);
        list.setColumns({textFieldColumn(chiens(), QStringLiteral("Nom"), QStringLiteral("NOM"),
                                         QStringLiteral("CHN:Nom"), QStringLiteral("nnnnnnnnnn"))});
        list.setKeysActive(c.keysActive);
        list.resize(list.sizeHint().width(), 300);
        focus(&list, list.view());
        browser.reset(Browser::Start::Top);
        list.sync();
        ASSERT_EQ(QGuiApplication::focusObject(), list.view()) << c.what;
        ASSERT_EQ(browser.page().size(), 7u) << c.what;

        play(list.view(), c.typed);
        EXPECT_EQ(highlightedName(browser), QString::fromUtf8(c.highlighted)) << c.what;
        EXPECT_EQ(browser.searchText(), QString::fromUtf8(c.searchText)) << c.what;
        EXPECT_EQ(list.view()->currentIndex().row(), browser.highlighted()) << c.what;
        EXPECT_TRUE(testsupport::inputMethodEnabledAtFocus()) << c.what;
    }
}

TEST(ComposedLettersMemoryList, TheStepLocatorTakesCommittedLettersAsTypedKeys)
{
    const struct {
        const char *what;
        int stepColumn;
        std::vector<Typed> typed;
        const char *highlighted;
    } cases[] = {
        {"a dead key's capital", 0, {{Typed::Commit, "Ê"}}, "Êve"},
        {"the same letter again steps down", 0, {{Typed::Commit, "Ê"}, {Typed::Commit, "ê"}}, "Êvora"},
        {"a letter no row begins with: the first row after it", 0, {{Typed::Commit, "Ë"}}, "Ôscar"},
        {"a letter still being composed", 0, {{Typed::Composing, "Ê"}}, "Eden"},
        {"no step column", -1, {{Typed::Commit, "Ê"}}, "Eden"},
    };
    const QStringList names{QStringLiteral("Eden"), QString::fromUtf8("Écho"), QString::fromUtf8("Êve"),
                            QString::fromUtf8("Êvora"), QString::fromUtf8("Ôscar")};
    for (const auto &c : cases) {
        MemoryList list;
        list.setColumns({{QStringLiteral("Nom"), QStringLiteral("Brutus de la Tour")}});
        std::vector<QStringList> rows;
        for (const QString &n : names)
            rows.push_back({n});
        list.setRows(rows);
        list.setStepColumn(c.stepColumn);
        list.resize(300, 300);
        focus(&list, list.view());
        list.select(0);
        ASSERT_EQ(QGuiApplication::focusObject(), list.view()) << c.what;

        play(list.view(), c.typed);
        EXPECT_EQ(names.value(list.current()), QString::fromUtf8(c.highlighted)) << c.what;
        EXPECT_TRUE(testsupport::inputMethodEnabledAtFocus()) << c.what;
    }
}
