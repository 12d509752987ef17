// An editable drop list typed into, offscreen: while the entries beginning
// with the text show below the line, typing is typing into a field. The
// system's input method (a dead key, the compose key, IBus) sends what it
// composes to the object that takes the keys; the keys that move among the
// entries or leave them are read by the line; a click elsewhere reaches
// what it clicks.
#include "runtime/form/bindings.h"
#include "runtime/form/list_typing.h"
#include "tests/support/keys.h"
#include "tests/support/offered_entries.h"
#include "tests/support/wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using rt::form::Typing;

namespace {

const QStringList kTowns = {"Mâcon (71)",       "Maconcourt (88)",  "Nantes (44)",      "Nîmes (30)",
                            "Niort (79)",       "Saint-Denis (11)", "Saint-Denis (93)", "Saint-Denis (974)",
                            "Saint-Malo (35)"};

// A dialog with a drop list of `entries` made ready, a field after it and
// a button, shown and active, the list focused.
struct ListWindow {
    explicit ListWindow(const QStringList &entries, Typing typing = Typing::AsTyped)
    {
        auto *layout = new QVBoxLayout(&dialog);
        list = new QComboBox(&dialog);
        list->setEditable(true);
        rt::form::typeWithoutCompletion(list);
        list->addItems(entries);
        list->setCurrentIndex(-1);
        rt::form::applyTyping(list, typing);
        next = new QLineEdit(&dialog);
        button = new QPushButton(QStringLiteral("OK"), &dialog);
        button->setDefault(true);
        for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(next), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        QObject::connect(list, &QComboBox::activated, list, [this](int row) { chosen << list->itemText(row); });
        // What a field bound to the line holds: the line as typed last.
        QObject::connect(list->lineEdit(), &QLineEdit::textEdited, list, [this](const QString &t) { held = t; });
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++pressed; });
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        list->setFocus();
        EXPECT_TRUE(testsupport::waitUntil([&] { return list->hasFocus(); }));
    }
    QStringList offered() const { return testsupport::offeredEntryTexts(list); }
    // What the input method sends: the dead key's mark shown while it
    // waits, then the letter committed, to the object that takes the keys
    // (an open popup takes them from the window system), once it says it
    // takes text from an input method (else the input method composes nothing).
    static void compose(const QString &mark, const QString &letter)
    {
        QWidget *keys = testsupport::keyboardHolder(QApplication::focusWidget());
        ASSERT_NE(keys, nullptr);
        QInputMethodQueryEvent enabled(Qt::ImEnabled);
        QCoreApplication::sendEvent(keys, &enabled);
        ASSERT_TRUE(enabled.value(Qt::ImEnabled).toBool()) << keys->metaObject()->className();
        QInputMethodEvent waiting(mark, {});
        QCoreApplication::sendEvent(keys, &waiting);
        QInputMethodEvent committed;
        committed.setCommitString(letter);
        QCoreApplication::sendEvent(keys, &committed);
    }
    void key(int k) const { QTest::keyClick(testsupport::keyboardHolder(list), Qt::Key(k)); }

    QDialog dialog;
    QComboBox *list = nullptr;
    QLineEdit *next = nullptr;
    QPushButton *button = nullptr;
    QStringList chosen;
    QString held;
    int pressed = 0;
};

} // namespace

