// The reservations list, offscreen: which puppies each tab lists, the
// buyer and deposits of a reserved puppy, the side bar's tasks (only
// "Réserver" acts), and a reservation made through the form moving the
// puppy to the other tab, the form given the highlighted deposit.
#include "invoicing/reservations/affiche_reservations.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/memory_list.h"
#include "runtime/paths.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"

#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using invoicing::reservations::ListeReservations;
using testsupport::waitUntil;

namespace {

// Fixture: two third parties, five puppies in different states and two deposits on Bella, with
// helpers to open the list, read the names of its current page and switch tabs.
class ListeDesReservations : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        // Client 40000 carries a first name and a city so that the buyer row can be checked cell
        // by cell; its id is also above 32767.
        data.thirdParty({.id = 40000, .nom = "Durand", .more = {{"PRENOM", "Anne"}, {"VILLE", "Cergy"}}});
        data.thirdParty({.id = 7, .nom = "Martin"});
        // Free; reserved by 40000; reserved then gone; sold; gone unsold.
        data.puppy({.id = 1, .nom = "Aramis", .sexe = "M", .more = {{"RACE", "Beagle"}}});
        // Bella is reserved by 40000 and priced in cents: 85000 must show as "850,00".
        data.puppy({.id = 2, .nom = "Bella", .sexe = "F",
                    .more = {{"ID_RESERVATION", 40000}, {"PRIXVENTE", 85000}, {"RACE", "Beagle"}}});
        // Caramel is reserved but also has an exit date; the tests expect it still on the reserved
        // tab.
        data.puppy({.id = 3, .nom = "Caramel", .sexe = "M",
                    .more = {{"ID_RESERVATION", 7}, {"DATESORTIE", rt::date::fromYmd(2024, 5, 1)}}});
        // Dune has a client and Eole an exit date with no reservation; the tests expect neither on
        // either tab.
        data.puppy({.id = 4, .nom = "Dune", .sexe = "F", .more = {{"ID_CLIENT", 7}}});
        data.puppy({.id = 5, .nom = "Eole", .sexe = "M", .more = {{"DATESORTIE", rt::date::fromYmd(2024, 5, 1)}}});
        // Both deposits go to Bella. The second one (id 11, 20000 cents) is the row that tests
        // read as index 1 and pick as the highlighted deposit.
        deposit(10, 2, rt::date::fromYmd(2024, 3, 2), 10000);
        deposit(11, 2, rt::date::fromYmd(2024, 3, 9), 20000);
    }
    // Writes one ACOMPTES row, always for client 40000 and always of type "Arrhes". The same day
    // goes into DATE and DATECREATION, and the amount is in cents.
    void deposit(qint32 id, qint32 chien, qint32 date, int cents)
    {
        data.row(common::ACOMPTES(), {{"ID", id}, {"ID_CLIENT", 40000}, {"ID_CHIEN", chien}, {"DATE", date},
                                      {"DATECREATION", date}, {"TYPEVERSEMENT", "Arrhes"},
                                      {"MONTANTACOMPTE", cents}});
    }
    void open()
    {
        // A number above zero means the procedure started in a new context of the fixture's set.
        const int n = common::startProcedure(contexts, "Affiche_Reservations");
        ASSERT_GT(n, 0);
        ctx = contexts.find(n);
        // The window pointer is fetched again on each poll. A non-empty count label is taken as
        // the sign that the first load has finished.
        ASSERT_TRUE(waitUntil([&] {
            window = qobject_cast<ListeReservations *>(ctx->window());
            return window && window->isVisible() && !window->compte()->text().isEmpty();
        }));
        // Lets pending layout and paint events run before any geometry is checked.
        QCoreApplication::processEvents();
    }
    // Reads NOM from the first record of each row on the page, trimmed so that padding does not
    // break the comparisons.
    std::vector<QString> names()
    {
        std::vector<QString> out;
        for (const rt::list::Row &r : window->chiots().page())
            out.push_back(r.records[0].text("NOM").trimmed());
        return out;
    }
    // Events are processed so that the list reloads for the new tab before it is read.
    void chooseTab(int tab)
    {
        window->onglets()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }

    // Points into the fixture's contexts; it is set by open().
    rt::Context *ctx = nullptr;
    // A QPointer becomes null if the window is destroyed, which the closing check relies on.
    QPointer<ListeReservations> window;
};

} // namespace

