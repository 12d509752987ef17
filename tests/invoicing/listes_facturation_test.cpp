// The invoicing program's lists edited in place, offscreen: the means of
// delivery, purposes and payment modes (one design, three members) and the
// program's towns, each run in a context of its own as the frame runs it,
// on the program's relations.
#include "invoicing/settings/listes_facturation.h"
#include "tests/invoicing/dossier_facturation.h"

#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/integrity/relations.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/desktop.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/help_pages.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/program_folder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using rt::list::InPlaceButton;
using rt::list::InPlaceDesc;
using rt::list::InPlaceList;
using rt::msg::Button;
namespace listes = invoicing::listes;

namespace {

// Each list runs through the same entry point the frame uses, in a context started from the
// fixture's contexts, so closing a window ends its context and count() can be awaited.
class ListesFacturation : public testsupport::DossierFacturation {
protected:
    // A coroutine of its own: its parameter lives in its frame.
    static rt::Task<> run(rt::Context &ctx, const InPlaceDesc *d)
    {
        co_await rt::list::runInPlaceList(ctx, *d, common::form::services());
    }
    // Runs a list as the frame does; the window once it shows its page.
    InPlaceList *open(const InPlaceDesc &desc)
    {
        // The lambda copies only the pointer, and run keeps it in the coroutine frame, so desc
        // must stay alive for as long as the list runs.
        const InPlaceDesc *d = &desc;
        const int n = contexts.start([d](rt::Context &ctx) { return run(ctx, d); });
        // start returns the new context's number, which is then used to look the context up.
        EXPECT_GT(n, 0);
        InPlaceList *w = nullptr;
        // The context may not have made its window yet, so this polls until find gives a context
        // whose window is a visible InPlaceList.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(n);
            w = c ? qobject_cast<InPlaceList *>(c->window()) : nullptr;
            return w && w->isVisible();
        }));
        QTest::qWait(30); // the first read, queued at showing
        if (w) {
            // Key clicks sent later go to the focused widget, so the window must be active before
            // the test types.
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w, 1000));
        }
        return w;
    }

    // A field's values through the table, in record order.
    QStringList values(const rt::db::TableDecl &decl, const QString &f)
    {
        // A table set of its own reads the file as stored, independent of the rows the window
        // holds on its page.
        rt::db::TableSet set;
        rt::db::Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        QStringList out;
        // set(-1) places the table before its first record, so each next() that returns 0 yields
        // one record in record order.
        t.set(-1);
        while (t.next() == 0)
            out << t.text(f).trimmed();
        return out;
    }
    static QStringList shown(InPlaceList *w, const QString &f)
    {
        QStringList out;
        // Only the page the browser holds is read, taking the first record of each row.
        for (const rt::list::Row &r : w->browser().page())
            out << r.records[0].text(f).trimmed();
        return out;
    }
    static void highlight(InPlaceList *w, const QString &f, const QString &value)
    {
        // The row is chosen by its index on the current page; sync moves the view's highlight to
        // match the browser, and a value not on the page fails the test.
        const auto &page = w->browser().page();
        for (size_t i = 0; i < page.size(); ++i)
            if (page[i].records[0].text(f).trimmed() == value) {
                w->browser().select(int(i));
                w->list()->sync();
                return;
            }
        ADD_FAILURE() << "no row " << value.toStdString();
    }
    static void key(InPlaceList *w, Qt::Key k)
    {
        // With a row open the key goes to its editor, otherwise to the list view; processEvents
        // lets the list act on the key before the caller checks its state.
        QLineEdit *e = w->editor(w->editColumn());
        QTest::keyClick(e ? static_cast<QWidget *>(e) : w->list()->view(), k);
        QCoreApplication::processEvents();
    }
    // Types into the open cell as the keyboard would.
    static void type(InPlaceList *w, const QString &text)
    {
        // selectAll makes the typed text replace the cell; ASCII goes through keyClick, and other
        // characters are sent as text with no key code so the editor still receives them.
        QLineEdit *e = w->editor(w->editColumn());
        ASSERT_TRUE(e);
        e->selectAll();
        for (QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(e, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Puts a text in a cell as it stands (no typing rule).
    static void put(InPlaceList *w, int column, const QString &text)
    {
        // setText skips the per-key handling, so a lowercase value reaches the write unchanged and
        // the key checks see exactly that text.
        QLineEdit *e = w->editor(column);
        ASSERT_TRUE(e);
        e->setText(text);
    }
    void doubleClickHeader(InPlaceList *w, int column)
    {
        // The click lands 5 pixels inside the section's left edge, at half the header's height.
        QHeaderView *h = w->list()->view()->horizontalHeader();
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                           QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

};

// One row per list that shares the label design: typed is what the keyboard enters, stored what
// the table must then hold, and count and help say whether the window has a count label and a help
// button.
struct Membre {
    const char *name;
    const InPlaceDesc &(*desc)();
    const rt::db::TableDecl &(*table)();
    const char *field, *title, *typed, *stored;
    bool count, help;
};

// transport and utilisation store capitals and show a count; modes keeps the typed case and has a
// help button instead.
const Membre kMembres[] = {
    {"transport", listes::transport, common::LIVRAISONS, "LIVRAISON", "Liste des moyens de livraison", "la poste",
     "LA POSTE", true, false},
    {"utilisation", listes::utilisation, common::BUT, "BUT", "Liste des utilisations", "compagnie", "COMPAGNIE", true,
     false},
    {"modes", listes::modesReglement, common::MODEREGLEMENT, "LIBELLE", "Liste des modes de règlement", "Chèque",
     "Chèque", false, true},
};

TEST_F(ListesFacturation, EachLabelListAddsOnAnEmptyListAndDropsABlankOrAbandonedRow)
{
    for (const Membre &m : kMembres) {
        SCOPED_TRACE(m.name);
        const QString f = QString::fromLatin1(m.field);
        InPlaceList *w = open(m.desc());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(m.title));
        testsupport::expectNothingClipped(w);
        EXPECT_EQ(w->countLabel() != nullptr, m.count);
        EXPECT_EQ(w->button(InPlaceButton::Help) != nullptr, m.help);
        // On an empty list nothing can be changed, and the select button stays hidden.
        EXPECT_FALSE(w->button(InPlaceButton::Select)->isVisible());
        EXPECT_FALSE(w->button(InPlaceButton::Change)->isEnabled());
        EXPECT_EQ(w->menuText(), "Ajouter|~Modifier|~Supprimer|-|~Sélectionner");

        // A blank row and an abandoned one add nothing.
        w->button(InPlaceButton::Insert)->click();
        ASSERT_TRUE(w->editing());
        // Return on a blank new row closes it without a write.
        key(w, Qt::Key_Return);
        EXPECT_FALSE(w->editing());
        w->button(InPlaceButton::Insert)->click();
        type(w, "abc");
        // Escape abandons the typed "abc", so the table must still be empty afterwards.
        key(w, Qt::Key_Escape);
        EXPECT_FALSE(w->editing());
        EXPECT_TRUE(values(m.table(), f).isEmpty());

        // Typed in capitals where the list says so.
        w->button(InPlaceButton::Insert)->click();
        type(w, QString::fromUtf8(m.typed));
        key(w, Qt::Key_Return);
        EXPECT_FALSE(w->editing());
        // The row is checked both as written to the table and as shown on the page.
        EXPECT_EQ(values(m.table(), f), QStringList{QString::fromUtf8(m.stored)});
        EXPECT_EQ(shown(w, f), QStringList{QString::fromUtf8(m.stored)});
        if (m.count) {
            EXPECT_EQ(w->countLabel()->text(), "1");
        }
        EXPECT_TRUE(w->button(InPlaceButton::Change)->isEnabled());
        if (m.help) { // the documentation's address, in the browser
            testsupport::layHelpPages();
            std::vector<QUrl> opened;
            // The hook records each URL instead of opening a browser; it is cleared again before
            // the loop goes on.
            rt::desktop::setOpenHook([&](const QUrl &url) {
                opened.push_back(url);
                return true;
            });
            w->button(InPlaceButton::Help)->click();
            rt::desktop::setOpenHook({});
            EXPECT_TRUE(testsupport::opensHelpSections(opened, {"facturation.html#modes-reglement"}));
        }
        w->close();
        // Waiting for the context to end lets the next member open in a context of its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }
}

TEST_F(ListesFacturation, DeliveryModesIgnoreCaseAndPaymentModesRespectIt)
{
    data.row(common::LIVRAISONS(), {{"LIVRAISON", "LA POSTE"}});
    InPlaceList *w = open(listes::transport());
    ASSERT_TRUE(w);
    w->button(InPlaceButton::Insert)->click();
    // "la poste" is put as it stands, yet it is refused against "LA POSTE", so the delivery key
    // compares without case.
    put(w, 0, "la poste");
    {
        testsupport::MessageAnswers boxes;
        // The duplicate-key message is answered Ok.
        boxes.answer(Button::Ok, "LIV:K_LIVRAISON");
        key(w, Qt::Key_Return);
    }
    EXPECT_TRUE(w->editing()); // the row stays open for correction
    // Escape abandons the refused row, so the table keeps its single value.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(values(common::LIVRAISONS(), "LIVRAISON"), QStringList{"LA POSTE"});
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));

    data.row(common::MODEREGLEMENT(), {{"LIBELLE", "Chèque"}});
    w = open(listes::modesReglement());
    ASSERT_TRUE(w);
    w->button(InPlaceButton::Insert)->click();
    // Typed in lowercase and kept so, "chèque" sits beside "Chèque": this key tells the two cases
    // apart.
    type(w, QString::fromUtf8("chèque"));
    key(w, Qt::Key_Return);
    EXPECT_FALSE(w->editing());
    QStringList modes = values(common::MODEREGLEMENT(), "LIBELLE");
    // Sorted because only the set of values is checked here, not their record order.
    modes.sort();
    EXPECT_EQ(modes, QStringList({QString::fromUtf8("Chèque"), QString::fromUtf8("chèque")}));
    // The same letters twice are refused, naming the key as the list does.
    w->button(InPlaceButton::Insert)->click();
    // A second "chèque" matches a stored one letter for letter and is refused.
    put(w, 0, QString::fromUtf8("chèque"));
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "MOD:Key_Libelle");
        key(w, Qt::Key_Return);
    }
    key(w, Qt::Key_Escape);
    // The refused row was abandoned, so the table still holds only the two cases.
    EXPECT_EQ(values(common::MODEREGLEMENT(), "LIBELLE").size(), 2);
}

