// The show and trial result forms offscreen with queued answers: a cancelled insert, a
// saved one with its three-digit placing, a place outside the towns refused
// with the way to add a town, a place typed never completed into another and
// one chosen saved as chosen, an unknown class (message 11), a qualifier added on
// demand, the highest distinction kept to one result of a dog, and a
// trial's qualifier matched on its first 20 characters.
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/reftables/communes.h"
#include "runtime/form/form.h"
#include "runtime/form/list_typing.h"
#include "runtime/list/picker.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/form_walk.h"
#include "tests/support/data_folder.h"
#include "tests/support/file_answers.h"
#include "tests/support/help_pages.h"
#include "tests/support/kennel_data.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/program_folder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts from fresh kennel data in a temporary program folder. The folder is declared
// before `tables` and `data`, so it exists before any row is written. The seed holds Rex (7), the
// town "Paris (75)", class "Ouverte", qualifier "Excellent", and show 1, which already holds the
// highest distinction.
class ShowForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A non-zero result from creating the data stops the test inside SetUp, before any form
        // opens.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        // Show row 1 explains why many expected lists begin with "1:Paris (75)", and why BESTTITRE
        // starts as "1:1".
        data.animal({.id = 7, .nom = "Rex", .presence = "O"})
            .row(common::COMMUNES(), {{"LIEU", "Paris (75)"}})
            .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}})
            .codes(common::EXPOS_QUALIFICATIFS(), {"Excellent"})
            .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 7}, {"LIEU", "Paris (75)"}, {"CLASSE", "Ouverte"},
                                         {"BESTTITRE", "1"}});
    }
    // Starts the named procedure with the request and prepares its table buffer first. A non-zero
    // id loads that row by KEY_ID. An id of 0 leaves a blank record whose IDCHIEN is 7, so inserts
    // are for Rex. The found update form goes into `form`, which may be null. Tests wait on the
    // returned call's `done` and then read `response`.
    std::shared_ptr<formtest::Call> open(int request, qint64 id = 0, const QString &procedure = "MAJ_Expos",
                                         const rt::db::TableDecl &table = common::EXPOSITIONS())
    {
        auto call = formtest::start(
            contexts, [procedure](rt::Context &c) { return common::callProcedure(c, procedure); }, request,
            [id, &table](rt::Context &c) {
                rt::db::Table &exp = c.local<rt::db::TableSet>()[table];
                if (!exp.isOpen())
                    exp.open();
                // Memos are cleared as well as the record, so the comments of an earlier opening
                // cannot appear in the next form.
                exp.record().clear();
                exp.record().clearMemos();
                exp.setInteger("ID", id);
                if (id)
                    exp.get(QStringLiteral("KEY_ID"));
                else
                    exp.setInteger("IDCHIEN", 7);
            });
        form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        return call;
    }
    // Looks a control up by object name. It returns null when the form has no such child, for
    // example CLASSE on a trial form.
    template <class W>
    W *control(const char *name)
    {
        return form->findChild<W *>(QString::fromLatin1(name));
    }
    // The line edit is emptied first, so the typed text replaces what the combo showed instead of
    // being appended.
    void type(QComboBox *c, const QString &text)
    {
        c->lineEdit()->clear();
        formtest::typeText(c->lineEdit(), text);
    }
    // Walks the table in KEY_ID order and returns one "ID:value" string per row. For example,
    // after one insert: {"1:Paris (75)", "2:Paris (75)"}. An empty field gives "1:". The table is
    // opened here if a procedure has not opened it yet.
    QStringList results(const char *f, const rt::db::TableDecl &table = common::EXPOSITIONS())
    {
        rt::db::Table &t = tables[table];
        if (!t.isOpen())
            t.open();
        QStringList out;
        t.set(QStringLiteral("KEY_ID"));
        while (t.next() == 0)
            out << QStringLiteral("%1:%2").arg(t.integer("ID")).arg(t.text(QString::fromLatin1(f)));
        return out;
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    rt::form::UpdateForm *form = nullptr;
};

} // namespace

TEST_F(ShowForm, ACancelledInsertLeavesNothingAndASavedOneKeepsItsId)
{
    // A cancelled insert must leave the table with only the seeded row.
    auto call = open(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    testsupport::expectNothingClipped(form);
    form->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(results("LIEU"), QStringList{"1:Paris (75)"});

    // `boxes` lives through the rest of the test, so `shown()` grows by one for each box: 1 after
    // the place, 2 after the class, 3 after the qualifier.
    testsupport::MessageAnswers boxes;
    call = open(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    // A place outside the towns: refused, with the way to add a town.
    type(control<QComboBox>("LIEU"), "Lyon");
    // Answering No to opening the towns list keeps the form open with nothing saved.
    boxes.answer(rt::msg::No, "liste des communes");
    form->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // An unknown class: message 11.
    type(control<QComboBox>("LIEU"), "paris (75)");
    type(control<QComboBox>("CLASSE"), "Inconnue");
    boxes.answer(rt::msg::Ok);
    form->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.contains("Expos_Classes")) << boxes.shown()[1].text.toStdString();
    // The field, then the table it must be in.
    EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("La valeur de EXP:Classe doit être dans le fichier Expos_Classes."));
    // A known class, a placing of three digits, a new qualifier added (in
    // capitals: the placing left Caps Lock on).
    type(control<QComboBox>("CLASSE"), "Ouverte");
    formtest::typeText(control<QLineEdit>("CLASSEMENT"), "123");
    type(control<QComboBox>("QUALIFICATIF"), "Superbe");
    // Yes to adding the unknown qualifier lets the save go on. The new entry goes to
    // EXPOS_QUALIFICATIFS in capitals.
    boxes.answer(rt::msg::Yes, "Voulez-vous l'ajouter?");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[2].caption, QString::fromUtf8("Qualificatif non trouvé !"));
    EXPECT_EQ(boxes.shown()[2].icon, rt::msg::Icon::Exclamation);
    // Row 1 is untouched, and the insert takes ID 2. Its place is stored in the list's spelling,
    // not as typed.
    EXPECT_EQ(results("LIEU"), (QStringList{"1:Paris (75)", "2:Paris (75)"}));
    EXPECT_EQ(results("CLASSEMENT"), (QStringList{"1:", "2:123"}));
    EXPECT_EQ(results("QUALIFICATIF"), (QStringList{"1:", "2:SUPERBE"}));
    EXPECT_EQ(testsupport::texts(common::EXPOS_QUALIFICATIFS(), "LIBELLE"), (QStringList{"Excellent", "SUPERBE"}));
}

