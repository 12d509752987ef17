// The reproduction tab of a female's form driven headless: heats and their
// statistics, the heat form, the progesterone tests, the figures a save
// writes, two forms in two contexts.
#include "kennel/animal/maj_reproducteurs.h"

#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/animal/module_state.h"
#include "kennel/reproduction/cycle.h"
#include "kennel/reproduction/maj_chaleurs.h"
#include "kennel/reproduction/maj_progesterone.h"
#include "kennel/reproduction/maj_misebas.h"
#include "kennel/reproduction/maj_saillies.h"
#include "kennel/reproduction/releve_temperature.h"
#include "runtime/chart/chart.h"
#include "runtime/date.h"
#include "runtime/form/spin_binding.h"
#include "runtime/picture.h"
#include "runtime/report/preview.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/help_pages.h"
#include "tests/support/keys.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/painted_text.h"
#include "tests/support/program_folder.h"
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QScreen>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTableView>

#include <gtest/gtest.h>

using kennel::FicheReproducteur;
using rt::list::EmbeddedList;

namespace {

// The answer queued for each message these tests expect. The form under test shows each message
// and reads back this value.
const int OK = rt::msg::Ok;
// Decodes UTF-8 literals, so accented expectations such as "Relevé le" or "° C" compare equal to
// the texts the forms show.
QString u(const char *s) { return QString::fromUtf8(s); }
// Day number from rt::date::fromYmd. Plain day arithmetic such as A + 12 therefore counts days,
// and formatDate turns the sum back into a date.
qint32 jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// Test data of a female's history, written straight into the tables.
// (A local seeding helper: to be replaced by the shared test-data builder.)
// The rows these tests need, shaped as the forms store them and written by
// the shared builder.
class Donnees {
public:
    // Keeps the table set so that close() can reach every opened table. Hands the same set to the
    // KennelData builder that writes the rows; tables_ is declared before data_, so it is bound
    // first.
    explicit Donnees(rt::db::TableSet &t) : tables_(t), data_(t) {}
    // The builder's table for a declaration, through which the tests read back what the forms
    // wrote.
    rt::db::Table &table(const rt::db::TableDecl &d) { return data_.table(d); }
    testsupport::KennelData &builder() { return data_; }
    // The three figure fields default to 0, which stores no interval, no next heat and no
    // gestation. ASaveChangingOnlyTheVariety passes real values to check that a save keeps or
    // replaces them.
    void femelle(qint32 id, const char *nom, int moyenneEcart = 0, qint32 prochaines = 0, int gestation = 0)
    {
        data_.animal({.id = id, .nom = u(nom), .sexe = "F", .presence = "E", .race = "Beagle",
                      .more = {{"MOYENNEECARTCHALEURS", moyenneEcart},
                               {"DATEPROCHAINESCHALEURS", prochaines},
                               {"MOYENNEDUREEGESTATION", gestation}}});
    }
    // A heat as the heat form stores it: its length from the dates, its
    // interval and averages not yet computed.
    void chaleur(qint32 id, qint32 chienne, qint32 debut, qint32 ovulation = 0)
    {
        // With no ovulation the length stays 0: ACancelledNewMatingLeavesNone seeds such a heat to
        // get a mating form with nothing to count from. ECART, MOYENNEECART and DATEPROCHAINES are
        // left unset here; opening the reproduction tab is what fills them.
        const int duree = ovulation ? kennel::reproduction::dureeProoestrus(debut, ovulation) : 0;
        // The average length is seeded as the heat's own length, so a lone heat already shows its
        // figure before any recomputation.
        data_.row(common::CHALEURS(), {{"ID", id},
                                       {"IDCHIEN", chienne},
                                       {"DATEPROOESTRUS", debut},
                                       {"DATEOESTRUS", ovulation},
                                       {"DUREEOESTRUS", duree},
                                       {"MOYENNEDUREEOESTRUS", duree}});
    }
    // jourTest is the sampling day counted from the heat's start: test(1, 3, 2, B, 5, 300) samples
    // on B + 5 and stores ECART 5. TAUX is in hundredths, so 300 lists as 3,00 and the typed 6,5
    // is stored as 650.
    void test(qint32 id, qint32 chienne, qint32 chaleur, qint32 debut, int jourTest, qint64 taux)
    {
        // The heat's start is stored on each test as well as the heat id. Deleting the heat
        // removes its tests through the IDCHALEUR link.
        data_.row(common::PROGESTERONE(), {{"ID", id},
                                           {"IDCHIENNE", chienne},
                                           {"IDCHALEUR", chaleur},
                                           {"DATEPROOESTRUS", debut},
                                           {"DATEPRELEVEMENT", debut + jourTest},
                                           {"ECART", jourTest},
                                           {"TAUX", taux}});
    }
    // Only DUREEGESTATION feeds the mean gestation: miseBas(1, 3, 60) and miseBas(2, 3, 63) give
    // (60 + 63) / 2 = 61.5, stored as 61. The date jour(2020, 1, 1) + id only keeps each seeded
    // whelping on its own day.
    void miseBas(qint32 id, qint32 chienne, int duree)
    {
        data_.row(common::MISESBAS(), {{"ID", id},
                                       {"IDCHIENNE", chienne},
                                       {"DUREEGESTATION", duree},
                                       {"DATEMISEBAS", jour(2020, 1, 1) + id}});
    }
    // The affix is joined to the name in the stud's full name, so male(4, "Rex", "du Val") is
    // listed as "Rex du Val".
    void male(qint32 id, const char *nom, const char *affixe = "")
    {
        data_.animal({.id = id, .nom = u(nom), .sexe = "M", .presence = "O", .affixe = u(affixe), .race = "Beagle"});
    }
    // A mating as the mating form stores it.
    void saillie(qint32 id, qint32 chienne, qint32 chaleur, qint32 date, qint32 etalon, const char *nom,
                 qint32 prevue = 0)
    {
        // prevue 0 stores no expected whelping date. AChangeKeepsDateStudAndMode relies on this to
        // see a save write the date again.
        data_.row(common::SAILLIES(), {{"ID", id},
                                       {"IDCHIENNE", chienne},
                                       {"IDCHALEURS", chaleur},
                                       {"DATESAILLIE", date},
                                       {"IDMALEREPRODUCTEUR", etalon},
                                       {"NOMCOMPLETREPRODUCTEUR", u(nom)},
                                       {"MODESAILLIE", "Naturelle"},
                                       {"DATEPREVISIONMISEBAS", prevue}});
    }
    // A whelping row with its counts only. Its puppies are seeded one by one with chiot, and no
    // puppy exists unless chiot is called.
    void portee(qint32 id, qint32 chienne, qint32 chaleur, qint32 date, int males, int femelles)
    {
        data_.row(common::MISESBAS(), {{"ID", id},
                                       {"IDCHIENNE", chienne},
                                       {"IDCHALEURS", chaleur},
                                       {"DATEMISEBAS", date},
                                       {"MODEMISEBAS", "Naturelle"},
                                       {"NBMALES", males},
                                       {"NBFEMELLES", femelles}});
    }
    // A puppy of a heat with its register entry and owner link.
    void chiot(qint32 id, qint32 chaleur, const char *sexe, qint32 client = 0)
    {
        // The puppy is tied to its heat through IDCHALEURS. A non-zero client marks it as placed
        // with an owner, and the delete test expects such a puppy to survive.
        data_.puppy({.id = id, .nom = u("Chiot %1").arg(id), .sexe = u(sexe), .client = client,
                     .more = {{"IDCHALEURS", chaleur}}});
        // The register entry is keyed by 500000 + id. The whelping tests expect the same numbering
        // for the puppies the form creates.
        data_.row(common::LIVREES(), {{"ID", id}, {"IDCHIEN", 500000 + id}, {"FICHIERORIGINE", "C"},
                                      {"NOM", u("Chiot %1").arg(id)}});
        // The owner link points at third party 1 and is marked current, keyed by the same 500000 +
        // id as the register entry.
        data_.row(common::REPROD_PROP(), {{"ID", id}, {"IDCHIEN", 500000 + id}, {"TIERSID", 1}, {"ACTUEL", "1"}});
    }
    // The rows of `d` whose field `champ` holds `value`.
    int compte(const rt::db::TableDecl &d, const char *cle, const char *champ, qint64 value)
    {
        // Reuses the builder's table object, so its buffer is overwritten for any other reader of
        // the same table.
        rt::db::Table &t = table(d);
        // The buffer is cleared first so that only champ takes part in the key built next.
        t.record().clear();
        t.setInteger(QString::fromLatin1(champ), value);
        int n = 0;
        // Positions on key cle from the buffer. Counting then runs while next() succeeds and the
        // field still holds value, so only the run of equal keys from that position is counted,
        // and 0 is returned when positioning fails.
        if (t.setFromBuffer(QString::fromLatin1(cle)) == 0)
            while (t.next() == 0 && t.integer(QString::fromLatin1(champ)) == value)
                ++n;
        return n;
    }
    // The stored mating `id` (its buffer), or nothing.
    const rt::db::Table *lireSaillie(qint32 id)
    {
        // The pointer returned below is the shared table object itself. Its fields hold this
        // mating only until the next read of SAILLIES through any helper.
        rt::db::Table &t = table(common::SAILLIES());
        t.record().clear();
        t.setInteger("ID", id);
        // A non-zero get code, the mating not being found, gives nullptr. The cancel tests use
        // this to see a row added at opening removed again.
        return t.get("KEY_ID") == 0 ? &t : nullptr;
    }
    // Returns the heat as lireChaleur reads it from the buffer, so whole heats can be compared
    // with == before and after a tab change.
    kennel::reproduction::Chaleur lire(qint32 id)
    {
        rt::db::Table &t = table(common::CHALEURS());
        t.record().clear();
        t.setInteger("ID", id);
        // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
        // returning void. A missing heat is reported and the empty buffer is still read.
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return kennel::reproduction::lireChaleur(t);
    }
    // True only when the keyed get by ID succeeds. Used to see rows added at opening and rows
    // removed by a cancel or a cascading delete.
    bool existe(const rt::db::TableDecl &d, qint32 id)
    {
        rt::db::Table &t = table(d);
        t.record().clear();
        t.setInteger("ID", id);
        return t.get("KEY_ID") == 0;
    }

