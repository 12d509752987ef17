// The members of the in-place code lists: colours, coats, show qualifiers,
// breeds (integrity rules, document folders, chooser) and show classes
// (numbered rows, three keys, the label carried into the shows).
#include "tests/kennel/reftables/reftables_fixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>

using testsupport::InPlaceLists;
using rt::list::InPlaceButton;
using rt::list::InPlaceList;
using rt::msg::Button;
namespace rft = kennel::reftables;

TEST_F(InPlaceLists, ColoursKeepTheBlankLabelAndShowTheirPopupCountAndOrder)
{
    // The blank label is stored as a real code row, first in the seeded order; the refused delete
    // below needs it to be present.
    data.codes(common::COULEURS(), {"", "Bleu", "Blanc", "Noir", "Beige"});
    // Opened with no second argument, the list hides its Select button and shows "Sélectionner" in
    // the popup with a leading tilde, the same mark the empty-list test pairs with disabled
    // buttons.
    InPlaceList *w = open(rft::couleurs());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des couleurs");
    testsupport::expectNothingClipped(w);
    EXPECT_FALSE(w->button(InPlaceButton::Select)->isVisible());
    EXPECT_EQ(w->menuText(), "Ajouter|Modifier|Supprimer|-|~Sélectionner");

    // The blank colour cannot be deleted.
    highlight(w, "");
    {
        // The queued answers live only inside this block, so they cover the boxes raised by this
        // one delete click and no later box.
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "Vous ne pouvez supprimer cet enregistrement!");
        w->button(InPlaceButton::Delete)->click();
        // Only the first box raised by the click is inspected; its caption must be the refusal
        // caption.
        EXPECT_EQ(boxes.shown().at(0).caption, "Suppression interdire");
    }
    // All five labels remain, so the refused delete left the blank row in the table.
    EXPECT_EQ(labels(common::COULEURS()).size(), 5);

    // Step locator: "b" goes to the first B, then one down while on a B.
    QTest::keyClick(w->list()->view(), Qt::Key_B);
    // "b" lands on "Beige", not "Bleu": the locator takes the first label in alphabetical order,
    // whatever order the codes were seeded in.
    EXPECT_EQ(highlighted(w), "Beige");
    QTest::keyClick(w->list()->view(), Qt::Key_B);
    // A second "b" while a B label is highlighted steps one row down to "Blanc" rather than
    // starting again at "Beige".
    EXPECT_EQ(highlighted(w), "Blanc");
    QTest::keyClick(w->list()->view(), Qt::Key_N);
    // A different letter jumps straight to the first label that starts with it.
    EXPECT_EQ(highlighted(w), "Noir");

    // Header cycle: ascending, descending, key order; the highlight stays.
    highlight(w, "Blanc");
    QHeaderView *h = w->list()->view()->horizontalHeader();
    // The point is 5 pixels into section 0, at half the header's height, so each double click
    // lands on the label column's header.
    const QPoint p = QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
    // First double click: ascending, shown by the » mark after the column title.
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), "Libellé »");
    EXPECT_EQ(highlighted(w), "Blanc");
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), "Libellé «");
    // Second double click: descending, shown by «, with "Noir" at the top.
    EXPECT_EQ(shown(w).first(), "Noir");
    EXPECT_EQ(highlighted(w), "Blanc");
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), "Libellé");
    // Third double click: back to key order with a plain title, and the blank label is on top
    // again.
    EXPECT_EQ(shown(w).first(), "");
    // The highlight stays on "Blanc" through all three reorders.
    EXPECT_EQ(highlighted(w), "Blanc");
    w->button(InPlaceButton::Close)->click();
    ASSERT_TRUE(finished());
    // Close answers 1 when the list is not a chooser; the coats test shows it answering 2 in
    // chooser mode.
    EXPECT_EQ(run_->response, 1); // "Fermer" outside select mode
}

