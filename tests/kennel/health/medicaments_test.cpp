// The medicines' list and form, offscreen: the list started as the menu
// starts it or called as a chooser, the form it calls, and what the
// integrity rules of MEDICAMENTS do to the cares and prescription lines.
#include "kennel/health/listes_reference.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/health/health_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using rt::list::Picker;
using rt::msg::Button;

namespace {

// Fixture for the medicines' list and form; it inherits `data`, `contexts`, `call_`, `start` and
// `finished` from the health windows fixture, and each helper reads the list's current page or the
// stored tables directly.
class Medicines : public testsupport::HealthWindows {
protected:
    Picker *open(int request)
    {
        Picker *p = start<Picker>(QStringLiteral("Select_Medoc"), request);
        QTest::qWait(30); // the first read, queued at showing
        return p;
    }
    // The form the list called, once it shows.
    rt::form::UpdateForm *form()
    {
        rt::form::UpdateForm *f = nullptr;
        // Polls until the form window tied to the current call exists and is shown; on timeout the
        // expectation fails and null may be returned, so callers assert on the result.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            f = formtest::window<rt::form::UpdateForm>(contexts, *call_);
            return f && f->isVisible();
        }));
        return f;
    }
    // Searches only the rows of the page now read, not the whole table, comparing the trimmed NOM
    // of each row's first record; a name off that page is reported as a failure.
    static void highlight(Picker *p, const QString &name)
    {
        const auto &page = p->browser().page();
        for (size_t i = 0; i < page.size(); ++i)
            if (page[i].records[0].text("NOM").trimmed() == name) {
                p->browser().select(int(i));
                // Selecting in the browser alone does not move the view, so the list is synced to
                // show the new highlight.
                p->list()->sync();
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    static QString highlighted(Picker *p)
    {
        // An empty string stands for no highlighted row.
        const rt::list::Row *r = p->browser().highlightedRow();
        return r ? r->records[0].text("NOM").trimmed() : QString();
    }
    static QStringList shown(Picker *p)
    {
        QStringList out;
        for (const rt::list::Row &r : p->browser().page())
            out << r.records[0].text("NOM").trimmed();
        return out;
    }
    // Every value of `field`, in the table's record order.
    QStringList values(const rt::db::TableDecl &decl, const char *field)
    {
        rt::db::Table &t = data.table(decl);
        QStringList out;
        // set(-1) rewinds the table so the loop reads from its first record; reading stops at the
        // first nonzero result of next().
        t.set(-1);
        while (t.next() == 0)
            out << t.text(QString::fromLatin1(field)).trimmed();
        return out;
    }
    // Types `text` over the whole entry `name` of the form.
    static void retype(QWidget *f, const char *name, const QString &text)
    {
        auto *e = formtest::control<QLineEdit>(f, name);
        ASSERT_TRUE(e);
        e->setFocus();
        // Selecting all first makes the typed text replace the entry's whole value rather than
        // insert into it.
        e->selectAll();
        formtest::typeText(e, text);
    }
    // The list again, once it has read its page after the form.
    void backTo(Picker *p)
    {
        // The form hands control back to the list of the same call; settling lets the list reread
        // its page before the tables or rows are checked.
        ASSERT_TRUE(testsupport::waitUntil([&] { return formtest::window<Picker>(contexts, *call_) == p; }));
        formtest::settle();
    }
};

} // namespace

TEST_F(Medicines, ARenameReachesOnlyTheLinesAndCaresOfThatNameAndADeleteWaitsTillNoneNamesIt)
{
    // The lowercase "aspirine" line differs in case from the medicine, so the rename below is
    // expected to reach it as well.
    data.row(common::MEDICAMENTS(), {{"NOM", "Aspirine"}, {"CLASSE", "Antalgique"}})
        .row(common::MEDICAMENTS(), {{"NOM", "Baytril"}, {"CLASSE", "Antibiotique"}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "aspirine"}, {"IDSOIN", 1}})
        .row(common::MEDOCPRECRIPTION(), {{"NOM", "Baytril"}, {"IDSOIN", 1}})
        .care({.id = 1, .chien = 1, .date = 1000, .more = {{"MEDICAMENT", "Aspirine"}}})
        .care({.id = 2, .chien = 1, .date = 1000, .more = {{"MEDICAMENT", "Baytril"}}});
    // Started without a request, as from the menu: no Select button, but Modifier, and Fermer in
    // place of Annuler.
    Picker *p = open(rt::request::None);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Liste des produits utilisés");
    testsupport::expectNothingClipped(p);
    EXPECT_FALSE(p->selectButton()->isVisible());
    EXPECT_TRUE(p->changeButton()->isVisible());
    EXPECT_EQ(p->cancelButton()->text(), "Fermer");

    highlight(p, "Aspirine");
    p->changeButton()->click();
    rt::form::UpdateForm *f = form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Modification d'un médicament.");
    testsupport::expectNothingClipped(f);
    retype(f, "NOM", "Aspirine 500");
    f->okButton()->click();
    backTo(p);
    EXPECT_EQ(values(common::MEDICAMENTS(), "NOM"), QStringList({"Aspirine 500", "Baytril"}));
    EXPECT_EQ(values(common::MEDOCPRECRIPTION(), "NOM"), QStringList({"Aspirine 500", "Baytril"}));
    EXPECT_EQ(values(common::SOINS(), "MEDICAMENT"), QStringList({"Aspirine 500", "Baytril"}));
    // The highlight follows the renamed row to its new name.
    EXPECT_EQ(highlighted(p), "Aspirine 500");

    // Named by a line (and a care): refused, naming the lines first.
    auto refused = [&](const char *by) {
        testsupport::MessageAnswers boxes;
        // Answers are given in order: confirm the delete, acknowledge the message naming the table
        // that still uses the name, then decline to try again.
        boxes.answer(Button::Ok, "Cliquez OK").answer(Button::Ok, QString::fromLatin1(by)).answer(Button::No, "ré-essaye");
        p->deleteButton()->click();
        formtest::settle();
    };
    highlight(p, "Aspirine 500");
    // The prescription lines are checked before the cares, so this first refusal must name them.
    refused("MedocPrecription");
    data.table(common::MEDOCPRECRIPTION()).set(-1);
    ASSERT_EQ(data.table(common::MEDOCPRECRIPTION()).next(), 0);
    // The first prescription record is the renamed "Aspirine 500" line; removing it leaves only
    // the care using the name.
    ASSERT_EQ(data.table(common::MEDOCPRECRIPTION()).deleteRecord(), 0);
    // Only the care still names the medicine, so the refusal now names Soins and the medicine
    // stays.
    refused("Soins");
    EXPECT_EQ(values(common::MEDICAMENTS(), "NOM"), QStringList({"Aspirine 500", "Baytril"}));
    data.table(common::SOINS()).set(-1);
    ASSERT_EQ(data.table(common::SOINS()).next(), 0);
    // The first care is the one naming "Aspirine 500"; with it gone, nothing names the medicine.
    ASSERT_EQ(data.table(common::SOINS()).deleteRecord(), 0);
    {
        testsupport::MessageAnswers boxes;
        // With no user left, only the confirmation box appears before the delete goes through.
        boxes.answer(Button::Ok, "Cliquez OK");
        p->deleteButton()->click();
        formtest::settle();
    }
    EXPECT_EQ(values(common::MEDICAMENTS(), "NOM"), QStringList({"Baytril"}));
    EXPECT_EQ(shown(p), QStringList({"Baytril"}));
}