    void close()
    {
        // Closes every table the set opened, the forms' own tables included, so that nothing stays
        // open across tests.
        for (rt::db::Table *t : tables_.openTables())
            t->close();
    }

private:
    // Kept only for close(). All reads and writes go through data_.
    rt::db::TableSet &tables_;
    testsupport::KennelData data_;
};

// Each test opens the animal form MAJ_Reproducteurs over freshly created kennel data, drives it
// through its widgets, and reads back the tables and the per-context figures.
class OngletReproduction : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the kennel tables empty. A failure ends the test here, before any data is
        // seeded.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Form history records and the animal form's module state would otherwise carry over from
        // the previous test in the same process.
        rt::form::clearHistoryRecords();
        kennel::clearAnimalFormState();
        // Beagle is the breed every seeded animal names, so the breed lookup finds its code.
        data.builder().codes(common::RACES(), {"Beagle"});
        // Each of these code tables gets one row holding the empty code.
        for (const auto *d : {&common::AFFIXES(), &common::COULEURS(), &common::POILS(), &common::FICHIER_LIBRE_6(),
                              &common::FICHIER_LIBRE_7(), &common::FICHIER_LIBRE_8(), &common::FICHIER_LIBRE_9(),
                              &common::FICHIER_LIBRE_10()})
            data.builder().codes(*d, {""});
        // Created last, after the data exists, because forms open in these contexts.
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        // The contexts, and the forms in them, go before the tables are closed, so no form is left
        // holding a closed table.
        contexts.reset();
        data.close();
    }
    // Starts the procedure in a new context of contexts and returns the call, whose done and
    // response tell when and how the form ended. The default request is a change of an existing
    // animal.
    std::shared_ptr<formtest::Call> open(qint32 id, int request = rt::request::Change)
    {
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
            request, [id](rt::Context &ctx) {
                // The table is the context's own set, not the fixture's: the procedure reads the
                // current animal from this buffer.
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
                // Fatal asserts inside this void lambda end only the lambda. The form would then
                // start without a current animal.
                ASSERT_EQ(t.open(), 0);
                t.record().clear();
                t.setInteger("ID", id);
                ASSERT_EQ(t.get("KEY_ID"), 0);
            });
    }
    // The window of the call's context, cast to the animal form. Callers check it for null when a
    // failure to open must stop the test.
    FicheReproducteur *form(const formtest::Call &call) { return formtest::window<FicheReproducteur>(*contexts, call); }
    rt::Context &ctx(const formtest::Call &call) { return *contexts->find(call.context); }
    // Per-context figures. TwoFormsInTwoContexts relies on each context having its own.
    kennel::EtatReproduction &etat(const formtest::Call &call) { return kennel::etatReproduction(ctx(call)); }
    // findChild gives null on an unknown name. Callers then dereference it, so names passed here
    // must exist on the form.
    EmbeddedList *liste(FicheReproducteur *f, const char *name) { return f->findChild<EmbeddedList *>(name); }
    // Dereferences the label at once, so the name must exist.
    QString texte(FicheReproducteur *f, const char *name) { return f->findChild<QLabel *>(name)->text(); }
    void onglet(FicheReproducteur *f, FicheReproducteur::Onglet o)
    {
        // Settling after the switch lets the work the tab runs finish before anything is read,
        // such as the heat figures computed when the reproduction tab is chosen.
        f->selectTab(o);
        formtest::settle();
    }
    void click(QWidget *w, const char *name)
    {
        // Any QAbstractButton child matches, push button or tool button. A missing name fails with
        // the name in the message.
        auto *b = w->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // A programmatic click, so a disabled button does nothing. Disabled actions are therefore
        // tried with key instead.
        b->click();
        formtest::settle();
    }
    void key(EmbeddedList *l, int k)
    {
        // Only a key press is sent, straight to the list's view. The list's own key handling,
        // which reaches the insert, change and delete actions even when their buttons are hidden
        // or disabled, runs as for a typed key.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(l->list()->view(), &press);
        formtest::settle();
    }
    // The window open over the form in its context (a heat or test form).
    template <class W>
    W *child(const formtest::Call &call)
    {
        // Re-evaluated on each poll: w ends as the context's current window if it is a W, else
        // null.
        W *w = nullptr;
        // The window must also be visible. A form that is created but not yet shown is not
        // returned.
        testsupport::waitUntil([&] { return (w = dynamic_cast<W *>(ctx(call).window())) != nullptr && w->isVisible(); });
        if (w) {
            // Focus moves (and the accepts they run) need the active window.
            QApplication::setActiveWindow(w);
            formtest::settle();
        }
        // Null when the wait times out with no window of type W; callers ASSERT_NE on it.
        return w;
    }
    // Fatal on timeout, so a form that never ends fails the test instead of leaving the call
    // running.
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }
    // Back on the animal form once its child window closed.
    void back(const formtest::Call &call, FicheReproducteur *f)
    {
        // The wait's result is not checked. A child window that stays open shows up in the
        // assertions that follow.
        testsupport::waitUntil([&] { return ctx(call).window() == f; });
        formtest::settle();
    }
    // The display text of a cell, as the list shows it. Dates come back as formatted strings such
    // as jourTexte(A + 12).
    QString cellule(EmbeddedList *l, int row, int column)
    {
        const QAbstractItemModel *m = l->list()->view()->model();
        return m->data(m->index(row, column)).toString();
    }
    // Types a day the way a user does: focus, select all, type the date formatted with picture
    // "@d6", then tab away. The field's accept and the figures it drives run before the caller
    // reads the record.
    void typeDate(QWidget *fiche, const char *name, qint32 day)
    {
        auto *e = fiche->findChild<QLineEdit *>(name);
        e->setFocus();
        e->selectAll();
        formtest::typeText(e, rt::picture::formatDate(day, u"@d6"));
        // Moving focus to NUM_DECLARATION_SCC with TabFocusReason is what triggers the accept. The
        // window must have that field, as the mating and whelping forms do.
        fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
        formtest::settle();
    }

    // A temporary program folder for the duration of each test.
    testsupport::TempProgramFolder folder;
    // The queue of answers to expected messages. shown() lists what was actually displayed.
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    // Declared after tables so that it is built on an already constructed set.
    Donnees data{tables};
    // Reset first in TearDown.
    std::unique_ptr<rt::Contexts> contexts;
};

// Three heat starts. The gaps B - A = 184 and C - B = 181 give a mean interval of (184 + 181) / 2
// = 182.5, which the figures store as 182.
const qint32 A = jour(2021, 3, 1);
const qint32 B = A + 184; // 1 September
const qint32 C = B + 181; // 1 March of the next year

} // namespace

// Three heats of one female with ovulations on days 12, 10 and 13. Choosing the reproduction tab
// writes each heat's interval, its mean, and the next expected heat C + 182.
TEST_F(OngletReproduction, ChoosingTheTabComputesTheHeatsAsTheExampleAndAgainGivesTheSame)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.chaleur(5, 3, C, C + 13);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    onglet(f, FicheReproducteur::Reproduction);
    // The first heat has no earlier one to measure from, so it gets the interval 182 that is also
    // used when there is no history.
    EXPECT_EQ(data.lire(1).ecart, 182);
    EXPECT_EQ(data.lire(2).ecart, 184);
    // Only one real interval exists so far, so the mean equals it: 184.
    EXPECT_EQ(data.lire(2).moyenneEcart, 184);
    EXPECT_EQ(data.lire(5).ecart, 181);
    EXPECT_EQ(data.lire(5).moyenneEcart, 182);
    EXPECT_EQ(data.lire(5).prochaines, C + 182);
    EXPECT_EQ(texte(f, "MOYENNEECARTCHALEURS"), "182");
    EXPECT_EQ(texte(f, "NBENREGCHALEURS"), "3");
    EXPECT_EQ(texte(f, "MOYENNEDUREEOESTRUS"), "11"); // (10 + 13) / 2
    // The same date is also held in the context's figures, not only on the heat row.
    EXPECT_EQ(etat(*call).DATEPROCHAINESCHALEURS, C + 182);
    // The latest heat is selected: all three heat buttons enabled.
    EmbeddedList *heats = liste(f, "LISTCHALEURS");
    // Highlighted row 2 is the third and last row, the latest heat (id 5), which the tab selects
    // on its own.
    EXPECT_EQ(heats->browser().highlighted(), 2);
    EXPECT_TRUE(heats->changeButton()->isEnabled());

    // A snapshot of all three heats after the first computation.
    const std::vector<kennel::reproduction::Chaleur> once{data.lire(1), data.lire(2), data.lire(5)};
    onglet(f, FicheReproducteur::General);
    onglet(f, FicheReproducteur::Reproduction);
    // Choosing the tab again recomputes from the same rows and must write exactly the same
    // figures. The mean of 182 is not fed back into a new interval.
    EXPECT_EQ((std::vector<kennel::reproduction::Chaleur>{data.lire(1), data.lire(2), data.lire(5)}), once);
    EXPECT_EQ(texte(f, "MOYENNEECARTCHALEURS"), "182");
    f->cancel();
    finish(*call);
}

// Heat 2 is the latest and carries a test. Selecting the older heat 1 keeps only the heat insert
// enabled, and the keys then answer with refusal messages.
TEST_F(OngletReproduction, AnOlderHeatDisablesTheButtonsAndTheKeysAnswerTheRefusals)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.test(1, 3, 2, B, 5, 300);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    EmbeddedList *heats = liste(f, "LISTCHALEURS");
    EmbeddedList *tests = liste(f, "LISTPROGESTERONE");
    EXPECT_TRUE(tests->insertButton()->isEnabled());
    // The list is repositioned by its browser. The selection signal is emitted by hand so that the
    // form recomputes its buttons for the older heat.
    heats->browser().select(0);
    emit heats->selectionChanged();
    formtest::settle();
    EXPECT_TRUE(heats->insertButton()->isEnabled());
    EXPECT_FALSE(heats->changeButton()->isEnabled());
    EXPECT_FALSE(heats->deleteButton()->isEnabled());
    EXPECT_FALSE(tests->insertButton()->isEnabled());
    // Delete on the list: the refusal; Ctrl+Enter on change: the other.
    answers.answer(OK, "Supression interdite");
    // Delete reaches the refusal through the list's key handling even though the delete button is
    // off.
    key(heats, Qt::Key_Delete);
    answers.answer(OK, "Ajout interdit");
    // Ctrl+Return is the key that, per the comment above, goes to the change action, and it
    // answers with the "Ajout interdit" refusal queued just before.
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(heats->list()->view(), &ctrlEnter);
    formtest::settle();
    // Neither key removed or opened anything: heat 1 is still stored.
    EXPECT_TRUE(data.existe(common::CHALEURS(), 1));
    // The test list's disabled insert: nothing happens, no message.
    key(tests, Qt::Key_Insert);
    // No child window opened, so the context's window is still the animal form.
    EXPECT_EQ(ctx(*call).window(), f);
    f->cancel();
    finish(*call);
}

// A new heat is written when its form opens. Cancelling the form removes the row again, and a
// change confirmed without edits writes nothing over the stored heat.
TEST_F(OngletReproduction, ACancelledNewHeatLeavesNoneAndAChangeWithoutEditsWritesNothing)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    EmbeddedList *heats = liste(f, "LISTCHALEURS");

    click(f, "INSERTCHALEURS");
    auto *fiche = child<kennel::reproduction::FicheChaleurs>(*call);
    ASSERT_NE(fiche, nullptr);
    testsupport::expectNothingClipped(fiche);
    EXPECT_EQ(fiche->windowTitle(), u("Ajout d'une fiche de chaleurs."));
    // Heat 2 exists as soon as the form opens, before any OK.
    EXPECT_TRUE(data.existe(common::CHALEURS(), 2)); // added at opening
    // The expected heat is proposed as the start.
    EXPECT_EQ(fiche->record().integer("DATEPROOESTRUS"), A + 182);
    fiche->cancel();
    testsupport::waitUntil([&] { return ctx(*call).window() == f; });
    formtest::settle();
    EXPECT_FALSE(data.existe(common::CHALEURS(), 2));
    EXPECT_EQ(heats->browser().count(), 1);

    // A change without edits: completed, nothing written (a field changed
    // meanwhile by another instance stays).
    const kennel::reproduction::Chaleur avant = data.lire(1);
    click(f, "CHANGECHALEURS");
    fiche = child<kennel::reproduction::FicheChaleurs>(*call);
    ASSERT_NE(fiche, nullptr);
    // The builder's own handle on the same table stands for a second instance. It is still
    // positioned on heat 1 from data.lire above and writes IS_MISEBAS "O" while the form is open.
    rt::db::Table &autre = data.table(common::CHALEURS());
    autre.setText("IS_MISEBAS", "O");
    ASSERT_EQ(autre.put(), 0);
    // Nothing was edited, so the form must not write its older copy of the heat back over the
    // field just changed.
    fiche->ok();
    testsupport::waitUntil([&] { return ctx(*call).window() == f; });
    // The whole heat still compares equal to the snapshot taken before the change form opened.
    EXPECT_EQ(data.lire(1), avant);
    // The other handle's buffer still holds "O". The form's OK wrote nothing over it.
    EXPECT_EQ(autre.text("IS_MISEBAS"), "O");
    f->cancel();
    finish(*call);
}