// Every result form: a place the towns lack, typed or blank, is told in one
// box (by OK, which judges the place again, or by leaving it), asking
// whether to open the towns list to add it; answered Non, the focus back on
// the place, the typing kept, nothing saved. A listed place then saves.
TEST_F(ShowForm, APlaceOutsideTheTownsIsToldOnceWithTheMenuThatAddsATown)
{
    // A long list, as every town of France makes it: searched, not read through.
    for (int i = 0; i < 80; ++i)
        data.row(common::COMMUNES(), {{"CODE_INSEE", QString::number(i)}, {"LIEU", QStringLiteral("Ville %1 (01)").arg(i)}});
    for (const char *procedure : {"MAJ_Expos", "MAJ_Expos2", "MAJ_Travail", "MAJ_Travail2"}) {
        SCOPED_TRACE(procedure);
        // Both trial variants write TRAVAILCONCOURS, and both show variants write EXPOSITIONS.
        const bool travail = QByteArray(procedure).startsWith("MAJ_Travail");
        const rt::db::TableDecl &table = travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS();
        testsupport::MessageAnswers boxes;
        auto call = open(rt::request::Insert, 0, QString::fromLatin1(procedure), table);
        ASSERT_NE(form, nullptr);
        // A class is filled only on show forms, so that the place is the only thing OK can refuse.
        if (!travail)
            type(control<QComboBox>("CLASSE"), "Ouverte");
        auto *lieu = control<QComboBox>("LIEU");
        // Focus may land on the combo or on its line edit. Either one counts as being back on the
        // place.
        const auto onPlace = [&] { return form->focusWidget() == lieu || form->focusWidget() == lieu->lineEdit(); };
        const QString told = QStringLiteral("Voulez-vous ouvrir la liste des communes");
        // The second pass types an empty place. `boxes` is shared across both passes, so the
        // expected count is 1 after "Lyon" and 2 after "".
        for (const char *typed : {"Lyon", ""}) {
            SCOPED_TRACE(typed);
            type(lieu, QString::fromLatin1(typed));
            // Focus is moved off the place before OK. `onPlace` then shows that the refusal brings
            // the focus back.
            control<QLineEdit>("JUGE")->setFocus();
            boxes.answer(rt::msg::No, told);
            form->ok();
            formtest::settle();
            EXPECT_FALSE(call->done);
            // For "" the first character is the terminating zero, so the expectation picks 2.
            EXPECT_EQ(boxes.shown().size(), typed[0] ? 1u : 2u);
            EXPECT_EQ(lieu->currentText(), QString::fromLatin1(typed));
            EXPECT_TRUE(onPlace());
        }
        // Left by Tab: told once, the focus back.
        type(lieu, "Lyon");
        boxes.answer(rt::msg::No, told);
        // Leaving the place by Tab, with no OK, must raise the third box and put the focus back.
        QTest::keyClick(lieu->lineEdit(), Qt::Key_Tab);
        formtest::settle();
        ASSERT_EQ(boxes.shown().size(), 3u);
        EXPECT_EQ(lieu->currentText(), "Lyon");
        EXPECT_TRUE(onPlace());
        EXPECT_EQ(boxes.shown().back().caption, QString::fromUtf8("Lieu non trouvé !"));

        // The 80 added towns plus the seeded "Paris (75)" make 81 entries.
        EXPECT_EQ(lieu->count(), 81);
        // Typed in lowercase but stored in the listed spelling, which the endsWith check below
        // requires.
        type(lieu, "paris (75)");
        form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, rt::response::Completed);
        EXPECT_TRUE(results("LIEU", table).last().endsWith(":Paris (75)")) << results("LIEU", table).join(',').toStdString();
    }
}