TEST_F(InPlaceLists, AnEmptyListGreysItsCommandsAndThreeHundredColoursCountThreeHundred)
{
    // No codes are seeded here, so the colour table is empty when the list opens.
    InPlaceList *w = open(rft::couleurs());
    ASSERT_TRUE(w);
    // On an empty list "Modifier" and "Supprimer" get the tilde and their buttons are disabled,
    // while "Ajouter" stays plain so a first row can still be added.
    EXPECT_EQ(w->menuText(), "Ajouter|~Modifier|~Supprimer|-|~Sélectionner");
    EXPECT_FALSE(w->button(InPlaceButton::Change)->isEnabled());
    EXPECT_FALSE(w->button(InPlaceButton::Delete)->isEnabled());
    EXPECT_EQ(w->countLabel()->text(), "0");
    // The window is closed and finished() awaited before the codes are seeded, so the second open
    // reads all 300 rows.
    w->close();
    ASSERT_TRUE(finished());

    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("Couleur %1").arg(i, 3, 10, QChar(u'0'));
    data.codes(common::COULEURS(), many);
    w = open(rft::couleurs());
    ASSERT_TRUE(w);
    // The count label gives all 300 rows, not just the rows that fit on screen.
    EXPECT_EQ(w->countLabel()->text(), "300");
}

TEST_F(InPlaceLists, CoatsAndQualifiersAreTheFamilyWithTheirOwnButtonsAndPopup)
{
    data.codes(common::POILS(), {"Court", "Long"});
    // The second argument 4 is the value these tests pass to get the chooser behaviour: the Select
    // button is visible and "Sélectionner" has no tilde.
    InPlaceList *w = open(rft::poils(), 4);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des textures de poil");
    testsupport::expectNothingClipped(w);
    EXPECT_TRUE(w->button(InPlaceButton::Select)->isVisible());
    EXPECT_EQ(w->menuText(), "Ajouter|Modifier|Supprimer|-|Sélectionner");
    highlight(w, "Long");
    w->button(InPlaceButton::Close)->click();
    ASSERT_TRUE(finished());
    // In chooser mode Close answers 2 and still hands back the highlighted label in the buffer.
    EXPECT_EQ(run_->response, 2); // "Fermer" in select mode
    EXPECT_EQ(run_->buffer, "Long");

    data.codes(common::EXPOS_QUALIFICATIFS(), {"Très bon", "Excellent"});
    w = open(rft::qualificatifs(), 4);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des Qualificatifs");
    testsupport::expectNothingClipped(w);
    // The qualifiers list has no count label; countLabel() returns null.
    EXPECT_FALSE(w->countLabel());
    // "Très bon" stays before "Excellent", so this list keeps the order of entry and not
    // alphabetical order.
    EXPECT_EQ(shown(w), QStringList({"Très bon", "Excellent"})); // order of entry
    // The popup here spells "Selectionner" without the accent the other lists use.
    EXPECT_EQ(w->menuText(), "Ajouter|Modifier|Supprimer|-|Selectionner");
    highlight(w, "Excellent");
    w->button(InPlaceButton::Select)->click();
    ASSERT_TRUE(finished());
    // The Select button answers 1, where Close in chooser mode answered 2; both put the
    // highlighted label in the buffer.
    EXPECT_EQ(run_->response, 1);
    EXPECT_EQ(run_->buffer, "Excellent");
}

// --- Breeds ------------------------------------------------------------------

class Breeds : public InPlaceLists {
protected:
    // Each breed's documents folder is expected at programFolder()/Ressources/<breed label>.
    QString folder(const QString &name) { return rt::paths::programFolder() + "/Ressources/" + name; }
    void SetUp() override
    {
        InPlaceLists::SetUp();
        // The Ressources folder is made up front, so a breed folder can be created or renamed
        // directly under it.
        QDir().mkpath(rt::paths::programFolder() + "/Ressources");
        // Every Breeds test starts from these three labels, in this order.
        data.codes(common::RACES(), {"Beagle", "Caniche", "Setter"});
    }
};

