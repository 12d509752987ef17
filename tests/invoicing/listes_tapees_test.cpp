// The invoicing program's drop lists typed into, offscreen: what is typed
// stays as typed until it is an entry of the list (letter case aside). The
// beginning of an entry is never made into it: a list that adds on demand
// asks about the text typed, the VAT rates refuse a rate they do not hold as
// soon as it is left, and OK saves nothing.
#include "invoicing/invoices/maj_factures.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/typed_list.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/keys.h"
#include "tests/support/message_answers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

rt::Task<> ligneDeFacture(rt::Context &ctx)
{
    ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record().clear();
    co_await invoicing::MAJ_LignesFactures(ctx, 0, QStringLiteral("Beagle"));
}

// The line form, its buffer kept in `lue` once it has ended.
formtest::FormProcedure ligneLue(std::shared_ptr<rt::db::Record> lue)
{
    return [lue](rt::Context &ctx) -> rt::Task<> {
        co_await ligneDeFacture(ctx);
        *lue = ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record();
    };
}

class ListesTapees : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        rt::form::clearHistoryRecords();
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Normal"}})
            .row(common::CODESTVA(), {{"ID", 2}, {"TAUXTVA", 550}, {"LIBELLETVA", QString::fromUtf8("Réduit")}})
            .codes(common::AFFIXES(), {"ELEVAGE DU VAL"});
    }
    qint64 rows(const rt::db::TableDecl &decl) { return formtest::rowCount(data.table(decl)); }
    // The line form opened for a new line, in front; `lue` gets its buffer
    // once it has ended.
    rt::form::UpdateForm *ouvrirLigne(std::shared_ptr<rt::db::Record> lue)
    {
        call_ = formtest::start(contexts, ligneLue(std::move(lue)), rt::request::Insert);
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call_);
        if (form)
            QApplication::setActiveWindow(form);
        return form;
    }

    std::shared_ptr<formtest::Call> call_;
};

} // namespace

