// The lists of the breeding-animal form, offscreen: each shows the animal's
// own rows in its key's order; the care form called through a list adds,
// changes (with the record-navigation loop) and deletes as the integrity
// rules say, and the list relocates; header order and step locators; the
// prescription; a list that cannot apply its range or condition.
#include "tests/kennel/animal/listes_test_support.h"

#include "runtime/desktop.h"
#include "runtime/list/menu_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace listestest;
using kennel::animal::ListeAlimentation;
using kennel::animal::ListeExpositions;
using kennel::animal::ListeProprietaires;
using kennel::animal::ListeSoins;
using kennel::animal::ListeTravail;
using rt::list::EmbeddedList;

namespace {

// Button codes handed to `answers`, which supplies the replies to the message boxes the lists
// raise, in the order they were queued.
const int OK = rt::msg::Ok, NO = rt::msg::No;

// Each test builds its lists through `ouvrir` in a host widget with a layout, keeps the care list
// in `soins`, and reads the care-form calls back from `appels` while MAJ_Soins2 is substituted by
// the fixture.
class Listes : public ListesFixture {
protected:
    // One care list for animal `chien`.
    void ouvrirSoins(qint32 chien)
    {
        // The list is created inside the callback because the context and host widget exist only
        // there; the widget is parented to the host, so it goes when the host goes.
        ouvrir([this, chien](rt::Context &ctx, QWidget &w) {
            soins = new ListeSoins(ctx, &w);
            w.layout()->addWidget(soins);
            // setAnimal must come before refresh: the last test shows a ListeSoins refreshed
            // without an animal staying empty, unusable and with every button disabled.
            soins->setAnimal(chien);
            soins->refresh();
        });
    }
    // Inserts n care rows of animal 7 with the pathologies "P01".."Pnn".
    void plusieursSoins(int n)
    {
        // Row i gets id i and the date 1 January 2024 plus i days; the pathology is zero-padded,
        // so i = 7 gives "P07" and the text order matches the id order up to 99 rows.
        for (int i = 1; i <= n; ++i)
            data.care({.id = i, .chien = 7, .date = jour(2024, 1, 1) + i,
                       .pathologie = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))});
    }
    void cliquer(QPushButton *b)
    {
        // An ASSERT in a void helper only leaves the helper, so a disabled button is reported but
        // the calling test carries on.
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void doubleClicEnTete(EmbeddedList &l, int section)
    {
        QHeaderView *hv = l.list()->view()->horizontalHeader();
        // Emitting the header's signal by name avoids aiming a mouse double-click at section
        // geometry offscreen; settle then lets the list reread in its new order.
        QMetaObject::invokeMethod(hv, "sectionDoubleClicked", Q_ARG(int, section));
        formtest::settle();
    }
    QString enTete(EmbeddedList &l, int section)
    {
        // The header text carries the order arrow, for example "Date »" when sorted ascending on
        // the date.
        return l.list()->view()->model()->headerData(section, Qt::Horizontal).toString();
    }

    // QPointer becomes null if the host window destroys the list, so a test never touches a dead
    // widget through it.
    QPointer<ListeSoins> soins;
    // The substitution lives as long as the fixture, so every test's care form is
    // MAJ_Soins2_Essai.
    testsupport::ProcedureSubstitute majSoins{QStringLiteral("MAJ_Soins2"), &MAJ_Soins2_Essai};
};