TEST_F(Breeds, ABreedCarriedByPuppiesOnlyIsRenamedInThemAndItsFolderFollowsWithItsDocuments)
{
    // Only puppies carry the breeds here; no animal does, which is what allows the rename below.
    data.puppy({.id = 1, .nom = "Pupuce", .more = {{"RACE", "Caniche"}}});
    data.puppy({.id = 2, .nom = "Filou", .more = {{"RACE", "Beagle"}}});
    QDir().mkpath(folder("Caniche"));
    // An empty document is written into the Caniche folder so the test can check that it moves
    // with the folder.
    QFile doc(folder("Caniche") + "/Descriptif.doc");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    InPlaceList *w = open(rft::races());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des races");
    testsupport::expectNothingClipped(w);
    highlight(w, "Caniche");
    w->button(InPlaceButton::Change)->click();
    type(w, "Caniche nain");
    key(w, Qt::Key_Return);
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(labels(common::RACES()), QStringList({"Beagle", "Caniche nain", "Setter"}));
    // Puppy RACE values in table order, puppy 1 then puppy 2: only the puppy that carried
    // "Caniche" is renamed.
    EXPECT_EQ(labels(common::CHIOTS(), "RACE"), QStringList({"Caniche nain", "Beagle"}));
    EXPECT_TRUE(QFile::exists(folder("Caniche nain") + "/Descriptif.doc"));
    // The document sits in the new folder and the old folder is gone, so the folder was moved
    // rather than copied.
    EXPECT_FALSE(QDir(folder("Caniche")).exists());
}

TEST_F(Breeds, ABreedCarriedByAnAnimalIsNotRenamedAndEveryRecordStays)
{
    // An animal carrying the breed is what blocks the rename; the puppy with the same breed does
    // not unblock it.
    data.animal({.id = 1, .nom = "Rex", .race = "Setter"});
    data.puppy({.id = 1, .nom = "Pupuce", .more = {{"RACE", "Setter"}}});
    InPlaceList *w = open(rft::races());
    ASSERT_TRUE(w);
    highlight(w, "Setter");
    w->button(InPlaceButton::Change)->click();
    type(w, "Setter anglais");
    {
        testsupport::MessageAnswers boxes;
        // Two boxes are expected in turn: one naming "Reproducteurs", then a retry question
        // answered No.
        boxes.answer(Button::Ok, "Reproducteurs").answer(Button::No, "Voulez-vous ré-essayer?");
        key(w, Qt::Key_Return);
    }
    // After a No to retry, the row stays in edit mode with the typed label, and Escape abandons
    // it.
    EXPECT_TRUE(w->editing()); // the refused row stays open
    key(w, Qt::Key_Escape);
    EXPECT_EQ(labels(common::RACES()), QStringList({"Beagle", "Caniche", "Setter"}));
    EXPECT_EQ(labels(common::CHIOTS(), "RACE"), QStringList({"Setter"}));
    EXPECT_EQ(labels(common::REPRODUCTEURS(), "RACE"), QStringList({"Setter"}));
    // No folder was made for the refused label.
    EXPECT_FALSE(QDir(folder("Setter anglais")).exists());
}

TEST_F(Breeds, ADeleteIsRefusedWhilePuppiesCarryTheBreedAndKeepsItsFolder)
{
    // The puppy carrying Beagle blocks the delete; both breed folders exist before the attempts.
    data.puppy({.id = 1, .nom = "Pupuce", .more = {{"RACE", "Beagle"}}});
    QDir().mkpath(folder("Beagle"));
    QDir().mkpath(folder("Setter"));
    InPlaceList *w = open(rft::races());
    ASSERT_TRUE(w);
    highlight(w, "Beagle");
    {
        testsupport::MessageAnswers boxes;
        // The delete first shows a box naming "Chiots", then a question containing "suppression"
        // answered No.
        boxes.answer(Button::Ok, "Chiots").answer(Button::No, "suppression");
        w->button(InPlaceButton::Delete)->click();
    }
    EXPECT_EQ(labels(common::RACES()), QStringList({"Beagle", "Caniche", "Setter"}));
    EXPECT_TRUE(QDir(folder("Beagle")).exists());

    // A breed nobody carries goes with its empty folder.
    highlight(w, "Setter");
    w->button(InPlaceButton::Delete)->click();
    EXPECT_EQ(labels(common::RACES()), QStringList({"Beagle", "Caniche"}));
    // The Setter folder made by mkpath holds no files, so it is removed together with the breed.
    EXPECT_FALSE(QDir(folder("Setter")).exists());
}

