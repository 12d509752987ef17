// The care list, offscreen: its tabs and their pickers, the animal columns,
// the details, the side bar's events and the care form called from the list.
#include "kennel/health/affiche_soins.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/desktop.h"
#include "runtime/form/form.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using kennel::ListeSoins;
using testsupport::waitUntil;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

std::vector<int> sidePanelEvents;

// Runs a bare widget as the window of a started procedure and appends every number posted to that
// widget to sidePanelEvents. The co_await keeps the procedure alive while the widget runs, so
// THREAD_SIDEPANEL can name a context that is still there to receive posts.
rt::Task<> SidePanelStandIn(rt::Context &ctx)
{
    QWidget w;
    rt::onPosted(&w, [](int n) {
        sidePanelEvents.push_back(n);
        return true;
    });
    co_await ctx.run(w);
}

// What the stand-in care form saw at each call.
struct FormCall {
    // The GLOBALREQUEST the list set before calling the form.
    int request;
    // TYPESOIN of the SOINS record handed to the form, with trailing blanks dropped so it compares
    // with plain literals.
    QString typeSoin;
    qint64 idChien;
};
// Appended to in call order by CareFormStandIn and cleared in SetUp, because the global would
// otherwise carry calls over from an earlier test.
std::vector<FormCall> formCalls;
int formAsksOnce = 0; // the VCRREQUEST the first call answers with

// Stands in for MAJ_Soins. It reads the SOINS record that the caller left in this context's table
// set. Only the first recorded call answers with formAsksOnce as VCRREQUEST, and every call ends
// Cancelled. So one "new record" answer produces exactly one follow-up call and nothing is saved.
rt::Task<> CareFormStandIn(rt::Context &ctx)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::SOINS()];
    formCalls.push_back({ctx.GLOBALREQUEST, rt::db::trimRight(t.text("TYPESOIN")), t.integer("IDCHIEN")});
    // The size is checked after the push, so a size of 1 means this is the first call since
    // formCalls was last cleared.
    ctx.VCRREQUEST = formCalls.size() == 1 ? formAsksOnce : 0;
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    co_return;
}

// The label CareTypesStandIn writes back as the picked care type. An empty value plays a cancelled
// picker.
QString chosenType;

// Stands in for Liste_TypeSoins. It answers Completed only for a non-empty chosenType, so the list
// applies the label only in that case.
rt::Task<> CareTypesStandIn(rt::Context &ctx)
{
    ctx.local<rt::db::TableSet>()[common::TYPESOINS()].setText("LIBELLE", chosenType);
    ctx.GLOBALRESPONSE = chosenType.isEmpty() ? rt::response::Cancelled : rt::response::Completed;
    co_return;
}

// The name MedicinesStandIn writes back as the picked medicine. An empty value plays a cancelled
// picker.
QString chosenMedicine;

// Stands in for Select_Medoc. It writes NOM into MEDICAMENTS and answers Completed only when a
// name was set.
rt::Task<> MedicinesStandIn(rt::Context &ctx)
{
    ctx.local<rt::db::TableSet>()[common::MEDICAMENTS()].setText("NOM", chosenMedicine);
    ctx.GLOBALRESPONSE = chosenMedicine.isEmpty() ? rt::response::Cancelled : rt::response::Completed;
    co_return;
}