// Deleting a heat after confirmation also deletes its progesterone tests, and empties the heat
// count and the next heat date.
TEST_F(OngletReproduction, AHeatWithTestsIsDeletedWithThemThroughIntegrity)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    data.test(1, 3, 1, A, 5, 300);
    data.test(2, 3, 1, A, 7, 600);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    answers.answer(OK, "confirmer votre intention");
    click(f, "DELETECHALEURS");
    // The delete runs after the confirmation message; waiting for the heat to be gone makes the
    // checks below see its result.
    testsupport::waitUntil([&] { return !data.existe(common::CHALEURS(), 1); });
    EXPECT_FALSE(data.existe(common::CHALEURS(), 1));
    EXPECT_FALSE(data.existe(common::PROGESTERONE(), 1));
    EXPECT_FALSE(data.existe(common::PROGESTERONE(), 2));
    EXPECT_EQ(etat(*call).NBENREGCHALEURS, 0);
    EXPECT_EQ(etat(*call).DATEPROCHAINESCHALEURS, 0);
    // With no heat and no test left, the progesterone chart's sheet is hidden.
    EXPECT_FALSE(f->findChild<QTabWidget *>("SHEETCOURBEPROGESTERONE")->isVisibleTo(f));
    f->cancel();
    finish(*call);
}

// Heat 1 has one test, and heat 2 has sixteen, on days 2 to 17 with rates 1,00 to 8,50 in steps of
// 0,50. The first list tab shows the latest heat's tests, "Toutes" shows all 17.
TEST_F(OngletReproduction, TheTestListOnBothTabsTheChartAndTheSeventeenthTestRefused)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.test(1, 3, 1, A, 5, 300);
    // k from 0 to 15 gives test ids 10 to 25, days 2 + k and rates 100 + 50 * k hundredths, so the
    // last is day 17 at 850.
    for (int k = 0; k < 16; ++k)
        data.test(10 + k, 3, 2, B, 2 + k, 100 + 50 * k);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    EmbeddedList *tests = liste(f, "LISTPROGESTERONE");
    EXPECT_EQ(tests->browser().count(), 16); // the latest heat's
    EXPECT_EQ(texte(f, "NBENREGTESTS"), "16");
    const auto &courbe = f->findChild<rt::chart::ChartView *>("COURBEPROGESTERONE")->description();
    int points = 0;
    // Only the first ten chart markers are summed, and all ten must be shown.
    for (int k = 0; k < 10; ++k)
        points += courbe.markers[size_t(k)].shown;
    EXPECT_EQ(points, 10);
    // Row 0, column 3 shows rate 100 hundredths as "01,00".
    EXPECT_EQ(tests->list()->view()->model()->data(tests->list()->view()->model()->index(0, 3)).toString(), "01,00");

    tests->rangeTabs()->setCurrentIndex(1); // "Toutes"
    formtest::settle();
    EXPECT_EQ(tests->browser().count(), 17);

    // On either tab the limit counts the heat's own tests: 16, the 17th refused.
    answers.answer(OK, u("maximum de points de relevés"));
    // The limit counts heat 2's own sixteen tests, not the seventeen listed, and no test form
    // opens.
    click(f, "INSERTPROGESTERONE");
    EXPECT_EQ(ctx(*call).window(), f);
    // Still the seventeen seeded tests: the refused insert added no row.
    EXPECT_EQ(data.table(common::PROGESTERONE()).records(), 17);
    f->cancel();
    finish(*call);
}

// A save that changes only the variety recomputes the three stored figures from the female's
// history. Perle keeps what her heats and whelpings give, while Sans, with none, gets the defaults
// in place of her stored 190, A and 65.
TEST_F(OngletReproduction, ASaveChangingOnlyTheVarietyKeepsTheFiguresTheHistoryGives)
{
    // Stored figures as her heats and whelpings give them: interval 184
    // (the only real one), next heat, gestation (60 + 63) / 2.
    data.femelle(3, "Perle", 184, B + 184, 61);
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.miseBas(1, 3, 60);
    data.miseBas(2, 3, 63);
    data.femelle(4, "Sans", 190, A, 65); // no heat, no whelping
    // Each female gets her own call, completed with OK before the next is opened.
    for (qint32 id : {3, 4}) {
        auto call = open(id);
        FicheReproducteur *f = form(*call);
        ASSERT_NE(f, nullptr);
        auto *variete = f->findChild<QWidget *>("VARIETE");
        ASSERT_NE(variete, nullptr);
        variete->setFocus();
        // Typing into VARIETE marks the record as changed, so OK saves it.
        formtest::typeText(variete, "X");
        f->ok();
        finish(*call);
        // Completed means the record was saved, not cancelled.
        EXPECT_EQ(call->response, rt::response::Completed);
    }
    // Read straight from the stored rows after both calls ended.
    rt::db::Table &rep = data.table(common::REPRODUCTEURS());
    rep.record().clear();
    rep.setInteger("ID", 3);
    ASSERT_EQ(rep.get("KEY_ID"), 0);
    EXPECT_EQ(rep.integer("MOYENNEECARTCHALEURS"), 184);
    // B + 184: the later heat's start plus the mean interval of 184.
    EXPECT_EQ(rep.integer("DATEPROCHAINESCHALEURS"), B + 184);
    EXPECT_EQ(rep.integer("MOYENNEDUREEGESTATION"), 61);
    // Without history: the defaults.
    rep.setInteger("ID", 4);
    ASSERT_EQ(rep.get("KEY_ID"), 0);
    // 182 is the interval used when no heat gives one, 0 leaves no next heat, and 62 is the
    // default gestation.
    EXPECT_EQ(rep.integer("MOYENNEECARTCHALEURS"), 182);
    EXPECT_EQ(rep.integer("DATEPROCHAINESCHALEURS"), 0);
    EXPECT_EQ(rep.integer("MOYENNEDUREEGESTATION"), 62);
}

// Two animal forms in two contexts, each on its reproduction tab. Each context's figures must come
// from its own female: Perle's two heats give a mean of 184, and Vanille's single heat gives the
// default 182.
TEST_F(OngletReproduction, TwoFormsInTwoContextsKeepTheirOwnFigures)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.femelle(4, "Vanille");
    data.chaleur(3, 4, A, A + 9);
    auto first = open(3);
    auto second = open(4);
    FicheReproducteur *f1 = form(*first), *f2 = form(*second);
    ASSERT_TRUE(f1 && f2);
    onglet(f1, FicheReproducteur::Reproduction);
    onglet(f2, FicheReproducteur::Reproduction);
    // Refreshing the first form after the second computed its figures must not let Vanille's
    // figures reach Perle's context.
    f1->refreshNow();
    EXPECT_EQ(etat(*first).NBENREGCHALEURS, 2);
    EXPECT_EQ(etat(*first).MOYENNEECARTCHALEURS, 184);
    EXPECT_EQ(etat(*second).NBENREGCHALEURS, 1);
    EXPECT_EQ(etat(*second).MOYENNEECARTCHALEURS, 182);
    EXPECT_EQ(texte(f1, "NBENREGCHALEURS"), "2");
    EXPECT_EQ(texte(f2, "NBENREGCHALEURS"), "1");
    f1->cancel();
    f2->cancel();
    finish(*first);
    finish(*second);
}


// The first heat of a female with none: typing its start fills the ovulation 15 days later and the
// next heat 182 days later. Clearing the start clears the ovulation, and a second heat 20 days
// after the first is refused.
TEST_F(OngletReproduction, AFirstHeatTypedProposesItsOvulationAndIsSavedWithTheDefaults)
{
    data.femelle(3, "Perle");
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    // Her stored interval is 0, and no heat exists yet to compute one.
    EXPECT_EQ(texte(f, "MOYENNEECARTCHALEURS"), "0");
    EXPECT_EQ(texte(f, "MOYENNEDUREEGESTATION"), "62");
    click(f, "INSERTCHALEURS");
    auto *fiche = child<kennel::reproduction::FicheChaleurs>(*call);
    ASSERT_NE(fiche, nullptr);
    auto *debut = fiche->findChild<QLineEdit *>("DATEPROOESTRUS");
    debut->setFocus();
    debut->selectAll();
    // 01/03/2021 is A. Tabbing to DATEMETROESTRUS runs the start field's accept, which fills the
    // proposed dates.
    formtest::typeText(debut, "01/03/2021");
    fiche->findChild<QLineEdit *>("DATEMETROESTRUS")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(fiche->findChild<QLineEdit *>("DATEOESTRUS")->text(), "16/03/2021"); // start + 15
    EXPECT_EQ(fiche->findChild<QLabel *>("ECARTCHALEURS")->text(), "182");
    // A + 182 is 30 August 2021, since A + 184 is 1 September.
    EXPECT_EQ(fiche->findChild<QLabel *>("DATEPROCHAINESCHALEURS")->text(), "30/08/2021");
    // The start emptied: no ovulation counted from no start, no 1801 date.
    debut->setFocus();
    debut->selectAll();
    // Backspace over the selection empties the start field.
    QTest::keyClick(debut, Qt::Key_Backspace);
    fiche->findChild<QLineEdit *>("DATEMETROESTRUS")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(fiche->findChild<QLineEdit *>("DATEOESTRUS")->text(), "");
    debut->setFocus();
    formtest::typeText(debut, "01/03/2021");
    fiche->findChild<QLineEdit *>("DATEMETROESTRUS")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    // Typed again, the start gives the same proposal.
    EXPECT_EQ(fiche->findChild<QLineEdit *>("DATEOESTRUS")->text(), "16/03/2021");
    fiche->ok();
    testsupport::waitUntil([&] { return ctx(*call).window() == f; });
    formtest::settle();
    // Heat 1 is the row the form added at opening, now saved with OK.
    const kennel::reproduction::Chaleur c = data.lire(1);
    EXPECT_EQ(c.debut, A);
    EXPECT_EQ(c.ovulation, A + 15);
    // The stored length is the 15 days between start and ovulation.
    EXPECT_EQ(c.duree, 15);
    EXPECT_EQ(c.ecart, 182);
    EXPECT_EQ(c.moyenneEcart, 182);
    EXPECT_EQ(c.prochaines, A + 182);
    EXPECT_EQ(texte(f, "NBENREGCHALEURS"), "1");
    EXPECT_EQ(texte(f, "MOYENNEECARTCHALEURS"), "182");
    EXPECT_EQ(etat(*call).DATEPROCHAINESCHALEURS, A + 182);
    // The refused dates: a second heat 20 days after the first.
    click(f, "INSERTCHALEURS");
    fiche = child<kennel::reproduction::FicheChaleurs>(*call);
    ASSERT_NE(fiche, nullptr);
    debut = fiche->findChild<QLineEdit *>("DATEPROOESTRUS");
    debut->setFocus();
    debut->selectAll();
    formtest::typeText(debut, rt::picture::formatDate(A + 20, u"@d6"));
    // A start only 20 days after the first heat is refused when OK is pressed, with the message
    // queued here.
    answers.answer(OK, u("Date du début des chaleurs incompatible"));
    fiche->ok();
    formtest::settle();
    // After the refusal the heat form stays open and is still the context's window.
    EXPECT_EQ(ctx(*call).window(), fiche);
    fiche->cancel();
    testsupport::waitUntil([&] { return ctx(*call).window() == f; });
    formtest::settle();
    f->cancel();
    finish(*call);
}