TEST_F(ListeDesReservations, EachTabListsItsPuppiesWithTheirDetails)
{
    open();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Liste des chiots réservés"));
    testsupport::expectNothingClipped(window);
    // Only Aramis qualifies: Bella and Caramel are reserved, Dune has a client and Eole has left.
    EXPECT_EQ(names(), std::vector<QString>{"Aramis"}); // neither sold nor gone
    EXPECT_EQ(window->compte()->text(), "1");
    EXPECT_EQ(window->detail("RACE")->text(), "Beagle");
    EXPECT_FALSE(window->zonePhoto()->isVisible()); // no photo, no picture

    // Caramel (client 7) comes before Bella (client 40000), so the order follows the reservation's
    // client rather than the name.
    chooseTab(ListeReservations::Reserves);
    EXPECT_EQ(names(), (std::vector<QString>{"Caramel", "Bella"})); // by client; gone but reserved stays
    // Selects Bella, then syncs and refreshes without reloading so that the detail, buyer and
    // deposit panes follow the selection.
    window->chiots().select(1);
    window->liste()->sync();
    window->refresh(false);
    // 85000 cents divided by 100, written with a decimal comma.
    EXPECT_EQ(window->detail("PRIXVENTE")->text(), "850,00");
    ASSERT_EQ(window->acheteur()->rows().size(), 1u);
    // The buyer row holds the first name, the name, an empty third column and the city.
    EXPECT_EQ(window->acheteur()->rows()[0], (QStringList{"Anne", "Durand", "", "Cergy"}));
    ASSERT_EQ(window->versements()->rows().size(), 2u);
    // The second deposit is 20000 cents, which shows as "200,00".
    EXPECT_EQ(window->versements()->rows()[1], (QStringList{"09/03/2024", "200,00", "Arrhes"}));
}

TEST_F(ListeDesReservations, OnlyReserverActsOfTheSideBarTasks)
{
    int calls = 0;
    // The substitute form counts its calls and answers Cancelled, so no call changes the data.
    testsupport::ProcedureSubstitute form(QStringLiteral("MAJ_Reservations"), [&calls](rt::Context &c) -> rt::Task<> {
        ++calls;
        c.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    });
    open();
    // Add, Delete and View are posted first; after a 50 ms wait none of them may have reached the
    // form.
    for (int e : {rt::event::Add, rt::event::Delete, rt::event::View})
        ctx->post(e);
    QTest::qWait(50);
    EXPECT_EQ(calls, 0);
    // Change is the only task expected to open the form.
    ctx->post(rt::event::Change);
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));

    // An empty tab: "Réserver" says there is nothing.
    data.table(common::CHIOTS()).record().clear();
    {
        // Deletes Aramis, the only puppy on the first tab, so that this tab becomes empty.
        rt::db::Table &t = data.table(common::CHIOTS());
        t.setInteger("ID", 1);
        ASSERT_EQ(t.get("KEY_ID"), 0);
        ASSERT_EQ(t.deleteRecord(), 0);
    }
    // refresh(true) reloads the data, so the count drops to "0".
    window->refresh(true);
    EXPECT_EQ(window->compte()->text(), "0");
    testsupport::MessageAnswers answers;
    // On an empty tab, Change must show this message instead of calling the form; the call count
    // stays at 1.
    answers.answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à modifier"));
    ctx->post(rt::event::Change);
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; }));
    EXPECT_EQ(calls, 1);

    ctx->post(rt::event::Close); // the side bar's "Fermer"
    // Either outcome counts as closed: the window was destroyed or it was hidden.
    EXPECT_TRUE(waitUntil([&] { return window.isNull() || !window->isVisible(); }));
}

