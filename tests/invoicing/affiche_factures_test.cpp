// The invoice list, offscreen: its first page, the side bar's tasks and the
// list's own paths on a posted invoice, the number typed on "N°.", the
// panels of the highlighted invoice and a new invoice on the "Client" tab.
// The invoice form stands in by name.
#include "invoicing/invoices/affiche_factures.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/list_widget.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using invoicing::ListeFactures;
using testsupport::waitUntil;

namespace {

// Builds a QString from UTF-8 text, used for the accented labels and messages.
QString u(const char *s) { return QString::fromUtf8(s); }

// One call of the substitute invoice form: its request and the invoice and client numbers found in
// the invoice buffer.
struct Appel {
    int request = 0;
    qint64 numero = 0, client = 0;
};

// Reads the invoice buffer that the list primed in the called context and records it. It answers
// Cancelled, so the list goes on with nothing saved.
rt::Task<> noter(rt::Context &c, std::vector<Appel> *appels)
{
    rt::db::Table &fac = c.local<rt::db::TableSet>()[common::FACTURES()];
    appels->push_back({c.GLOBALREQUEST, fac.integer("NUM_FACT"), fac.integer("NUM_CLI_FACT")});
    c.GLOBALRESPONSE = rt::response::Cancelled;
    co_return;
}

// The third-party picker: client 40000 left in the buffer.
rt::Task<> choisirClient(rt::Context &c)
{
    rt::db::Table &t = c.local<rt::db::TableSet>()[common::TIERS()];
    // Clearing the record first leaves ID 40000 as the only value set before the lookup.
    t.record().clear();
    t.setInteger("ID", 40000);
    (void)t.get("KEY_ID");
    // Completed tells the list that a client was picked.
    c.GLOBALRESPONSE = rt::response::Completed;
    co_return;
}

// Adds VAT codes 1 (2000, shown 20,00 %) and 2 (550, 5,5 %); rates are in hundredths of a percent.
// TearDown closes the window and processes events before the base class tears the folder down.
class ListeDesFactures : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Taux normal"}})
            .row(common::CODESTVA(), {{"ID", 2}, {"TAUXTVA", 550}, {"LIBELLETVA", "Taux réduit"}});
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::processEvents();
        DossierFacturation::TearDown();
    }
    // By default an invoice is for goods (origin "M", animal 999999), is not posted ("N") and has
    // date 0.
    void facture(qint32 num, qint32 client, const char *origine = "M", qint32 chien = 999999,
                 const char *nomChien = "Croquettes", const char *flag = "N", qint32 date = 0)
    {
        data.row(common::FACTURES(), {{"NUM_FACT", num},
                                      {"LIB_FACT", "FACTURE"},
                                      {"DATE_FACT", date},
                                      {"NUM_CLI_FACT", client},
                                      {"FICHIERORIGINE", origine},
                                      {"ID_CHIEN", chien},
                                      {"NOMCHIEN", nomChien},
                                      {"FLAG_COMPTABILISATION", flag}});
    }
    // Amounts are in cents and rates in hundredths of a percent. With quantity 1 the line total
    // equals the unit price. The lignes counter gives each line its own ID.
    void ligne(qint32 num, qint64 ttcCentimes, qint64 tauxCentiemes)
    {
        data.row(common::LIGNESFACTURES(), {{"ID", ++lignes},
                                            {"NUM_FACT", num},
                                            {"QUANTITE", 1},
                                            {"ARTICLE", "Article"},
                                            {"PU_TTC", ttcCentimes},
                                            {"TAUX_TVA", tauxCentiemes},
                                            {"TOTAL_LIGNE_TTC", ttcCentimes},
                                            {"COMPTEVENTE", "7060000"}});
    }
    // Waits first for the procedure's window, then for a non-empty count label, which marks the
    // first page as loaded. A failed ASSERT only returns from open, so later checks in the test
    // still run.
    void open()
    {
        number = common::startProcedure(contexts, "Affiche_Factures");
        ASSERT_GT(number, 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.find(number) && contexts.find(number)->window(); }));
        window = qobject_cast<ListeFactures *>(contexts.find(number)->window());
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitUntil([&] { return !window->countLabel()->text().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    // Only valid after open() succeeded, since find(number) is dereferenced without a check.
    rt::Context &ctx() { return *contexts.find(number); }
    // Returns -1 when nothing is highlighted; records[0] is the invoice table's record of the row.
    qint64 highlighted() const
    {
        const rt::list::Row *r = window->factures().highlightedRow();
        return r ? r->records[0].integer("NUM_FACT") : -1;
    }
    // Invoice numbers of the rows on the current page, in display order.
    std::vector<qint64> numeros() const
    {
        std::vector<qint64> out;
        for (const rt::list::Row &r : window->factures().page())
            out.push_back(r.records[0].integer("NUM_FACT"));
        return out;
    }
    QString shown(const char *name) const { return window->shown(QString::fromUtf8(name))->text(); }
    // The invoice form standing in: what it was called for; it answers
    // cancelled.
    testsupport::ProcedureSubstitute formulaire()
    {
        return testsupport::ProcedureSubstitute(QStringLiteral("MAJ_Factures"),
                                                [this](rt::Context &c) { return noter(c, &appels); });
    }

    int number = 0, lignes = 0;
    QPointer<ListeFactures> window;
    std::vector<Appel> appels;
};

TEST_F(ListeDesFactures, OpensOnTheLastPageWithTheHighestNumberAndShowsItsColumns)
{
    data.thirdParty({.id = 7,
                     .nom = "DUPONT",
                     .more = {{"PRENOM", "Jean"}, {"COMPTE", "4110007"}, {"TELEPHONE", "0553123456"}}});
    // Invoices 1 to 42 all belong to client 7, dated 45001 to 45042; only 42 is posted.
    for (int n = 1; n <= 42; ++n)
        facture(n, 7, "M", 999999, "Croquettes", n == 42 ? "O" : "N", 45000 + n);
    open();
    testsupport::expectNothingClipped(window);
    testsupport::expectWholeBesideSideBar(window);
    testsupport::expectColumnsReadable(*window->list());
    EXPECT_EQ(window->windowTitle(), "Liste des factures");
    EXPECT_EQ(window->tabs()->tabText(0), u("N°."));
    EXPECT_EQ(window->countLabel()->text(), "42");
    // The list opens on its last page with the highest number highlighted.
    EXPECT_EQ(highlighted(), 42);
    QAbstractItemModel *m = window->list()->view()->model();
    const int row = window->list()->view()->currentIndex().row();
    // Column 1 shows the number zero-padded to six digits.
    EXPECT_EQ(m->index(row, 1).data().toString(), "000042");
    // The delivery date stands under the invoice's, in the same cell.
    EXPECT_EQ(m->index(row, 2).data().toString().count(u'\n'), 1);
    EXPECT_EQ(m->index(row, 3).data().toString(), "Jean");
    EXPECT_EQ(m->index(row, 7).data().toString(), "O");
    EXPECT_FALSE(m->index(row, 7).data(Qt::DecorationRole).isNull()); // the check mark
    // The previous row, invoice 41, is not posted and has no check mark.
    EXPECT_TRUE(m->index(row - 1, 7).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(shown("TIE:NOM"), "DUPONT");
    EXPECT_EQ(shown("TIE:COMPTE"), "4110007");
    // The stored phone number is shown grouped in pairs with dots.
    EXPECT_EQ(shown("TIE:TELEPHONE"), "05.53.12.34.56");
}

// A client's long address and email wrap in the panel: the window keeps
// beside the side bar with its lists whole.
TEST_F(ListeDesFactures, LongClientDetailsWrapInsteadOfWideningTheWindow)
{
    const QString adresse = u("12 chemin de la grande forge des vieux moulins bas"); // 50, the field's length
    data.thirdParty({.id = 7,
                     .nom = "DUPONT",
                     .more = {{"ADRESSE", adresse},
                              {"COMPLEMENT", u("Lieu-dit les hauts de la grande forge du moulin")},
                              {"EMAIL", "jean.dupont.elevage@exemple.fr"}}});
    // A long animal name, to check the panel wraps rather than widening the window.
    facture(1, 7, "M", 999999, "Croquettes pour chiots de grande race, sac de quinze kilos et friandises");
    open();
    EXPECT_EQ(shown("TIE:ADRESSE"), adresse);
    testsupport::expectWholeBesideSideBar(window);
}

// Every path to a change or a delete of a posted invoice says why it is
// refused and opens nothing; viewing it is allowed.
TEST_F(ListeDesFactures, APostedInvoiceIsRefusedOnEveryPathToAChangeOrADelete)
{
    // Invoice 1 is not posted and invoice 2 is posted; the highest, 2, is highlighted on opening.
    facture(1, 0);
    facture(2, 0, "M", 999999, "Croquettes", "O");
    auto stand = formulaire();
    open();
    ASSERT_EQ(highlighted(), 2);
    QTableView *view = window->list()->view();
    const QString change = u("Vous ne pouvez pas la modifier!"), remove = u("Vous ne pouvez pas la supprimer!");
    const struct {
        const char *path;
        std::function<void()> act;
        QString text, caption;
    } paths[] = {
        {"event 1025", [&] { ctx().post(rt::event::Change); }, change, u("Modification interdite!")},
        {"event 1026", [&] { ctx().post(rt::event::Delete); }, remove, u("Suppression interdite!")},
        {"double click",
         [&] {
             const QRect r = view->visualRect(view->currentIndex());
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
         },
         change, u("Modification interdite!")},
        {"Ctrl+Enter", [&] { QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier); }, change,
         u("Modification interdite!")},
        {"Delete", [&] { QTest::keyClick(view, Qt::Key_Delete); }, remove, u("Suppression interdite!")},
        {"the button the popup presses", [&] { window->changeButton()->click(); }, change, u("Modification interdite!")},
    };
    for (const auto &p : paths) {
        // A fresh MessageAnswers per path, so the count of one covers only that path's refusal.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, p.text);
        p.act();
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; })) << p.path;
        EXPECT_EQ(answers.shown()[0].caption, p.caption) << p.path;
        EXPECT_EQ(answers.shown()[0].icon, rt::msg::Icon::Exclamation) << p.path;
    }
    QCoreApplication::processEvents();
    // No refused path reached the form.
    EXPECT_TRUE(appels.empty());
    // Viewing it opens the form.
    ctx().post(rt::event::View);
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 1; }));
    EXPECT_EQ(appels[0].request, rt::request::View);
    EXPECT_EQ(appels[0].numero, 2);
    // An invoice not posted opens for a change.
    ASSERT_TRUE(waitUntil([&] { return ctx().window() == window; }));
    // Up moves from invoice 2 to invoice 1, which is not posted.
    QTest::keyClick(view, Qt::Key_Up);
    ctx().post(rt::event::Change);
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 2; }));
    EXPECT_EQ(appels[1].request, rt::request::Change);
    EXPECT_EQ(appels[1].numero, 1);
}

