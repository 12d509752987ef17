// The reservation form, offscreen, called as the reservations list calls
// it: a free puppy becomes reserved once it has a client, a price and a
// deposit; cancelling a new reservation or removing an existing one deletes
// only that client's deposits and clears the puppy in one go; insert and
// delete requests are refused.
#include "invoicing/reservations/maj_reservations.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "invoicing/reservations/maj_acomptes.h"
#include "runtime/date.h"
#include "runtime/list/embedded_list.h"
#include "runtime/picture.h"
#include "runtime/window.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/date_answers.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using formtest::control;
using invoicing::reservations::BonDeCommande;
using invoicing::reservations::FicheAcompte;
using invoicing::reservations::FicheReservation;

namespace {

// Ids shared by the tests: kChiot is the puppy each call opens, except the second puppy in the
// close-box test, which uses kChiot + 1; kClient is the buyer and kAutre a second client whose
// deposits must survive any deletion.
constexpr qint32 kChiot = 900001, kClient = 40000, kAutre = 41000;

// Each test seeds rows through data, starts MAJ_Reservations with open, drives the
// FicheReservation it shows, and then reads the stored rows back through puppy() and deposits().
class Reservations : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that data exists before the two clients are written.
        DossierFacturation::SetUp();
        // Durand carries a civility and a first name, so the tests can check the full name
        // "Mademoiselle Anne Durand" and the PRENOM label; Martin has only a name.
        data.thirdParty({.id = kClient, .nom = "Durand", .civilite = "Mlle", .more = {{"PRENOM", "Anne"}}});
        data.thirdParty({.id = kAutre, .nom = "Martin"});
    }
    void deposit(qint32 id, qint32 client, qint32 date, int cents)
    {
        // Every deposit is tied to kChiot with type "Arrhes"; only the id, client, date and amount
        // vary between calls.
        data.row(common::ACOMPTES(), {{"ID", id}, {"ID_CLIENT", client}, {"ID_CHIEN", kChiot}, {"DATE", date},
                                      {"TYPEVERSEMENT", "Arrhes"}, {"MONTANTACOMPTE", cents}});
    }
    // The list hands over the puppy, and the deposit it highlights.
    std::shared_ptr<formtest::Call> open(int request, qint32 acompte = 0)
    {
        // The second lambda prepares the procedure's own tables as the list leaves them. CHIOTS is
        // positioned on kChiot by KEY_ID. ACOMPTES is opened with a cleared record and is looked
        // up by K_ID only when acompte is non-zero, so 0 means no deposit is highlighted.
        return formtest::start(
            contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reservations")); },
            request, [acompte](rt::Context &ctx) {
                auto &set = ctx.local<rt::db::TableSet>();
                rt::db::Table &c = set[common::CHIOTS()];
                c.open();
                c.record().clear();
                c.setInteger("ID", kChiot);
                c.get("KEY_ID");
                rt::db::Table &a = set[common::ACOMPTES()];
                a.open();
                a.record().clear();
                if (acompte) {
                    a.setInteger("ID", acompte);
                    a.get("K_ID");
                }
            });
    }
    // The window shown by the call's context, cast to the reservation form.
    FicheReservation *form(const formtest::Call &call) { return formtest::window<FicheReservation>(contexts, call); }
    // Returns false if waitUntil gives up before the call reports done.
    bool finish(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }
    rt::db::Table &puppy()
    {
        // Reads the stored row from data's table rather than from the procedure's context. The
        // EXPECT checks that the puppy is still found by KEY_ID.
        rt::db::Table &t = data.table(common::CHIOTS());
        t.record().clear();
        t.setInteger("ID", kChiot);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t;
    }
    std::vector<qint64> deposits()
    {
        rt::db::Table &t = data.table(common::ACOMPTES());
        std::vector<qint64> ids;
        // set(-1) followed by next() until it returns non-zero visits every stored deposit.
        // Sorting makes the result comparable with a literal vector whatever the table order.
        t.set(-1);
        while (t.next() == 0)
            ids.push_back(t.integer("ID"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // "Ajouter" of the deposits: the deposit form once it shows.
    static FicheAcompte *addDeposit(FicheReservation *f)
    {
        // Clicks the list's insert button, then polls the top-level widgets until a visible
        // FicheAcompte appears.
        f->versements()->insertButton()->click();
        FicheAcompte *a = nullptr;
        testsupport::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((a = qobject_cast<FicheAcompte *>(w)) && a->isVisible())
                    return true;
            return false;
        });
        // a holds the last cast found, which may be null or hidden if the wait ran out, so
        // visibility is checked again and nullptr is returned.
        return a && a->isVisible() ? a : nullptr;
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting everything first makes the typed text replace the field. The Tab then moves
        // focus away, and the checks after each call read the effects of leaving the field.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_F(Reservations, AFreePuppyIsReservedOnceItHasAClientAPriceAndADeposit)
{
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M", .more = {{"IS_ADN", "0"}}});
    // A Change request on a puppy with no ID_RESERVATION opens the form as a new reservation,
    // which the title confirms.
    auto call = open(rt::request::Change);
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Ajouter une réservation"));
    testsupport::expectNothingClipped(f);
    // A new reservation's date defaults to today, shown in the @d6 picture.
    EXPECT_EQ(control<QLineEdit>(f, "dateReservation")->text(),
              rt::picture::formatDate(rt::date::today(), u"@d6"));
    // The three commitments start checked. IS_ADN was seeded as "0" and stays unchecked.
    for (const char *c : {"IS_IDENTIFIE", "IS_PRIMOVACCINE", "IS_GARANTIELEGALE"})
        EXPECT_TRUE(control<QCheckBox>(f, c)->isChecked()) << c;
    EXPECT_FALSE(control<QCheckBox>(f, "IS_ADN")->isChecked());
    // The further-conditions text stays hidden until IS_GARANTIESUP is checked, and removal is
    // offered only for an existing reservation.
    EXPECT_FALSE(control<QPlainTextEdit>(f, "GARANTIESUP")->isVisible());
    EXPECT_FALSE(f->supprimerReservation()->isVisible());

    // Each of client, price and deposit is needed; a deposit waits for the client.
    EXPECT_FALSE(f->okButton()->isEnabled());
    EXPECT_FALSE(f->versements()->insertButton()->isEnabled());
    {
        // Within this block, pressing Insert in the deposit list is expected to raise an Ok box
        // asking for the client first.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QString::fromUtf8("Choisissez d'abord le client"));
        QTest::keyClick(f->versements()->list()->view(), Qt::Key_Insert);
    }
    // The client number fills NOM and builds the full name, with "Mlle" expanded to
    // "Mademoiselle".
    type(control<QLineEdit>(f, "ID_RESERVATION"), QString::number(kClient));
    EXPECT_EQ(control<QLabel>(f, "NOM")->text(), "Durand");
    EXPECT_EQ(f->nomCompletTiers(), "Mademoiselle Anne Durand");
    type(control<QLineEdit>(f, "PRIXVENTE"), "1200,00");
    // Client and price without a deposit still leave OK and printing disabled.
    EXPECT_FALSE(f->okButton()->isEnabled());
    EXPECT_FALSE(f->imprimer()->isEnabled());

    FicheAcompte *a = addDeposit(f);
    ASSERT_TRUE(a);
    control<QLineEdit>(a, "montant")->setText("300,00");
    a->okButton()->click();
    // The deposit reaches the list only after the deposit form closes, so the count is awaited
    // rather than read at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return f->nombreVersements() == 1; }));
    EXPECT_EQ(f->totalVersements(), *rt::Decimal::parse(u"300.00", 2));
    EXPECT_TRUE(f->okButton()->isEnabled());
    EXPECT_TRUE(f->imprimer()->isEnabled());

    // OK completes the call and writes the reservation on the puppy, stamping DATEMODIFICATION
    // with today.
    f->okButton()->click();
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    rt::db::Table &p = puppy();
    EXPECT_EQ(p.integer("ID_RESERVATION"), kClient);
    EXPECT_EQ(p.record().decimal("PRIXVENTE"), *rt::Decimal::parse(u"1200.00", 2));
    EXPECT_EQ(p.text("IS_IDENTIFIE"), "1");
    EXPECT_EQ(p.integer("DATEMODIFICATION"), rt::date::today());
    rt::db::Table &d = data.table(common::ACOMPTES());
    d.record().clear();
    // The deposit table was empty, so the deposit made through the form is looked up under ID 1.
    d.setInteger("ID", 1);
    ASSERT_EQ(d.get("K_ID"), 0);
    EXPECT_EQ(d.integer("ID_CLIENT"), kClient);
    EXPECT_EQ(d.integer("ID_CHIEN"), kChiot);
    EXPECT_EQ(d.integer("DATE"), rt::date::today());
}

// On the smallest screen the programs are made for (1280 by 800) the form
// lies on the screen whole, title bar included, with its further
// conditions shown or not.
class ReservationsOnSmallScreen : public Reservations {};

TEST(ReservationScreen, TheFormStaysWholeOnTheSmallScreen)
{
    // Runs the ReservationsOnSmallScreen tests in a second process on the 1280 by 800 screen.
    testsupport::runOnSmallScreen(QStringLiteral("ReservationsOnSmallScreen.*"));
}

TEST_F_IN_SECOND_PROCESS(ReservationsOnSmallScreen, WithAndWithoutFurtherConditions)
{
    // Fails at once if this test was started directly rather than through the test above.
    ASSERT_TRUE(testsupport::onSmallScreen()) << "run by ReservationScreen.TheFormStaysWholeOnTheSmallScreen";
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M"});
    // A deposit from kClient gives the deposit list a row during the layout checks.
    deposit(1, kClient, rt::date::today(), 15000);
    auto call = open(rt::request::Change);
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    auto *autres = control<QCheckBox>(f, "IS_GARANTIESUP");
    // Checking IS_GARANTIESUP shows the conditions text, so the layout is checked in both states.
    // The box is then toggled back before the form is cancelled.
    autres->setChecked(!autres->isChecked());
    testsupport::expectNothingClipped(f);
    autres->setChecked(!autres->isChecked());
    control<QPushButton>(f, "annuler")->click();
    EXPECT_TRUE(finish(*call));
}

TEST_F(Reservations, CancellingANewReservationDeletesItsDepositsAndClearsThePuppy)
{
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M"});
    // Deposits 1 and 3 are the buyer's and deposit 2 is kAutre's; all three belong to the puppy.
    deposit(1, kClient, rt::date::fromYmd(2010, 3, 5), 10000);
    deposit(2, kAutre, rt::date::fromYmd(2010, 3, 5), 5000);
    deposit(3, kClient, rt::date::fromYmd(2010, 3, 9), 20000);
    auto call = open(rt::request::Change);
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    // Before any client is typed, the list shows every deposit on the puppy, whoever paid it.
    EXPECT_EQ(f->nombreVersements(), 3);
    type(control<QLineEdit>(f, "ID_RESERVATION"), QString::number(kClient));
    type(control<QLineEdit>(f, "PRIXVENTE"), "1200,00");
    control<QCheckBox>(f, "IS_GARANTIESUP")->click();
    EXPECT_TRUE(control<QPlainTextEdit>(f, "GARANTIESUP")->isVisible());
    control<QPlainTextEdit>(f, "GARANTIESUP")->setPlainText("Visite avant le départ");
    ASSERT_TRUE(f->imprimer()->isEnabled());
    // The order form receives its own copy of what it prints.
    std::vector<BonDeCommande> bons;
    // Replaces the print procedure. BonDeCommande is taken by value and pushed into bons, so the
    // test keeps the data that printing handed over.
    testsupport::TypedProcedureSubstitute<BonDeCommande> ordre(
        QStringLiteral("Impression_Reservation"), [&bons](rt::Context &, BonDeCommande b) -> rt::Task<int> {
            bons.push_back(b);
            co_return rt::response::Completed;
        });
    f->imprimer()->click(); // writes the puppy for the order form
    ASSERT_TRUE(testsupport::waitUntil([&] { return bons.size() == 1; }));
    // Printing writes the reservation on the puppy before the order form runs, so the stored row
    // already names the client.
    EXPECT_EQ(puppy().integer("ID_RESERVATION"), kClient);
    EXPECT_EQ(bons[0].chien, kChiot);
    EXPECT_EQ(bons[0].client, kClient);
    EXPECT_EQ(bons[0].nomCompletTiers, "Mademoiselle Anne Durand");
    EXPECT_EQ(bons[0].totalVersements, *rt::Decimal::parse(u"350.00", 2)); // the client's deposits only

    testsupport::MessageAnswers answers;

    // Cancelling a new reservation is expected to ask for confirmation twice, each box mentioning
    // "Suppression complète" and answered Ok.
    answers.answer(rt::msg::Ok, QString::fromUtf8("Suppression complète"))
        .answer(rt::msg::Ok, QString::fromUtf8("Suppression complète"));
    control<QPushButton>(f, "annuler")->click();
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Only deposit 2, paid by kAutre, remains after the cancel.
    EXPECT_EQ(deposits(), std::vector<qint64>{2}); // another client's stays
    rt::db::Table &p = puppy();
    // Cancelling clears every reservation field on the puppy: client, price, commitments and
    // further conditions.
    EXPECT_EQ(p.integer("ID_RESERVATION"), 0);
    EXPECT_TRUE(p.record().decimal("PRIXVENTE").isZero());
    EXPECT_EQ(p.text("IS_IDENTIFIE").trimmed(), "");
    EXPECT_EQ(p.memo("GARANTIESUP"), "");
}

TEST_F(Reservations, RemovingAReservationKeepsTheFormOpenAndAnotherClientsDeposits)
{
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M",
                .more = {{"ID_RESERVATION", kClient}, {"PRIXVENTE", 120000}, {"IS_ADN", "1"}}});
    deposit(1, kClient, rt::date::fromYmd(2010, 3, 5), 10000);
    deposit(2, kAutre, rt::date::fromYmd(2010, 3, 6), 5000);
    // Deposit 1 is passed as highlighted, so its date becomes the reservation date shown.
    auto call = open(rt::request::Change, 1);
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(control<QLineEdit>(f, "dateReservation")->text(), "05/03/2010");
    EXPECT_EQ(control<QLabel>(f, "PRENOM")->text(), "Anne");
    EXPECT_TRUE(f->okButton()->isEnabled());
    ASSERT_TRUE(f->supprimerReservation()->isVisible());
    // Removal is checked right after the click, with no message answers set, and it leaves the
    // form open.
    f->supprimerReservation()->click();
    EXPECT_EQ(deposits(), std::vector<qint64>{2});
    EXPECT_EQ(puppy().integer("ID_RESERVATION"), 0);
    EXPECT_EQ(puppy().text("IS_ADN").trimmed(), "");
    // With the client gone, OK and printing are disabled again, as for a free puppy.
    EXPECT_FALSE(f->okButton()->isEnabled());
    EXPECT_FALSE(f->imprimer()->isEnabled());
    f->close();
    // Closing the form after a removal ends the call as Cancelled.
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

TEST_F(Reservations, TheCloseBoxUndoesANewReservationWhileAReservationKeepsItsCommitments)
{
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M"});
    deposit(1, kClient, rt::date::fromYmd(2010, 3, 5), 10000);
    {
        auto call = open(rt::request::Change);
        FicheReservation *f = form(*call);
        ASSERT_TRUE(f);
        type(control<QLineEdit>(f, "ID_RESERVATION"), QString::number(kClient));
        testsupport::MessageAnswers answers;
        // The close box on a new reservation asks a single "Suppression complète" confirmation,
        // and then deletes the client's deposit and clears the puppy.
        answers.answer(rt::msg::Ok, QString::fromUtf8("Suppression complète"));
        f->close();
        ASSERT_TRUE(finish(*call));
        EXPECT_EQ(call->response, rt::response::Cancelled);
        EXPECT_TRUE(deposits().empty());
        EXPECT_EQ(puppy().integer("ID_RESERVATION"), 0);
    }
    // A reserved puppy whose buyer declined a commitment: reopened, it stays
    // declined, and with no deposit highlighted the date is its first one's.
    data.puppy({.id = kChiot + 1, .nom = "Gribouille", .sexe = "F",
                .more = {{"ID_RESERVATION", kClient}, {"PRIXVENTE", 90000}, {"IS_IDENTIFIE", "1"},
                         {"IS_PRIMOVACCINE", "0"}, {"IS_GARANTIELEGALE", "1"}}});
    data.row(common::ACOMPTES(), {{"ID", 7}, {"ID_CLIENT", kClient}, {"ID_CHIEN", kChiot + 1},
                                  {"DATE", rt::date::fromYmd(2011, 6, 2)}, {"TYPEVERSEMENT", "Acompte"},
                                  {"MONTANTACOMPTE", 20000}});
    // Unlike open, only CHIOTS is prepared here, so no deposit is highlighted when the form opens.
    auto call = formtest::start(
        contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reservations")); },
        rt::request::Change, [](rt::Context &ctx) {
            rt::db::Table &c = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
            c.open();
            c.record().clear();
            c.setInteger("ID", kChiot + 1);
            c.get("KEY_ID");
        });
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    // The stored commitments are shown as they are, with IS_PRIMOVACCINE unchecked, instead of the
    // defaults used for a new reservation.
    EXPECT_FALSE(control<QCheckBox>(f, "IS_PRIMOVACCINE")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, "IS_IDENTIFIE")->isChecked());
    // With no highlighted deposit, the date is taken from the puppy's deposit 7.
    EXPECT_EQ(control<QLineEdit>(f, "dateReservation")->text(), "02/06/2011");
    f->close(); // an existing reservation closed: nothing undone
    ASSERT_TRUE(finish(*call));
    rt::db::Table &t = data.table(common::CHIOTS());
    t.record().clear();
    t.setInteger("ID", kChiot + 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    // The reservation on the second puppy survives the close box.
    EXPECT_EQ(t.integer("ID_RESERVATION"), kClient);
}

// The date button opens the calendar on the reservation date; a client
// number that names nobody opens the third-party picker, as the invoice
// form does: its choice is the client, and a picker left without a choice
// keeps the client known before.
TEST_F(Reservations, TheDateComesFromTheCalendarAndAnUnknownClientOpensThePicker)
{
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M"});
    auto call = open(rt::request::Change);
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    auto *bouton = control<QPushButton>(f, "boutonDateReservation");
    ASSERT_TRUE(bouton);
    EXPECT_EQ(bouton->text(), QString::fromUtf8("Date réservation ..."));
    ASSERT_TRUE(bouton->isEnabled());
    {
        // DateAnswers supplies the calendar's answer and records the date it was opened on. That
        // date is today, the default for a new reservation.
        testsupport::DateAnswers dates;
        dates.next(rt::date::fromYmd(2026, 11, 28));
        bouton->click();
        EXPECT_EQ(dates.asked(), std::vector<std::int32_t>{rt::date::today()});
    }
    EXPECT_EQ(control<QLineEdit>(f, "dateReservation")->text(), "28/11/2026");

    // The picker opens in the call's context, so chooseRow and the window checks below need that
    // context.
    rt::Context *ctx = contexts.find(call->context);
    ASSERT_TRUE(ctx);
    auto *numero = control<QLineEdit>(f, "ID_RESERVATION");
    // An answer object with nothing queued: no message box is expected while a client is picked.
    testsupport::MessageAnswers answers; // no box
    // 999 names no third party, so the picker opens, and the row with ID kAutre is chosen in it.
    type(numero, "999");
    ASSERT_TRUE(formtest::chooseRow(*ctx, f, QStringLiteral("ID"), QString::number(kAutre)));
    formtest::settle();
    EXPECT_EQ(f->record().integer("ID_RESERVATION"), kAutre);
    EXPECT_EQ(numero->text(), QString::number(kAutre));
    EXPECT_EQ(control<QLabel>(f, "NOM")->text(), "Martin");
    // Once a known client is set, adding a deposit becomes possible.
    EXPECT_TRUE(f->versements()->insertButton()->isEnabled());

    type(numero, "998");
    QWidget *picker = nullptr;
    // Waits for the context to show a window other than the form, which is the picker opened for
    // 998.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (picker = ctx->window()) && picker != f && picker->isVisible(); }));
    picker->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == f; }));
    formtest::settle();
    // The picker was closed without a choice, so the client stays kAutre.
    EXPECT_EQ(f->record().integer("ID_RESERVATION"), kAutre);
    EXPECT_EQ(control<QLabel>(f, "NOM")->text(), "Martin");

    type(numero, QString::number(kClient));
    EXPECT_EQ(control<QLabel>(f, "NOM")->text(), "Durand");
    EXPECT_TRUE(f->versements()->insertButton()->isEnabled());
    f->close();
    ASSERT_TRUE(finish(*call));
    // Closing this new reservation leaves the puppy without a reservation.
    EXPECT_EQ(puppy().integer("ID_RESERVATION"), 0);
}