TEST_F(ListesFacturation, ARenameReachesExactlyTheDocumentsHoldingTheLabel)
{
    // Three invoices carry POSTE, one carries MAIN PROPRE and one has no delivery, so the rename
    // must change exactly three.
    data.row(common::LIVRAISONS(), {{"LIVRAISON", "POSTE"}});
    data.row(common::LIVRAISONS(), {{"LIVRAISON", "MAIN PROPRE"}});
    for (int n = 1; n <= 3; ++n)
        data.row(common::FACTURES(), {{"NUM_FACT", n}, {"LIVRAIS_FACT", "POSTE"}, {"FLAG_COMPTABILISATION", "N"}});
    data.row(common::FACTURES(), {{"NUM_FACT", 4}, {"LIVRAIS_FACT", "MAIN PROPRE"}});
    data.row(common::FACTURES(), {{"NUM_FACT", 5}});
    InPlaceList *w = open(listes::transport());
    ASSERT_TRUE(w);
    highlight(w, "LIVRAISON", "POSTE");
    w->button(InPlaceButton::Change)->click();
    ASSERT_TRUE(w->editing());
    // Typed in lowercase, the new label is stored and spread in capitals (COLISSIMO).
    type(w, "colissimo");
    key(w, Qt::Key_Return);
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(values(common::FACTURES(), "LIVRAIS_FACT"),
              QStringList({"COLISSIMO", "COLISSIMO", "COLISSIMO", "MAIN PROPRE", ""}));
    // After the rename the list stands on the row written.
    EXPECT_EQ(w->browser().highlightedRow()->records[0].text("LIVRAISON").trimmed(), "COLISSIMO");
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));

    // "Chèque" renamed: the lines of "chèque" keep theirs.
    data.row(common::MODEREGLEMENT(), {{"LIBELLE", "Chèque"}});
    data.row(common::MODEREGLEMENT(), {{"LIBELLE", "chèque"}});
    // Two accounting lines differ only in case, so a case-sensitive rename of "Chèque" must leave
    // the "chèque" line as it is.
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 1}, {"MODEREGLEMENT", "Chèque"}});
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 2}, {"MODEREGLEMENT", "chèque"}});
    w = open(listes::modesReglement());
    ASSERT_TRUE(w);
    highlight(w, "LIBELLE", QString::fromUtf8("Chèque"));
    w->button(InPlaceButton::Change)->click();
    type(w, "CB");
    key(w, Qt::Key_Return);
    EXPECT_EQ(values(common::LIGNESCOMPTABILITE(), "MODEREGLEMENT"), QStringList({"CB", QString::fromUtf8("chèque")}));
}