TEST_F(ListeDesFactures, AnEmptyListAnswersTheSideBarsTasksWithNothingToChangeOrDelete)
{
    auto stand = formulaire();
    open();
    EXPECT_EQ(window->countLabel()->text(), "0");
    EXPECT_FALSE(window->changeButton()->isEnabled());
    EXPECT_FALSE(window->viewButton()->isEnabled());
    {
        // The three events are answered in the order they are posted. Viewing on an empty list
        // gives the same "à modifier" text as a change.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à supprimer"));
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
        ctx().post(rt::event::Change);
        ctx().post(rt::event::Delete);
        ctx().post(rt::event::View);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 3; }));
    }
    EXPECT_TRUE(appels.empty());
    // With no invoice highlighted, the total is blank rather than zero.
    EXPECT_EQ(shown("TOTALFACTURE"), "");
    // Adding still works on an empty list.
    ctx().post(rt::event::Add);
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 1; }));
    EXPECT_EQ(appels[0].request, rt::request::Insert);
}

TEST_F(ListeDesFactures, ANumberTypedOnTheNumberTabPlacesTheListAndBackspaceGoesBack)
{
    // Only 15 is at least 12, so typing "12" lands on it, while 11 is passed over.
    for (int n : {3, 8, 11, 15, 120})
        facture(n, 0);
    open();
    QTableView *view = window->list()->view();
    QTest::keyClicks(view, "12");
    EXPECT_EQ(highlighted(), 15); // the first numbered 12 or more
    EXPECT_EQ(window->factures().searchText(), "12");
    // Backspace leaves the search "1", and the first number of 1 or more is 3.
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(highlighted(), 3); // the first numbered 1 or more
}