// A progesterone test added to the only heat. A day before the heat and day 51 are refused, and
// day 8 with the rate typed as 6,5 is saved as 650 hundredths.
TEST_F(OngletReproduction, ATestIsAddedWithItsRateInTheSpinBoxAndDayFiftyOneRefused)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    click(f, "INSERTPROGESTERONE");
    auto *fiche = child<kennel::reproduction::FicheProgesterone>(*call);
    ASSERT_NE(fiche, nullptr);
    testsupport::expectNothingClipped(fiche);
    // The test form takes the current heat and its start without anything being typed.
    EXPECT_EQ(fiche->record().integer("IDCHALEUR"), 1);
    EXPECT_EQ(fiche->record().integer("DATEPROOESTRUS"), A);
    auto *date = fiche->findChild<QLineEdit *>("DATEPRELEVEMENT");
    // Before the start of the heat, then on day 51: both refused.
    date->setFocus();
    date->selectAll();
    formtest::typeText(date, rt::picture::formatDate(A - 1, u"@d6"));
    answers.answer(OK, "Date non compatible");
    fiche->ok();
    formtest::settle();
    // The refusal is shown with the caption "Erreur!".
    EXPECT_EQ(answers.shown().back().caption, u("Erreur!"));
    date->setFocus();
    date->selectAll();
    formtest::typeText(date, rt::picture::formatDate(A + 51, u"@d6"));
    auto *taux = fiche->findChild<rt::form::DecimalSpinBox *>("TAUX");
    // Tabbing into the rate spin box runs the date's accept, which shows the day count 51 before
    // OK is pressed.
    taux->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(fiche->findChild<QLabel *>("ECART")->text(), "51");
    answers.answer(OK, "Ecart trop important");
    fiche->ok();
    formtest::settle();
    date->setFocus();
    date->selectAll();
    formtest::typeText(date, rt::picture::formatDate(A + 8, u"@d6"));
    taux->setFocus(Qt::TabFocusReason);
    taux->selectAll();
    // The rate is typed into the spin box's own line edit with a decimal comma.
    formtest::typeText(taux->findChild<QLineEdit *>(), "6,5");
    formtest::settle();
    fiche->ok();
    // This time OK ends the test form, and the wait returns to the animal form.
    testsupport::waitUntil([&] { return ctx(*call).window() == f; });
    formtest::settle();
    rt::db::Table &t = data.table(common::PROGESTERONE());
    t.record().clear();
    t.setInteger("ID", 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    // ECART is derived from the sampling date: A + 8 minus the heat start A is 8.
    EXPECT_EQ(t.integer("ECART"), 8);
    EXPECT_EQ(t.integer("TAUX"), 650);
    EXPECT_EQ(texte(f, "NBENREGTESTS"), "1");
    // With a first test stored, the progesterone chart's sheet is visible.
    EXPECT_TRUE(f->findChild<QTabWidget *>("SHEETCOURBEPROGESTERONE")->isVisibleTo(f));
    f->cancel();
    finish(*call);
}

// --- Matings ------------------------------------------------------------------------------

namespace {
// The mating tests show dates through the same "@d6" picture the lists and labels use.
QString jourTexte(qint32 d) { return rt::picture::formatDate(d, u"@d6"); }
using kennel::reproduction::FicheSaillieChaleur;
} // namespace

// The first mating of the only heat: its date defaults to the ovulation, and the stud is picked
// from the list of males. The expected whelping then follows, the certificate button is enabled,
// and the saved mating is listed with its day since the heat's start.
TEST_F(OngletReproduction, AFirstMatingTakesTheStudPickedAndIsListedWithItsDayAndExpectedDate)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex", "du Val");
    data.chaleur(1, 3, A, A + 12);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    EmbeddedList *saillies = liste(f, "LISTSAILLIES");
    ASSERT_NE(saillies, nullptr);
    EXPECT_TRUE(saillies->insertButton()->isEnabled());
    EXPECT_FALSE(saillies->changeButton()->isEnabled());
    click(f, "INSERTSAILLIES");
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    testsupport::expectNothingClipped(fiche);
    EXPECT_EQ(fiche->windowTitle(), u("Ajout d'une fiche de saillies."));
    // The ovulation of heat 1, A + 12.
    EXPECT_EQ(fiche->record().integer("DATESAILLIE"), A + 12); // the heat's ovulation
    EXPECT_EQ(fiche->record().integer("IDCHALEURS"), 1);
    EXPECT_FALSE(fiche->findChild<QPushButton *>("CERTIFICAT")->isEnabled()); // no stud yet
    click(fiche, "CALLLOOKUPETALON");
    auto *picker = child<rt::list::Picker>(*call);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), u("Liste des reproducteurs mâles"));
    // The picker's first selection is taken. Rex, id 4, is the only male seeded.
    picker->selectButton()->click();
    testsupport::waitUntil([&] { return ctx(*call).window() == fiche; });
    formtest::settle();
    EXPECT_EQ(fiche->record().integer("IDMALEREPRODUCTEUR"), 4);
    // The full name joins the stud's name and affix.
    EXPECT_EQ(fiche->findChild<QLabel *>("NOMCOMPLETREPRODUCTEUR")->text(), "Rex du Val");
    // The female's gestation is 0, so the 62-day default gives A + 12 + 62 = A + 74.
    EXPECT_EQ(fiche->findChild<QLabel *>("DATEPREVISIONMISEBAS")->text(), jourTexte(A + 12 + 62));
    EXPECT_TRUE(fiche->findChild<QPushButton *>("CERTIFICAT")->isEnabled());
    fiche->ok();
    back(*call, f);
    const rt::db::Table *s = data.lireSaillie(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->integer("IDMALEREPRODUCTEUR"), 4);
    EXPECT_EQ(s->text("NOMCOMPLETREPRODUCTEUR").trimmed(), "Rex du Val");
    EXPECT_EQ(s->integer("DATEPREVISIONMISEBAS"), A + 74);
    EXPECT_EQ(s->text("MODESAILLIE").trimmed(), "Naturelle");
    // The breed is stored on the mating, taken from the seeded Beagle.
    EXPECT_EQ(s->text("RACE").trimmed(), "Beagle");
    ASSERT_EQ(saillies->browser().count(), 1);
    EXPECT_EQ(cellule(saillies, 0, 0), jourTexte(A + 12));
    // Column 1 is the mating's day counted from the heat's start: A + 12 minus A gives 12.
    EXPECT_EQ(cellule(saillies, 0, 1), "12");
    EXPECT_EQ(cellule(saillies, 0, 2), "Rex du Val");
    EXPECT_EQ(cellule(saillies, 0, 3), jourTexte(A + 74));
    EXPECT_EQ(etat(*call).NBENREGSAILLIES, 1);
    // The context now holds the stud of the listed mating.
    EXPECT_EQ(etat(*call).IDMALEREPRODUCTEUR, 4);
    EXPECT_EQ(texte(f, "NBENREGSAILLIES"), "1");
    EXPECT_TRUE(saillies->changeButton()->isEnabled());
    f->cancel();
    finish(*call);
}

// A second mating on the same heat takes the stud already listed and an expected date of the
// earlier matings' mean plus her gestation of 64. Deleting both clears the count, the mean date
// and the stud.
TEST_F(OngletReproduction, ASecondMatingTakesTheListedStudAndMeanAndDeletingTheLastEmptiesTheTotals)
{
    // Gestation 64 instead of the 62 default, so the expected date shows which gestation is used.
    data.femelle(3, "Perle", 0, 0, 64);
    data.male(4, "Rex");
    data.chaleur(1, 3, A, A + 12);
    data.saillie(1, 3, 1, A + 10, 4, "Rex", A + 74);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    click(f, "INSERTSAILLIES");
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    // Once a mating is listed, the stud can be neither looked up nor typed.
    EXPECT_FALSE(fiche->findChild<QPushButton *>("CALLLOOKUPETALON")->isEnabled());
    EXPECT_FALSE(fiche->findChild<QLineEdit *>("IDMALEREPRODUCTEUR")->isEnabled());
    EXPECT_EQ(fiche->record().integer("IDMALEREPRODUCTEUR"), 4);
    typeDate(fiche, "DATESAILLIE", A + 13);
    // The mean of the matings listed before it (its own date not counted) +
    // her gestation.
    EXPECT_EQ(fiche->record().integer("DATEPREVISIONMISEBAS"), A + 10 + 64);
    fiche->ok();
    back(*call, f);
    const rt::db::Table *s = data.lireSaillie(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->integer("DATESAILLIE"), A + 13);
    EXPECT_EQ(s->integer("IDMALEREPRODUCTEUR"), 4);
    EXPECT_EQ(s->text("NOMCOMPLETREPRODUCTEUR").trimmed(), "Rex");
    // The stored expected date matches the one the form showed before OK.
    EXPECT_EQ(s->integer("DATEPREVISIONMISEBAS"), A + 74);
    EXPECT_EQ(etat(*call).NBENREGSAILLIES, 2);
    // The mean of A + 10 and A + 13 is A + 11.5, stored as A + 11.
    EXPECT_EQ(etat(*call).MOYENNEDATESAILLIES, A + 11);

    // Both deleted: no count, no mean date, no stud.
    EmbeddedList *saillies = liste(f, "LISTSAILLIES");
    // Each pass confirms one delete and waits for the list to hold 1 - n rows: one after the first
    // pass, none after the second.
    for (int n = 0; n < 2; ++n) {
        answers.answer(OK, "confirmer votre intention");
        click(f, "DELETESAILLIES");
        testsupport::waitUntil([&] { return saillies->browser().count() == 1 - n; });
        formtest::settle();
    }
    EXPECT_EQ(data.table(common::SAILLIES()).records(), 0);
    EXPECT_EQ(etat(*call).NBENREGSAILLIES, 0);
    EXPECT_EQ(etat(*call).MOYENNEDATESAILLIES, 0);
    EXPECT_EQ(etat(*call).IDMALEREPRODUCTEUR, 0);
    EXPECT_TRUE(etat(*call).NOMCOMPLETREPRODUCTEUR.isEmpty());
    // With no mating left there is nothing to change, so the change button is off.
    EXPECT_FALSE(saillies->changeButton()->isEnabled());
    f->cancel();
    finish(*call);
}