TEST_F(ListesFacturation, AUsedLabelIsKeptAPaymentOnlyModeGoesAndTheHeaderCycles)
{
    data.row(common::BUT(), {{"BUT", "COMPAGNIE"}});
    data.row(common::BUT(), {{"BUT", "ELEVAGE"}});
    data.row(common::FACTURES(), {{"NUM_FACT", 1}, {"BUT_FACT", "COMPAGNIE"}});
    InPlaceList *w = open(listes::utilisation());
    ASSERT_TRUE(w);
    highlight(w, "BUT", "COMPAGNIE");
    {
        testsupport::MessageAnswers boxes;
        // Answers are consumed in the order shown: Ok to the integrity error, then No to the
        // deletion question, so the used label stays.
        boxes.answer(Button::Ok, "Factures").answer(Button::No, "suppression");
        w->button(InPlaceButton::Delete)->click();
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].caption, QString::fromUtf8("Erreur intégrité référentielle"));
    }
    EXPECT_EQ(values(common::BUT(), "BUT"), QStringList({"COMPAGNIE", "ELEVAGE"}));

    // The header: ascending, descending, then the key order again.
    doubleClickHeader(w, 0);
    // » marks ascending and « descending; a third double-click returns to the key order and drops
    // the mark.
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), QString::fromUtf8("Libellé »"));
    doubleClickHeader(w, 0);
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), QString::fromUtf8("Libellé «"));
    EXPECT_EQ(shown(w, "BUT"), QStringList({"ELEVAGE", "COMPAGNIE"}));
    doubleClickHeader(w, 0);
    EXPECT_EQ(w->browser().headerText(0, "Libellé"), QString::fromUtf8("Libellé"));
    EXPECT_EQ(shown(w, "BUT"), QStringList({"COMPAGNIE", "ELEVAGE"}));
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));

    // A mode only an invoice's payment carries: deleted without a question,
    // the payment keeps its text.
    data.row(common::MODEREGLEMENT(), {{"LIBELLE", "Espèces"}});
    // A payment carries "Espèces" while no MessageAnswers are set, so the delete must go through
    // without a box.
    data.row(common::REGLEMENTS(), {{"NFICHE", 1}, {"NFACTURE", 1}, {"MODE", "Espèces"}});
    w = open(listes::modesReglement());
    ASSERT_TRUE(w);
    highlight(w, "LIBELLE", QString::fromUtf8("Espèces"));
    w->button(InPlaceButton::Delete)->click();
    EXPECT_TRUE(values(common::MODEREGLEMENT(), "LIBELLE").isEmpty());
    EXPECT_EQ(values(common::REGLEMENTS(), "MODE"), QStringList{QString::fromUtf8("Espèces")});

    // Its header fits the column to the labels instead of ordering.
    data.row(common::MODEREGLEMENT(), {{"LIBELLE", "CB"}});
    // refresh(true) rereads so the added "CB" shows; the width is taken before the double-click to
    // compare against.
    w->refresh(true);
    const int avant = w->list()->view()->columnWidth(0);
    doubleClickHeader(w, 0);
    // Fitting to the labels "Espèces" is gone and only "CB" remains, so the column gets narrower,
    // and the header gains no order mark.
    EXPECT_LT(w->list()->view()->columnWidth(0), avant);
    EXPECT_EQ(w->browser().headerText(0, QString::fromUtf8("Libellé")), QString::fromUtf8("Libellé"));
}