TEST_F(ListeDesReservations, AReservationMovesThePuppyAndTheFormGetsTheHighlightedDeposit)
{
    qint64 depotRecu = -1;
    testsupport::ProcedureSubstitute form(
        QStringLiteral("MAJ_Reservations"), [&depotRecu](rt::Context &c) -> rt::Task<> {
            // The form reads the table set of the context it runs in. What it finds there shows
            // what the list left in the buffers before calling it.
            auto &set = c.local<rt::db::TableSet>();
            // The deposit buffer's ID is 0 when no deposit is highlighted.
            depotRecu = set[common::ACOMPTES()].integer("ID");
            rt::db::Table &cht = set[common::CHIOTS()];
            // What a saved reservation leaves: the client on the puppy.
            if (cht.integer("ID") == 1) {
                cht.setInteger("ID_RESERVATION", 7);
                EXPECT_EQ(cht.put(), 0);
                c.GLOBALRESPONSE = rt::response::Completed;
            } else {
                c.GLOBALRESPONSE = rt::response::Cancelled;
            }
            co_return;
        });
    open();
    window->reserver()->click();
    // Aramis is on the first tab and has no deposit, so the form must see 0.
    ASSERT_TRUE(waitUntil([&] { return depotRecu == 0; })); // a free puppy: no deposit
    // After a completed reservation the list reloads, and the first tab empties because Aramis is
    // now reserved.
    ASSERT_TRUE(waitUntil([&] { return names().empty(); }));
    chooseTab(ListeReservations::Reserves);
    // Aramis and Caramel are both reserved by client 7, so both come before Bella.
    EXPECT_EQ(names(), (std::vector<QString>{"Aramis", "Caramel", "Bella"}));

    // Bella's second deposit highlighted: the form reads its date.
    window->chiots().select(2);
    // Row 2 is Bella. The sync and refresh bring her deposits into the lower list.
    window->liste()->sync();
    window->refresh(false);
    // Highlights deposit row 1, whose ID is 11.
    window->versements()->select(1);
    window->reserver()->click();
    ASSERT_TRUE(waitUntil([&] { return depotRecu == 11; }));
}

// A puppy's photo in Photos shows beside its file name, as large as its
// place and clickable.
TEST_F(ListeDesReservations, ThePhotoOfThePuppyShows)
{
    // A 320×240 image saved as JPG at the path that rt::paths resolves for the Photos folder.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(rt::paths::resolve(QStringLiteral("Photos\\puppy.jpg")), "JPG"));
    {
        // Sets the file name on Aramis by reading by key, updating and putting, then closes the
        // table before the window opens.
        rt::db::Table &t = data.table(common::CHIOTS());
        t.record().clear();
        t.setInteger("ID", 1);
        ASSERT_EQ(t.get("KEY_ID"), 0);
        t.setText("PHOTO", QStringLiteral("puppy.jpg"));
        ASSERT_EQ(t.put(), 0);
        t.close();
    }
    open();
    QWidget *zone = window->zonePhoto();
    ASSERT_TRUE(zone->isVisible());
    // The zone's QLabel child is the picture.
    auto *photo = zone->findChild<QLabel *>();
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->isVisible());
    EXPECT_FALSE(photo->pixmap().isNull());
    // The label fills the whole zone, which makes it as large as its place.
    EXPECT_EQ(photo->size(), zone->size());
    EXPECT_TRUE(zone->rect().contains(zone->rect().intersected(zone->visibleRegion().boundingRect())));
    // The zone's visible region covers its full size, so nothing of it is hidden.
    EXPECT_EQ(zone->visibleRegion().boundingRect().size(), zone->size());
    testsupport::expectNothingClipped(window);
}