TEST_F(Breeds, AnAddCreatesTheFolderAndALabelThatCannotNameOneCreatesNothingOutside)
{
    InPlaceList *w = open(rft::races());
    ASSERT_TRUE(w);
    w->button(InPlaceButton::Insert)->click();
    type(w, "Husky");
    key(w, Qt::Key_Return);
    // Adding a breed creates its folder under Ressources.
    EXPECT_TRUE(QDir(folder("Husky")).exists());

    // The program folder's entries are recorded before the bad labels, to prove afterwards that
    // none of them created anything outside Ressources.
    const QStringList before = QDir(rt::paths::programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // "../x" would climb out of Ressources, "a/b" would name a nested folder, and ".." is the
    // parent itself; each one is expected to raise the "cannot name a folder" box.
    for (const char *bad : {"../x", "a/b", ".."}) {
        SCOPED_TRACE(bad);
        w->button(InPlaceButton::Insert)->click();
        type(w, QString::fromUtf8(bad));
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "ne peut pas nommer un dossier");
        key(w, Qt::Key_Return);
    }
    EXPECT_EQ(QDir(rt::paths::programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QDir(folder("a")).exists());
    EXPECT_EQ(QDir(rt::paths::programFolder() + "/Ressources").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"Husky"}));
    // 3 seeded + Husky + the 3 refused names = 7. The refused labels are still stored as breeds;
    // only their folders are not made.
    EXPECT_EQ(labels(common::RACES()).size(), 7);

    // An existing folder is said so and kept.
    QDir().mkpath(folder("Akita"));
    w->button(InPlaceButton::Insert)->click();
    type(w, "Akita");
    testsupport::MessageAnswers boxes;
    boxes.answer(Button::Ok, "Chemin existant déjà");
    key(w, Qt::Key_Return);
}

TEST_F(Breeds, AsAChooserCloseAnswersTwoWithTheHighlightedBreedInTheBuffer)
{
    InPlaceList *w = open(rft::races(), 4);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->button(InPlaceButton::Select)->isVisible());
    // keyClicks types "s" then "e", and the locator matches the growing prefix "se".
    QTest::keyClicks(w->list()->view(), "se"); // incremental locator
    EXPECT_EQ(highlighted(w), "Setter");
    w->button(InPlaceButton::Close)->click();
    ASSERT_TRUE(finished());
    // Close in chooser mode answers 2 with the highlighted breed in the buffer.
    EXPECT_EQ(run_->response, 2);
    EXPECT_EQ(run_->buffer, "Setter");

    w = open(rft::races(), 4);
    ASSERT_TRUE(w);
    highlight(w, "Caniche");
    QTest::mouseDClick(w->list()->view()->viewport(), Qt::LeftButton, {},
                       w->list()->view()->visualRect(w->list()->view()->model()->index(1, 0)).center());
    ASSERT_TRUE(finished());
    EXPECT_EQ(run_->response, 1);
    EXPECT_EQ(run_->buffer, "Caniche");
}

// --- Show classes --------------------------------------------------------------