// --- Towns --------------------------------------------------------------------

TEST_F(ListesFacturation, ATownRepeatingKeysIsNamedOncePerKeyAndTheEmptyCodeIsAValue)
{
    // PARIS is stored with an empty INSEE code, so the empty code is already taken once.
    data.row(common::COMMUNES(), {{"CODE_INSEE", "95500"}, {"CP", "95300"}, {"VILLE", "PONTOISE"},
                                  {"LIEU", "Pontoise (95)"}});
    data.row(common::COMMUNES(), {{"CODE_INSEE", ""}, {"CP", "75001"}, {"VILLE", "PARIS"}, {"LIEU", "Paris (75)"}});
    InPlaceList *w = open(listes::communes());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des communes");
    testsupport::expectNothingClipped(w);
    EXPECT_FALSE(w->countLabel());
    struct Case {
        const char *name;
        QStringList row; // postcode, town, code, place
        QStringList keys;
    } cases[] = {
        {"code and place", {"95000", "CERGY", "95500", "Pontoise (95)"}, {"VIL:K_Insee", "VIL:K_Lieu"}},
        {"postcode and town", {"95300", "PONTOISE", "95501", "Ailleurs"}, {"VIL:K_Unique"}},
        {"a second empty code", {"69001", "LYON", "", "Lyon (69)"}, {"VIL:K_Insee"}},
        {"nothing repeated", {"69001", "LYON", "69381", "Lyon (69)"}, {}},
    };
    // Each case expects one Ok-answered message per repeated key; a refused row stays open and is
    // abandoned, and only the last case is written.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->button(InPlaceButton::Insert)->click();
        ASSERT_TRUE(w->editing());
        for (int col = 0; col < 4; ++col)
            put(w, col, c.row[col]);
        testsupport::MessageAnswers boxes;
        for (const QString &k : c.keys)
            boxes.answer(Button::Ok, k);
        key(w, Qt::Key_Return);
        EXPECT_EQ(w->editing(), !c.keys.isEmpty());
        if (w->editing())
            key(w, Qt::Key_Escape);
    }
    // Only LYON, from the last case, joins the two stored towns.
    EXPECT_EQ(values(common::COMMUNES(), "VILLE"), QStringList({"PONTOISE", "PARIS", "LYON"}));

    // Both tabs show the stored order; the headers sort, one column at a time.
    ASSERT_TRUE(w->sheetTabs());
    EXPECT_EQ(shown(w, "VILLE"), QStringList({"PONTOISE", "PARIS", "LYON"}));
    // The second tab, titled "Ville", still shows the stored order until a header is used.
    w->sheetTabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->sheetTabs()->tabText(1), "Ville");
    EXPECT_EQ(shown(w, "VILLE"), QStringList({"PONTOISE", "PARIS", "LYON"}));
    // Sorting by postcode orders 69001, 75001, 95300; sorting by town then drops the postcode's
    // mark, so one column orders at a time.
    doubleClickHeader(w, 0);
    EXPECT_EQ(w->browser().headerText(0, "Code Postal"), QString::fromUtf8("Code Postal »"));
    EXPECT_EQ(shown(w, "CP"), QStringList({"69001", "75001", "95300"}));
    doubleClickHeader(w, 1);
    EXPECT_EQ(w->browser().headerText(0, "Code Postal"), "Code Postal");
    EXPECT_EQ(w->browser().headerText(1, "Ville"), QString::fromUtf8("Ville »"));
    EXPECT_EQ(shown(w, "VILLE"), QStringList({"LYON", "PARIS", "PONTOISE"}));
}