// Every result form: a place typed is taken only when it is a place of
// the towns, letter case aside, in the list's spelling. The beginning of
// places is never made into the first of them: it is told and refused as
// any place outside the towns, and OK saves nothing; the places beginning
// with it drop down as it is typed, none chosen.
TEST_F(ShowForm, APlaceTypedIsNeverCompletedIntoAPlaceNotChosen)
{
    int insee = 0;
    // With the seeded "Paris (75)", three towns begin with "paris" and three with "saint-denis".
    // These counts give the `offered` column below.
    for (const char *lieu : {"Paris 10e Arrondissement (75)", "Paris 1er Arrondissement (75)", "Saint-Denis (11)",
                             "Saint-Denis (93)", "Saint-Denis (974)"})
        data.row(common::COMMUNES(), {{"CODE_INSEE", QString::number(++insee)}, {"LIEU", QString::fromUtf8(lieu)}});
    // A null `saved` marks a typing that must be refused. `offered` is how many towns begin with
    // the typing, letter case aside.
    const struct {
        const char *typed;
        const char *saved; // none: refused
        int offered;       // the places beginning with the typing
    } cases[] = {
        {"PARIS", nullptr, 3},
        {"SAINT-DENIS", nullptr, 3},
        {"paris 1er arrondissement (75)", "Paris 1er Arrondissement (75)", 1},
        {"SAINT-DENIS (93)", "Saint-Denis (93)", 1},
    };
    const QString told = QStringLiteral("Voulez-vous ouvrir la liste des communes");
    for (const char *procedure : {"MAJ_Expos", "MAJ_Expos2", "MAJ_Travail", "MAJ_Travail2"}) {
        const bool travail = QByteArray(procedure).startsWith("MAJ_Travail");
        const rt::db::TableDecl &table = travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(procedure) + " / " + c.typed);
            testsupport::MessageAnswers boxes;
            // Taken before opening, so a refused case can prove the table did not change.
            const QStringList before = results("LIEU", table);
            auto call = open(rt::request::Insert, 0, QString::fromLatin1(procedure), table);
            ASSERT_NE(form, nullptr);
            if (!travail)
                type(control<QComboBox>("CLASSE"), "Ouverte");
            auto *lieu = control<QComboBox>("LIEU");
            lieu->setFocus();
            // The text is typed as real key presses, so the list of offered places drops down as
            // it would for a user.
            QTest::keyClicks(lieu->lineEdit(), QString::fromLatin1(c.typed));
            formtest::settle();
            EXPECT_EQ(lieu->currentText().toStdString(), c.typed);
            auto *offered = rt::form::offeredEntries(lieu);
            EXPECT_TRUE(offered && offered->isVisible());
            if (offered) {
                EXPECT_EQ(offered->model()->rowCount(), c.offered);
                // No entry may be current, or Tab could take it instead of the typing.
                EXPECT_FALSE(offered->currentIndex().isValid());
            }
            if (!c.saved)
                boxes.answer(rt::msg::No, told);
            // Leaving by Tab closes the offered list. It either raises the box (prefix cases) or
            // accepts the exact place.
            QTest::keyClick(testsupport::keyboardHolder(lieu->lineEdit()), Qt::Key_Tab);
            formtest::settle();
            EXPECT_FALSE(rt::form::offeredEntries(lieu)->isVisible());
            if (!c.saved) {
                EXPECT_EQ(boxes.shown().size(), 1u);
                if (!boxes.shown().empty()) {
                    EXPECT_EQ(boxes.shown().back().caption, QString::fromUtf8("Lieu non trouvé !"));
                }
                EXPECT_EQ(lieu->currentText().toStdString(), c.typed);
                EXPECT_TRUE(form->focusWidget() == lieu || form->focusWidget() == lieu->lineEdit());
                boxes.answer(rt::msg::No, told);
                form->ok();
                formtest::settle();
                // If OK saved anyway, the failure names the stored place, and the queued answer is
                // dropped before the next case.
                if (call->done) {
                    ADD_FAILURE() << "saved as " << results("LIEU", table).last().toStdString();
                    boxes.clear();
                    continue;
                }
                EXPECT_EQ(boxes.shown().size(), 2u);
                // Cancelling and comparing with `before` shows that neither the Tab nor the OK
                // wrote anything.
                form->cancel();
                ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
                EXPECT_EQ(results("LIEU", table), before);
                continue;
            }
            // An exact place, case aside, raises no box and is shown in the list's spelling before
            // OK.
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(lieu->currentText().toStdString(), c.saved);
            form->ok();
            ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
            EXPECT_EQ(call->response, rt::response::Completed);
            // Exactly one row more, and the last row carries the listed spelling.
            EXPECT_EQ(results("LIEU", table).size(), before.size() + 1);
            EXPECT_TRUE(results("LIEU", table).last().endsWith(QStringLiteral(":") + QString::fromUtf8(c.saved)))
                << results("LIEU", table).join(',').toStdString();
        }
    }
}