class Classes : public InPlaceLists {
protected:
    QStringList ids()
    {
        // A fresh TableSet reads what is stored, not the window's own copy of the table.
        rt::db::TableSet set;
        rt::db::Table &t = set[common::EXPOS_CLASSES()];
        // EXPECT is used rather than ASSERT because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_EQ(t.open(), 0);
        QStringList out;
        // Key 0 walks the classes in ID order; if set() fails, the list comes back empty.
        if (t.set(0) == 0)
            while (t.next() == 0)
                out << QString::number(t.integer("ID"));
        return out;
    }
    // Fills one new class through the in-place editors: label, Tab to the age, Tab to the
    // abbreviation, then Return to commit.
    void add(InPlaceList *w, const QString &libelle, const QString &age, const QString &abv)
    {
        w->button(InPlaceButton::Insert)->click();
        // In this void helper a failed ASSERT returns from the helper only, and the calling test
        // goes on.
        ASSERT_TRUE(w->editing());
        type(w, libelle);
        key(w, Qt::Key_Tab);
        type(w, age);
        key(w, Qt::Key_Tab);
        type(w, abv);
        key(w, Qt::Key_Return);
    }
};

TEST_F(Classes, IdsAreNumberedFromOneThenLastPlusOneAndEscLeavesNoClass)
{
    InPlaceList *w = open(rft::classes());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des Classes");
    EXPECT_FALSE(w->countLabel());
    add(w, "Jeune", "9-18 mois", "J");
    add(w, "Ouverte", "15 mois et +", "O");
    add(w, "Travail", "15 mois et +", "T");
    testsupport::expectNothingClipped(w);
    // The first class gets ID 1, and each later one gets the last ID plus one.
    EXPECT_EQ(ids(), QStringList({"1", "2", "3"}));
    highlight(w, "Ouverte");
    w->button(InPlaceButton::Delete)->click();
    add(w, "Vétéran", "8 ans et +", "V");
    // After deleting ID 2, "Vétéran" gets 4 (last ID 3 plus one); the gap at 2 is not reused.
    EXPECT_EQ(ids(), QStringList({"1", "3", "4"}));
    // Read by key 0, so the labels come in ID order: 1 Jeune, 3 Travail, 4 Vétéran.
    EXPECT_EQ(labels(common::EXPOS_CLASSES(), "LIBELLE", 0), QStringList({"Jeune", "Travail", "Vétéran"}));

    // Esc on a new row, a No to the question, a row left empty: no class.
    w->button(InPlaceButton::Insert)->click();
    type(w, "Puppy");
    // First way to abandon: Escape on a new row that already holds typed text.
    key(w, Qt::Key_Escape);
    w->button(InPlaceButton::Insert)->click();
    // Second way: Return on a new row left empty.
    key(w, Qt::Key_Return);
    w->button(InPlaceButton::Insert)->click();
    type(w, "Baby");
    key(w, Qt::Key_Tab);
    key(w, Qt::Key_Tab);
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::No, "Do you want to save");
        // Third way: leaving the last column of a partly filled row asks whether to save, and No
        // drops the row.
        key(w, Qt::Key_Tab);
    }
    EXPECT_EQ(labels(common::EXPOS_CLASSES(), "LIBELLE", 0), QStringList({"Jeune", "Travail", "Vétéran"}));
    add(w, "Champion", "15 mois et +", "C");
    // "Champion" gets 5, so none of the three abandoned rows used up an ID.
    EXPECT_EQ(ids(), QStringList({"1", "3", "4", "5"}));
}