TEST_F(ListesFacturation, ALongTownIsEditedWholeAndTwoTownListsStayOpenAtOnce)
{
    // 39 characters, one below the editor's 40-character limit checked further down.
    const QString longue = QStringLiteral("SAINT-REMY-EN-BOUZEMONT-SAINT-GENEST-ET"); // 39
    const QString plusLongue = longue + "Z";                                          // 40
    data.row(common::COMMUNES(), {{"CODE_INSEE", "51513"}, {"CP", "51290"}, {"VILLE", longue}, {"LIEU", "Marne (51)"}});
    InPlaceList *w1 = open(listes::communes());
    // A second open starts another context with its own window, so both lists stay open together.
    InPlaceList *w2 = open(listes::communes());
    ASSERT_TRUE(w1 && w2);
    EXPECT_NE(w1, w2);
    EXPECT_EQ(contexts.count(), 2);
    // The second window, shown last, holds the activation, so the first is activated again before
    // its row is edited.
    w1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w1, 1000));
    highlight(w1, "VILLE", longue);
    w1->button(InPlaceButton::Change)->click();
    ASSERT_TRUE(w1->editing());
    EXPECT_EQ(w1->editor(1)->text().trimmed(), longue);
    EXPECT_EQ(w1->editor(1)->maxLength(), 40);
    w1->editor(1)->setFocus();
    // end(false) moves the cursor to the end without selecting, so the insert appends "Z" and
    // brings the text to exactly 40 characters.
    w1->editor(1)->end(false);
    w1->editor(1)->insert(QStringLiteral("Z"));
    key(w1, Qt::Key_Return);
    EXPECT_FALSE(w1->editing());
    // The whole 40-character town is stored, with none of it cut.
    EXPECT_EQ(values(common::COMMUNES(), "VILLE"), QStringList{plusLongue});
}

TEST_F(ListesFacturation, TheTownsAideOpensItsSectionOfTheHelp)
{
    testsupport::layHelpPages();
    // The urls it gathers show which help sections the button asked to open.
    testsupport::OpenedUrls opened;
    InPlaceList *w = open(listes::communes());
    ASSERT_TRUE(w);
    w->button(InPlaceButton::Help)->click();
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"facturation.html#communes"}));
}

} // namespace
