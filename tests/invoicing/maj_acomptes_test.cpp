// The form of a deposit, offscreen, called as the reservation form calls
// it: numbered at opening with the reservation's client, puppy and date;
// the first deposit's kind free, a later one's inherited and locked; a
// change of the amount alone keeps the payment date; a cancelled new
// deposit leaves nothing.
#include "invoicing/reservations/maj_acomptes.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/picture.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using formtest::control;
using invoicing::reservations::FicheAcompte;
using invoicing::reservations::Reservation;

namespace {

// Fixture for the deposit form; `contexts` and `data` come from testsupport::DossierFacturation,
// and every helper below works through them.
class Acomptes : public testsupport::DossierFacturation {
protected:
    // Starts MAJ_Acomptes through common::callProcedure with the given request. The setup puts the
    // reservation in the context's local Reservation, opens the context's own ACOMPTES table and
    // clears its record. With a nonzero id it then loads that deposit by K_ID. With id 0 the
    // buffer stays cleared, which is how a new deposit is opened.
    std::shared_ptr<formtest::Call> open(int request, Reservation r, qint32 id = 0)
    {
        return formtest::start(
            contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Acomptes")); },
            request, [r, id](rt::Context &ctx) {
                ctx.local<Reservation>() = r;
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::ACOMPTES()];
                t.open();
                // Clearing first means no field from an earlier call is left in the buffer, either
                // for the key lookup or for a new deposit.
                t.record().clear();
                if (id) {
                    t.setInteger("ID", id);
                    t.get("K_ID");
                }
            });
    }
    // The deposit window of that call, or null if none is shown; each test asserts on it before
    // use.
    FicheAcompte *form(const formtest::Call &call) { return formtest::window<FicheAcompte>(contexts, call); }
    // False when the wait gives up before the call reports it is done.
    bool finish(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }
    // Reads the stored deposit through the fixture's own table set, not the form's. A failed get
    // records a failure naming the id, but the table is still returned, so the checks that follow
    // fail too.
    rt::db::Table &read(qint32 id)
    {
        rt::db::Table &t = data.table(common::ACOMPTES());
        t.record().clear();
        t.setInteger("ID", id);
        EXPECT_EQ(t.get("K_ID"), 0) << id;
        return t;
    }
    int count()
    {
        rt::db::Table &t = data.table(common::ACOMPTES());
        int n = 0;
        // Counts each row for which next() returns 0 after set(-1).
        t.set(-1);
        while (t.next() == 0)
            ++n;
        return n;
    }
};

TEST_F(Acomptes, TheFirstDepositIsFreeALaterOneInheritsTheKindAndIsLocked)
{
    // A reservation date far from today, so a form that took it as the payment date would fail the
    // date check below.
    const std::int32_t reserve = rt::date::fromYmd(2010, 3, 5);
    // A first deposit: no earlier payment is given in the reservation, so the kind stays free to
    // choose.
    auto call = open(rt::request::Insert, {.client = 40000, .chien = 900001, .dateReservation = reserve});
    FicheAcompte *f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Ajouter un enregistrement");
    testsupport::expectNothingClipped(f);
    EXPECT_TRUE(control<QRadioButton>(f, "acompte")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(f, "arrhes")->isEnabled());
    // Paid today, whatever the reservation's date.
    EXPECT_EQ(control<QLineEdit>(f, "date")->text(), rt::picture::formatDate(rt::date::today(), u"@d6"));
    control<QRadioButton>(f, "arrhes")->click();
    control<QLineEdit>(f, "montant")->setText("6250,00");
    f->okButton()->click();
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    rt::db::Table &t = read(1);
    // 40000 is above 32767, the largest signed 16-bit value, so a client id cut to 16 bits would
    // not compare equal.
    EXPECT_EQ(t.integer("ID_CLIENT"), 40000); // 32 bits, not cut to 16
    EXPECT_EQ(t.integer("ID_CHIEN"), 900001);
    EXPECT_EQ(t.integer("DATE"), rt::date::today());
    EXPECT_EQ(t.text("TYPEVERSEMENT"), "Arrhes");
    // The amount is typed with a decimal comma, "6250,00", and is expected stored as the decimal
    // 6250.00 with two places.
    EXPECT_EQ(t.record().decimal("MONTANTACOMPTE"), *rt::Decimal::parse(u"6250.00", 2));

    // A second deposit: the reservation now counts one payment, of kind "Arrhes", which the form
    // must inherit.
    call = open(rt::request::Insert, {.client = 40000, .chien = 900001, .dateReservation = reserve,
                                      .nombreVersements = 1, .typeReservation = "Arrhes"});
    f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_TRUE(control<QRadioButton>(f, "arrhes")->isChecked());
    // The inherited kind is locked: none of the three choices can be clicked.
    for (const char *k : {"acompte", "arrhes", "indemnites"})
        EXPECT_FALSE(control<QRadioButton>(f, k)->isEnabled()) << k;
    EXPECT_TRUE(control<QRadioButton>(f, "indemnites")); // all three named
    control<QLineEdit>(f, "montant")->setText("6250,00");
    f->okButton()->click();
    ASSERT_TRUE(finish(*call));
    // The second deposit is numbered 2, after the first.
    EXPECT_EQ(read(2).text("TYPEVERSEMENT"), "Arrhes");
}