// "Ajouter" shows its new row, on an empty list and below a class: the
// list's rows grow by it and its three entries lie, visible, over its
// cells; what is typed there lands in the table.
TEST_F(Classes, AjouterShowsTheNewRowWithItsEntriesOverIt)
{
    // Two passes over the same test body: the first on an empty table, the second with one class
    // already present.
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "one class");
        rt::db::Table &t = data.table(common::EXPOS_CLASSES());
        // The table is emptied at the start of each pass, so the second pass holds only the row
        // seeded just below.
        ASSERT_EQ(t.empty(), 0);
        if (!empty)
            data.row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Jeune"}, {"AGE", "9-18 mois"}, {"ABV", "J"}});
        InPlaceList *w = open(rft::classes());
        ASSERT_TRUE(w);
        QTableView *view = w->list()->view();
        const int before = view->model()->rowCount();
        ASSERT_EQ(before, empty ? 0 : 1);
        w->button(InPlaceButton::Insert)->click();
        // Pending events are processed before the editor geometry is read.
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->editing());
        EXPECT_EQ(view->model()->rowCount(), before + 1);
        const int row = w->browser().highlighted();
        // The new row is highlighted and placed last: its index equals the row count before the
        // insert.
        EXPECT_EQ(row, before);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            QLineEdit *e = w->editor(c);
            ASSERT_TRUE(e);
            const QRect cell = view->visualRect(view->model()->index(row, c));
            EXPECT_TRUE(e->isVisible());
            EXPECT_FALSE(cell.isEmpty());
            // Each of the three editors must cover its cell exactly and lie inside the viewport.
            EXPECT_EQ(e->geometry(), cell);
            EXPECT_TRUE(view->viewport()->rect().contains(e->geometry()));
        }
        // Focus starts in the first editor, so the typing below goes into the label.
        EXPECT_TRUE(w->editor(0)->hasFocus());
        type(w, "Ouverte");
        key(w, Qt::Key_Tab);
        type(w, "15 mois et +");
        key(w, Qt::Key_Tab);
        type(w, "O");
        key(w, Qt::Key_Return);
        EXPECT_FALSE(w->editing());
        EXPECT_EQ(labels(common::EXPOS_CLASSES(), "LIBELLE", 0),
                  empty ? QStringList({"Ouverte"}) : QStringList({"Jeune", "Ouverte"}));
        EXPECT_EQ(shown(w), empty ? QStringList({"Ouverte"}) : QStringList({"Jeune", "Ouverte"}));
        // Each pass closes its window and waits for it to finish before the next pass opens a new
        // one.
        w->close();
        ASSERT_TRUE(finished());
    }
}

TEST_F(Classes, ALabelAndAnAbbreviationBothTakenGiveTwoMessagesInKeyOrder)
{
    data.row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Jeune"}, {"AGE", "9-18 mois"}, {"ABV", "J"}});
    InPlaceList *w = open(rft::classes());
    ASSERT_TRUE(w);
    testsupport::MessageAnswers boxes;
    // Both answers are queued before the add, since the commit raises one box per clashing key:
    // the label key first, then the abbreviation key.
    boxes.answer(Button::Ok, "CLS:Key_Libelle").answer(Button::Ok, "CLS:Key_ABV");
    // "jeune" and "j" differ from "Jeune" and "J" only in case, yet both clash, so these key
    // checks ignore case.
    add(w, "jeune", "x", "j");
    EXPECT_TRUE(w->editing());
    key(w, Qt::Key_Escape);
    // Nothing was written: only ID 1 is stored.
    EXPECT_EQ(ids(), QStringList({"1"}));
}

TEST_F(Classes, ARenamedClassIsCarriedIntoItsShowsOnlyAndAnAgeChangeTouchesNone)
{
    data.row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Jeune"}, {"AGE", "9-18 mois"}, {"ABV", "J"}});
    data.row(common::EXPOS_CLASSES(), {{"ID", 2}, {"LIBELLE", "Ouverte"}, {"AGE", "15 mois"}, {"ABV", "O"}});
    // Shows 1 to 3 carry "Jeune", show 4 carries "Ouverte" and show 5 has a blank class.
    for (int i = 1; i <= 3; ++i)
        data.row(common::EXPOSITIONS(), {{"ID", i}, {"CLASSE", "Jeune"}});
    data.row(common::EXPOSITIONS(), {{"ID", 4}, {"CLASSE", "Ouverte"}});
    data.row(common::EXPOSITIONS(), {{"ID", 5}, {"CLASSE", ""}});
    InPlaceList *w = open(rft::classes());
    ASSERT_TRUE(w);
    highlight(w, "Jeune");
    w->button(InPlaceButton::Change)->click();
    type(w, "Jeunes");
    key(w, Qt::Key_Return);
    const int keyId = common::EXPOSITIONS().keyIndex("KEY_ID");
    // Read through KEY_ID, so the values come in show order 1 to 5: only the three "Jeune" shows
    // are renamed, and the "Ouverte" and blank shows are unchanged.
    EXPECT_EQ(labels(common::EXPOSITIONS(), "CLASSE", keyId), QStringList({"Jeunes", "Jeunes", "Jeunes", "Ouverte", ""}));

    highlight(w, "Ouverte");
    w->button(InPlaceButton::Change)->click();
    // Tab moves straight to the age column, leaving the label as it is.
    key(w, Qt::Key_Tab);
    type(w, "15 mois et +");
    key(w, Qt::Key_Return);
    EXPECT_EQ(labels(common::EXPOS_CLASSES(), "AGE", 0), QStringList({"9-18 mois", "15 mois et +"}));
    // An age change leaves every show's class as it was.
    EXPECT_EQ(labels(common::EXPOSITIONS(), "CLASSE", keyId), QStringList({"Jeunes", "Jeunes", "Jeunes", "Ouverte", ""}));

    // A class a show holds cannot be deleted.
    {
        testsupport::MessageAnswers boxes;
        // Show 4 still holds "Ouverte", so the delete shows a box naming "Expositions", then a
        // question containing "suppression" answered No.
        boxes.answer(Button::Ok, "Expositions").answer(Button::No, "suppression");
        w->button(InPlaceButton::Delete)->click();
    }
    EXPECT_EQ(ids(), QStringList({"1", "2"}));
}