// A letter composed while the entries show lands in the line and narrows
// them, as the same letter in the field with no entries showing; under a
// field's Caps Lock rule it is a capital there too.
TEST(ListTyping, ALetterTheInputMethodComposesWhileTheEntriesShowLandsInTheLine)
{
    const struct {
        const char *name;
        Typing typing;
        const char *first;   // typed: the entries show
        const char *mark;    // the dead key's, shown while it waits
        const char *letter;  // committed
        const char *then;    // typed after
        const char *shown;   // in the line
        QStringList offered; // the entries then
    } cases[] = {
        {"the dead circumflex", Typing::AsTyped, "N", "^", "î", "m", "Nîm", {"Nîmes (30)"}},
        {"the dead circumflex, at the start", Typing::AsTyped, "M", "^", "â", "", "Mâ", {"Mâcon (71)"}},
        {"the compose key (no mark shown)", Typing::AsTyped, "Ma", "", "c", "", "Mac", {"Maconcourt (88)"}},
        {"under Caps Lock's rule", Typing::Code, "n", "^", "î", "m", "NÎM", {"Nîmes (30)"}},
        {"a name's first letter", Typing::Words, "", "^", "î", "", "Î", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString withoutEntries;
        for (const bool entries : {false, true}) {
            ListWindow w(entries ? kTowns : QStringList(), c.typing);
            testsupport::typeAtKeyboard(w.list, QString::fromUtf8(c.first));
            EXPECT_EQ(!w.offered().isEmpty(), entries && *c.first);
            ListWindow::compose(QString::fromUtf8(c.mark), QString::fromUtf8(c.letter));
            testsupport::typeAtKeyboard(w.list, QString::fromUtf8(c.then));
            EXPECT_EQ(w.list->currentText().toStdString(), c.shown) << (entries ? "entries shown" : "no entries");
            if (entries) {
                EXPECT_EQ(w.offered(), c.offered);
                EXPECT_EQ(w.list->currentText(), withoutEntries);
            } else {
                withoutEntries = w.list->currentText();
            }
        }
    }
}

// The keys among the entries: the arrows show the entry moved to, Escape
// gives back the text typed, Enter chooses the entry highlighted (or only
// closes them), Tab leaves with what the line shows; the dialog sees none.
// A field bound to the line holds what it shows, told as typing.
TEST(ListTyping, TheArrowsEscapeEnterAndTabActOnTheEntriesAndReachNothingElse)
{
    const struct {
        const char *name;
        std::vector<int> keys;
        const char *shown;
        bool stillOffered;
        QStringList chosen;
        bool focusNext;
    } cases[] = {
        {"Down", {Qt::Key_Down}, "Saint-Denis (11)", true, {}, false},
        {"Down, Escape: the text typed back", {Qt::Key_Down, Qt::Key_Escape}, "Saint-D", false, {}, false},
        {"Down, Up: none highlighted, the text typed back", {Qt::Key_Down, Qt::Key_Up}, "Saint-D", true, {}, false},
        {"Escape alone", {Qt::Key_Escape}, "Saint-D", false, {}, false},
        {"Down, Down, Enter: chosen", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Saint-Denis (93)", false,
         {"Saint-Denis (93)"}, false},
        {"Enter with none highlighted", {Qt::Key_Return}, "Saint-D", false, {}, false},
        {"Page Down: the last", {Qt::Key_PageDown, Qt::Key_PageDown}, "Saint-Denis (974)", true, {}, false},
        {"Down, Tab: left with the entry shown", {Qt::Key_Down, Qt::Key_Tab}, "Saint-Denis (11)", false, {}, true},
        {"Tab", {Qt::Key_Tab}, "Saint-D", false, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow w(kTowns);
        testsupport::typeAtKeyboard(w.list, QStringLiteral("Saint-D"));
        ASSERT_EQ(w.offered(), (QStringList{"Saint-Denis (11)", "Saint-Denis (93)", "Saint-Denis (974)"}));
        for (int k : c.keys)
            w.key(k);
        EXPECT_EQ(w.list->currentText().toStdString(), c.shown);
        EXPECT_EQ(w.held.toStdString(), c.shown);
        EXPECT_EQ(!w.offered().isEmpty(), c.stillOffered);
        EXPECT_EQ(w.chosen, c.chosen);
        EXPECT_EQ(w.next->hasFocus(), c.focusNext);
        EXPECT_TRUE(w.dialog.isVisible());
        EXPECT_EQ(w.pressed, 0);
    }
}

// With the entries closed (Escape, or a choice made earlier), the arrows
// show again the entries the line's text offers and move among them, as
// while they show: never the control's own rows, which follow an earlier
// choice or none (the line emptied). An empty line offers every entry; a
// text no entry begins stays as it is. Alt+Down drops the control's own
// list, and the wheel over the control changes nothing.
TEST(ListTyping, TheArrowsWithTheEntriesClosedOfferWhatTheLineBegins)
{
    const QStringList saintDenis = {"Saint-Denis (11)", "Saint-Denis (93)", "Saint-Denis (974)"};
    const struct {
        const char *name;
        int earlier;        // the row chosen earlier in the form, or -1
        const char *typed;  // then typed into the emptied line
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        const char *shown;
        QStringList offered;
    } cases[] = {
        {"Escape, Down", -1, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_Down, {}}}, "Saint-Denis (11)", saintDenis},
        {"Escape, Down, Down", -1, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, {}}},
         "Saint-Denis (93)", saintDenis},
        {"after an earlier choice, Escape, Down", 2, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_Down, {}}},
         "Saint-Denis (11)", saintDenis},
        {"Escape, Up: the last", 2, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_Up, {}}}, "Saint-Denis (974)",
         saintDenis},
        {"Escape, Page Down", -1, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_PageDown, {}}}, "Saint-Denis (11)",
         saintDenis},
        {"Enter with none highlighted, Down", 2, "Saint-D", {{Qt::Key_Return, {}}, {Qt::Key_Down, {}}},
         "Saint-Denis (11)", saintDenis},
        {"Escape, Shift+Down", 2, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_Down, Qt::ShiftModifier}},
         "Saint-Denis (11)", saintDenis},
        {"Escape, Ctrl+Page Down", 2, "Saint-D", {{Qt::Key_Escape, {}}, {Qt::Key_PageDown, Qt::ControlModifier}},
         "Saint-Denis (11)", saintDenis},
        {"Escape, Down, Up: the typing back, the entries shown", 2, "Saint-D",
         {{Qt::Key_Escape, {}}, {Qt::Key_Down, {}}, {Qt::Key_Up, {}}}, "Saint-D", saintDenis},
        {"a text no entry begins", 2, "Lyon", {{Qt::Key_Down, {}}, {Qt::Key_PageUp, {}}}, "Lyon", {}},
        {"an empty line: every entry", 2, "", {{Qt::Key_Down, {}}}, "Mâcon (71)", kTowns},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow w(kTowns);
        if (c.earlier >= 0) {
            w.list->setCurrentIndex(c.earlier);
            w.list->lineEdit()->selectAll();
            w.key(Qt::Key_Backspace);
        }
        testsupport::typeAtKeyboard(w.list, QString::fromUtf8(c.typed));
        w.held = QString::fromUtf8(c.typed);
        for (const auto &[k, mods] : c.keys)
            QTest::keyClick(testsupport::keyboardHolder(w.list), Qt::Key(k), mods);
        EXPECT_EQ(w.list->currentText().toStdString(), c.shown);
        EXPECT_EQ(w.held.toStdString(), c.shown);
        EXPECT_EQ(w.offered(), c.offered);
        EXPECT_TRUE(w.chosen.isEmpty());
        EXPECT_TRUE(w.dialog.isVisible());
    }
    {
        SCOPED_TRACE("the wheel over the control");
        ListWindow w(kTowns);
        w.list->setCurrentIndex(2);
        w.list->lineEdit()->selectAll();
        testsupport::typeAtKeyboard(w.list, QStringLiteral("Lyon"));
        for (const int delta : {-120, 120, 120}) {
            const QPoint at = w.list->rect().center();
            QWheelEvent wheel(at, w.list->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w.list, &wheel);
        }
        EXPECT_EQ(w.list->currentText(), "Lyon");
        EXPECT_TRUE(w.chosen.isEmpty());
    }
    {
        SCOPED_TRACE("Alt+Down");
        ListWindow w(kTowns);
        testsupport::typeAtKeyboard(w.list, QStringLiteral("Saint-D"));
        QTest::keyClick(testsupport::keyboardHolder(w.list), Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(testsupport::waitUntil([&] { return w.list->view()->isVisible(); }));
        EXPECT_TRUE(w.offered().isEmpty());
        w.list->hidePopup();
    }
}