class CareList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kennel data must be created successfully (return value 0) before any table is used;
        // otherwise the test stops here.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        // The real procedures are kept here so TearDown can register them again after a test has
        // replaced them under the same names.
        realForm = common::findProcedure("MAJ_Soins");
        realTypes = common::findProcedure("Liste_TypeSoins");
        realMedicines = common::findProcedure("Select_Medoc");
        formCalls.clear();
        formAsksOnce = 0;
    }
    // The window is closed and its events are handled before the globals are reset.
    // THREAD_SIDEPANEL goes back to 0 so later lists post to no side bar, and the open hook is
    // cleared so later tests reach the real desktop.
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::processEvents();
        common::THREAD_SIDEPANEL = 0;
        common::registerProcedure("MAJ_Soins", realForm);
        common::registerProcedure("Liste_TypeSoins", realTypes);
        common::registerProcedure("Select_Medoc", realMedicines);
        rt::desktop::setOpenHook({});
    }
    // startProcedure gives a positive context number on success. The wait on a non-empty count
    // label ensures the list has filled at least once before any test reads it.
    void open()
    {
        number = common::startProcedure(contexts, "Affiche_Soins");
        ASSERT_GT(number, 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.find(number) && contexts.find(number)->window(); }));
        window = qobject_cast<ListeSoins *>(contexts.find(number)->window());
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitUntil([&] { return !window->countLabel()->text().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    rt::Context *ctx() { return contexts.find(number); }
    // Processing events lets the tab change fill the list before the caller checks it.
    void choose(int tab)
    {
        window->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    // Column `c` of every row of the page, from the top.
    QStringList column(int c)
    {
        QAbstractItemModel *m = window->list()->view()->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    // Returns an empty string when no row is highlighted. Otherwise it returns the first record's
    // PATHOLOGIE without trailing blanks.
    QString highlightedPathology() const
    {
        const rt::list::Row *r = window->soins().highlightedRow();
        return r ? rt::db::trimRight(r->records[0].text("PATHOLOGIE")) : QString();
    }
    // The picker the tab's button opened, once it shows.
    rt::list::Picker *openPicker(int tab)
    {
        window->pickerButton(tab)->click();
        rt::list::Picker *p = nullptr;
        waitUntil([&] { return (p = dynamic_cast<rt::list::Picker *>(ctx()->window())) != nullptr; });
        QTest::qWait(30);
        return p;
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    // Declared after tables because it is built on a reference to it, and members are constructed
    // in declaration order.
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    int number = 0;
    // QPointer becomes null if the window is deleted, so TearDown skips closing a window that is
    // already gone.
    QPointer<ListeSoins> window;
    common::Procedure realForm, realTypes, realMedicines;
};

TEST_F(CareList, OpensOnTheLatestCareDatesAndTheDateTabsLeaveOutEmptyDates)
{
    // Care i has date 80000 + i. Only every tenth care gets a renewal, at 90000 - i: 89990, 89980,
    // 89970 and 89960 for P10 to P40. The latest care date is therefore P40's, and P40 also has
    // the earliest renewal.
    for (int i = 1; i <= 40; ++i)
        data.care({.id = i, .chien = 1, .date = 80000 + i, .renouvellement = i % 10 == 0 ? 90000 - i : 0,
                   .pathologie = QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0'))});
    // A care with date 0 is left out of the date tab, which is why the label counts 40 records and
    // not 41.
    data.care({.id = 41, .chien = 1, .date = 0, .pathologie = "Sans date"});
    open();
    EXPECT_EQ(window->windowTitle(), "Liste des soins");
    testsupport::expectNothingClipped(window);
    ASSERT_EQ(window->tabs()->count(), ListeSoins::TabCount);
    EXPECT_EQ(highlightedPathology(), "P40");
    EXPECT_EQ(window->countLabel()->text(), "    40 enregistrement(s)");
    EXPECT_EQ(window->pickerButton(ListeSoins::DateSoins), nullptr);

    // Only the four cares with a renewal date are listed here, ordered by renewal, so P40 (89960)
    // comes first and P10 (89990) last.
    choose(ListeSoins::DateRenouvellement);
    EXPECT_EQ(window->soins().count(), 4);
    EXPECT_EQ(column(7), QStringList({"P40", "P30", "P20", "P10"})) << "earliest renewal first";
}

TEST_F(CareList, TheAnimalTabListsTheAnimalsCareNotThePuppysAndACancelledPickerChangesNothing)
{
    data.animal({.id = 12, .nom = "Rex", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Beagle"});
    // The puppy shares ID 12 with the adult. Only the care with origine "C" belongs to the puppy,
    // so the adult's tab must show cares 1 and 3 and not care 2.
    data.puppy({.id = 12, .nom = "Alto", .sexe = "F"});
    data.care({.id = 1, .chien = 12, .date = 80000, .pathologie = "Otite"});
    data.care({.id = 2, .chien = 12, .origine = "C", .date = 80001, .pathologie = "Toux"});
    data.care({.id = 3, .chien = 12, .date = 80002, .pathologie = "Plaie"});
    open();
    choose(ListeSoins::Reproducteurs);
    EXPECT_EQ(window->soins().count(), 0) << "no animal chosen yet";
    ASSERT_TRUE(window->pickerButton(ListeSoins::Reproducteurs)->isVisible());

    rt::list::Picker *p = openPicker(ListeSoins::Reproducteurs);
    ASSERT_TRUE(p);
    p->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ctx()->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->chosenId(ListeSoins::Reproducteurs), 0);
    EXPECT_EQ(window->soins().count(), 0);

    p = openPicker(ListeSoins::Reproducteurs);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->browser().hasRows());
    p->selectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ctx()->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->chosenId(ListeSoins::Reproducteurs), 12);
    EXPECT_EQ(window->soins().count(), 2);
    // The view holds only one page, so the browser is moved to the top and the widget synced
    // before the columns are read.
    window->soins().scroll(rt::list::Browser::Scroll::Top);
    window->list()->sync();
    EXPECT_EQ(column(7), QStringList({"Otite", "Plaie"}));
    EXPECT_EQ(column(3), QStringList({"Rex", "Rex"}));

    // Another tab and back: the same animal.
    choose(ListeSoins::DateSoins);
    choose(ListeSoins::Reproducteurs);
    EXPECT_EQ(window->soins().count(), 2);
}

TEST_F(CareList, TheCareTypeTabComparesAsTheKeyAndAjouterPrimesTheTypeAndNewRecordOpensAnInsert)
{
    common::registerProcedure("MAJ_Soins", CareFormStandIn);
    common::registerProcedure("Liste_TypeSoins", CareTypesStandIn);
    // Cares 1 and 2 differ only in the case of their first letter, and both must match the chosen
    // type while Vermifuge does not. The u() helper keeps the accented letter intact.
    data.care({.id = 1, .chien = 1, .date = 80000, .pathologie = "A", .more = {{"TYPESOIN", u("Contrôle d'identité")}}});
    data.care({.id = 2, .chien = 1, .date = 80001, .pathologie = "B", .more = {{"TYPESOIN", u("contrôle d'identité")}}});
    data.care({.id = 3, .chien = 1, .date = 80002, .pathologie = "C", .more = {{"TYPESOIN", "Vermifuge"}}});
    open();
    choose(ListeSoins::Soin);
    chosenType = u("Contrôle d'identité");
    window->pickerButton(ListeSoins::Soin)->click();
    ASSERT_TRUE(waitUntil([&] { return window->soins().count() == 2; }));
    // Either matching record may be highlighted, so the text is lowercased before comparing.
    EXPECT_EQ(window->detail("TYPESOIN")->text().toLower(), u("contrôle d'identité"));

    // A cancelled picker leaves the tab as it was.
    chosenType.clear();
    window->pickerButton(ListeSoins::Soin)->click();
    QTest::qWait(30);
    EXPECT_EQ(window->chosenText(ListeSoins::Soin), u("Contrôle d'identité"));
    EXPECT_EQ(window->soins().count(), 2);

    // The first form call answers with Insert, which makes the list call the form once more for a
    // fresh record.
    formAsksOnce = rt::vcr::Insert; // the form's "new record"
    window->insertButton()->click();
    ASSERT_TRUE(waitUntil([&] { return formCalls.size() == 2; }));
    EXPECT_EQ(formCalls[0].request, rt::request::Insert);
    EXPECT_EQ(formCalls[0].typeSoin, u("Contrôle d'identité"));
    EXPECT_EQ(formCalls[1].request, rt::request::Insert);
    EXPECT_EQ(formCalls[1].typeSoin, "") << "the next record starts cleared";

    formCalls.clear();
    // formCalls was just cleared, so the first call of this change is again the one that answers
    // with formAsksOnce, which still holds Insert.
    window->changeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return formCalls.size() == 2; }));
    EXPECT_EQ(formCalls[0].request, rt::request::Change);
    EXPECT_EQ(formCalls[1].request, rt::request::Insert) << "2000 during a change opens an insert";
}

TEST_F(CareList, OnAnEmptyListTheSideBarsTasksSaySoAndAUserCloseTellsTheSideBar)
{
    // The global may still hold events from an earlier test.
    sidePanelEvents.clear();
    common::registerProcedure("SidePanelStandIn_Soins", SidePanelStandIn);
    common::THREAD_SIDEPANEL = common::startProcedure(contexts, "SidePanelStandIn_Soins");
    open();
    EXPECT_FALSE(window->changeButton()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_FALSE(window->thumbnail()->isVisibleTo(window));
    EXPECT_EQ(window->detail("PATHOLOGIE")->text(), "");
    {
        // The two messages are answered in the order the events are posted below. The wait needs
        // both shown, so each event reached its handler even though its button is disabled.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à supprimer"));
        ctx()->post(rt::event::Change);
        ctx()->post(rt::event::Delete);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 2; }));
    }
    // A close by the user, not by TearDown, is what is expected to post this number to the side
    // bar's context.
    window->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sidePanelEvents.empty(); }));
    EXPECT_EQ(sidePanelEvents, std::vector<int>{1221});
}