TEST_F(Classes, TypingANumberPlacesTheListOnThatIdOrTheNext)
{
    // IDs 3, 8, 12, 15 and 20 leave gaps, so typing a missing number can be checked.
    for (int id : {3, 8, 12, 15, 20})
        data.row(common::EXPOS_CLASSES(),
                 {{"ID", id}, {"LIBELLE", QStringLiteral("Classe %1").arg(id)}, {"ABV", QString::number(id)}});
    InPlaceList *w = open(rft::classes());
    ASSERT_TRUE(w);
    QTest::keyClicks(w->list()->view(), "12");
    EXPECT_EQ(highlighted(w), "Classe 12");
    QTest::keyClick(w->list()->view(), Qt::Key_Backspace);
    // Two Backspaces clear "12" before the next number is typed.
    QTest::keyClick(w->list()->view(), Qt::Key_Backspace);
    QTest::keyClicks(w->list()->view(), "13");
    // No class has ID 13, so the list goes to the next ID up, 15.
    EXPECT_EQ(highlighted(w), "Classe 15");
}

TEST_F(Classes, EachHeaderCyclesItsOrderAndResetsTheOthers)
{
    data.row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"AGE", "15 mois"}, {"ABV", "O"}});
    data.row(common::EXPOS_CLASSES(), {{"ID", 2}, {"LIBELLE", "Jeune"}, {"AGE", "9-18 mois"}, {"ABV", "J"}});
    data.row(common::EXPOS_CLASSES(), {{"ID", 3}, {"LIBELLE", "Baby"}, {"AGE", "3-6 mois"}, {"ABV", "B"}});
    InPlaceList *w = open(rft::classes());
    ASSERT_TRUE(w);
    // With no column order the classes show in ID order: Ouverte 1, Jeune 2, Baby 3.
    EXPECT_EQ(shown(w), QStringList({"Ouverte", "Jeune", "Baby"})); // id order
    QHeaderView *h = w->list()->view()->horizontalHeader();
    auto dclick = [&](int section) {
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                           QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    };
    highlight(w, "Jeune");
    dclick(1);
    EXPECT_EQ(w->browser().orderText(), "+CLS:Age");
    // The ages compare as text: "15 mois" < "3-6 mois" < "9-18 mois", because '1' < '3' < '9'.
    // That gives Ouverte, Baby, Jeune.
    EXPECT_EQ(shown(w), QStringList({"Ouverte", "Baby", "Jeune"}));
    EXPECT_EQ(highlighted(w), "Jeune");
    dclick(1);
    EXPECT_EQ(w->browser().orderText(), "-CLS:Age");
    EXPECT_EQ(w->browser().headerText(1, "Age"), "Age «");
    // Ordering another column clears the age column's order, so its header returns to the plain
    // title.
    dclick(0); // the label: the age column back to none
    EXPECT_EQ(w->browser().orderText(), "+CLS:Libelle");
    EXPECT_EQ(w->browser().headerText(1, "Age"), "Age");
    EXPECT_EQ(shown(w), QStringList({"Baby", "Jeune", "Ouverte"}));
    dclick(0);
    dclick(0);
    // Two more double clicks on the label take it to descending and then to no order; orderText()
    // is empty and ID order is back.
    EXPECT_EQ(w->browser().orderText(), "");
    EXPECT_EQ(shown(w), QStringList({"Ouverte", "Jeune", "Baby"}));
    // The highlight stays on "Jeune" through all five reorders.
    EXPECT_EQ(highlighted(w), "Jeune");

    // Shift+Tab goes back a column; in the first it stays.
    w->button(InPlaceButton::Change)->click();
    key(w, Qt::Key_Tab);
    EXPECT_EQ(w->editColumn(), 1);
    key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w->editColumn(), 0);
    key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    // Shift+Tab from the first column leaves the editor on column 0; it does not wrap around.
    EXPECT_EQ(w->editColumn(), 0);
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w->editing());
}