// Changing a stored mating keeps its date, stud and mode read-only. A confirmed save writes the
// expected whelping date again, even where none was stored.
TEST_F(OngletReproduction, AChangeKeepsDateStudAndModeAndWritesTheExpectedDateAgain)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex");
    data.chaleur(1, 3, A, A + 12);
    data.saillie(1, 3, 1, A + 10, 4, "Rex", 0); // no expected date stored
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    click(f, "CHANGESAILLIES");
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->windowTitle(), u("Modification d'une fiche de saillies."));
    // All five controls that set the date, the stud and the mode are disabled on a change.
    for (const char *name : {"DATESAILLIE", "BUTTONDATESAILLIE", "IDMALEREPRODUCTEUR", "CALLLOOKUPETALON", "MODESAILLIE"})
        EXPECT_FALSE(fiche->findChild<QWidget *>(name)->isEnabled()) << name;
    fiche->ok();
    back(*call, f);
    const rt::db::Table *s = data.lireSaillie(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->integer("DATESAILLIE"), A + 10);
    // The female's gestation is 0, so the 62-day default applies: A + 10 + 62 = A + 72.
    EXPECT_EQ(s->integer("DATEPREVISIONMISEBAS"), A + 10 + 62);
    f->cancel();
    finish(*call);
}

// On a heat without ovulation the new mating has no date and no expected whelping date. OK asks
// for the date, and cancelling removes the row the form added at opening.
TEST_F(OngletReproduction, ACancelledNewMatingLeavesNoneAndAMissingDateIsRefused)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex");
    data.chaleur(1, 3, A); // no ovulation date
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    click(f, "INSERTSAILLIES");
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    // Mating 1 exists as soon as the form opens, before any OK.
    EXPECT_NE(data.lireSaillie(1), nullptr); // added at opening
    EXPECT_EQ(fiche->findChild<QLineEdit *>("DATESAILLIE")->text(), "");
    // Nothing to count from: no expected date, not a day of 1801.
    EXPECT_EQ(fiche->findChild<QLabel *>("DATEPREVISIONMISEBAS")->text(), "");
    EXPECT_EQ(fiche->record().integer("DATEPREVISIONMISEBAS"), 0);
    answers.answer(OK, "Date de la saillie obligatoire!");
    fiche->ok();
    formtest::settle();
    EXPECT_EQ(ctx(*call).window(), fiche);
    // No confirmation is queued: the cancel closes the form without asking anything.
    fiche->cancel(); // no question
    back(*call, f);
    // The row added at opening is gone after the cancel.
    EXPECT_EQ(data.lireSaillie(1), nullptr);
    EXPECT_EQ(liste(f, "LISTSAILLIES")->browser().count(), 0);
    f->cancel();
    finish(*call);
}

// The certificate button saves the mating, ends its form as completed and starts the mating's
// certificate. The three warnings for missing stud-book number and owners are shown, and the
// target chooser opens last.
TEST_F(OngletReproduction, TheCertificateButtonSavesAnswersCompletedAndStartsTheCertificateOfTheMating)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex");
    data.chaleur(1, 3, A, A + 12);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    click(f, "INSERTSAILLIES");
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    auto *etalon = fiche->findChild<QLineEdit *>("IDMALEREPRODUCTEUR");
    etalon->setFocus();
    formtest::typeText(etalon, "4");
    // Tabbing away from the typed stud number runs its accept, which fills the stud and the
    // expected date.
    fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    // The certificate of the mating, in a context of its own: the bitch of
    // the mating without stud-book number or owners gives its warnings, then
    // the target chooser opens (cancelled here: nothing more is said).
    answers.answer(OK, QString::fromUtf8("Le numéro LOF de la mère n'est pas renseigné"))
        .answer(OK, QString::fromUtf8("Propriétaire actuel de la femelle non trouvé"))
        .answer(OK, QString::fromUtf8("Propriétaire actuel du mâle non trouvé"));
    click(fiche, "CERTIFICAT");
    // The certificate ended the mating form, so the animal form is the context's window again
    // while the certificate runs on.
    back(*call, f);
    rt::report::TargetChooser *choix = nullptr;
    // The chooser is found among the top-level widgets, since the certificate runs in a context of
    // its own and not in the call's context.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<rt::report::TargetChooser *>(w); c && c->isVisible())
                choix = c;
        return choix != nullptr;
    }));
    // All three queued warnings were shown before the chooser opened.
    EXPECT_EQ(answers.shown().size(), 3u);
    choix->reject();
    formtest::settle();
    // The mating was saved before the certificate started: cancelling the chooser does not undo
    // it.
    const rt::db::Table *s = data.lireSaillie(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->integer("IDMALEREPRODUCTEUR"), 4);
    EXPECT_EQ(s->integer("DATEPREVISIONMISEBAS"), A + 74);
    EXPECT_EQ(liste(f, "LISTSAILLIES")->browser().count(), 1);
    f->cancel();
    finish(*call);
}

// On the "Toutes" tab the last row is an older heat's mating. A new mating inserted from there
// still takes the latest heat's own figures, with heat 2, its one mating and its stud.
TEST_F(OngletReproduction, OnTheTabOfAllMatingsANewOneTakesItsOwnHeatsFigures)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex");
    data.male(5, "Tom");
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.saillie(1, 3, 2, B + 11, 4, "Rex", B + 73);
    data.saillie(2, 3, 1, A + 10, 5, "Tom", A + 72); // an older heat, listed last on "Toutes"
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    EmbeddedList *saillies = liste(f, "LISTSAILLIES");
    // Tab 1 lists the matings of every heat.
    saillies->rangeTabs()->setCurrentIndex(1); // "Toutes"
    formtest::settle();
    EXPECT_EQ(saillies->browser().count(), 2);
    EXPECT_EQ(etat(*call).NBENREGSAILLIES, 2);
    // The figures follow the list as shown, so the stud is the last row's, Tom of heat 1.
    EXPECT_EQ(etat(*call).IDMALEREPRODUCTEUR, 5); // the list's: the last row's stud
    // The insert button stays on the first tab, so the Insert key is the way to add from here.
    EXPECT_FALSE(saillies->insertButton()->isVisibleTo(f)); // the buttons are on the first tab
    key(saillies, Qt::Key_Insert);
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    // figures() counts only heat 2's own mating, not the two listed.
    EXPECT_EQ(fiche->figures().nombre, 1);
    EXPECT_EQ(fiche->record().integer("IDCHALEURS"), 2);
    EXPECT_EQ(fiche->record().integer("IDMALEREPRODUCTEUR"), 4);
    // Heat 2's single mating on B + 11 plus the 62-day default gives B + 73.
    EXPECT_EQ(fiche->record().integer("DATEPREVISIONMISEBAS"), B + 11 + 62);
    fiche->cancel();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// A stud number naming a female, or naming no animal, is refused on leaving the field. Focus stays
// there and no name is shown, and OK checks the number again.
TEST_F(OngletReproduction, AStudNumberNamingAFemaleIsRefused)
{
    data.femelle(3, "Perle");
    data.femelle(6, "Vanille");
    data.male(4, "Rex");
    data.chaleur(1, 3, A, A + 12);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    click(f, "INSERTSAILLIES");
    auto *fiche = child<FicheSaillieChaleur>(*call);
    ASSERT_NE(fiche, nullptr);
    auto *etalon = fiche->findChild<QLineEdit *>("IDMALEREPRODUCTEUR");
    // Each case pairs a typed number with the message it must produce.
    const struct {
        const char *typed, *message;
    } cas[] = {{"6", "Le reproducteur n° 6 n'est pas un mâle."}, {"99", "Aucun reproducteur ne porte le numéro 99."}};
    for (const auto &c : cas) {
        etalon->setFocus();
        etalon->selectAll();
        formtest::typeText(etalon, QString::fromLatin1(c.typed));
        // The answer is queued for this case's message just before the tab runs the accept.
        answers.answer(OK, u(c.message));
        fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
        formtest::settle();
        EXPECT_EQ(QApplication::focusWidget(), etalon) << c.typed;
        EXPECT_EQ(fiche->findChild<QLabel *>("NOMCOMPLETREPRODUCTEUR")->text(), "") << c.typed;
    }
    // OK judges it again: nothing is saved with it.
    answers.answer(OK, u("Aucun reproducteur ne porte le numéro 99."));
    fiche->ok();
    formtest::settle();
    EXPECT_EQ(ctx(*call).window(), fiche);
    fiche->cancel();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// A mating with id 65535, the largest 16-bit value, already exists for another female. A new
// mating is refused before any form opens, since the next id would go past that value.
TEST_F(OngletReproduction, PastTheSixteenBitMatingIdANewMatingIsRefusedWithAMessage)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex");
    data.chaleur(1, 3, A, A + 12);
    // Chienne 7 and heat 99 are not seeded. This row only takes the last id.
    data.saillie(65535, 7, 99, A, 4, "Rex"); // another female's, the last id
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    answers.answer(OK, u("numéro maximal (65535)"));
    click(f, "INSERTSAILLIES");
    EXPECT_EQ(ctx(*call).window(), f); // no form opened
    // Still only the seeded row: nothing was added.
    EXPECT_EQ(data.table(common::SAILLIES()).records(), 1);
    f->cancel();
    finish(*call);
}