// The animal panel by the invoice's origin: a puppy, a breeding animal,
// goods, a puppy deleted since.
TEST_F(ListeDesFactures, TheAnimalPanelFollowsTheOriginAndAGoneAnimalShowsBlank)
{
    // One invoice per origin: "C" points to puppy 12, "R" to animal 5, "M" is goods, and a second
    // "C" points to 99, which has no record.
    data.puppy({.id = 12, .nom = "Pixel", .sexe = "M", .more = {{"RACE", "Beagle"}, {"COULEUR", "Tricolore"}}})
        .animal({.id = 5, .nom = "Ulka", .affixe = "du Moulin", .race = "Briard"});
    facture(1, 0, "C", 12, "Pixel");
    facture(2, 0, "R", 5, "Ulka du Moulin");
    facture(3, 0, "M", 999999, "Croquettes 15 kg");
    facture(4, 0, "C", 99, "Disparu");
    open();
    const struct {
        int row;
        const char *nom, *race, *couleur;
    } cases[] = {
        {0, "Pixel", "Beagle", "Tricolore"},
        {1, "Ulka du Moulin", "Briard", ""},
        {2, "Croquettes 15 kg", "", ""},
        {3, "", "", ""},
    };
    // End then Home brings the highlight back to the first row before stepping down; the numbers 1
    // to 4 follow the rows, so the highlight is row + 1.
    for (const auto &c : cases) {
        QTest::keyClick(window->list()->view(), Qt::Key_End);
        QTest::keyClick(window->list()->view(), Qt::Key_Home);
        for (int i = 0; i < c.row; ++i)
            QTest::keyClick(window->list()->view(), Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(highlighted(), c.row + 1);
        EXPECT_EQ(shown("NOMCHIEN"), c.nom) << c.row;
        EXPECT_EQ(shown("RACE"), c.race) << c.row;
        EXPECT_EQ(shown("COULEUR"), c.couleur) << c.row;
    }
}

// The lines with their breakdown: 120.00 at 20 % and 10.00 at 5.5 %; a line
// whose rate matches no code is listed but counted nowhere.
TEST_F(ListeDesFactures, TheLinesAndTheBreakdownByVatCodeOfTheHighlightedInvoice)
{
    // Lines of 120.00 at 20 %, 10.00 at 5.5 % and 5.00 at 7 %, for which no VAT code exists.
    facture(1, 0);
    ligne(1, 12000, 2000);
    ligne(1, 1000, 550);
    ligne(1, 500, 700);
    facture(2, 0);
    open();
    // Home moves the highlight from invoice 2, highlighted on opening, to invoice 1.
    QTest::keyClick(window->list()->view(), Qt::Key_Home);
    QCoreApplication::processEvents();
    ASSERT_EQ(highlighted(), 1);
    // The lines list loads apart from the invoice list, so its page is awaited. On failure it
    // prints the page size, range, usable flag and count.
    ASSERT_TRUE(waitUntil([&] { return window->lignes()->browser().page().size() == 3; }))
        << window->lignes()->browser().page().size() << " range " << window->lignes()->range().value_or(-1)
        << " usable " << window->lignes()->usable() << " count " << window->lignes()->browser().count();
    EXPECT_EQ(shown("REF_TVA1"), "Taux normal");
    EXPECT_EQ(shown("TOTAL_HT_LIGNES1"), "100,00");
    EXPECT_EQ(shown("TOTAL_TVA_LIGNES1"), "20,00");
    EXPECT_EQ(shown("TOTAL_TTC1_LIGNES"), "120,00");
    // 10.00 / 1.055 = 9.478, rounded to 9,48, which leaves 0,52 of VAT.
    EXPECT_EQ(shown("TOTAL_HT_LIGNES2"), "9,48");
    EXPECT_EQ(shown("TOTAL_TVA_LIGNES2"), "0,52");
    EXPECT_EQ(shown("REF_TVA3"), ""); // no code 3
    EXPECT_EQ(shown("TOTAL_TTC3_LIGNES"), "");
    // 120 + 10 = 130; the 5.00 line at 7 % matches no code and is left out. The split gives 100 +
    // 9,48 = 109,48 excluding tax and 20 + 0,52 = 20,52 of VAT.
    EXPECT_EQ(shown("TOTALFACTURE"), "130,00");
    EXPECT_EQ(shown("TOTAL_HT"), "109,48");
    EXPECT_EQ(shown("TOTAL_TVA"), "20,52");
    // The next invoice has no line.
    QTest::keyClick(window->list()->view(), Qt::Key_Down);
    QCoreApplication::processEvents();
    // Invoice 2 has no lines, so the page is empty and the total blank.
    EXPECT_TRUE(window->lignes()->browser().page().empty());
    EXPECT_EQ(shown("TOTALFACTURE"), "");
}

// "Choisir un client" then "Ajouter": the new invoice comes to the form with
// the tab's client; a client without invoice shows in the panel.
TEST_F(ListeDesFactures, AddOnTheClientTabPrimesTheTabsClient)
{
    // Invoices 1 and 3 belong to client 7 and invoice 2 to client 40000.
    data.thirdParty({.id = 7, .nom = "DUPONT"}).thirdParty({.id = 40000, .nom = "MARTIN"});
    facture(1, 7);
    facture(2, 40000);
    facture(3, 7);
    auto stand = formulaire();
    // The client picker is replaced by choisirClient, which always picks 40000.
    testsupport::ProcedureSubstitute picker(QStringLiteral("Select_Tiers"), choisirClient);
    open();
    // Highlighted invoice 3 belongs to client 7, so the Client tab starts on client 7 and lists
    // invoices 1 and 3.
    ASSERT_EQ(highlighted(), 3);
    window->tabs()->setCurrentIndex(int(invoicing::OngletFactures::Client));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->clientButton()->isVisible());
    EXPECT_EQ(numeros(), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(window->countLabel()->text(), "2");
    window->clientButton()->click();
    ASSERT_TRUE(waitUntil([&] { return window->clientOnglet() == 40000; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(numeros(), (std::vector<qint64>{2}));
    EXPECT_EQ(shown("TIE:NOM"), "MARTIN");
    ctx().post(rt::event::Add);
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 1; }));
    EXPECT_EQ(appels[0].request, rt::request::Insert);
    // A new invoice has number 0 and carries the tab's client, 40000, as its client.
    EXPECT_EQ(appels[0].numero, 0);
    EXPECT_EQ(appels[0].client, 40000);
}

} // namespace