TEST_F(ListesTapees, ABeginningTypedIsAskedAboutOrRefusedNeverCompleted)
{
    const struct Cas {
        const char *cas;
        formtest::FormProcedure fiche;
        formtest::Prepare buffer;
        const char *tiers; // the third party's name, typed first
        const rt::db::TableDecl &(*inchangee)(); // the rows the form could have written
        formtest::TypedList liste;
    } cas[] = {
        {"an affix added on demand: the text typed is asked about",
         [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Tiers")); },
         formtest::callerBuffer(common::TIERS), "MARTIN", common::AFFIXES,
         {"affixe", "ELEV", "ELEV", "Voulez-vous l'ajouter?", "Voulez-vous l'ajouter?", rt::msg::No}},
        // The line form writes nothing: its invoice saves it.
        {"a VAT rate: 5 is not 5,50", ligneDeFacture, {}, nullptr, common::LIGNESFACTURES,
         {"TAUX_TVA", "5", "5", "Taux TVA : ce taux n'est pas dans la liste des codes TVA.",
          "Taux TVA : ce taux n'est pas dans la liste des codes TVA.", rt::msg::Ok}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cas);
        const qint64 avant = rows(c.inchangee()), tiers = rows(common::TIERS());
        auto call = formtest::start(contexts, c.fiche, rt::request::Insert, c.buffer);
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        ASSERT_NE(form, nullptr);
        if (c.tiers)
            formtest::typeInto(form, "nom", QString::fromLatin1(c.tiers));
        formtest::expectTypedListKept(form, *call, c.liste);
        if (!call->done)
            form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(rows(c.inchangee()), avant);
        EXPECT_EQ(rows(common::TIERS()), tiers);
    }
}

TEST_F(ListesTapees, TheThirdPartysTextListsStoreAnEntryInTheListsSpelling)
{
    formtest::expectTiersTextListsSpelledAsListed(
        contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Tiers")); },
        formtest::callerBuffer(common::TIERS), data.table(common::TIERS()));
}

// The line's rate is judged when it is left, by Tab or by Enter (which
// moves to the next field): a rate the codes do not hold is refused there
// with the box OK gives, the focus back on it and the typing kept; one
// equal as a number to a listed rate is that rate. It is typed as the
// forms leave it, under Caps Lock: the top row's keys give the digits.
TEST_F(ListesTapees, AVatRateIsJudgedWhenItIsLeft)
{
    data.row(common::CODESTVA(), {{"ID", 3}, {"TAUXTVA", 0}, {"LIBELLETVA", QString::fromUtf8("Exonéré")}})
        .row(common::CODESTVA(), {{"ID", 4}, {"TAUXTVA", 210}, {"LIBELLETVA", "Presse"}})
        .row(common::CODESTVA(), {{"ID", 5}, {"TAUXTVA", 1000}, {"LIBELLETVA", QString::fromUtf8("Intermédiaire")}});
    for (rt::db::Table *t : tables.openTables())
        t->close();
    using testsupport::frenchTopRowKey;
    const testsupport::Key virgule{Qt::Key_Comma, Qt::NoModifier, 58, QStringLiteral(",")};
    const testsupport::Key tab{Qt::Key_Tab, Qt::NoModifier, 23, QStringLiteral("\t")};
    const testsupport::Key entree{Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r")};
    const testsupport::Key cinq = frenchTopRowKey(4), deux = frenchTopRowKey(1), zero = frenchTopRowKey(9),
                           un = frenchTopRowKey(0);
    const QString refus = QStringLiteral("Taux TVA : ce taux n'est pas dans la liste des codes TVA.");
    const struct Cas {
        const char *cas;
        std::vector<testsupport::Key> touches;
        testsupport::Key sortie;
        const char *tape;   // what the rate shows once typed
        const char *laisse; // and once left
        qint64 centiemes;   // the line's rate once saved; -1: refused
    } cas[] = {
        {"5 left by Tab", {cinq}, tab, "5", "5", -1},
        {"5 left by Enter", {cinq}, entree, "5", "5", -1},
        {"5,501 is not 5,50", {cinq, virgule, cinq, zero, un}, tab, "5,501", "5,501", -1},
        {"21 begins no listed rate", {deux, un}, entree, "21", "21", -1},
        {"5,5 is 5,50", {cinq, virgule, cinq}, tab, "5,5", "5,50", 550},
        {"20 is 20,00", {deux, zero}, entree, "20", "20,00", 2000},
        {"0 is 0,00", {zero}, tab, "0", "0,00", 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cas);
        auto lue = std::make_shared<rt::db::Record>(common::LIGNESFACTURES());
        auto *form = ouvrirLigne(lue);
        ASSERT_NE(form, nullptr);
        auto *taux = formtest::control<QComboBox>(form, "TAUX_TVA");
        ASSERT_NE(taux, nullptr);
        const auto surLeTaux = [taux] {
            QWidget *focus = QApplication::focusWidget();
            return focus == taux || taux->isAncestorOf(focus);
        };
        taux->setFocus(Qt::TabFocusReason);
        formtest::settle();
        taux->lineEdit()->selectAll();
        for (const testsupport::Key &k : c.touches)
            testsupport::typeKey(testsupport::keyboardHolder(taux), k);
        EXPECT_EQ(taux->currentText().toStdString(), c.tape);
        testsupport::MessageAnswers boxes;
        if (c.centiemes < 0)
            boxes.answer(rt::msg::Ok, refus);
        // While the entries offered below the line hold the keyboard, an
        // Enter closes them only: the user presses it again to move on.
        const bool offertes = QApplication::activePopupWidget() != nullptr;
        testsupport::typeKey(testsupport::keyboardHolder(taux), c.sortie);
        formtest::settle();
        if (offertes && c.sortie.key == Qt::Key_Return && boxes.shown().empty() && surLeTaux()) {
            testsupport::typeKey(testsupport::keyboardHolder(taux), c.sortie);
            formtest::settle();
        }
        EXPECT_EQ(taux->currentText().toStdString(), c.laisse);
        if (c.centiemes < 0) {
            EXPECT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(surLeTaux());
            EXPECT_TRUE(form->record().decimal(QStringLiteral("TAUX_TVA")).isZero()); // as the line was primed
            // OK refuses it as well, and the line is not handed back.
            boxes.answer(rt::msg::Ok, refus);
            form->ok();
            formtest::settle();
            EXPECT_EQ(boxes.shown().size(), 2u);
            EXPECT_FALSE(call_->done);
            form->cancel();
            ASSERT_TRUE(testsupport::waitUntil([&] { return call_->done; }));
            EXPECT_EQ(call_->response, rt::response::Cancelled);
            continue;
        }
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(QApplication::focusWidget(), formtest::control<QWidget>(form, "PU_TTC")); // the next field
        form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call_->done; }));
        EXPECT_EQ(call_->response, rt::response::Completed);
        EXPECT_EQ(lue->decimal(QStringLiteral("TAUX_TVA")), rt::Decimal::fromUnits(c.centiemes, 2));
    }
}