// With the older heat selected, its mating is listed but all three mating buttons are off. Insert
// and Delete on the list answer with refusals.
TEST_F(OngletReproduction, EveryMatingButtonIsDisabledOnAnOlderHeat)
{
    data.femelle(3, "Perle");
    data.male(4, "Rex");
    data.chaleur(1, 3, A, A + 12);
    data.chaleur(2, 3, B, B + 10);
    data.saillie(1, 3, 1, A + 10, 4, "Rex", A + 72);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    EmbeddedList *heats = liste(f, "LISTCHALEURS");
    EmbeddedList *saillies = liste(f, "LISTSAILLIES");
    EXPECT_TRUE(saillies->insertButton()->isEnabled());
    // As in the heat test above, the selection signal is emitted by hand after selecting row 0,
    // the older heat.
    heats->browser().select(0);
    emit heats->selectionChanged();
    formtest::settle();
    EXPECT_EQ(saillies->browser().count(), 1); // the older heat's mating
    for (QPushButton *b : {saillies->insertButton(), saillies->changeButton(), saillies->deleteButton()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    answers.answer(OK, "Ajout interdit");
    key(saillies, Qt::Key_Insert);
    answers.answer(OK, "Suppression interdite");
    key(saillies, Qt::Key_Delete);
    // Neither key opened a form nor deleted the mating.
    EXPECT_EQ(ctx(*call).window(), f);
    EXPECT_NE(data.lireSaillie(1), nullptr);
    f->cancel();
    finish(*call);
}

// On the smallest screen the programs are made for (1280 by 800) a female's
// form opened to change her lies on the screen whole, title bar included, at
// every moment: on every tab, and after the heat and mating forms of the
// reproduction tab have come and gone.
class OngletReproductionOnSmallScreen : public OngletReproduction {};

// Starts a second process on a 1280 by 800 screen that runs only the
// OngletReproductionOnSmallScreen tests.
TEST(OngletReproductionScreen, AFemalesFormStaysWholeOnTheSmallScreenAfterItsSubForms)
{
    testsupport::runOnSmallScreen(QStringLiteral("OngletReproductionOnSmallScreen.*"));
}

// Run only in the second process started above. It seeds one heat, one test and one mating, so
// that each tab and both sub forms have something to show.
TEST_F_IN_SECOND_PROCESS(OngletReproductionOnSmallScreen, EveryTabAndSubForm)
{
    // Run directly rather than through the test above, the screen is not the small one, and the
    // test stops here.
    ASSERT_TRUE(testsupport::onSmallScreen()) << "run by OngletReproductionScreen.AFemalesFormStaysWholeOnTheSmallScreenAfterItsSubForms";
    data.femelle(3, "Perle");
    data.male(4, "Rex", "du Val");
    data.chaleur(1, 3, A, A + 12);
    data.test(1, 3, 1, A, 5, 300);
    data.saillie(1, 3, 1, A + 12, 4, "Rex du Val");
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    // The available geometry of the form's own screen. The outer frame, title bar included, must
    // lie inside it.
    const QRect screen = f->screen()->availableGeometry();
    // The size at opening. Every later check requires exactly this size.
    const QSize size = f->size();
    const auto whole = [&](const char *when) {
        EXPECT_EQ(f->size(), size) << when;
        const QRect outer = rt::win::frameRect(f);
        EXPECT_TRUE(screen.contains(outer)) << when << ": " << outer.x() << "," << outer.y() << " " << outer.width()
                                            << "x" << outer.height();
    };
    whole("at opening");
    // Every tab is visited in turn, and the general tab is reached last.
    for (auto tab : {FicheReproducteur::Controles, FicheReproducteur::Alimentation, FicheReproducteur::Soins,
                     FicheReproducteur::Reproduction, FicheReproducteur::Pedigree, FicheReproducteur::General}) {
        onglet(f, tab);
        whole(QStringLiteral("tab %1").arg(tab).toUtf8().constData());
    }
    onglet(f, FicheReproducteur::Reproduction);
    // One heat form added and one mating form changed, each cancelled. The animal form must keep
    // its size and stay on screen after each.
    for (const char *sub : {"INSERTCHALEURS", "CHANGESAILLIES"}) {
        click(f, sub);
        // The child is read from the context at once, after click has settled.
        auto *fiche = dynamic_cast<rt::form::UpdateForm *>(ctx(*call).window());
        ASSERT_NE(fiche, nullptr) << sub;
        // The child must be a window of its own, not the animal form.
        ASSERT_NE(fiche, f) << sub;
        fiche->cancel();
        back(*call, f);
        whole(sub);
    }
    onglet(f, FicheReproducteur::General);
    whole("back on the first tab");
    f->cancel();
    finish(*call);
}

// The panes of the tab keep their place whatever the heat holds: the chart
// that shows with the first test and the temperature button that shows with
// the first mating move no list and no button.
TEST_F(OngletReproduction, ThePanesKeepTheirPlaceWhenTheChartAndTheTemperatureButtonShow)
{
    // Perle has a heat with no test and no mating. Rosa has a heat with one test and one mating,
    // so only her tab shows the chart and the temperature button.
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    data.femelle(5, "Rosa");
    data.male(4, "Rex", "du Val");
    data.chaleur(2, 5, A, A + 12);
    data.test(1, 5, 2, A, 5, 300);
    data.saillie(1, 5, 2, A + 12, 4, "Rex du Val");
    // Index 0 holds Perle's places and index 1 Rosa's, indexed by chienne == 5.
    std::vector<QRect> places[2];
    for (const qint32 chienne : {3, 5}) {
        auto call = open(chienne);
        FicheReproducteur *f = form(*call);
        onglet(f, FicheReproducteur::Reproduction);
        formtest::settle();
        EXPECT_EQ(f->findChild<QPushButton *>("BUTTONTEMPERATURES")->isVisibleTo(f), chienne == 5);
        for (const char *name : {"LISTSAILLIES", "LISTMISESBAS", "LISTPROGESTERONE"}) {
            QWidget *w = liste(f, name);
            // Each list's position in the form's coordinates, together with its size.
            places[chienne == 5].push_back(QRect(w->mapTo(f, QPoint()), w->size()));
        }
        f->cancel();
        finish(*call);
    }
    // The three lists must take the same places whether or not the chart and button are shown.
    EXPECT_EQ(places[0], places[1]);
}

// Without a mating on the latest heat nothing can be whelped nor read before
// a whelping: the whelping buttons and the temperature button are off, and
// the keys answer the refusal, also when a whelping is listed.
TEST_F(OngletReproduction, WithoutAMatingNoWhelpingAndNoTemperatureReadingCanBeOpened)
{
    data.femelle(3, "Perle");
    data.chaleur(1, 3, A, A + 12);
    // The first pass has no whelping. The second seeds a whelping on heat 1 before opening, so the
    // refusals also hold with a listed whelping.
    for (const bool portee : {false, true}) {
        SCOPED_TRACE(portee);
        if (portee)
            data.portee(1, 3, 1, A + 74, 2, 1);
        auto call = open(3);
        FicheReproducteur *f = form(*call);
        onglet(f, FicheReproducteur::Reproduction);
        EmbeddedList *saillies = liste(f, "LISTSAILLIES");
        EmbeddedList *misesBas = liste(f, "LISTMISESBAS");
        EXPECT_EQ(saillies->browser().count(), 0);
        EXPECT_EQ(misesBas->browser().count(), portee ? 1 : 0);
        EXPECT_TRUE(saillies->insertButton()->isEnabled());
        // All three whelping buttons are off, whether or not a whelping is listed.
        for (QPushButton *b : {misesBas->insertButton(), misesBas->changeButton(), misesBas->deleteButton()})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        auto *temperatures = f->findChild<QPushButton *>("BUTTONTEMPERATURES");
        EXPECT_FALSE(temperatures->isEnabled());
        EXPECT_FALSE(temperatures->isVisibleTo(f));
        EXPECT_FALSE(f->findChild<QLabel *>("PROMPTTEMPERATURES")->isVisibleTo(f));
        answers.answer(OK, "Ajout interdit");
        // Insert on the whelping list answers the queued refusal and opens nothing.
        key(misesBas, Qt::Key_Insert);
        EXPECT_EQ(ctx(*call).window(), f);
        // The refused insert added no row: 0 or the one seeded.
        EXPECT_EQ(data.table(common::MISESBAS()).records(), portee ? 1 : 0);
        f->cancel();
        finish(*call);
    }
}

// --- Whelpings --------------------------------------------------------------------------------

namespace {
using kennel::reproduction::FicheMiseBas;
// The message that ends a saved litter. Tests that expect puppies to be created queue an OK for
// it.
const QString kPortee = QString::fromUtf8("Les chiots sont entrés dans le fichier des chiots et dans le livre E/S");
} // namespace

// Each whelping test starts from one female, one heat with ovulation A + 12, and one mating with
// that date and stud 8.
class MisesBas : public OngletReproduction {
protected:
    // A female with one heat and one mating of stud 8 (a Beagle): expected
    // whelping on A + 74.
    void SetUp() override
    {
        // The base SetUp creates the tables and codes this seeding writes into.
        OngletReproduction::SetUp();
        data.femelle(3, "Perle");
        data.male(8, "Rex", "du Val");
        data.chaleur(1, 3, A, A + 12);
        data.saillie(1, 3, 1, A + 12, 8, "Rex du Val", A + 74);
    }
    // Sets both counts and then tabs away. The form's accepts run on leaving the field, and only
    // the value left at the end is judged.
    void nombres(FicheMiseBas *fiche, int males, int femelles)
    {
        for (const auto &[name, n] : {std::pair{"NBMALES", males}, std::pair{"NBFEMELLES", femelles}}) {
            auto *spin = fiche->findChild<QSpinBox *>(name);
            spin->setFocus();
            spin->setValue(n);
        }
        fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
        formtest::settle();
    }
    // The heat's IS_MISEBAS, trimmed, so that an unset flag reads as "".
    QString drapeau(qint32 chaleur)
    {
        rt::db::Table &t = data.table(common::CHALEURS());
        t.record().clear();
        t.setInteger("ID", chaleur);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t.text("IS_MISEBAS").trimmed();
    }
    // Opens the reproduction tab, clicks the named whelping button, and waits for the whelping
    // form.
    FicheMiseBas *ouvrir(const formtest::Call &call, FicheReproducteur *f, const char *bouton)
    {
        onglet(f, FicheReproducteur::Reproduction);
        click(f, bouton);
        return child<FicheMiseBas>(call);
    }
};

// A whelping of three males and two females confirmed once. It creates five puppies with register
// entries and owner links, marks the heat as whelped, and locks the heat's matings and tests.
TEST_F(MisesBas, ThreeMalesAndTwoFemalesConfirmedMakeTheLitterInOneGo)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "INSERTMISEBAS");
    ASSERT_NE(fiche, nullptr);
    testsupport::expectNothingClipped(fiche);
    EXPECT_EQ(fiche->windowTitle(), u("Ajout d'une fiche de mis bas."));
    EXPECT_EQ(fiche->record().integer("DATEMISEBAS"), A + 74);
    // The mating on A + 12 and the proposed whelping on A + 74 give a gestation of 62 days.
    EXPECT_EQ(fiche->findChild<QLabel *>("DUREEGESTATION")->text(), "62");
    nombres(fiche, 3, 2);
    answers.answer(OK, kPortee);
    fiche->ok();
    back(*call, f);
    EXPECT_EQ(data.table(common::CHIOTS()).records(), 5);
    EXPECT_EQ(data.compte(common::CHIOTS(), "KEY_IDCHALEURS", "IDCHALEURS", 1), 5);
    for (qint32 id = 1; id <= 5; ++id) {
        // One register entry and one owner link for each puppy id 1 to 5, under 500000 + id.
        EXPECT_EQ(data.compte(common::LIVREES(), "KEY_IDCHIEN", "IDCHIEN", 500000 + id), 1) << id;
        EXPECT_EQ(data.compte(common::REPROD_PROP(), "KEY_REPRODUCTEURID", "IDCHIEN", 500000 + id), 1) << id;
    }
    rt::db::Table &cht = data.table(common::CHIOTS());
    cht.record().clear();
    cht.setInteger("ID", 4);
    ASSERT_EQ(cht.get("KEY_ID"), 0);
    // Puppy 4 is the first of the two females, named from its sex and number.
    EXPECT_EQ(cht.text("NOM").trimmed(), u("Femelle n° 4"));
    EXPECT_EQ(cht.text("RACE").trimmed(), "Beagle");
    // The father comes from the mating's stud 8, the mother is female 3.
    EXPECT_EQ(cht.integer("ID_PERE"), 8);
    EXPECT_EQ(cht.integer("ID_MERE"), 3);
    // The heat is marked as whelped.
    EXPECT_EQ(drapeau(1), "O");
    // A listed whelping: the matings and tests can no longer be changed.
    EXPECT_EQ(liste(f, "LISTMISESBAS")->browser().count(), 1);
    EXPECT_FALSE(liste(f, "LISTSAILLIES")->insertButton()->isEnabled());
    EXPECT_FALSE(liste(f, "LISTPROGESTERONE")->insertButton()->isEnabled());
    EXPECT_FALSE(f->findChild<QPushButton *>("BUTTONTEMPERATURES")->isVisibleTo(f));
    EXPECT_FALSE(f->findChild<QLabel *>("PROMPTTEMPERATURES")->isVisibleTo(f));
    // The single gestation of 62 days is also the mean.
    EXPECT_EQ(etat(*call).MOYENNEDUREEGESTATION, 62);
    f->cancel();
    finish(*call);
}

// The counts typed on the French top row as a count takes it, unshifted
// ("&" "é") or with Shift as the keyboard types digits: one male and two
// females, and the litter is made of them.
class MisesBasTapees : public MisesBas, public ::testing::WithParamInterface<bool> {};