namespace {

// A double click in the middle of a header's section.
void doubleClickHeader(QTableView *view, int section)
{
    // Clicks the section's horizontal middle at half the header's height, then processes events so
    // the order change is applied before the caller reads it.
    QHeaderView *header = view->horizontalHeader();
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                              header->height() / 2));
    QCoreApplication::processEvents();
}

} // namespace

// Three double clicks on one header: ascending, descending, then the tab's
// order again; on the invoice list and on the lines list alike.
TEST_F(ListeDesFactures, TheHeaderOrderCyclesOnBothLists)
{
    // The dates run 45003, 45001, 45002, so a date order differs from the number order. The three
    // lines of invoice 3 are likewise out of amount order.
    facture(1, 0, "M", 999999, "Croquettes", "N", 45003);
    facture(2, 0, "M", 999999, "Croquettes", "N", 45001);
    facture(3, 0, "M", 999999, "Croquettes", "N", 45002);
    ligne(3, 500, 2000);
    ligne(3, 12000, 2000);
    ligne(3, 1000, 2000);
    open();
    ASSERT_EQ(highlighted(), 3);
    ASSERT_TRUE(waitUntil([&] { return window->lignes()->browser().page().size() == 3; }));
    const struct {
        QTableView *view;
        rt::list::Browser *browser;
        int section;
        const char *order;
    } cases[] = {
        // The middle of the dates' cell: its second line, the delivery date.
        {window->list()->view(), &window->factures(), 2, "+FAC:DATE_LIV"},
        {window->list()->view(), &window->factures(), 2, "-FAC:DATE_LIV"},
        {window->list()->view(), &window->factures(), 2, ""},
        {window->lignes()->list()->view(), &window->lignes()->browser(), 4, "+LIF:TOTAL_LIGNE_TTC"},
        {window->lignes()->list()->view(), &window->lignes()->browser(), 4, "-LIF:TOTAL_LIGNE_TTC"},
        {window->lignes()->list()->view(), &window->lignes()->browser(), 4, ""},
    };
    // Each double click moves one step: ascending, descending, then an empty order text that
    // restores the tab's order.
    for (const auto &c : cases) {
        doubleClickHeader(c.view, c.section);
        EXPECT_EQ(c.browser->orderText(), c.order);
    }
    // After the third click the invoices are back in number order.
    EXPECT_EQ(numeros(), (std::vector<qint64>{1, 2, 3})); // the number order again
}
