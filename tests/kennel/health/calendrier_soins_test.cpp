// The care calendar and the due list: the month model, what marks a day and
// what one day lists, and the two windows driven offscreen.
#include "kennel/health/calendrier_soins.h"
#include "kennel/health/liste_renouvellement_soins.h"
#include "kennel/health/soins_dus.h"

#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "tests/kennel/health/health_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kennel;
using namespace kennel::calendrier;
using rt::date::fromYmd;
using testsupport::waitUntil;

namespace {

// Turns a UTF-8 literal into QString so accented names and captions compare as stored.
QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

// --- The month model ------------------------------------------------------------

TEST(CareCalendarMonth, FirstCellDaysAndLastCellOfMonthsBeginningOnEachWeekday)
{
    const struct {
        int year, month;
        int firstCell, days, lastCell;
        const char *redHeader;
    } cases[] = {
        {2023, 5, 1, 31, 31, "Lundi"},    {2023, 8, 2, 31, 32, "Mardi"},
        {2023, 2, 3, 28, 30, "Mercredi"}, {2023, 6, 4, 30, 33, "Jeudi"},
        {2023, 9, 5, 30, 34, "Vendredi"}, {2023, 4, 6, 30, 35, "Samedi"},
        {2023, 1, 7, 31, 37, "Dimanche"}, // a Sunday: day 1 in cell 7, the 31st in cell 37
        {1900, 2, 4, 28, 31, "Jeudi"},    {2000, 2, 2, 29, 30, "Mardi"},
        {2024, 2, 4, 29, 32, "Jeudi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        const Mois m = moisDe(fromYmd(c.year, c.month, 15));
        EXPECT_EQ(m.premiereCase, c.firstCell);
        EXPECT_EQ(m.jours, c.days);
        EXPECT_EQ(m.caseDuJour(m.jours), c.lastCell);
        EXPECT_EQ(m.jourDeCase(c.firstCell), 1);
        EXPECT_EQ(m.jourDeCase(c.firstCell - 1), 0);
        EXPECT_EQ(m.jourDeCase(c.lastCell + 1), 0);
        // The header over the month's first day must carry that day's weekday name, padded names
        // being trimmed.
        EXPECT_EQ(JOURSEMAINE(fromYmd(c.year, c.month, 1)).trimmed(), u(c.redHeader));
    }
}

TEST(CareCalendarMonth, WeekdayNamesInTheirEightCharacterSlots)
{
    // 1 January 1801 is day 4, a Thursday; day 0 a Sunday.
    EXPECT_EQ(JOURSEMAINE(4), QStringLiteral("Jeudi   "));
    EXPECT_EQ(JOURSEMAINE(0), QStringLiteral("Dimanche"));
    EXPECT_EQ(JOURSEMAINE(3), QStringLiteral("Mercredi"));
    EXPECT_EQ(JOURSEMAINE(6), QStringLiteral("Samedi  "));
    // A negative day number wraps back to the previous weekday rather than failing.
    EXPECT_EQ(JOURSEMAINE(-1), QStringLiteral("Samedi  "));
    EXPECT_EQ(JOURSEMAINE(fromYmd(2024, 6, 5)), QStringLiteral("Mercredi"));
}

// deplacer moves by whole months across year ends. When the target month is shorter, it clamps the
// day: the 31st moved forward lands on the 29th in a leap February and on the 28th otherwise.
TEST(CareCalendarMonth, MonthMovesAcrossYearsAndClampTheDay)
{
    const struct {
        qint32 from;
        int n;
        qint32 to;
    } cases[] = {
        {fromYmd(2010, 1, 15), -1, fromYmd(2009, 12, 15)},
        {fromYmd(2009, 12, 15), 1, fromYmd(2010, 1, 15)},
        {fromYmd(2024, 1, 31), 1, fromYmd(2024, 2, 29)},
        {fromYmd(2023, 1, 31), 1, fromYmd(2023, 2, 28)},
        {fromYmd(2024, 3, 31), -1, fromYmd(2024, 2, 29)},
        {fromYmd(2024, 5, 31), 1, fromYmd(2024, 6, 30)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(deplacer(c.from, c.n), c.to) << c.from << " " << c.n;
}

// Day 1 is green in any month. Today's day number is red only in today's own month, so the same
// number in the next month is navy.
TEST(CareCalendarMonth, DayOneGreenTodayRedOnlyInItsMonthOthersNavy)
{
    const QColor green(0, 128, 0), red(255, 0, 0), navy(0, 0, 128);
    const qint32 today = fromYmd(2024, 6, 12);
    const Mois june = moisDe(today), july = moisDe(fromYmd(2024, 7, 12));
    EXPECT_EQ(couleurJour(june, 12, today), red);
    EXPECT_EQ(couleurJour(june, 1, today), green);
    EXPECT_EQ(couleurJour(june, 13, today), navy);
    EXPECT_EQ(couleurJour(july, 12, today), navy);
    // The 1st stays green even when it is today.
    EXPECT_EQ(couleurJour(june, 1, fromYmd(2024, 6, 1)), green);
}

// Codes carrying CH together with anything else all map to SoinsChaleurs, including "MBCH" with no
// care. A bare "N" maps to no marker. dessin must give a non-null image even for Aucun.
TEST(CareCalendarMonth, EveryCodeToItsMarker)
{
    const struct {
        const char *code;
        Marqueur m;
        const char *picture;
    } cases[] = {
        {"SR", Marqueur::Soins, "pill_go.gif"},           {"SC", Marqueur::Soins, "pill_go.gif"},
        {"MB", Marqueur::MiseBas, "P_MB.gif"},            {"NMB", Marqueur::MiseBas, "P_MB.gif"},
        {"SRMB", Marqueur::SoinsMiseBas, "pill_MB.gif"},  {"SCMB", Marqueur::SoinsMiseBas, "pill_MB.gif"},
        {"CH", Marqueur::Chaleurs, "P_C.gif"},            {"NCH", Marqueur::Chaleurs, "P_C.gif"},
        {"SRCH", Marqueur::SoinsChaleurs, "pill_C.gif"},  {"SCCH", Marqueur::SoinsChaleurs, "pill_C.gif"},
        {"MBCH", Marqueur::SoinsChaleurs, "pill_C.gif"},  {"NMBCH", Marqueur::SoinsChaleurs, "pill_C.gif"},
        {"SRMBCH", Marqueur::SoinsChaleurs, "pill_C.gif"}, {"SCMBCH", Marqueur::SoinsChaleurs, "pill_C.gif"},
        {"", Marqueur::Aucun, ""},                        {"N", Marqueur::Aucun, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(marqueur(u(c.code)), c.m);
        EXPECT_EQ(image(c.m), u(c.picture));
        EXPECT_FALSE(dessin(c.m, 16).isNull());
    }
    // The code a day's searches build.
    EXPECT_EQ(code({QStringLiteral("R"), true, true}), QStringLiteral("SRMBCH"));
    EXPECT_EQ(code({QStringLiteral("C"), false, false}), QStringLiteral("SC"));
    EXPECT_EQ(code({QString(), true, false}), QStringLiteral("MB"));
}

// --- One day of the kennel ------------------------------------------------------

namespace {

// Day 12 of the current month (so the calendar opens on it), and the days
// after it.
qint32 fixtureDay()
{
    const rt::date::Ymd t = rt::date::toYmd(rt::date::today());
    return fromYmd(t.year, t.month, 12);
}

// Longer than 20 characters, so the heat list's cut of the breed to 20 is visible.
const QString kLongBreed = u("Berger Blanc Suisse poil long");

// SetUp builds one marked day d and the three days after it, covering animals present (O), retired
// (R) and departed (N), unsold and sold puppies, a care with an unknown origin, a care of a
// missing animal and a care with no renewal date.
class DueDay : public testsupport::HealthWindows {
protected:
    void SetUp() override
    {
        HealthWindows::SetUp();
        const qint32 d = fixtureDay();
        data.animal({.id = 1, .nom = "Oscar", .presence = "O", .affixe = "des Prés", .race = "Beagle"})
            .animal({.id = 2, .nom = "Retraite", .presence = "R"})
            .animal({.id = 3, .nom = "Partie", .presence = "N"})
            .animal({.id = 4, .nom = "Bella", .presence = "N", .affixe = "du Val", .race = kLongBreed,
                     .more = {{"AFFIXEPLACE", "B"}}})
            .animal({.id = 5, .nom = "Zoe", .presence = "O"})
            .puppy({.id = 10, .nom = "Invendu"})
            .puppy({.id = 11, .nom = "Vendu", .client = 42});
        // The day: cares of O, R and N, unsold and sold puppies, an unknown
        // origin, a missing animal; a care without renewal date.
        data.care({.id = 1, .chien = 1, .renouvellement = d, .pathologie = "Otite"})
            .care({.id = 2, .chien = 2, .renouvellement = d, .pathologie = "Vaccin"})
            .care({.id = 3, .chien = 3, .renouvellement = d, .pathologie = "Parti"})
            .care({.id = 4, .chien = 10, .origine = "C", .renouvellement = d, .pathologie = "Puce"})
            .care({.id = 5, .chien = 11, .origine = "C", .renouvellement = d, .pathologie = "Vendu"})
            .care({.id = 6, .chien = 1, .origine = "X", .renouvellement = d, .pathologie = "Inconnu"})
            .care({.id = 7, .chien = 99, .renouvellement = d, .pathologie = "Disparu"})
            .care({.id = 8, .chien = 1, .renouvellement = 0, .pathologie = "Sans date"});
        // A departed female's heat that day, and one of a female deleted since.
        data.row(common::CHALEURS(), {{"ID", 1}, {"IDCHIEN", 4}, {"DATEPROCHAINESCHALEURS", d}})
            .row(common::CHALEURS(), {{"ID", 3}, {"IDCHIEN", 77}, {"DATEPROCHAINESCHALEURS", d}});
        // The next day: only a sold puppy's care.
        data.care({.id = 9, .chien = 11, .origine = "C", .renouvellement = d + 1});
        // Then a whelping of a present female, then a whelping and a heat.
        data.row(common::SAILLIES(), {{"ID", 1}, {"IDCHIENNE", 5}, {"DATESAILLIE", d - 60}, {"DATEPREVISIONMISEBAS", d + 2}})
            .row(common::SAILLIES(), {{"ID", 2}, {"IDCHIENNE", 1}, {"DATESAILLIE", d - 59}, {"DATEPREVISIONMISEBAS", d + 3}})
            .row(common::CHALEURS(), {{"ID", 2}, {"IDCHIEN", 5}, {"DATEPROCHAINESCHALEURS", d + 3}});
    }

    // Runs the day search over the five tables it reads. A non-zero return fails the test and
    // prints the driver's message.
    soinsdus::Jour search(qint32 day)
    {
        using namespace common;
        soinsdus::RechercheJour r(data.table(SOINS()), data.table(REPRODUCTEURS()), data.table(CHIOTS()),
                                  data.table(SAILLIES()), data.table(CHALEURS()));
        soinsdus::Jour j;
        EXPECT_EQ(r.chercher(day, j), 0) << r.error().driverText.toStdString();
        return j;
    }
};

// IDs of the first record of each row on the browser's current page, in display order.
QStringList ids(const rt::list::Browser &b)
{
    QStringList l;
    for (const rt::list::Row &r : b.page())
        l << QString::number(r.records[0].integer("ID"));
    return l;
}

// The displayed text of one column for every row the list's view holds.
QStringList shown(rt::list::ListWidget *list, int column)
{
    QStringList l;
    QAbstractItemModel *m = list->view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        l << m->index(r, column).data().toString();
    return l;
}

} // namespace

TEST_F(DueDay, ADayIsMarkedOnlyByWhatCounts)
{
    const qint32 d = fixtureDay();
    // Only cares 1 and 2 count on d. The departed animal, the unsold puppy's "C" care, the sold
    // puppy, the unknown origin and the missing animal add nothing, and neither does the departed
    // female's heat.
    EXPECT_EQ(search(d), (soinsdus::Jour{QStringLiteral("R"), false, false})); // the departed female's heat does not mark
    EXPECT_EQ(search(d + 1), soinsdus::Jour{});                                // a sold puppy alone
    EXPECT_EQ(search(d + 2), (soinsdus::Jour{QString(), true, false}));
    EXPECT_EQ(search(d + 3), (soinsdus::Jour{QString(), true, true}));
    // On d + 3 the expected whelping of female 1 and the heat of female 5 coincide, so the
    // combined code maps to SoinsChaleurs.
    EXPECT_EQ(marqueur(code(search(d + 3))), Marqueur::SoinsChaleurs);
    EXPECT_EQ(search(0), soinsdus::Jour{}); // the care without date is no day's
}

TEST_F(DueDay, TheCalendarMarksTheDaysAndAClickOpensExactlyThatDate)
{
    const qint32 d = fixtureDay();
    auto *w = start<CalendrierSoins>(QStringLiteral("Affiche_Calendrier"), rt::request::None);
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(w->minimumSize(), w->maximumSize()); // not resizable
    const Mois &m = w->mois();
    // Cells are found by the day of the month of a full day number.
    const auto cell = [&](qint32 day) { return w->cellule(m.caseDuJour(rt::date::day(day))); };
    EXPECT_EQ(cell(d)->marqueur(), Marqueur::Soins);
    EXPECT_EQ(cell(d)->texte(), QStringLiteral("12"));
    EXPECT_EQ(cell(d + 1)->marqueur(), Marqueur::Aucun);
    EXPECT_EQ(cell(d + 2)->marqueur(), Marqueur::MiseBas);
    EXPECT_EQ(cell(d + 3)->marqueur(), Marqueur::SoinsChaleurs);
    EXPECT_EQ(w->cellule(m.caseDuJour(1))->couleur(), QColor(0, 128, 0));
    EXPECT_EQ(w->entete(m.premiereCase)->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // A cell without a marker does nothing.
    QTest::mouseClick(cell(d + 1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(contexts.find(call_->context)->window(), w);

    // The fill count is taken before opening a day so the check after closing shows the month was
    // not filled again.
    const int fills = w->remplissages();
    QTest::mouseClick(cell(d), Qt::LeftButton);
    ListeRenouvellementSoins *list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (list = dynamic_cast<ListeRenouvellementSoins *>(contexts.find(call_->context)->window())) && list->isVisible();
    }));
    EXPECT_EQ(list->jour(), d);
    testsupport::expectNothingClipped(list);
    // The care list, the window's own, shows ten whole rows.
    const QTableView *soins = list->liste(ListeRenouvellementSoins::Soins)->view();
    EXPECT_GE(soins->viewport()->height() / soins->verticalHeader()->defaultSectionSize(), rt::list::kMainListRows);
    EXPECT_EQ(list->date()->text(), rt::date::toQDate(d).toString(QStringLiteral("dd/MM/yyyy")));
    // Exactly the animals still at home: O, R and the unsold puppy.
    EXPECT_EQ(ids(list->browser(ListeRenouvellementSoins::Soins)), QStringList({"1", "2", "4"}));
    EXPECT_EQ(shown(list->liste(ListeRenouvellementSoins::Soins), 6), QStringList({"O", "O", "O"}));
    EXPECT_EQ(shown(list->liste(ListeRenouvellementSoins::Soins), 2), QStringList({"Oscar", "Retraite", "Invendu"}));
    // The departed female's heat is listed, affix first, breed cut to 20;
    // the deleted female's shows a blank name.
    EXPECT_EQ(shown(list->liste(ListeRenouvellementSoins::Chaleurs), 0), QStringList({"du Val Bella", ""}));
    EXPECT_EQ(shown(list->liste(ListeRenouvellementSoins::Chaleurs), 1), QStringList({kLongBreed.left(20), ""}));
    // No whelping falls on d, so that list and its title are disabled, while the heat list is
    // enabled.
    EXPECT_FALSE(list->liste(ListeRenouvellementSoins::MisesBas)->isEnabled());
    EXPECT_FALSE(list->titre(ListeRenouvellementSoins::MisesBas)->isEnabled());
    EXPECT_TRUE(list->liste(ListeRenouvellementSoins::Chaleurs)->isEnabled());

    QTest::mouseClick(list->fermer(), Qt::LeftButton);
    // The calendar must be back as the context's window and no longer waiting on the day list
    // before its fill count is compared.
    ASSERT_TRUE(waitUntil([&] { return contexts.find(call_->context)->window() == w && !w->attendJour(); }));
    EXPECT_EQ(w->remplissages(), fills); // the month is not filled again

    // The months move; today is red only in its own month.
    const int today = rt::date::day(rt::date::today());
    // When today is the 1st, the green of day 1 wins over today's red.
    EXPECT_EQ(w->cellule(m.caseDuJour(today))->couleur(), today == 1 ? QColor(0, 128, 0) : QColor(255, 0, 0));
    QTest::mouseClick(w->suivant(), Qt::LeftButton);
    // Next month never contains today, so no cell may be red there, and its day 12 has no data.
    for (int c = 1; c <= kCases; ++c)
        EXPECT_NE(w->cellule(c)->couleur(), QColor(255, 0, 0)) << c;
    EXPECT_EQ(w->cellule(w->mois().caseDuJour(12))->marqueur(), Marqueur::Aucun);
    QTest::mouseClick(w->precedent(), Qt::LeftButton);
    EXPECT_EQ(w->cellule(w->mois().caseDuJour(12))->marqueur(), Marqueur::Soins);

    QTest::mouseClick(w->fermer(), Qt::LeftButton);
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
}

namespace {

// Wraps the day list so the lambdas below can start it for any day.
rt::Task<> openDay(rt::Context &ctx, qint32 day) { return listeRenouvellementSoins(ctx, day); }

} // namespace

TEST_F(DueDay, AnEmptyDayDisablesTheThreeListsAndKeepsItsDate)
{
    // Day 12 + 20 runs past the end of any month into the next one, where the fixture has no data.
    const qint32 empty = fixtureDay() + 20;
    call_ = formtest::start(contexts, [empty](rt::Context &ctx) { return openDay(ctx, empty); }, rt::request::None);
    auto *w = formtest::window<ListeRenouvellementSoins>(contexts, *call_);
    ASSERT_NE(w, nullptr);
    for (auto l : {ListeRenouvellementSoins::Soins, ListeRenouvellementSoins::Chaleurs,
                   ListeRenouvellementSoins::MisesBas}) {
        EXPECT_FALSE(w->liste(l)->isEnabled()) << l;
        EXPECT_FALSE(w->titre(l)->isEnabled()) << l;
    }
    EXPECT_FALSE(w->date()->text().isEmpty());
    w->close();
    ASSERT_TRUE(finished());
    // Closing without a choice ends the day list as Cancelled.
    EXPECT_EQ(call_->response, rt::response::Cancelled);
}

TEST_F(DueDay, TheHeaderCycleKeepsTheRowAndAChangeElsewhereShowsOnFocus)
{
    const qint32 d = fixtureDay();
    call_ = formtest::start(contexts, [d](rt::Context &ctx) { return openDay(ctx, d); }, rt::request::None);
    auto *w = formtest::window<ListeRenouvellementSoins>(contexts, *call_);
    ASSERT_NE(w, nullptr);
    rt::list::ListWidget *list = w->liste(ListeRenouvellementSoins::Soins);
    rt::list::Browser &b = w->browser(ListeRenouvellementSoins::Soins);
    // Row 1 in the original order is Retraite, ID 2. It must stay highlighted through every
    // reordering below.
    b.select(1); // "Retraite"
    list->sync();
    QHeaderView *header = list->view()->horizontalHeader();
    const int nom = 2;
    const auto doubleClick = [&] {
        const QPoint at(header->sectionViewportPosition(nom) + 4, header->height() - 4);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    const auto highlighted = [&] { return b.highlightedRow()->records[0].integer("ID"); };
    // Three double-clicks on Nom cycle through ascending, descending and the original order. The
    // header's last line shows the state each time.
    const struct {
        QStringList names;
        QString caption;
    } cycle[] = {{{"Invendu", "Oscar", "Retraite"}, u("Nom »")},
                 {{"Retraite", "Oscar", "Invendu"}, u("Nom «")},
                 {{"Oscar", "Retraite", "Invendu"}, u("Nom")}};
    for (const auto &c : cycle) {
        doubleClick();
        EXPECT_EQ(shown(list, nom), c.names);
        EXPECT_EQ(list->view()->model()->headerData(nom, Qt::Horizontal).toString().section(u'\n', -1), c.caption);
        EXPECT_EQ(highlighted(), 2);
    }

    // Scrolled sideways, the animal's seven columns stay in sight, and
    // their headers still order the list.
    w->resize(w->minimumSizeHint().width(), w->height());
    QCoreApplication::processEvents();
    QScrollBar *sideways = list->view()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    EXPECT_FALSE(list->frozenView()->isVisible());
    sideways->setValue(sideways->maximum());
    QTableView *frozen = list->frozenView();
    ASSERT_TRUE(frozen->isVisible());
    int width = 0;
    for (int c = 0; c < 7; ++c)
        width += list->view()->columnWidth(c);
    // The frozen view covers exactly the first seven columns, so its width is their sum and column
    // 7 is hidden in it.
    EXPECT_EQ(frozen->width(), width);
    EXPECT_FALSE(frozen->isColumnHidden(nom));
    EXPECT_TRUE(frozen->isColumnHidden(7));
    QHeaderView *frozenHeader = frozen->horizontalHeader();
    // The cycle ended on the original order, so this double-click on the frozen header sorts
    // ascending.
    QTest::mouseDClick(frozenHeader->viewport(), Qt::LeftButton, {},
                       QPoint(frozenHeader->sectionViewportPosition(nom) + 4, frozenHeader->height() - 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(list, nom), QStringList({"Invendu", "Oscar", "Retraite"}));
    sideways->setValue(0);
    EXPECT_FALSE(frozen->isVisible());
    // After ascending, two more double-clicks give descending and then the original order again.
    doubleClick();
    doubleClick();
    EXPECT_EQ(shown(list, nom), QStringList({"Oscar", "Retraite", "Invendu"}));

    // Another window gives the unsold puppy a buyer and moves a care here.
    {
        // A separate table set writes as another window would. The fixture's own tables never see
        // these changes until the list reads again.
        rt::db::TableSet other;
        testsupport::KennelData elsewhere(other);
        rt::db::Table &puppies = elsewhere.table(common::CHIOTS());
        puppies.setInteger("ID", 10);
        // get and put return 0 on success. The puppy's record must be read by ID before its client
        // can be set and written back.
        ASSERT_EQ(puppies.get("KEY_ID"), 0);
        puppies.setInteger("ID_CLIENT", 7);
        ASSERT_EQ(puppies.put(), 0);
        elsewhere.care({.id = 20, .chien = 5, .renouvellement = d, .pathologie = "Nouveau"});
    }
    // Moving focus to another window and back is what should make the list read again. Puppy 10
    // now has a buyer and drops out, and Zoe's new care 20 on d joins.
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return ids(b) == QStringList({"1", "2", "20"}); })) << ids(b).join(u',').toStdString();
    w->close();
    ASSERT_TRUE(finished());
}