TEST_F(CareList, TheDetailsThePrescriptionLinesAndAPdfScanGoingToTheDesktop)
{
    // The scan is placed under Ordonnances in the temporary program folder, which is where the
    // thumbnail is expected to resolve ORDONNANCE "X.Pdf".
    QDir().mkpath(folder.file("Ordonnances"));
    QFile pdf(folder.file("Ordonnances/X.Pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // A minimal PDF header and trailer are enough for the file to exist with PDF content.
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();
    data.care({.id = 1, .chien = 1, .date = 80000, .renouvellement = 80365, .pathologie = "Otite",
               .ordonnance = "X.Pdf", .commentaires = "Revoir",
               .more = {{"SOIGNANT", "Dr Martin"}, {"DUREETRAITEMENT", 8}}});
    data.care({.id = 2, .chien = 1, .date = 80001, .pathologie = "Sans ordonnance"});
    data.row(common::MEDOCPRECRIPTION(), {{"NOM", "Aspirine"}, {"IDSOIN", 1}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "Baytril"}, {"IDSOIN", 1}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "Autre"}, {"IDSOIN", 2}});
    // The hook records each URL handed to the desktop, and returning true reports it as opened, so
    // no viewer starts.
    std::vector<QUrl> opened;
    rt::desktop::setOpenHook([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    open();
    // Care 2 has the later date, so it is highlighted first. It has no ordonnance, so the
    // thumbnail is hidden, and its one prescription line is "Autre".
    EXPECT_EQ(highlightedPathology(), "Sans ordonnance");
    EXPECT_FALSE(window->thumbnail()->isVisibleTo(window));
    EXPECT_EQ(window->prescriptions().count(), 1);

    // The up arrow moves to care 1, whose details, two prescription lines and scan are checked
    // below.
    QTest::keyClick(window->list()->view(), Qt::Key_Up);
    QCoreApplication::processEvents();
    ASSERT_EQ(highlightedPathology(), "Otite");
    const struct {
        const char *field, *text;
    } cases[] = {{"SOIGNANT", "Dr Martin"}, {"DUREETRAITEMENT", "8"}, {"COMMENTAIRES", "Revoir"},
                 {"PATHOLOGIE", "Otite"}};
    for (const auto &c : cases)
        EXPECT_EQ(window->detail(c.field)->text(), c.text) << c.field;
    EXPECT_FALSE(window->detail("DATERENOUVELLEMENT")->text().isEmpty());
    EXPECT_EQ(window->prescriptions().count(), 2);
    EXPECT_TRUE(window->thumbnail()->isVisibleTo(window));
    EXPECT_TRUE(window->thumbnailCaption()->isVisibleTo(window));
    window->thumbnail()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Ordonnances/X.Pdf")) << opened[0].toString().toStdString();
}

TEST_F(CareList, DoubleClicksOnNomOrderAnimalsAndPuppiesTogetherByTheNameShown)
{
    data.animal({.id = 1, .nom = "Bravo"});
    data.animal({.id = 2, .nom = "Delta"});
    data.puppy({.id = 1, .nom = "Alpha"});
    data.puppy({.id = 2, .nom = "Charlie"});
    data.care({.id = 1, .chien = 1, .date = 80000, .pathologie = "a"});
    data.care({.id = 2, .chien = 1, .origine = "C", .date = 80001, .pathologie = "b"});
    data.care({.id = 3, .chien = 2, .date = 80002, .pathologie = "c"});
    data.care({.id = 4, .chien = 2, .origine = "C", .date = 80003, .pathologie = "d"});
    // A care with an unknown origin "X" and no animal 9 shows a blank name. It sorts before every
    // name ascending and after all of them descending.
    data.care({.id = 5, .chien = 9, .origine = "X", .date = 80004, .pathologie = "e"});
    open();
    QHeaderView *header = window->list()->view()->horizontalHeader();
    const int nom = 3;
    const auto doubleClick = [&] {
        // Clicks 4 pixels inside the Nom section, near the bottom edge of the header.
        const QPoint at(header->sectionViewportPosition(nom) + 4, header->height() - 4);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    doubleClick();
    EXPECT_EQ(column(nom), QStringList({"", "Alpha", "Bravo", "Charlie", "Delta"}));
    doubleClick();
    EXPECT_EQ(column(nom), QStringList({"Delta", "Charlie", "Bravo", "Alpha", ""}));
}

TEST_F(CareList, AChosenMedicineOpensItsPrescriptionsAndACancelledOneOpensNothing)
{
    common::registerProcedure("Select_Medoc", MedicinesStandIn);
    data.care({.id = 1, .chien = 1, .date = 80000, .pathologie = "A", .more = {{"MEDICAMENT", "Aspirine"}}});
    data.care({.id = 2, .chien = 1, .date = 80001, .pathologie = "B", .more = {{"MEDICAMENT", "Baytril"}}});
    // The prescription stores the name in lower case while the picker later answers "ASPIRINE", so
    // a single row here shows the match ignores case.
    data.row(common::MEDOCPRECRIPTION(), {{"NOM", "aspirine"}, {"IDSOIN", 1}, {"IDCHIEN", 1}, {"FICHIERORIGINE", "R"}});
    open();
    choose(ListeSoins::Medicament);
    // With no medicine chosen, no prescription picker should open and the tab stays empty.
    chosenMedicine.clear();
    window->pickerButton(ListeSoins::Medicament)->click();
    QTest::qWait(50);
    EXPECT_EQ(ctx()->window(), window) << "no prescriptions for a medicine not chosen";
    EXPECT_EQ(window->soins().count(), 0);

    chosenMedicine = QStringLiteral("ASPIRINE");
    window->pickerButton(ListeSoins::Medicament)->click();
    rt::list::Picker *p = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (p = dynamic_cast<rt::list::Picker *>(ctx()->window())) != nullptr; }));
    EXPECT_EQ(p->windowTitle(), "Liste des prescriptions");
    QTest::qWait(30);
    EXPECT_EQ(p->browser().count(), 1) << "the name in another case";
    // Closing the prescription list returns to the care list, which then shows care 1 for the
    // chosen medicine.
    p->close();
    ASSERT_TRUE(waitUntil([&] { return ctx()->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->soins().count(), 1);
    EXPECT_EQ(highlightedPathology(), "A");
}

} // namespace