// With the program's frame and its side bar, the deposit form opens over
// the reservation form that called it, clear of the side bar.
TEST_F(Reservations, TheDepositFormOpensOverTheReservationForm)
{
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    // The side bar starts 40 pixels below the top of the screen, is 210 pixels wide and runs to
    // the bottom.
    const QRect barre(ecran.topLeft() + QPoint(0, 40), QSize(210, ecran.height() - 40));
    QWidget cadre;
    cadre.setGeometry(ecran);
    cadre.show();
    // Registers cadre as the program frame and barre as its side bar for the window placement
    // under test.
    rt::win::setProgramFrame(&cadre, [barre] { return barre; });
    // Fin's destructor unregisters the frame even when an ASSERT leaves the test early.
    struct Fin {
        ~Fin() { rt::win::setProgramFrame(nullptr); }
    } fin;

    // The puppy is already reserved for kClient, so the deposit insert button is enabled when the
    // form opens.
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M", .more = {{"ID_RESERVATION", kClient}}});
    auto call = open(rt::request::Change);
    FicheReservation *f = form(*call);
    ASSERT_TRUE(f);
    FicheAcompte *a = addDeposit(f);
    ASSERT_TRUE(a);
    const QRect acompte = a->frameGeometry();
    EXPECT_FALSE(acompte.intersects(barre)) << acompte.x() << "," << acompte.y();
    EXPECT_TRUE(acompte.intersects(f->frameGeometry()));
    // The deposit form must be centred on the reservation form within 40 pixels, counted as
    // Manhattan length.
    EXPECT_LE((acompte.center() - f->frameGeometry().center()).manhattanLength(), 40)
        << acompte.x() << "," << acompte.y();
    a->cancelButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !a->isVisible(); }));
    f->close();
    ASSERT_TRUE(finish(*call));
}

TEST_F(Reservations, InsertAndDeleteRequestsAreRefused)
{
    data.puppy({.id = kChiot, .nom = "Filou", .sexe = "M"});
    // Each request is expected to raise an Ok box whose text contains "création" for Insert or
    // "suppression" for Delete, and the call ends as Cancelled.
    for (auto [request, text] : {std::pair{rt::request::Insert, "création"}, {rt::request::Delete, "suppression"}}) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QString::fromUtf8(text));
        auto call = open(request);
        ASSERT_TRUE(finish(*call));
        EXPECT_EQ(call->response, rt::response::Cancelled);
    }
    // Neither refused request changed the puppy.
    EXPECT_EQ(puppy().integer("ID_RESERVATION"), 0);
}

} // namespace