// A place chosen is saved as chosen: from the drop list, or from the
// places offered as it is typed (moved to with the arrows, taken by Enter).
TEST_F(ShowForm, APlaceChosenInTheListIsSavedAsChosen)
{
    int insee = 0;
    for (const char *lieu : {"Paris 10e Arrondissement (75)", "Paris 1er Arrondissement (75)", "Saint-Denis (11)",
                             "Saint-Denis (93)"})
        data.row(common::COMMUNES(), {{"CODE_INSEE", QString::number(++insee)}, {"LIEU", QString::fromUtf8(lieu)}});
    // The drop list is opened, its view's current row is set to "Saint-Denis (93)", and Return
    // takes that row.
    const auto fromDropList = [](QComboBox *lieu) {
        lieu->setFocus();
        lieu->showPopup();
        lieu->view()->setCurrentIndex(lieu->model()->index(lieu->findText("Saint-Denis (93)"), 0));
        QTest::keyClick(testsupport::keyboardHolder(lieu), Qt::Key_Return);
    };
    const auto fromTheOffered = [](QComboBox *lieu) {
        lieu->setFocus();
        QTest::keyClicks(lieu->lineEdit(), "paris");
        formtest::settle();
        // "Paris (75)", then the 10th, then the 1st.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(testsupport::keyboardHolder(lieu->lineEdit()), Qt::Key_Down);
        // Return takes the highlighted offered entry, which after three Downs is the third of the
        // three "paris" towns.
        QTest::keyClick(testsupport::keyboardHolder(lieu->lineEdit()), Qt::Key_Return);
    };
    const struct {
        const char *how;
        std::function<void(QComboBox *)> choose;
        const char *place;
    } cases[] = {
        {"drop list", fromDropList, "Saint-Denis (93)"},
        {"offered as typed", fromTheOffered, "Paris 1er Arrondissement (75)"},
    };
    // Only the two first variants are checked here. For trials, CLASSE is skipped because their
    // form has none.
    for (const char *procedure : {"MAJ_Expos", "MAJ_Travail"}) {
        const bool travail = QByteArray(procedure).startsWith("MAJ_Travail");
        const rt::db::TableDecl &table = travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(procedure) + " / " + c.how);
            testsupport::MessageAnswers boxes; // none expected
            auto call = open(rt::request::Insert, 0, QString::fromLatin1(procedure), table);
            ASSERT_NE(form, nullptr);
            if (!travail)
                type(control<QComboBox>("CLASSE"), "Ouverte");
            auto *lieu = control<QComboBox>("LIEU");
            c.choose(lieu);
            formtest::settle();
            EXPECT_EQ(lieu->currentText().toStdString(), c.place);
            form->ok();
            ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
            EXPECT_EQ(call->response, rt::response::Completed);
            EXPECT_TRUE(results("LIEU", table).last().endsWith(QStringLiteral(":") + QString::fromUtf8(c.place)))
                << results("LIEU", table).join(',').toStdString();
        }
    }
}