// A rate moved to with the arrows is the line's however the rate is left.
TEST_F(ListesTapees, ARateMovedToWithTheArrowsIsTheLinesHoweverItIsLeft)
{
    for (const formtest::Leaving sortie : {formtest::Leaving::Tab, formtest::Leaving::ShiftTab,
                                           formtest::Leaving::ClickElsewhere, formtest::Leaving::OkButton}) {
        SCOPED_TRACE(formtest::leavingName(sortie));
        testsupport::MessageAnswers boxes; // none expected
        auto lue = std::make_shared<rt::db::Record>(common::LIGNESFACTURES());
        auto *form = ouvrirLigne(lue);
        ASSERT_NE(form, nullptr);
        formtest::typeInto(form, "PU_TTC", QStringLiteral("12"));
        auto *taux = formtest::control<QComboBox>(form, "TAUX_TVA");
        ASSERT_NE(taux, nullptr);
        EXPECT_EQ(formtest::leaveAfterTheArrows(form, taux, QStringLiteral("5"), 1, sortie,
                                                formtest::control<QWidget>(form, "PU_TTC")).toStdString(),
                  "5,50");
        if (!call_->done)
            form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call_->done; }));
        EXPECT_EQ(call_->response, rt::response::Completed);
        EXPECT_EQ(lue->decimal(QStringLiteral("TAUX_TVA")), rt::Decimal::fromUnits(550, 2));
    }
}

// A rate chosen from the drop list is the line's at once: leaving another
// field afterwards (which shows the line again) keeps it.
TEST_F(ListesTapees, ARateChosenFromTheDropListIsTheLines)
{
    testsupport::MessageAnswers boxes; // none expected
    auto lue = std::make_shared<rt::db::Record>(common::LIGNESFACTURES());
    auto *form = ouvrirLigne(lue);
    ASSERT_NE(form, nullptr);
    auto *taux = formtest::control<QComboBox>(form, "TAUX_TVA");
    ASSERT_NE(taux, nullptr);
    taux->setFocus(Qt::TabFocusReason);
    taux->showPopup();
    taux->view()->setCurrentIndex(taux->model()->index(taux->findText(QStringLiteral("5,50")), 0));
    QTest::keyClick(testsupport::keyboardHolder(taux), Qt::Key_Return);
    formtest::settle();
    auto *prix = formtest::control<QLineEdit>(form, "PU_TTC");
    prix->setFocus(Qt::TabFocusReason);
    formtest::typeText(prix, QStringLiteral("12"));
    QTest::keyClick(prix, Qt::Key_Tab);
    formtest::settle();
    EXPECT_EQ(taux->currentText().toStdString(), "5,50");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call_->done; }));
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(lue->decimal(QStringLiteral("TAUX_TVA")), rt::Decimal::fromUnits(550, 2));
}