TEST_F(Breeds, AFolderWithDocumentsStaysOnADeleteAndAnExistingTargetKeepsTheOldFolderOnARename)
{
    QDir().mkpath(folder("Beagle"));
    // A file in the Beagle folder is what keeps the folder on delete.
    QFile doc(folder("Beagle") + "/Conseils.doc");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    QDir().mkpath(folder("Caniche"));
    // The rename target's folder already exists before the rename.
    QDir().mkpath(folder("Caniche nain"));
    InPlaceList *w = open(rft::races());
    ASSERT_TRUE(w);
    highlight(w, "Beagle");
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "Le chemin contient encore des fichiers. || Vous devrez le supprimer manuellement!");
        w->button(InPlaceButton::Delete)->click();
    }
    // The breed row is deleted even though its folder stays, with a box saying it must be removed
    // by hand.
    EXPECT_EQ(labels(common::RACES()), QStringList({"Caniche", "Setter"}));
    EXPECT_TRUE(QFile::exists(folder("Beagle") + "/Conseils.doc"));

    highlight(w, "Caniche");
    w->button(InPlaceButton::Change)->click();
    type(w, "Caniche nain");
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "Chemin existant déjà");
        key(w, Qt::Key_Return);
    }
    // The label is renamed although the target folder already existed; Beagle is missing here
    // because it was deleted above.
    EXPECT_EQ(labels(common::RACES()), QStringList({"Caniche nain", "Setter"}));
    // The old Caniche folder is kept, since the target name was already taken.
    EXPECT_TRUE(QDir(folder("Caniche")).exists());
}

TEST_F(InPlaceLists, RenamingOrDeletingAColourLeavesTheAnimalsAndPuppiesAsTheyAre)
{
    data.codes(common::COULEURS(), {"Fauve", "Noir"});
    // Both the animal and the puppy carry a colour from the list.
    data.animal({.id = 1, .nom = "Rex", .more = {{"COULEUR", "Fauve"}}});
    data.puppy({.id = 1, .nom = "Pupuce", .more = {{"COULEUR", "Noir"}}});
    InPlaceList *w = open(rft::couleurs());
    ASSERT_TRUE(w);
    highlight(w, "Fauve");
    w->button(InPlaceButton::Change)->click();
    type(w, "Fauve charbonné");
    key(w, Qt::Key_Return);
    highlight(w, "Noir");
    w->button(InPlaceButton::Delete)->click();
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"Fauve charbonné"}));
    EXPECT_EQ(labels(common::REPRODUCTEURS(), "COULEUR"), QStringList({"Fauve"}));
    // Unlike breeds, a colour rename or delete is not carried into REPRODUCTEURS or CHIOTS: the
    // old values stay as they were.
    EXPECT_EQ(labels(common::CHIOTS(), "COULEUR"), QStringList({"Noir"}));
}