// Each count is typed as a single key of the French top row, shifted or not. Either way the spin
// box must read k + 1, 1 for males and 2 for females, and the litter is made of three puppies.
TEST_P(MisesBasTapees, CountsTypedOnTheTopRowMakeTheirLitter)
{
    const bool shift = GetParam();
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "INSERTMISEBAS");
    ASSERT_NE(fiche, nullptr);
    for (const auto &[name, k] : {std::pair{"NBMALES", 0}, std::pair{"NBFEMELLES", 1}}) {
        auto *spin = fiche->findChild<QSpinBox *>(name);
        spin->setFocus(Qt::TabFocusReason);
        spin->selectAll();
        // k is the top-row key's index: 0 for the key that gives 1, 1 for the key that gives 2.
        testsupport::typeKey(spin, shift ? testsupport::frenchTopRowKeyShifted(k) : testsupport::frenchTopRowKey(k));
        EXPECT_EQ(spin->value(), k + 1) << name;
    }
    fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    answers.answer(OK, kPortee);
    fiche->ok();
    back(*call, f);
    // One whelping row for the female, whose counts are checked next.
    EXPECT_EQ(data.compte(common::MISESBAS(), "KEY_IDCHIENNE", "IDCHIENNE", 3), 1);
    rt::db::Table &mb = data.table(common::MISESBAS());
    mb.record().clear();
    mb.setInteger("ID", 1);
    ASSERT_EQ(mb.get("KEY_ID"), 0);
    EXPECT_EQ(mb.integer("NBMALES"), 1);
    EXPECT_EQ(mb.integer("NBFEMELLES"), 2);
    EXPECT_EQ(data.compte(common::CHIOTS(), "KEY_IDCHALEURS", "IDCHALEURS", 1), 3);
    f->cancel();
    finish(*call);
}

// Runs the test twice, with names ending in Unshifted and WithShift.
INSTANTIATE_TEST_SUITE_P(OnTheTopRow, MisesBasTapees, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "WithShift" : "Unshifted"; });

// A second whelping of hers on the proposed date A + 74 is refused and creates nothing. Moved to A
// + 75, it is accepted and makes one litter of two males.
TEST_F(MisesBas, ASecondWhelpingOnTheSameDateLeavesNoPuppyAndOnceCorrectedMakesOneLitter)
{
    // Heat 99 is not seeded. The row only takes that date for this female.
    data.portee(5, 3, 99, A + 74, 0, 0); // another whelping of hers on that date
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "INSERTMISEBAS");
    ASSERT_NE(fiche, nullptr);
    nombres(fiche, 2, 0);
    // The answer queued for the refusal the form shows at OK.
    answers.answer(OK, "MIB:Key_Controle");
    fiche->ok();
    formtest::settle();
    EXPECT_EQ(ctx(*call).window(), fiche);
    EXPECT_EQ(data.table(common::CHIOTS()).records(), 0);
    EXPECT_EQ(data.table(common::LIVREES()).records(), 0);
    // The refused OK left the heat's flag unset.
    EXPECT_EQ(drapeau(1), "");
    // Typing the date tabs away, so the new date is accepted before OK.
    typeDate(fiche, "DATEMISEBAS", A + 75);
    answers.answer(OK, kPortee);
    fiche->ok();
    back(*call, f);
    EXPECT_EQ(data.table(common::CHIOTS()).records(), 2);
    EXPECT_EQ(data.table(common::LIVREES()).records(), 2);
    EXPECT_EQ(data.table(common::REPROD_PROP()).records(), 2);
    EXPECT_EQ(drapeau(1), "O");
    f->cancel();
    finish(*call);
}

// A whelping set to "Vide" creates no puppy and ends without the litter message, while the counts
// typed before are left on the form. The heat is still marked as whelped.
TEST_F(MisesBas, AnEmptyWhelpingCreatesNothingAndSaysNothing)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "INSERTMISEBAS");
    ASSERT_NE(fiche, nullptr);
    nombres(fiche, 2, 1);
    // The first radio button of the mode group is clicked.
    fiche->findChild<QGroupBox *>("MODEMISEBAS")->findChildren<QRadioButton *>().front()->click(); // "Vide"
    formtest::settle();
    // The gestation label reads 0 in this mode.
    EXPECT_EQ(fiche->findChild<QLabel *>("DUREEGESTATION")->text(), "0");
    // No answer is queued: a litter message here would find none.
    fiche->ok();
    back(*call, f);
    EXPECT_EQ(data.table(common::CHIOTS()).records(), 0);
    EXPECT_EQ(drapeau(1), "O");
    f->cancel();
    finish(*call);
}

// The help button of the whelping form and then that of the animal form each open their own
// section of the laid-out help pages.
TEST_F(MisesBas, AideOfTheWhelpingAndOfTheAnimalFormOpensTheirSectionsOfTheHelp)
{
    testsupport::layHelpPages();
    // Records the URLs opened while it lives, in the order they were opened.
    testsupport::OpenedUrls opened;
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "INSERTMISEBAS");
    ASSERT_NE(fiche, nullptr);
    fiche->findChild<QPushButton *>("HELP")->click();
    formtest::settle();
    fiche->cancel();
    back(*call, f);
    f->findChild<QPushButton *>("HELP")->click();
    formtest::settle();
    // The whelping form's section must come first, then the animal form's.
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"elevage.html#mise-bas", "elevage.html#fiche-reproducteur"}));
    f->cancel();
    finish(*call);
}

// A confirmed whelping delete removes the whelping, the puppy with no client, and its register
// entry and owner link. The puppy with client 7 and its rows stay, and the heat's flag becomes
// "N".
TEST_F(MisesBas, ADeleteShownAndConfirmedRemovesTheUnsoldPuppiesAndSetsTheFlag)
{
    // The whelping on its expected day: the delete is not barred by the dates.
    data.portee(1, 3, 1, A + 74, 2, 0);
    data.chiot(1, 1, "M");
    data.chiot(2, 1, "M", 7); // sold
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    // The delete button opens the whelping form in delete mode, and its OK confirms the delete.
    FicheMiseBas *fiche = ouvrir(*call, f, "DELETEMISEBAS");
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->windowTitle(), u("Suppression d'une fiche de mis bas."));
    fiche->ok();
    back(*call, f);
    EXPECT_EQ(data.table(common::MISESBAS()).records(), 0);
    // "N" rather than "": after a delete the flag is set, not cleared.
    EXPECT_EQ(drapeau(1), "N");
    EXPECT_FALSE(data.existe(common::CHIOTS(), 1));
    EXPECT_EQ(data.compte(common::LIVREES(), "KEY_IDCHIEN", "IDCHIEN", 500001), 0);
    EXPECT_EQ(data.compte(common::REPROD_PROP(), "KEY_REPRODUCTEURID", "IDCHIEN", 500001), 0);
    EXPECT_TRUE(data.existe(common::CHIOTS(), 2));
    EXPECT_EQ(data.compte(common::LIVREES(), "KEY_IDCHIEN", "IDCHIEN", 500002), 1);
    EXPECT_EQ(data.compte(common::REPROD_PROP(), "KEY_REPRODUCTEURID", "IDCHIEN", 500002), 1);
    f->cancel();
    finish(*call);
}

// Two males changed to one male and one female: the highest unsold male, puppy 2, is removed with
// its register entry. A female is added as puppy 3 with its register entry and owner link.
TEST_F(MisesBas, ChangedCountsRemoveTheHighestUnsoldAndAddTheMissing)
{
    data.portee(1, 3, 1, A + 74, 2, 0);
    data.chiot(1, 1, "M");
    data.chiot(2, 1, "M");
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "CHANGEMISEBAS");
    ASSERT_NE(fiche, nullptr);
    nombres(fiche, 1, 1);
    fiche->ok();
    back(*call, f);
    EXPECT_TRUE(data.existe(common::CHIOTS(), 1));
    EXPECT_FALSE(data.existe(common::CHIOTS(), 2));
    EXPECT_EQ(data.compte(common::LIVREES(), "KEY_IDCHIEN", "IDCHIEN", 500002), 0);
    EXPECT_TRUE(data.existe(common::CHIOTS(), 3)); // the female added
    EXPECT_EQ(data.compte(common::LIVREES(), "KEY_IDCHIEN", "IDCHIEN", 500003), 1);
    EXPECT_EQ(data.compte(common::REPROD_PROP(), "KEY_REPRODUCTEURID", "IDCHIEN", 500003), 1);
    f->cancel();
    finish(*call);
}

// Sixteen males are refused on leaving the field and focus returns to the count, while fifteen
// males make fifteen puppies.
TEST_F(MisesBas, SixteenPuppiesOfOneSexAreRefused)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FicheMiseBas *fiche = ouvrir(*call, f, "INSERTMISEBAS");
    ASSERT_NE(fiche, nullptr);
    auto *males = fiche->findChild<QSpinBox *>("NBMALES");
    males->setFocus();
    // setValue takes 16 without the message. The refusal comes from the accept run when focus
    // moves away.
    males->setValue(16);
    answers.answer(OK, "MIB:NbMales");
    fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(QApplication::focusWidget(), males);
    males->setValue(15);
    answers.answer(OK, kPortee);
    fiche->ok();
    back(*call, f);
    EXPECT_EQ(data.table(common::CHIOTS()).records(), 15);
    f->cancel();
    finish(*call);
}

// --- Temperatures -----------------------------------------------------------------------------

namespace {
using kennel::reproduction::FenetreTemperatures;
using kennel::reproduction::FicheTemperature;
} // namespace

// Builds on the whelping fixture's heat and mating, with no whelping. The temperature button is
// shown and enabled, and readings attach to mating 1.
class Temperatures : public MisesBas {
protected:
    // A reading in tenths of a degree: 380 is 38,0 °C, dated date and tied to heat 1 and mating 1.
    void releve(qint32 id, qint32 date, qint64 dixiemes)
    {
        data.builder().row(common::TEMPERATURE(), {{"ID", id},
                                                   {"IDCHIENNE", 3},
                                                   {"IDCHALEURS", 1},
                                                   {"IDSAILLIES", 1},
                                                   {"DATERELEVE", date},
                                                   {"TEMPERATURE", dixiemes}});
    }
    // Checks that the button and its prompt are available before clicking, then waits for the
    // temperature window.
    FenetreTemperatures *fenetre(const formtest::Call &call, FicheReproducteur *f)
    {
        onglet(f, FicheReproducteur::Reproduction);
        auto *b = f->findChild<QPushButton *>("BUTTONTEMPERATURES");
        EXPECT_TRUE(b && b->isEnabled());
        EXPECT_TRUE(f->findChild<QLabel *>("PROMPTTEMPERATURES")->isVisibleTo(f));
        click(f, "BUTTONTEMPERATURES");
        return child<FenetreTemperatures>(call);
    }
    // Clicks the window's add button and waits for the reading form.
    FicheTemperature *ajout(const formtest::Call &call, FenetreTemperatures *w)
    {
        w->findChild<QPushButton *>("INSERTTEMPERATURE")->click();
        return child<FicheTemperature>(call);
    }
    // Waits until the given window is the context's window again, then lets its refresh finish.
    void retour(const formtest::Call &call, QWidget *w)
    {
        testsupport::waitUntil([&] { return ctx(call).window() == w; });
        formtest::settle();
    }
};