TEST_F(Acomptes, AChangedAmountKeepsThePaymentDateAndACancelledNewDepositLeavesNothing)
{
    const std::int32_t paye = rt::date::fromYmd(2010, 3, 5);
    // Deposit 3 is stored with a payment date of 5 March 2010.
    data.row(common::ACOMPTES(), {{"ID", 3}, {"ID_CLIENT", 40000}, {"ID_CHIEN", 900001}, {"DATE", paye},
                                  {"TYPEVERSEMENT", "Acompte"}, {"MONTANTACOMPTE", 10000}});
    // The reservation's date, 1 April, differs from the stored payment date, so a form that
    // rewrote DATE from the reservation would be caught.
    auto call = open(rt::request::Change,
                     {.client = 40000, .chien = 900001, .dateReservation = rt::date::fromYmd(2010, 4, 1)}, 3);
    FicheAcompte *f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Modifier un enregistrement");
    auto *montant = control<QLineEdit>(f, "montant");
    // The field gets the focus before its text changes, as it would when a user types.
    montant->setFocus();
    montant->setText("150,50");
    f->okButton()->click();
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    rt::db::Table &t = read(3);
    EXPECT_EQ(t.integer("DATE"), paye);
    EXPECT_EQ(t.record().decimal("MONTANTACOMPTE"), *rt::Decimal::parse(u"150.50", 2));
    // The change stamps DATEMODIFICATION with today while DATE keeps the payment date.
    EXPECT_EQ(t.integer("DATEMODIFICATION"), rt::date::today());

    // A new deposit with no reservation date at all.
    call = open(rt::request::Insert, {.client = 40000, .chien = 900001});
    f = form(*call);
    ASSERT_TRUE(f);
    // The label already shows 4, the number after the stored 3, before anything is saved.
    EXPECT_EQ(control<QLabel>(f, "id")->text().trimmed(), "000004"); // numbered at opening
    f->cancelButton()->click();
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Only deposit 3 remains: the number shown at opening made no row once the form was cancelled.
    EXPECT_EQ(count(), 1);
}

// A deposit is deleted at once: no question, no window.
TEST_F(Acomptes, ADeleteAsksNoQuestion)
{
    // The deposit that the delete request will remove.
    data.row(common::ACOMPTES(), {{"ID", 3}, {"ID_CLIENT", 40000}, {"ID_CHIEN", 900001},
                                  {"DATE", rt::date::fromYmd(2010, 3, 5)}, {"TYPEVERSEMENT", "Acompte"},
                                  {"MONTANTACOMPTE", 10000}});
    testsupport::MessageAnswers answers; // none expected
    // A delete by id 3: the call ends without a form window, so the test waits on the call
    // directly.
    auto call = open(rt::request::Delete, {.client = 40000, .chien = 900001}, 3);
    ASSERT_TRUE(finish(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    // The stored deposit is gone.
    EXPECT_EQ(count(), 0);
}

} // namespace