// The care rows are given out of date order, and ids 2 and 3 belong to another dog and to a puppy
// (origin C), so only ids 1 and 4 may show.
TEST_F(Listes, EachListShowsOnlyTheAnimalsOwnRowsInItsKeyOrder)
{
    // Care: the animal's rows of origin R, in key order (entry order
    // within the animal), never a puppy's under the same number.
    data.care({.id = 1, .chien = 7, .date = jour(2024, 3, 1), .pathologie = "Otite",
               .commentaires = "Gouttes deux fois par jour", .more = {{"TYPEVACCINS", "CHPPiL"}}})
        .care({.id = 2, .chien = 8, .date = jour(2024, 3, 2), .pathologie = "Autre chien"})
        .care({.id = 3, .chien = 7, .origine = "C", .date = jour(2024, 3, 3), .pathologie = "Chiot du même numéro"})
        .care({.id = 4, .chien = 7, .date = jour(2024, 1, 15), .pathologie = "Vaccin", .more = {{"DUREETRAITEMENT", 5}}});
    // Feeding: the start date, the kind, a ration and a memo.
    for (const auto &[id, chien, origine, date, type] :
         {std::tuple{1, 7, "R", 0, "Croquettes"}, {2, 7, "C", jour(2024, 2, 1), "Lait maternisé"},
          {3, 8, "R", jour(2024, 2, 1), "Autre"}})
        data.row(common::ALIMENTATION(), {{"ID", id},
                                          {"IDCHIEN", chien},
                                          {"FICHIERORIGINE", origine},
                                          {"DATEMISEENSERVICE", date},
                                          {"TYPEALIMENTATION", QString::fromUtf8(type)},
                                          {"RATIONPRECONISEE", 350},
                                          {"OBSERVATIONS", "Deux repas"}});
    // Work trials: the place, the ranking, the best title.
    for (const auto &[id, chien, lieu, classement, best] :
         {std::tuple{1, 7, "Lyon", "0", "1"}, {2, 8, "Paris", "1", ""}, {3, 7, "Nice", "2", ""}})
        data.row(common::TRAVAILCONCOURS(), {{"ID", id},
                                             {"IDCHIEN", chien},
                                             {"DATE", jour(2023, 5, id)},
                                             {"LIEU", lieu},
                                             {"TYPE", "Pistage"},
                                             {"CLASSEMENT", classement},
                                             {"BESTTITRE", best}});
    // The class row lets the shows list join "Ouverte" to its abbreviation "O", checked below.
    data.row(common::EXPOS_CLASSES(), {{"LIBELLE", "Ouverte"}, {"ABV", "O"}});
    // Only the Metz show belongs to animal 7; animal 8 has none, which gives the empty shows list
    // after the switch.
    for (const auto &[id, chien, lieu] : {std::tuple{1, 7, "Metz"}, {2, 9, "Autre"}})
        data.row(common::EXPOSITIONS(), {{"ID", id},
                                         {"IDCHIEN", chien},
                                         {"DATE", jour(2022, 9, 1)},
                                         {"LIEU", lieu},
                                         {"CLASSE", "Ouverte"},
                                         {"CLASSEMENT", "1"},
                                         {"QUALIFICATIF", "Excellent"}});
    // Martin is the current owner (ACTUEL "1") of both 7 and 8; Durand is a former owner of 7, so
    // only the first owner row gets a tick.
    data.thirdParty({.id = 1, .nom = "Martin", .civilite = "M."}).thirdParty({.id = 2, .nom = "Durand", .civilite = "M."});
    for (const auto &[id, chien, tiersId, actuel] : {std::tuple{1, 7, 1, "1"}, {2, 8, 1, "1"}, {3, 7, 2, "0"}})
        data.row(common::REPROD_PROP(), {{"ID", id}, {"IDCHIEN", chien}, {"TIERSID", tiersId}, {"ACTUEL", actuel}});

    // Declared outside the callback so the test body can reach the widgets it creates.
    QPointer<ListeAlimentation> alim;
    QPointer<ListeTravail> trav;
    QPointer<ListeExpositions> expos;
    QPointer<ListeProprietaires> props;
    ouvrir([&](rt::Context &ctx, QWidget &w) {
        w.resize(1400, 1400);
        soins = new ListeSoins(ctx, &w);
        alim = new ListeAlimentation(ctx, &w);
        trav = new ListeTravail(ctx, &w);
        expos = new ListeExpositions(ctx, &w);
        props = new ListeProprietaires(ctx, &w);
        // The base pointer type gives the five different lists one setAnimal/refresh loop.
        for (kennel::animal::ListeAnimal *l : std::initializer_list<kennel::animal::ListeAnimal *>{
                 soins, alim, trav, expos, props}) {
            w.layout()->addWidget(l);
            l->setAnimal(7);
            l->refresh();
        }
    });

    // Otite (id 1, March) comes before Vaccin (id 4, January): the list follows the key, not the
    // date.
    EXPECT_EQ(colonne(*soins, 1), QStringList({"Otite", "Vaccin"}));
    EXPECT_EQ(colonne(*soins, 0), QStringList({"01/03/2024", "15/01/2024"}));
    EXPECT_EQ(colonne(*alim, 1), QStringList({"Croquettes"}));
    // The Croquettes row was written with a date of 0, which shows as an empty cell rather than a
    // date.
    EXPECT_EQ(colonne(*alim, 0), QStringList({""})) << "no start date: an empty cell";
    EXPECT_EQ(colonne(*alim, 4), QStringList({"350"}));
    EXPECT_EQ(colonne(*trav, 2), QStringList({"Lyon", "Nice"}));
    // The trials column shows only month and year of jour(2023, 5, id).
    EXPECT_EQ(colonne(*trav, 1), QStringList({"05/2023", "05/2023"}));
    EXPECT_EQ(colonne(*trav, 5), QStringList({"", "2"})) << "place 0 shows empty";
    EXPECT_EQ(colonne(*expos, 2), QStringList({"Metz"}));
    EXPECT_EQ(colonne(*expos, 3), QStringList({"O"})) << "the class's abbreviation, joined";
    EXPECT_EQ(colonne(*props, 2), QStringList({"Martin", "Durand"}));
    // The tick of the current owner and of the best title only.
    QAbstractItemModel *m = props->list()->view()->model();
    EXPECT_TRUE(m->index(0, 0).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(m->index(1, 0).data(Qt::DecorationRole).isValid());
    m = trav->list()->view()->model();
    EXPECT_TRUE(m->index(0, 0).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(m->index(1, 0).data(Qt::DecorationRole).isValid());

    // The details follow the selected row.
    EXPECT_EQ(soins->typeVaccins()->text(), "CHPPiL");
    EXPECT_EQ(soins->commentaires()->toPlainText(), "Gouttes deux fois par jour");
    EXPECT_EQ(alim->detail("TYPEALIMENTATION")->text(), "Croquettes");
    // The detail field shows the ration zero-padded to six digits, 350 giving "000350", while the
    // list column shows "350".
    EXPECT_EQ(alim->detail("RATIONPRECONISEE")->text(), "000350");
    EXPECT_EQ(alim->observations()->toPlainText(), "Deux repas");
    // Moving to the Vaccin row reloads the details: its duration 5, and empty comments because
    // that row has none.
    QTest::keyClick(soins->list()->view(), Qt::Key_Down);
    EXPECT_EQ(soins->duree()->text(), "5");
    EXPECT_EQ(soins->commentaires()->toPlainText(), "");
    // Each list holds at least one row, so each is usable with change and delete enabled.
    for (EmbeddedList *l : std::initializer_list<EmbeddedList *>{soins, alim, trav, expos, props}) {
        EXPECT_TRUE(l->usable());
        EXPECT_TRUE(l->changeButton()->isEnabled());
        EXPECT_TRUE(l->deleteButton()->isEnabled());
    }

    // Another animal: every list reloads from its first row.
    for (kennel::animal::ListeAnimal *l :
         std::initializer_list<kennel::animal::ListeAnimal *>{soins, alim, trav, expos, props}) {
        // Switching animal needs both calls; the lists read again from their first row.
        l->setAnimal(8);
        l->refresh();
    }
    EXPECT_EQ(colonne(*soins, 1), QStringList({"Autre chien"}));
    EXPECT_EQ(colonne(*props, 2), QStringList({"Martin"}));
    EXPECT_EQ(colonne(*expos, 2), QStringList());
    EXPECT_FALSE(expos->changeButton()->isEnabled());
    EXPECT_FALSE(expos->deleteButton()->isEnabled());
    EXPECT_TRUE(expos->insertButton()->isEnabled());
    // A tilde marks a disabled menu entry: with no rows only Ajouter stays without one.
    EXPECT_EQ(expos->menuText(), "Ajouter|~Modifier|~Supprimer");
}

TEST_F(Listes, AnInsertThroughTheFormAddsTheAnimalsRowAndRelocatesOnIt)
{
    // Thirty rows of animal 7 plus a puppy's row under the same number, which must not be counted:
    // the count stays 30.
    plusieursSoins(30);
    data.care({.id = 31, .chien = 7, .origine = "C", .date = jour(2024, 1, 1), .pathologie = "Chiot"});
    ouvrirSoins(7);
    // The page must be shorter than 30 rows, so the inserted row lands beyond the first page and
    // the list must relocate.
    const int page = soins->browser().pageSize();
    ASSERT_GE(page, 3);
    ASSERT_LT(page, 30);
    EXPECT_EQ(surligne(*soins, 1), "P01");

    // Cancelled: nothing added, the page as it was.
    cliquer(soins->insertButton());
    auto *f = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(f);
    QTest::mouseClick(formtest::control<QPushButton>(f, "annuler"), Qt::LeftButton);
    ASSERT_TRUE(fini(*soins));
    EXPECT_EQ(surligne(*soins, 1), "P01");
    EXPECT_EQ(soins->browser().count(), 30);

    // Completed: the new row is the animal's (origin R, whatever the
    // form handled before), selected, with the rows before it on its page.
    common::FICHIERORIGINE = QStringLiteral("C");
    cliquer(soins->insertButton());
    f = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(f);
    formtest::typeText(formtest::control<QLineEdit>(f, "pathologie"), QStringLiteral("Nouvelle"));
    QTest::mouseClick(formtest::control<QPushButton>(f, "ok"), Qt::LeftButton);
    ASSERT_TRUE(fini(*soins));
    // Two calls: the cancelled insert and this one.
    ASSERT_EQ(appels.size(), 2u);
    EXPECT_EQ(appels[1].request, rt::request::Insert);
    EXPECT_EQ(appels[1].idChien2, 7);
    EXPECT_EQ(appels[1].origine, "R");
    EXPECT_EQ(surligne(*soins, 1), "Nouvelle");
    // The new row is last in key order, so it sits at the bottom of a full page, at index page -
    // 1, with the rows before it above.
    EXPECT_EQ(soins->browser().highlighted(), page - 1);
    EXPECT_EQ(int(soins->browser().page().size()), page);
    EXPECT_EQ(soins->browser().count(), 31);
    const rt::db::Record &r = soins->browser().table().record();
    EXPECT_EQ(r.integer("IDCHIEN"), 7);
    EXPECT_EQ(r.text("FICHIERORIGINE"), "R");
    // Checked after the form returns, showing the form resets the animal global it was handed.
    EXPECT_EQ(common::IDCHIEN2, 0) << "the care form clears the globals";

    // A change relocates on the row changed.
    QTest::keyClick(soins->list()->view(), Qt::Key_Home);
    QTest::keyClick(soins->list()->view(), Qt::Key_Down);
    ASSERT_EQ(surligne(*soins, 1), "P02");
    // Ctrl+Return opens the change form on the selected row, like the change button.
    QTest::keyClick(soins->list()->view(), Qt::Key_Return, Qt::ControlModifier);
    f = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(f);
    auto *p = formtest::control<QLineEdit>(f, "pathologie");
    p->clear();
    formtest::typeText(p, QStringLiteral("P02 revue"));
    QTest::mouseClick(formtest::control<QPushButton>(f, "ok"), Qt::LeftButton);
    ASSERT_TRUE(fini(*soins));
    EXPECT_EQ(surligne(*soins, 1), "P02 revue");
    // After a change the page is read from the written row, so it is the first visible row.
    EXPECT_EQ(soins->browser().highlighted(), 0) << "the page starts at the written row";
}

TEST_F(Listes, TheFormCanAskForTheNextRecordAndIsCalledAgainOnIt)
{
    plusieursSoins(4);
    ouvrirSoins(7);
    cliquer(soins->changeButton());
    auto *f = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(f);
    // "suivant" ends this call and asks for the next record; the list calls the form again, so the
    // test waits for a second call.
    QTest::mouseClick(formtest::control<QPushButton>(f, "suivant"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return appels.size() == 2; }));
    f = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(f);
    EXPECT_EQ(formtest::control<QLineEdit>(f, "pathologie")->text(), "P02");
    QTest::mouseClick(formtest::control<QPushButton>(f, "annuler"), Qt::LeftButton);
    ASSERT_TRUE(fini(*soins));
    EXPECT_EQ(appels[0].id, 1);
    EXPECT_EQ(appels[1].id, 2);
    EXPECT_EQ(appels[1].request, rt::request::Change);
    EXPECT_EQ(surligne(*soins, 1), "P02");
}

TEST_F(Listes, DeletingFollowsTheIntegrityRulesAndSelectsTheNextRow)
{
    data.care({.id = 1, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "A"});
    data.care({.id = 2, .chien = 7, .date = jour(2024, 1, 2), .pathologie = "B"});
    data.care({.id = 3, .chien = 7, .date = jour(2024, 1, 3), .pathologie = "C"});
    // B has a prescribed medicine: its deletion is refused.
    data.row(common::MEDOCPRECRIPTION(), {{"NOM", "Amoxicilline"}, {"IDSOIN", 2}, {"IDCHIEN", 7}, {"FICHIERORIGINE", "R"}});
    Table &mps = data.table(common::MEDOCPRECRIPTION());
    ouvrirSoins(7);

    QTest::keyClick(soins->list()->view(), Qt::Key_Down);
    ASSERT_EQ(surligne(*soins, 1), "B");
    // Three replies, in order, for the boxes this refused delete raises, the confirmation first.
    answers.answer(OK, "confirmer").answer(OK).answer(NO);
    QTest::keyClick(soins->list()->view(), Qt::Key_Delete);
    ASSERT_TRUE(fini(*soins));
    // The refusal leaves all three rows and the selection on B.
    EXPECT_EQ(colonne(*soins, 1), QStringList({"A", "B", "C"}));
    EXPECT_EQ(surligne(*soins, 1), "B");

    // A plain delete: the row that followed is selected, or the one before
    // when the last row went.
    QTest::keyClick(soins->list()->view(), Qt::Key_Up);
    answers.answer(OK, "confirmer");
    cliquer(soins->deleteButton());
    ASSERT_TRUE(fini(*soins));
    EXPECT_EQ(colonne(*soins, 1), QStringList({"B", "C"}));
    EXPECT_EQ(surligne(*soins, 1), "B");
    // Down selects C, the last row; deleting it falls back to B, the row before.
    QTest::keyClick(soins->list()->view(), Qt::Key_Down);
    answers.answer(OK, "confirmer");
    cliquer(soins->deleteButton());
    ASSERT_TRUE(fini(*soins));
    EXPECT_EQ(colonne(*soins, 1), QStringList({"B"}));
    EXPECT_EQ(surligne(*soins, 1), "B");

    // The only row: once its prescription is gone it can go, and the list
    // is empty with change and delete disabled.
    ASSERT_EQ(mps.set(-1), 0);
    ASSERT_EQ(mps.next(), 0);
    ASSERT_EQ(mps.deleteRecord(), 0);
    answers.answer(OK, "confirmer");
    cliquer(soins->deleteButton());
    ASSERT_TRUE(fini(*soins));
    EXPECT_TRUE(colonne(*soins, 1).isEmpty());
    EXPECT_FALSE(soins->changeButton()->isEnabled());
    EXPECT_FALSE(soins->deleteButton()->isEnabled());
    EXPECT_TRUE(soins->insertButton()->isEnabled());
    EXPECT_EQ(soins->typeVaccins()->text(), "") << "the details are cleared";
    // Four calls, one per delete attempt, the refused one included: each delete went through the
    // care form.
    EXPECT_EQ(appels.size(), 4u);
}

TEST_F(Listes, HeaderDoubleClicksCycleTheOrderAndKeepTheSelectedRow)
{
    data.care({.id = 1, .chien = 7, .date = jour(2024, 3, 1), .pathologie = "C3"});
    data.care({.id = 2, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "A1"});
    data.care({.id = 3, .chien = 7, .date = jour(2024, 2, 1), .pathologie = "B2"});
    ouvrirSoins(7);
    // The first row in key order is C3, the one selected throughout the cycle.
    ASSERT_EQ(surligne(*soins, 1), "C3");

    struct Cas {
        int section;
        QString date, pathologie; // the two headers after the click
        QStringList ordre;
        QString selection;
    };
    // Date cycles ascending, descending, then off (key order C3, A1, B2); ordering on Pathologie
    // drops the date arrow; a new click on Date starts again at ascending.
    const Cas cas[] = {
        {0, "Date »", "Pathologie", {"A1", "B2", "C3"}, "C3"},
        {0, "Date «", "Pathologie", {"C3", "B2", "A1"}, "C3"},
        {0, "Date", "Pathologie", {"C3", "A1", "B2"}, "C3"},
        {1, "Date", "Pathologie »", {"A1", "B2", "C3"}, "C3"},
        {0, "Date »", "Pathologie", {"A1", "B2", "C3"}, "C3"},
    };
    for (const Cas &c : cas) {
        doubleClicEnTete(*soins, c.section);
        EXPECT_EQ(enTete(*soins, 0), c.date);
        EXPECT_EQ(enTete(*soins, 1), c.pathologie);
        EXPECT_EQ(colonne(*soins, 1), c.ordre);
        EXPECT_EQ(surligne(*soins, 1), c.selection);
    }
    // The order text names the table prefix and the date field, prefixed with + for ascending,
    // after the last case.
    EXPECT_EQ(soins->browser().orderText(), "+SOI:DateSoin");

    // Insert ends the column order: no arrow, key order at the next read.
    QTest::keyClick(soins->list()->view(), Qt::Key_Insert);
    auto *f = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(f);
    EXPECT_EQ(enTete(*soins, 0), "Date");
    QTest::mouseClick(formtest::control<QPushButton>(f, "annuler"), Qt::LeftButton);
    ASSERT_TRUE(fini(*soins));
    // The forced refresh reads again in key order, the order of ids 1, 2, 3.
    soins->refresh(true);
    EXPECT_EQ(colonne(*soins, 1), QStringList({"C3", "A1", "B2"}));
}

TEST_F(Listes, StepLocatorsFollowTheLocatorFieldOfEachList)
{
    plusieursSoins(5);
    for (int i = 1; i <= 5; ++i)
        data.row(common::TRAVAILCONCOURS(),
                 {{"ID", i}, {"IDCHIEN", 7}, {"DATE", jour(2023, 5, i)}, {"LIEU", "Lieu"}, {"TYPE", "Pistage"}, {"CLASSEMENT", "1"}});
    QPointer<ListeTravail> trav;
    ouvrir([&](rt::Context &ctx, QWidget &w) {
        soins = new ListeSoins(ctx, &w);
        trav = new ListeTravail(ctx, &w);
        for (EmbeddedList *l : std::initializer_list<EmbeddedList *>{soins, trav}) {
            w.layout()->addWidget(l);
            static_cast<kennel::animal::ListeAnimal *>(l)->setAnimal(7);
            l->refresh();
        }
    });
    // The page must hold all five rows, so every step stays on one page.
    ASSERT_GE(soins->browser().pageSize(), 5);
    ASSERT_GE(trav->browser().pageSize(), 5);

    // Care and feeding step on the origin letter (always R); the trials,
    // shows and owners on the dog's id.
    struct Cas {
        const char *liste;
        int depart;  // the row selected first
        const char *frappe;
        int attendu; // the row selected after
    };
    // Each step finds the next row at or after the typed value: "r" or "R" moves one row down on
    // care, staying on the last row; a letter before R goes to the first row, one after R to the
    // last; on trials "7" steps down, while "5" and "x" go to the first row.
    const Cas cas[] = {
        {"soins", 0, "r", 1}, {"soins", 1, "R", 2}, {"soins", 4, "R", 4}, {"soins", 3, "A", 0},
        {"soins", 1, "Z", 4}, {"travail", 0, "7", 1}, {"travail", 2, "7", 3}, {"travail", 3, "x", 0},
        {"travail", 3, "5", 0},
    };
    for (const Cas &c : cas) {
        EmbeddedList &l = QByteArray(c.liste) == "soins" ? static_cast<EmbeddedList &>(*soins) : *trav;
        // sync puts the view's current row on the browser's selection before typing, so the step
        // starts from `depart`.
        l.browser().select(c.depart);
        l.list()->sync();
        formtest::typeText(l.list()->view(), QString::fromLatin1(c.frappe));
        EXPECT_EQ(l.browser().highlighted(), c.attendu) << c.liste << " " << c.frappe << " from " << c.depart;
    }
}

TEST_F(Listes, APrescriptionOpensInTheZoomWindowOrTheDesktopsPdfViewer)
{
    // The folder holds a real image and a minimal PDF with an upper-case extension.
    QDir().mkpath(folder.file("Ordonnances"));
    QImage scan(40, 30, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(folder.file("Ordonnances/scan.jpg")));
    QFile pdf(folder.file("Ordonnances/Bilan.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();
    data.care({.id = 1, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "Sans"});
    data.care({.id = 2, .chien = 7, .date = jour(2024, 1, 2), .pathologie = "Pdf", .ordonnance = "Bilan.PDF"});
    data.care({.id = 3, .chien = 7, .date = jour(2024, 1, 3), .pathologie = "Image", .ordonnance = "scan.jpg"});
    // A name with "..\\" that climbs out of the prescription folder.
    data.care({.id = 4, .chien = 7, .date = jour(2024, 1, 4), .pathologie = "Chemin", .ordonnance = "..\\secret.pdf"});
    ouvrirSoins(7);

    std::vector<QUrl> ouverts;
    // The hook records the URL instead of launching a viewer and reports success.
    rt::desktop::setOpenHook([&](const QUrl &url) {
        ouverts.push_back(url);
        return true;
    });
    struct Cas {
        int ligne;
        bool montre;
        QString image;
    };
    // Row 0 has no prescription, so the area is hidden; the PDF shows a logo image; the scan shows
    // its own path under the folder.
    const Cas cas[] = {{0, false, ""}, {1, true, "pdf-logo.jpg"}, {2, true, "Ordonnances\\scan.jpg"}};
    for (const Cas &c : cas) {
        soins->browser().select(c.ligne);
        EXPECT_EQ(soins->ordonnanceArea()->isVisibleTo(soins), c.montre) << c.ligne;
        EXPECT_EQ(soins->ordonnancePrompt()->isVisibleTo(soins), c.montre) << c.ligne;
        EXPECT_EQ(soins->ordonnanceShown(), c.image) << c.ligne;
    }

    // The PDF goes to the desktop's viewer, as a document of the folder.
    soins->browser().select(1);
    soins->openOrdonnance();
    ASSERT_EQ(ouverts.size(), 1u);
    EXPECT_TRUE(ouverts[0].toLocalFile().endsWith("/Ordonnances/Bilan.PDF")) << ouverts[0].toString().toStdString();

    // The scan shows in the zoom window.
    soins->browser().select(2);
    QString titre;
    // The zoom window is modal and blocks openOrdonnance; the timer reads its title and clicks it,
    // which ends it so the call returns.
    QTimer::singleShot(50, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            titre = w->windowTitle();
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        }
    });
    soins->openOrdonnance();
    EXPECT_TRUE(titre.startsWith("Ordonnances\\scan.jpg")) << titre.toStdString();

    // A name that leaves the folder opens nothing.
    soins->browser().select(3);
    // The reply for the message naming the refused file.
    answers.answer(OK, "..\\secret.pdf");
    soins->openOrdonnance();
    EXPECT_EQ(ouverts.size(), 1u);
    // The hook is cleared so later code reaches the real desktop.
    rt::desktop::setOpenHook({});
}

TEST_F(Listes, AListThatCannotApplyItsRangeOrConditionShowsNothingAndDoesNothing)
{
    plusieursSoins(3);
    QPointer<EmbeddedList> faussee;
    QPointer<ListeSoins> sansAnimal;
    answers.answer(OK); // message 36: the condition is refused by the view
    ouvrir([&](rt::Context &ctx, QWidget &w) {
        // A condition on a table the view does not hold.
        faussee = new EmbeddedList(ctx, common::form::services(), ctx.local<rt::db::TableSet>()[common::SOINS()], &w);
        const auto &d = common::SOINS();
        rt::list::EmbeddedDesc s;
        s.tableName = QStringLiteral("Soins");
        s.key = d.keyIndex("KEY_IDCHIEN");
        s.filter = rt::list::Cond::equal(rt::list::FieldRef{3, 1, false}, 1);
        s.columns = {{QStringLiteral("Pathologie"),
                      [](const rt::list::Row &r, int role) -> QVariant {
                          return role == Qt::DisplayRole ? QVariant(r.records[0].text("PATHOLOGIE")) : QVariant();
                      },
                      QStringLiteral("Gastro-entérite"), QString(), {}}};
        s.form = &MAJ_Soins2_Essai;
        faussee->setDesc(std::move(s));
        // Range 7 is set, yet the condition cannot be applied, so the list still shows nothing.
        faussee->setRange(7);
        // A list never given its animal.
        sansAnimal = new ListeSoins(ctx, &w);
        w.layout()->addWidget(faussee);
        w.layout()->addWidget(sansAnimal);
        faussee->refresh();
        sansAnimal->refresh();
    });
    // Exactly one message, from the list with the faulty condition; the list without an animal
    // raises none.
    ASSERT_EQ(answers.shown().size(), 1u);
    for (EmbeddedList *l : std::initializer_list<EmbeddedList *>{faussee, sansAnimal}) {
        EXPECT_FALSE(l->usable());
        EXPECT_EQ(l->list()->view()->model()->rowCount(), 0);
        EXPECT_FALSE(l->insertButton()->isEnabled());
        EXPECT_FALSE(l->changeButton()->isEnabled());
        EXPECT_FALSE(l->deleteButton()->isEnabled());
        EXPECT_EQ(l->menuText(), "~Ajouter|~Modifier|~Supprimer");
        // Insert, Delete, Ctrl+Return and a typed locator all do nothing: no action starts and no
        // form is called.
        for (int key : {Qt::Key_Insert, Qt::Key_Delete})
            QTest::keyClick(l->list()->view(), Qt::Key(key));
        QTest::keyClick(l->list()->view(), Qt::Key_Return, Qt::ControlModifier);
        formtest::typeText(l->list()->view(), "R");
        formtest::settle();
        EXPECT_FALSE(l->acting());
    }
    EXPECT_TRUE(appels.empty()) << "no form was called";
    // Refreshing again changes nothing: the list stays empty.
    answers.answer(OK);
    faussee->refresh(true);
    faussee->setRange(8);
    faussee->refresh();
    // Neither the forced refresh nor another range gives rows: the faulty condition still applies.
    EXPECT_EQ(faussee->list()->view()->model()->rowCount(), 0);
    answers.clear();
}

} // namespace