// Nine readings on days 56 to 64, falling from 38,0 to 37,2. The tenth, added with the form's
// proposed values, reaches the limit: the add button hides, the quota prompt shows, and Insert on
// the list is refused.
TEST_F(Temperatures, TheTenthReadingHidesAjouterShowsTheQuotaAndInsertThenAddsNothing)
{
    for (int i = 0; i < 9; ++i)
        releve(i + 1, A + 56 + i, 380 - i);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    EXPECT_TRUE(w->findChild<QPushButton *>("INSERTTEMPERATURE")->isVisible());
    EXPECT_FALSE(w->findChild<QLabel *>("PROMPTQUOTA")->isVisible());
    FicheTemperature *fiche = ajout(*call, w);
    ASSERT_NE(fiche, nullptr);
    testsupport::expectNothingClipped(fiche);
    EXPECT_EQ(fiche->windowTitle(), u("Ajout d'une fiche de température."));
    // The new reading proposes the date A + 60, a temperature of 350 tenths and the female's
    // mating 1.
    EXPECT_EQ(fiche->record().integer("DATERELEVE"), A + 60);
    EXPECT_EQ(fiche->record().integer("TEMPERATURE"), 350);
    EXPECT_EQ(fiche->record().integer("IDSAILLIES"), 1);
    fiche->ok();
    retour(*call, w);
    EXPECT_EQ(data.table(common::TEMPERATURE()).records(), 10);
    // The context's count follows the table: 10.
    EXPECT_EQ(etat(*call).NBENREGRELEVETEMP, 10);
    EXPECT_FALSE(w->findChild<QPushButton *>("INSERTTEMPERATURE")->isVisible());
    EXPECT_TRUE(w->findChild<QLabel *>("PROMPTQUOTA")->isVisible());
    // Insert on the list reaches the hidden button: the form refuses.
    answers.answer(OK, u("Vous avez atteint le nombre maximum de points relevés."));
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // The key goes to the list's view, reaching the add action even though its button is hidden.
    QApplication::sendEvent(w->liste()->list()->view(), &insert);
    formtest::settle();
    EXPECT_EQ(ctx(*call).window(), w);
    // The refusal added nothing: still 10.
    EXPECT_EQ(data.table(common::TEMPERATURE()).records(), 10);
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// The temperature list's four columns, each with its caption and horizontal alignment.
TEST_F(Temperatures, TheListsColumnsStandAsTheirTextsSay)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    std::vector<std::pair<QString, Qt::Alignment>> colonnes;
    for (const rt::list::ListColumn &c : w->liste()->list()->columns())
        colonnes.emplace_back(c.caption, c.align & Qt::AlignHorizontal_Mask);
    const std::vector<std::pair<QString, Qt::Alignment>> attendues = {
        {"ID", Qt::AlignHCenter}, {"Chaleurs", Qt::AlignRight}, {u("Relevé le"), Qt::AlignHCenter},
        {u("°C"), Qt::AlignHCenter}};
    EXPECT_EQ(colonnes, attendues);
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// With a reading date on day 10, far outside the days accepted, each step of the temperature spin
// box shows the date message again and still moves the value by one.
TEST_F(Temperatures, EachSpinArrowStepOnADateOutsideTheWindowShowsTheDateMessage)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    FicheTemperature *fiche = ajout(*call, w);
    ASSERT_NE(fiche, nullptr);
    auto *date = fiche->findChild<QLineEdit *>("DATERELEVE");
    date->setFocus();
    date->selectAll();
    formtest::typeText(date, rt::picture::formatDate(A + 10, u"@d6"));
    auto *spin = fiche->findChild<QSpinBox *>("TEMPERATURE");
    // Tabbing out of the date stores it in the record before the spin box is stepped.
    QTest::keyClick(date, Qt::Key_Tab);
    formtest::settle();
    ASSERT_EQ(fiche->record().integer("DATERELEVE"), A + 10);
    for (int step = 1; step <= 2; ++step) {
        answers.answer(OK, u("Incohérence de date par rapport"));
        spin->stepUp();
        formtest::settle();
        // 350 tenths plus one per step: 351, then 352.
        EXPECT_EQ(spin->value(), 350 + step);
    }
    // Exactly two messages, one for each step.
    EXPECT_EQ(answers.shown().size(), 2u);
    // Cancelling a changed reading asks for confirmation, and Yes closes the form.
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    fiche->cancel();
    retour(*call, w);
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// Reading days 55 and 85 from the heat's start are saved. Days 54 and 86 are refused at OK, and
// cancelling them leaves no row behind.
TEST_F(Temperatures, ReadingDaysFrom55To85AreSavedAndACancelledReadingIsRemoved)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    const struct {
        int jour;
        bool garde;
    } cas[] = {{54, false}, {55, true}, {85, true}, {86, false}};
    int gardes = 0;
    for (const auto &c : cas) {
        FicheTemperature *fiche = ajout(*call, w);
        ASSERT_NE(fiche, nullptr) << c.jour;
        auto *date = fiche->findChild<QLineEdit *>("DATERELEVE");
        date->setFocus();
        date->selectAll();
        formtest::typeText(date, rt::picture::formatDate(A + c.jour, u"@d6"));
        // Only a refused day expects the date message.
        if (!c.garde)
            answers.answer(OK, u("Incohérence de date par rapport"));
        fiche->ok();
        formtest::settle();
        if (c.garde) {
            retour(*call, w);
            ++gardes;
        } else {
            // A refused reading keeps its form open.
            EXPECT_EQ(ctx(*call).window(), fiche) << c.jour;
            answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
            fiche->cancel();
            retour(*call, w);
        }
        // The table grows only by the kept readings: 0, 1, 2, 2.
        EXPECT_EQ(data.table(common::TEMPERATURE()).records(), gardes) << c.jour;
    }
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// The curve drawn for three readings has a red marker at the pixel the chart maps each shown
// reading to.
TEST_F(Temperatures, TheRenderedCurveHasAMarkerWhereTheChartMapsEachReading)
{
    releve(1, A + 58, 380);
    releve(2, A + 60, 375);
    releve(3, A + 61, 369);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    const rt::chart::Description &d = w->courbe()->description();
    std::vector<QPointF> pixels;
    // Renders the description at 980 by 360 and returns in pixels the point each marker maps to,
    // indexed like markers.
    const QImage image = rt::chart::render(d, {980, 360}, &pixels);
    int vus = 0;
    for (size_t i = 0; i < d.markers.size(); ++i) {
        if (!d.markers[i].shown)
            continue;
        ++vus;
        // The color under each shown marker must be strong in red and weak in green.
        const QColor c = image.pixelColor(pixels[i].toPoint());
        EXPECT_GT(c.red(), 150) << i;
        EXPECT_LT(c.green(), 100) << i;
    }
    // One marker shown for each of the three readings.
    EXPECT_EQ(vus, 3);
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// The window opens at the size the curve needs, its caption whole, and
// keeps its size and its Ajouter button's place as the first reading makes
// the curve show.
TEST_F(Temperatures, TheWindowOpensAtItsFinalSizeAndStaysPutAsTheFirstReadingShowsTheCurve)
{
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    auto *ajouter = w->findChild<QPushButton *>("INSERTTEMPERATURE");
    const QRect avant = w->geometry();
    // The add button's screen position, taken before the first reading.
    const QPoint place = ajouter->mapToGlobal(QPoint(0, 0));
    FicheTemperature *fiche = ajout(*call, w);
    ASSERT_NE(fiche, nullptr);
    fiche->ok();
    retour(*call, w);
    ASSERT_EQ(data.table(common::TEMPERATURE()).records(), 1);
    EXPECT_TRUE(w->courbe()->isVisible());
    EXPECT_EQ(w->geometry(), avant);
    EXPECT_EQ(ajouter->mapToGlobal(QPoint(0, 0)), place);
    testsupport::expectNothingClipped(w);
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// As the window draws it, the curve's degree labels stand apart, and the
// axis's unit "° C" stands clear of the axis line.
TEST_F(Temperatures, TheDegreeLabelsStandApartAndTheUnitClearOfTheAxis)
{
    // Five readings on days 58 to 62, falling from 38,6 to 37,0 in steps of 0,4.
    for (int i = 0; i < 5; ++i)
        releve(i + 1, A + 58 + i, 386 - 4 * i);
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    FenetreTemperatures *w = fenetre(*call, f);
    ASSERT_NE(w, nullptr);
    rt::chart::ChartView *vue = w->courbe();
    const QSize taille = vue->size();
    // Collects each text the chart paints at 96 dpi into an image of the view's size, with its
    // rectangle.
    const auto textes =
        testsupport::paintedTexts(taille, 96, [&](QPainter &p) { rt::chart::paint(p, vue->description(), taille); });
    // No two painted texts may overlap, and all must lie within the view.
    testsupport::expectTextsApart(textes, QRectF(QPointF(0, 0), QSizeF(taille)));
    QStringList degres;
    // Degree labels are taken as the two-character texts of 35 or more.
    for (const testsupport::PaintedText &t : textes)
        if (t.text.size() == 2 && t.text.toInt() >= 35)
            degres << t.text;
    // Eleven such labels are expected. On failure they are listed in the message.
    EXPECT_EQ(degres.size(), 11) << degres.join(u' ').toStdString();
    const auto unite = std::find_if(textes.begin(), textes.end(), [](const auto &t) { return t.text == u("° C"); });
    ASSERT_NE(unite, textes.end());
    // The axis is taken as the strip between the two chart points pixelOf maps, widened by half a
    // pixel on each side.
    const QPointF haut = vue->pixelOf({75, -176}), bas = vue->pixelOf({75, -316});
    const QRectF axe(QPointF(haut.x() - 0.5, haut.y()), QPointF(bas.x() + 0.5, bas.y()));
    EXPECT_FALSE(unite->rect.intersects(axe)) << "° C at " << unite->rect.x() << "," << unite->rect.y() << " "
                                              << unite->rect.width() << "x" << unite->rect.height() << ", axis at x "
                                              << haut.x() << " from y " << haut.y();
    w->close();
    back(*call, f);
    f->cancel();
    finish(*call);
}

// Deleting the heat also deletes its mating and both of its readings, including the reading stored
// without a mating id.
TEST_F(Temperatures, DeletingAHeatRemovesItsReadingsAlsoThoseNamingNoMating)
{
    releve(1, A + 60, 380);
    // Written without IDSAILLIES, so only its heat ties this reading to what is deleted.
    data.builder().row(common::TEMPERATURE(), {{"ID", 2}, {"IDCHIENNE", 3}, {"IDCHALEURS", 1}, {"DATERELEVE", A + 61},
                                               {"TEMPERATURE", 375}}); // no mating
    auto call = open(3);
    FicheReproducteur *f = form(*call);
    onglet(f, FicheReproducteur::Reproduction);
    answers.answer(OK, "confirmer votre intention");
    click(f, "DELETECHALEURS");
    testsupport::waitUntil([&] { return !data.existe(common::CHALEURS(), 1); });
    EXPECT_FALSE(data.existe(common::CHALEURS(), 1));
    // The mating of heat 1 from the whelping fixture is gone as well.
    EXPECT_EQ(data.table(common::SAILLIES()).records(), 0);
    EXPECT_EQ(data.table(common::TEMPERATURE()).records(), 0);
    f->cancel();
    finish(*call);
}