TEST_F(ShowForm, TheHighestDistinctionStaysWithOneResultOfTheDog)
{
    testsupport::MessageAnswers boxes;
    // Ticked on another result of the dog: the message, the box cleared, saved.
    auto call = open(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    type(control<QComboBox>("LIEU"), "Paris (75)");
    type(control<QComboBox>("CLASSE"), "Ouverte");
    control<QCheckBox>("BESTTITRE")->setChecked(true);
    boxes.answer(rt::msg::Ok, "Il ne peut y avoir qu'une seule \"Plus Haute Distinction\"");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(results("BESTTITRE"), (QStringList{"1:1", "2:"}));
    // The holder saved again with its box ticked: no message.
    call = open(rt::request::Change, 1);
    ASSERT_NE(form, nullptr);
    formtest::typeText(control<QLineEdit>("JUGE"), "M. Dupont");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(results("BESTTITRE"), (QStringList{"1:1", "2:"}));
}

TEST_F(ShowForm, ATrialsQualifierIsMatchedOnItsFirst20Characters)
{
    // The listed qualifier is exactly 20 characters long.
    data.codes(common::TRAVAILQUALIFICATIFS(), {QString::fromUtf8("Très bon niveau de t")});
    testsupport::MessageAnswers boxes;
    auto call = open(rt::request::Insert, 0, "MAJ_Travail", common::TRAVAILCONCOURS());
    ASSERT_NE(form, nullptr);
    testsupport::expectNothingClipped(form);
    EXPECT_EQ(form->windowTitle(), "Ajout d'un concours de travail");
    type(control<QComboBox>("LIEU"), "Paris (75)");
    // Typed in capitals (Caps Lock is on there), found whatever the case.
    type(control<QComboBox>("QUALIFICATIF"), QString::fromUtf8("TRÈS BON NIVEAU DE TXXXXX"));
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    // The stored qualifier is the listed spelling, not the typing, and the qualifier list gains no
    // entry.
    EXPECT_EQ(results("QUALIFICATIF", common::TRAVAILCONCOURS()), QStringList{QString::fromUtf8("1:Très bon niveau de t")});
    EXPECT_EQ(testsupport::texts(common::TRAVAILQUALIFICATIFS(), "LIBELLE"),
              QStringList{QString::fromUtf8("Très bon niveau de t")});
}

TEST_F(ShowForm, APictureIsPublishedOnlyByASaveAtItsSize)
{
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    QDir().mkpath(folder.file("ailleurs"));
    QDir().mkpath(folder.file("Maquette_SiteWeb/Photos"));
    // A wide 2000×1000 picture and a tall 600×1200 one, both outside the data folders.
    QImage(2000, 1000, QImage::Format_RGB32).save(folder.file("ailleurs/large.jpg"), "JPG");
    QImage(600, 1200, QImage::Format_RGB32).save(folder.file("ailleurs/haute.jpg"), "JPG");
    testsupport::FileAnswers files;
    testsupport::MessageAnswers boxes;
    // Queues the path the next file dialog returns, then clicks the photo button that asks for it.
    auto choisir = [&](const char *nom) {
        files.next(folder.file(QStringLiteral("ailleurs/") + QString::fromLatin1(nom)));
        form->findChild<QPushButton *>(QStringLiteral("DIALOGFILECHERCHEPHOTO"))->click();
    };
    // Chosen, OK refused on the place, then "Annuler": nothing copied.
    auto call = open(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    choisir("large.jpg");
    type(control<QComboBox>("LIEU"), "Lyon");
    boxes.answer(rt::msg::No, "liste des communes");
    // OK is refused on the place, so the later cancel ends the form without a save. The chosen
    // picture must not be copied.
    form->ok();
    formtest::settle();
    form->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_FALSE(QFile::exists(folder.file("Photos/large.jpg")));
    // Saved: in "Photos" shrunk, and in the site folder.
    const struct {
        const char *nom;
        QSize taille;
    } cas[] = {{"large.jpg", {1000, 500}}, {"haute.jpg", {375, 750}}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        call = open(rt::request::Insert);
        ASSERT_NE(form, nullptr);
        choisir(c.nom);
        type(control<QComboBox>("LIEU"), "Paris (75)");
        type(control<QComboBox>("CLASSE"), "Ouverte");
        form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, rt::response::Completed);
        EXPECT_EQ(QImageReader(folder.file(QStringLiteral("Photos/") + c.nom)).size(), c.taille);
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Maquette_SiteWeb/Photos/") + c.nom)));
    }
    // Row 1 has no picture. The new rows store only the file name, not the path.
    EXPECT_EQ(results("PHOTO"), (QStringList{"1:", "2:large.jpg", "3:haute.jpg"}));
}

TEST_F(ShowForm, ABlankTrialTitleNotListedAsksNothingAndIsStoredBlank)
{
    // Two titles are listed. A blank title is in neither, yet it must raise no question and add no
    // title.
    data.codes(common::TRAVAILTITRES(), {"CACT", "RCACT"});
    testsupport::MessageAnswers boxes; // no box may open
    auto call = open(rt::request::Insert, 0, "MAJ_Travail", common::TRAVAILCONCOURS());
    ASSERT_NE(form, nullptr);
    type(control<QComboBox>("LIEU"), "Paris (75)");
    type(control<QComboBox>("TITRE"), "");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(results("TITRE", common::TRAVAILCONCOURS()), QStringList{"1:"});
    EXPECT_EQ(testsupport::texts(common::TRAVAILTITRES(), "LIBELLE"), QStringList({"CACT", "RCACT"}));
}

TEST_F(ShowForm, TheAnimalFormsVariantPublishesItsPicture800WideAndTheSiteTakesItAsChosen)
{
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    QDir().mkpath(folder.file("ailleurs"));
    QDir().mkpath(folder.file("Maquette_SiteWeb/Photos"));
    QImage(600, 1200, QImage::Format_RGB32).save(folder.file("ailleurs/haute.png"), "PNG");
    testsupport::FileAnswers files;
    testsupport::MessageAnswers boxes;
    auto call = open(rt::request::Insert, 0, "MAJ_Travail2", common::TRAVAILCONCOURS());
    ASSERT_NE(form, nullptr);
    files.next(folder.file("ailleurs/haute.png"));
    form->findChild<QPushButton *>(QStringLiteral("DIALOGFILECHERCHEPHOTO"))->click();
    type(control<QComboBox>("LIEU"), "Paris (75)");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    // The 600×1200 PNG is scaled to 800 wide (×4/3), giving 800×1600, and is stored as a JPG in
    // Photos.
    EXPECT_EQ(QImageReader(folder.file("Photos/haute.jpg")).size(), QSize(800, 1600));
    // The site's copy is the file chosen, under its own name.
    QFile chosen(folder.file("ailleurs/haute.png")), site(folder.file("Maquette_SiteWeb/Photos/haute.png"));
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    ASSERT_TRUE(site.open(QIODevice::ReadOnly));
    EXPECT_EQ(site.readAll(), chosen.readAll());
    // The site gets only the PNG as chosen. No converted JPG copy is placed there.
    EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/Photos/haute.jpg")));
    EXPECT_EQ(results("PHOTO", common::TRAVAILCONCOURS()), QStringList{"1:haute.jpg"});
}

TEST_F(ShowForm, MovingIntoADogNumberThatNamesNoDogOpensTheDogPicker)
{
    // Returns the first visible top-level dog picker, or null when none shows.
    auto picker = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = dynamic_cast<rt::list::Picker *>(w); p && p->isVisible())
                return p;
        return static_cast<rt::list::Picker *>(nullptr);
    };
    // The dog is known: Tab into its number opens nothing.
    auto call = open(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    auto *numero = control<QLineEdit>("IDCHIEN");
    // Focus goes to the place and then into the number with the Tab reason, as if moved there by
    // Tab. Dog 7 exists, so no picker opens.
    control<QComboBox>("LIEU")->setFocus(Qt::TabFocusReason);
    numero->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(picker(), nullptr);
    // No dog with that number: the picker opens; cancelled, the number stays.
    numero->clear();
    formtest::typeText(numero, "99");
    // The focus leaves the number and comes back by Tab. Entering the number, not typing it, is
    // what looks up dog 99.
    control<QComboBox>("LIEU")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    numero->setFocus(Qt::TabFocusReason);
    rt::list::Picker *p = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (p = picker()) != nullptr; }));
    p->cancelButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker() == nullptr; }));
    formtest::settle();
    // Cancelling the picker leaves the typed number, and the form stays open.
    EXPECT_EQ(numero->text(), "99");
    EXPECT_FALSE(call->done);
    testsupport::MessageAnswers none;
    form->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(ShowForm, EachVariantGroupsItsControlsAndOrdersThemItsWay)
{
    struct Case {
        const char *procedure;
        // The texts of the forms' tab widgets, each of which must hold exactly one tab.
        QStringList sheets;     // the one-tab sheets, in window order
        const char *groupOfDog; // the sheet holding the date, "" when none
        const char *groupOfResult;
        QStringList order;      // controls in the order Tab moves through them
        const char *photoButton;
    };
    // Trials split the dog and the result over "Tab 1" and "Tab 2". MAJ_Expos2 puts both in
    // "Général". The other two variants use no sheets, and MAJ_Expos checks the order of only four
    // controls.
    const Case cases[] = {
        {"MAJ_Travail", {"Tab 1", "Tab 2"}, "Tab 1", "Tab 2",
         {"IDCHIEN", "LIEU", "TYPE", "CATEGORIE", "JUGE", "RESULTATS", "CLASSEMENT", "QUALIFICATIF", "TITRE",
          "BESTTITRE", "COMMENTAIRES"},
         "Choisissez une photo ..."},
        {"MAJ_Travail2", {}, "", "",
         {"LIEU", "CATEGORIE", "TYPE", "JUGE", "RESULTATS", "CLASSEMENT", "QUALIFICATIF", "TITRE", "COMMENTAIRES",
          "BESTTITRE"},
         "Choisissez une photo ..."},
        {"MAJ_Expos2", {QString::fromUtf8("Général")}, "Général", "Général",
         {"LIEU", "TYPE", "JUGE", "CLASSE", "CLASSEMENT", "QUALIFICATIF", "TITRE", "BESTTITRE", "COMMENTAIRES"},
         "Choisissez une photo .."},
        {"MAJ_Expos", {}, "", "", {"LIEU", "TYPE", "JUGE", "CLASSE"}, "Cherche une photo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        const bool travail = QByteArray(c.procedure).startsWith("MAJ_Travail");
        auto call = open(rt::request::Insert, 0, QString::fromLatin1(c.procedure),
                         travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS());
        ASSERT_NE(form, nullptr);
        testsupport::expectNothingClipped(form);
        QStringList sheets;
        for (QTabWidget *t : form->findChildren<QTabWidget *>()) {
            // Each tab widget must have exactly one page. Only tab 0 is read by the checks below.
            ASSERT_EQ(t->count(), 1);
            sheets << t->tabText(0);
        }
        EXPECT_EQ(sheets, c.sheets);
        // Returns the tab text of the tab widget whose page contains the named control, or an
        // empty string when no sheet holds it.
        auto sheetOf = [&](const char *name) {
            for (QTabWidget *t : form->findChildren<QTabWidget *>())
                if (t->widget(0)->isAncestorOf(control<QWidget>(name)))
                    return t->tabText(0);
            return QString();
        };
        EXPECT_EQ(sheetOf("LIEU"), QString::fromUtf8(c.groupOfDog));
        EXPECT_EQ(sheetOf("QUALIFICATIF"), QString::fromUtf8(c.groupOfResult));
        // The picture and the buttons stand outside the sheets of a trial.
        if (travail) {
            EXPECT_EQ(sheetOf("PHOTO"), QString());
        }
        // Follows the focus chain from the form until it comes back to the form. It records each
        // listed name the first time it is met and ignores every other control.
        QStringList order;
        QWidget *w = form;
        do {
            w = w->nextInFocusChain();
            if (c.order.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
        } while (w != form);
        EXPECT_EQ(order, c.order);
        QStringList boutons;
        // Exactly one button whose text contains "photo" is expected, with the variant's own
        // wording.
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->text().contains(u"photo"))
                boutons << b->text();
        EXPECT_EQ(boutons, QStringList{QString::fromLatin1(c.photoButton)});
        form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
}

TEST_F(ShowForm, TheFieldsTypedUnderCapsLockTakeCapitalsAndTheTopRowsDigits)
{
    struct Case {
        const char *procedure, *field, *typed, *shown;
    };
    // RESULTATS and CLASSEMENT act as under Caps Lock on a French AZERTY keyboard. Top-row
    // characters give digits ("&é" gives "12", "\"'" gives "34", "è_" gives "78"), and letters
    // give capitals. JUGE keeps what is typed in either case.
    const Case cases[] = {
        {"MAJ_Travail", "RESULTATS", "&é pts exc", "12 PTS EXC"},
        {"MAJ_Travail", "CLASSEMENT", "\"'", "34"},
        {"MAJ_Travail", "JUGE", "M. Durand", "M. Durand"},
        {"MAJ_Expos", "CLASSEMENT", "è_", "78"},
        {"MAJ_Expos", "JUGE", "m. durand", "m. durand"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.field);
        // Only the two first variants appear here, so an exact name comparison is enough.
        const bool travail = QByteArray(c.procedure) == "MAJ_Travail";
        auto call = open(rt::request::Insert, 0, QString::fromLatin1(c.procedure),
                         travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS());
        ASSERT_NE(form, nullptr);
        auto *e = control<QLineEdit>(c.field);
        ASSERT_NE(e, nullptr);
        e->clear();
        formtest::typeText(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
        form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
}

// The comments refuse a letter the files cannot hold (ẑ, which ^ then z
// composes) as soon as they are left, as a line does: the field named, the
// focus back, the typing kept. OK refuses it the same way, before anything
// is written; once mended the result saves with its comments.
TEST_F(ShowForm, TheCommentsRefuseALetterTheFilesCannotHoldAsTheyAreLeft)
{
    testsupport::MessageAnswers boxes;
    auto call = open(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    auto *commentaires = control<QPlainTextEdit>("COMMENTAIRES");
    // The sheet holding the comments is shown first, so the field can take the focus.
    formwalk::showTabOf(commentaires);
    commentaires->setFocus(Qt::MouseFocusReason);
    formtest::settle();
    formtest::typeText(commentaires, "Z ");
    // The letter arrives as committed composed input, as a dead key followed by a letter would
    // deliver it.
    testsupport::commitComposed(QString::fromUtf8("ẑ"));
    const QString refused = QString::fromUtf8("Commentaires : le caractère « ẑ » ne peut pas être enregistré.");
    boxes.answer(rt::msg::Ok, refused);
    QLineEdit *qualificatif = control<QComboBox>("QUALIFICATIF")->lineEdit();
    // Clicking the qualifier leaves the comments. The box must show with the form's title as
    // caption, and the focus must return to the comments with the text kept.
    QTest::mouseClick(qualificatif, Qt::LeftButton, {}, qualificatif->rect().center());
    formtest::settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, refused);
    EXPECT_EQ(boxes.shown()[0].caption, form->windowTitle());
    EXPECT_EQ(QApplication::focusWidget(), commentaires);
    EXPECT_EQ(commentaires->toPlainText(), QString::fromUtf8("Z ẑ"));
    // The place and the class given, OK reaches the comments.
    type(control<QComboBox>("LIEU"), "Paris (75)");
    type(control<QComboBox>("CLASSE"), "Ouverte");
    boxes.answer(rt::msg::Ok, refused);
    // With the place and class valid, OK reaches the comments and refuses them. Only the seeded
    // row stays in the table.
    form->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, refused);
    EXPECT_EQ(QApplication::focusWidget(), commentaires);
    EXPECT_EQ(results("LIEU"), QStringList{"1:Paris (75)"});
    commentaires->setPlainText(QString::fromUtf8("Très bien"));
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    rt::db::Table &t = tables[common::EXPOSITIONS()];
    // Row 2 is read back directly by KEY_ID, so the comments memo is checked as stored.
    t.record().clear();
    t.setInteger("ID", 2);
    ASSERT_EQ(t.get(QStringLiteral("KEY_ID")), 0);
    EXPECT_EQ(t.record().memo(QStringLiteral("COMMENTAIRES")), QString::fromUtf8("Très bien"));
}

TEST_F(ShowForm, EveryVariantsAideOpensItsSectionOfTheHelp)
{
    // Help pages are laid down so that Aide has a section to open. `opened` collects every URL
    // opened after this point.
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    const char *procedures[] = {"MAJ_Expos", "MAJ_Expos2", "MAJ_Travail", "MAJ_Travail2"};
    for (const char *procedure : procedures) {
        SCOPED_TRACE(procedure);
        const bool travail = QByteArray(procedure).startsWith("MAJ_Travail");
        auto call = open(rt::request::Insert, 0, QString::fromLatin1(procedure),
                         travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS());
        ASSERT_NE(form, nullptr);
        auto *aide = control<QPushButton>("HELP");
        ASSERT_NE(aide, nullptr);
        EXPECT_EQ(aide->text(), "Aide");
        aide->click();
        form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
    // Four clicks, one per variant, must each open the results section of the help.
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, QStringList(4, "elevage.html#resultats")));
}

namespace {
// The windows of a kind on screen.
template <class W>
std::vector<W *> shownWindows()
{
    // Only visible top-level windows of type W are kept. qobject_cast returns null for every other
    // window.
    std::vector<W *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<W *>(w); t && t->isVisible())
            found.push_back(t);
    return found;
}
} // namespace

// Every result form: a place the towns lack is a question; Oui opens the
// towns list over the form, which keeps everything typed. Asked again while
// the list is open, Oui brings that list forward (nothing was added on the
// way). A town added in the list is the form's place once the list has
// closed, or as soon as the form comes back while the list stays open:
// judged again by Tab, in its listed spelling, then saved with the rest.
TEST_F(ShowForm, ATownAddedFromThePlacesQuestionIsTakenAndNothingTypedIsLost)
{
    // A function pointer to the template instance, called again at each check so it sees the
    // windows on screen now.
    const auto townsLists = shownWindows<kennel::reftables::ListeCommunes>;
    const auto centre = [](const QWidget *w) { return w->frameGeometry().center(); };
    const QString asked = QStringLiteral("Voulez-vous ouvrir la liste des communes");
    int run = 0;
    for (const char *procedure : {"MAJ_Expos", "MAJ_Expos2", "MAJ_Travail", "MAJ_Travail2"}) {
        for (const bool backWhileOpen : {false, true}) {
            SCOPED_TRACE(std::string(procedure) + (backWhileOpen ? " / back while the list shows" : " / list closed"));
            ++run;
            // Each of the eight passes gets its own town. For example, run 3 gives the postal code
            // "69003" and the town "Villeneuve 3 (69)". So every town added is new to the list.
            const QString cp = QStringLiteral("690%1").arg(run, 2, 10, QChar(u'0'));
            const QString ville = QStringLiteral("Villeneuve %1").arg(run);
            const QString town = ville + QStringLiteral(" (69)");
            const bool travail = QByteArray(procedure).startsWith("MAJ_Travail");
            const rt::db::TableDecl &table = travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS();
            // A snapshot of the towns, to show that bringing the list forward added nothing.
            const QStringList towns = testsupport::texts(common::COMMUNES(), "LIEU");
            testsupport::MessageAnswers boxes;
            auto call = open(rt::request::Insert, 0, QString::fromLatin1(procedure), table);
            ASSERT_NE(form, nullptr);
            // The form is put at a known place, so that on the first run the towns list can be
            // checked as centred on it.
            form->move(400, 200);
            formtest::typeText(control<QLineEdit>("JUGE"), "M. Durand");
            formtest::typeText(control<QLineEdit>("CLASSEMENT"), "3");
            if (!travail)
                type(control<QComboBox>("CLASSE"), "Ouverte");
            auto *lieu = control<QComboBox>("LIEU");
            const auto onPlace = [&] { return form->focusWidget() == lieu || form->focusWidget() == lieu->lineEdit(); };
            const auto tab = [&] {
                QTest::keyClick(testsupport::keyboardHolder(lieu->lineEdit()), Qt::Key_Tab);
                formtest::settle();
            };
            lieu->setFocus();
            lieu->lineEdit()->clear();
            // Typed in lowercase. The town is not yet listed in any spelling, so leaving the place
            // must ask the question.
            testsupport::typeAtKeyboard(lieu->lineEdit(), town.toLower());

            boxes.answer(rt::msg::Yes, asked);
            tab();
            ASSERT_EQ(boxes.shown().size(), 1u);
            const rt::msg::Box &box = boxes.shown().front();
            EXPECT_EQ(box.caption.toStdString(), "Lieu non trouvé !");
            // The text holds its two lines joined by '|'.
            EXPECT_EQ(box.text.toStdString(), "Le lieu doit être une commune de la liste.|"
                                              "Voulez-vous ouvrir la liste des communes pour l'y ajouter ?");
            EXPECT_EQ(box.buttons, rt::msg::Yes | rt::msg::No);
            EXPECT_EQ(box.icon, rt::msg::Icon::Question);
            ASSERT_TRUE(testsupport::waitUntil([&] { return townsLists().size() == 1; }));
            kennel::reftables::ListeCommunes *list = townsLists().front();
            if (run == 1) { // later openings go where the list was closed (its saved placement)
                // A centre within 4 pixels of the form's centre counts as centred over it.
                EXPECT_LE((centre(list) - centre(form)).manhattanLength(), 4);
            }
            EXPECT_FALSE(call->done);
            EXPECT_EQ(lieu->currentText(), town.toLower());
            EXPECT_TRUE(onPlace());

            // Back on the form before anything is added: still refused; Oui
            // brings the same list forward.
            form->activateWindow();
            ASSERT_TRUE(testsupport::waitUntil([&] { return form->isActiveWindow(); }));
            boxes.answer(rt::msg::Yes, asked);
            tab();
            EXPECT_EQ(boxes.shown().size(), 2u);
            EXPECT_TRUE(onPlace());
            ASSERT_TRUE(testsupport::waitUntil([&] { return list->isActiveWindow(); }));
            EXPECT_EQ(townsLists().size(), 1u);
            EXPECT_EQ(testsupport::texts(common::COMMUNES(), "LIEU"), towns);

            // The town added in the list, through its own form.
            list->insertButton()->click();
            const auto townForms = shownWindows<kennel::reftables::FicheCommune>;
            ASSERT_TRUE(testsupport::waitUntil([&] { return townForms().size() == 1; }));
            QWidget *townForm = townForms().front();
            // The INSEE code is padded to three digits. For example, run 3 gives "69003".
            for (const auto &[field, text] : {std::pair{"CP", cp}, {"VILLE", ville},
                                              {"CODE_INSEE", QStringLiteral("69%1").arg(run, 3, 10, QChar(u'0'))},
                                              {"LIEU", town}})
                formtest::control<QLineEdit>(townForm, field)->setText(text);
            formtest::control<QPushButton>(townForm, "OK")->click();
            ASSERT_TRUE(testsupport::waitUntil([&] { return !townForm->isVisible(); }));
            formtest::settle(); // the list takes its town

            // Case where the list is closed first. The combo must then gain the town once the list
            // has gone.
            if (!backWhileOpen) {
                list->close();
                ASSERT_TRUE(testsupport::waitUntil([&] { return townsLists().empty(); }));
                ASSERT_TRUE(testsupport::waitUntil([&] { return lieu->findText(town) >= 0; }));
            }
            form->activateWindow();
            ASSERT_TRUE(testsupport::waitUntil([&] { return form->isActiveWindow(); }));
            // Case where the list stays open. The combo must gain the town once the form is active
            // again.
            if (backWhileOpen) {
                ASSERT_TRUE(testsupport::waitUntil([&] { return lieu->findText(town) >= 0; }));
            }
            EXPECT_TRUE(onPlace());
            // Tab now accepts the place. No new box appears, the text becomes the listed spelling,
            // and the focus moves off the place.
            tab();
            EXPECT_EQ(boxes.shown().size(), 2u);
            EXPECT_EQ(lieu->currentText(), town);
            EXPECT_FALSE(onPlace());
            form->ok();
            ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
            EXPECT_EQ(call->response, rt::response::Completed);
            // Takes the value after the first ':' of the last row, which is the one just inserted.
            const auto saved = [&](const char *field) { return results(field, table).last().section(u':', 1); };
            EXPECT_EQ(saved("LIEU"), town);
            EXPECT_EQ(saved("JUGE"), "M. Durand");
            EXPECT_EQ(saved("CLASSEMENT"), "3");
            if (!travail) {
                EXPECT_EQ(saved("CLASSE"), "Ouverte");
            }
            if (backWhileOpen)
                list->close();
            // The list is closed in the open case. The next pass starts only once no towns list
            // and no context remain.
            ASSERT_TRUE(testsupport::waitUntil([&] { return townsLists().empty() && contexts.count() == 0; }));
        }
    }
}