// A click elsewhere while the entries show reaches what it clicks: the
// field takes the focus and the keys, the button is pressed; a click on an
// entry chooses it.
TEST(ListTyping, AClickWhileTheEntriesShowReachesWhatItClicks)
{
    {
        ListWindow w(kTowns);
        testsupport::typeAtKeyboard(w.list, QStringLiteral("Ni"));
        ASSERT_FALSE(w.offered().isEmpty());
        QTest::mouseClick(w.next, Qt::LeftButton);
        EXPECT_TRUE(w.next->hasFocus());
        EXPECT_TRUE(w.offered().isEmpty());
        testsupport::typeAtKeyboard(w.next, QStringLiteral("az"));
        EXPECT_EQ(w.next->text(), "az");
        EXPECT_EQ(w.list->currentText(), "Ni");
    }
    {
        ListWindow w(kTowns);
        testsupport::typeAtKeyboard(w.list, QStringLiteral("Ni"));
        ASSERT_FALSE(w.offered().isEmpty());
        QTest::mouseClick(w.button, Qt::LeftButton);
        EXPECT_EQ(w.pressed, 1);
        EXPECT_TRUE(w.offered().isEmpty());
    }
    {
        ListWindow w(kTowns);
        testsupport::typeAtKeyboard(w.list, QStringLiteral("N"));
        ASSERT_EQ(w.offered(), (QStringList{"Nantes (44)", "Nîmes (30)", "Niort (79)"}));
        QAbstractItemView *v = rt::form::offeredEntries(w.list);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 0)).center());
        EXPECT_EQ(w.list->currentText(), "Niort (79)");
        EXPECT_EQ(w.chosen, QStringList{"Niort (79)"});
        EXPECT_TRUE(w.offered().isEmpty());
        EXPECT_TRUE(w.list->hasFocus());
    }
}

// The entries stay under the line when the window moves or grows while
// they show (a window manager placing a form late, on a busy machine, as
// the user already types), and close when it loses the activation.
TEST(ListTyping, TheEntriesFollowTheWindowMovedAndCloseWhenItIsLeft)
{
    ListWindow w(kTowns);
    testsupport::typeAtKeyboard(w.list, QStringLiteral("N"));
    ASSERT_FALSE(w.offered().isEmpty());
    QAbstractItemView *v = rt::form::offeredEntries(w.list);
    const auto under = [&] { return v->geometry().topLeft() == w.list->mapToGlobal(QPoint(0, w.list->height())); };
    EXPECT_TRUE(under());
    w.dialog.move(w.dialog.pos() + QPoint(40, 30));
    EXPECT_TRUE(testsupport::waitUntil([&] { return under(); }));
    w.dialog.resize(w.dialog.size() + QSize(80, 0));
    EXPECT_TRUE(testsupport::waitUntil([&] { return under() && v->width() == w.list->width(); }));
    EXPECT_EQ(w.offered(), (QStringList{"Nantes (44)", "Nîmes (30)", "Niort (79)"}));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(w.offered().isEmpty());
}