TEST_F(Medicines, TwinNamesAreBothListedAndABlankNameIsRefused)
{
    data.row(common::MEDICAMENTS(), {{"NOM", "Vermifuge"}, {"CLASSE", "A"}});
    Picker *p = open(rt::request::None);
    ASSERT_TRUE(p);
    p->insertButton()->click();
    rt::form::UpdateForm *f = form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Ajout d'un médicament.");
    // Only CLASSE is filled, so NOM stays blank for the first OK.
    retype(f, "CLASSE", "B");
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "Nom : obligatoire.");
        f->okButton()->click();
        formtest::settle();
    }
    // The refused OK keeps the form open with what was typed.
    EXPECT_TRUE(f->isVisible());
    retype(f, "NOM", "VERMIFUGE");
    f->okButton()->click();
    backTo(p);
    // A name that differs only in case is stored as a second record, not refused as a duplicate.
    EXPECT_EQ(values(common::MEDICAMENTS(), "NOM"), QStringList({"Vermifuge", "VERMIFUGE"}));
    EXPECT_EQ(shown(p).size(), 2);
    // The listed order of the twins is not fixed, so they are compared after upper-casing.
    EXPECT_EQ(shown(p).join(u',').toUpper(), "VERMIFUGE,VERMIFUGE");

    // Annuler asks nothing and writes nothing.
    p->insertButton()->click();
    f = form();
    ASSERT_TRUE(f);
    retype(f, "NOM", "Oubli");
    f->cancelButton()->click();
    backTo(p);
    EXPECT_EQ(values(common::MEDICAMENTS(), "NOM").size(), 2);
}

TEST_F(Medicines, TheChooserOpensOnTheFirstPageSearchesAsTypedAndFermerCancels)
{
    // Zero padding keeps text order equal to number order, Produit 00 to Produit 59, spread over
    // more than one page.
    for (int i = 0; i < 60; ++i)
        data.row(common::MEDICAMENTS(), {{"NOM", QStringLiteral("Produit %1").arg(i, 2, 10, QChar(u'0'))}});
    struct Case {
        const char *typed;
        const char *highlighted;
    };
    const Case cases[] = {
        {"produit 4", "Produit 40"},
        {"zz", "Produit 59"}, // past the last name: the last page, its last row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Picker *p = open(rt::request::Select);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->selectButton()->isVisible());
        // As a chooser the list opens on the first page with its first row highlighted.
        EXPECT_EQ(highlighted(p), "Produit 00");
        QTest::keyClicks(p->list()->view(), QString::fromLatin1(c.typed));
        EXPECT_EQ(highlighted(p), QString::fromLatin1(c.highlighted));
        if (QByteArray(c.typed) == "zz") {
            EXPECT_EQ(shown(p).last(), "Produit 59");
        }
        p->cancelButton()->click();
        ASSERT_TRUE(finished());
        // Fermer ends the call as cancelled, with no selection.
        EXPECT_EQ(call_->response, rt::response::Cancelled);
    }
    Picker *p = open(rt::request::Select);
    ASSERT_TRUE(p);
    // The header orders by its column: descending at the second double click.
    QHeaderView *h = p->list()->view()->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(0) + 5, h->height() / 2);
    // The first double click orders ascending, the second descending.
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
    // The header marks the descending order with « after the column name.
    EXPECT_EQ(p->browser().headerText(0, "Nom"), "Nom «");
    formtest::settle();
    QStringList descending = shown(p);
    // A descending sort of a copy must equal the rows as shown.
    std::sort(descending.begin(), descending.end(), std::greater<>());
    EXPECT_EQ(shown(p), descending);
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    // Select ends the call as completed.
    EXPECT_EQ(call_->response, rt::response::Completed);
    p = open(rt::request::Select);
    ASSERT_TRUE(p);
    // The reopened chooser must show Produit 03 on its first page for the highlight to find it.
    highlight(p, "Produit 03");
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
}
