// The model chart window, its import from a text file and the analytic
// posts edited in place.
#include "invoicing/accounts/plan_modele.h"
#include "invoicing/accounts/postes_analytiques.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/integrity/relations.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/paths.h"
#include "runtime/progress.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/support/file_answers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace invoicing::comptes;
using rt::db::Table;

namespace {

// Reads the literal as UTF-8, so accented captions and chart titles compare equal to the texts the
// procedures show and store.
QString u(const char *s) { return QString::fromUtf8(s); }

// The caller: its parameters live in its frame for the whole call.
rt::Task<> appeler(rt::Context &c, QString procedure, int request, std::shared_ptr<bool> done,
                   std::shared_ptr<int> reponse)
{
    // The request is set before the call because the procedure reads it; GLOBALRESPONSE is copied
    // only after the co_await, once the procedure has ended, and done is set last so a waiter that
    // sees done also sees the response.
    c.GLOBALREQUEST = request;
    co_await common::callProcedure(c, procedure);
    *reponse = c.GLOBALRESPONSE;
    *done = true;
}

class PlanModeleTest : public testsupport::DossierCompta {
protected:
    // Clears the progress hook so a cancel-clicking hook cannot leak into the next test, then
    // closes every window of every context still running so their procedures end. It waits up to 3
    // s for the context count to reach zero before the base teardown runs.
    void TearDown() override
    {
        rt::ProgressWindow::setStartHook({});
        for (int n : contexts.numbers())
            if (rt::Context *c = contexts.find(n))
                for (QWidget *w : c->windows())
                    w->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
        DossierCompta::TearDown();
    }
    // The model chart as stored, in stored order: "account|title".
    QStringList modele()
    {
        // A fresh table set reads the stored rows through its own handle, independently of the
        // procedure's tables.
        rt::db::TableSet set;
        Table &t = set[common::PLANCOMPTABLEMODELE()];
        EXPECT_EQ(t.open(), 0);
        QStringList out;
        t.set(-1);
        // next() returns 0 for each record read, and the loop stops at the first other value.
        // Fields are trimmed, so an empty account and title give "|".
        while (t.next() == 0)
            out << t.text("COMPTE").trimmed() + u'|' + t.text("INTITULE").trimmed();
        return out;
    }
    QString fichier(const char *nom, const QByteArray &octets)
    {
        const QString chemin = folder.file(QString::fromLatin1(nom));
        // The QFile closes at the end of the function, so the bytes are on disk before any
        // procedure opens the path.
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }
    // Starts a procedure in a context of its own; the model chart window
    // once it shows (null when the procedure ended without it).
    rt::list::Picker *demarrer(const QString &procedure, int request = rt::request::None)
    {
        // Fresh flags are made for each start and captured by value, so a call that is still
        // running writes to its own flags, never to those of a later call.
        done = std::make_shared<bool>(false);
        reponse = std::make_shared<int>(-1);
        auto d = done;
        auto r = reponse;
        numero = contexts.start(
            [procedure, request, d, r](rt::Context &c) { return appeler(c, procedure, request, d, r); });
        rt::list::Picker *w = nullptr;
        (void)QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(numero);
            w = c ? qobject_cast<rt::list::Picker *>(c->window()) : nullptr;
            return *done || (w && w->isVisible());
        });
        // Lets pending events run, such as layout and the first page load, before the test
        // inspects the window.
        formtest::settle();
        // An ended procedure wins: any window still found is not returned.
        return *done ? nullptr : w;
    }
    // Only the browser's current page is read, which is the rows of the selected tab, taking the
    // first record of each row.
    static QStringList lignes(rt::list::Picker *w)
    {
        QStringList out;
        for (const rt::list::Row &r : w->browser().page())
            out << r.records[0].text("COMPTE").trimmed() + u'|' + r.records[0].text("INTITULE").trimmed();
        return out;
    }
    bool fini() { return QTest::qWaitFor([&] { return *done; }, 5000); }

    // Scripted answers to file dialogs, also recording each dialog asked with its filter.
    testsupport::FileAnswers files;
    rt::Contexts contexts;
    // Number of the context last started, as given by contexts.start; demarrer and ouvrir
    // overwrite it.
    int numero = 0;
    std::shared_ptr<bool> done;
    std::shared_ptr<int> reponse;
};

// The row "99" stored beforehand is absent afterwards, so the import replaces the model chart
// rather than adding to it. The source file mixes lines with and without a trailing ";", has one
// empty line and repeats 601; each becomes a row, the empty line as "|", and no duplicate is
// dropped.
TEST_F(PlanModeleTest, AnImportReplacesTheModelChartInFileOrder)
{
    data.row(common::PLANCOMPTABLEMODELE(), {{"COMPTE", "99"}, {"INTITULE", "Ancien"}});
    const QString source = fichier("plan.txt", "7;Produits;\r\n601;Achats\r\n\r\n6;Charges;\r\n601;Achats;\r\n");
    // Answering "No" to the offer of the shipped chart is what leads on to the file dialog
    // answered by the next line.
    answers.answer(rt::msg::No, u("Importer le plan comptable modèle fourni"));
    files.next(source, "Recherche fichier texte");
    rt::list::Picker *w = demarrer(QStringLiteral("ImportPC"));
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(files.asked().back().filter, u("Fichiers texte (*.txt);;Tous les fichiers (*.*)"));
    EXPECT_EQ(modele(), (QStringList{"7|Produits", "601|Achats", "|", "6|Charges", "601|Achats"}));
    // The import leaves a copy of its source at kCopieImport; the shipped-chart test imports a
    // second time over such a copy.
    EXPECT_TRUE(QFile::exists(rt::paths::resolve(kCopieImport)));
    // "Classe 1" first: nothing; "Classe 6" in file order, twice 601; the
    // blank line on no tab.
    EXPECT_TRUE(lignes(w).isEmpty());
    // Tab 0 is "Classe 1", so index 5 is "Classe 6", the tab for accounts starting with 6: 601, 6
    // and 601 in file order, while 7 and the empty account appear on neither.
    w->tabs()->setCurrentIndex(5);
    formtest::settle();
    EXPECT_EQ(lignes(w), (QStringList{"601|Achats", "6|Charges", "601|Achats"}));
    // Started without rt::request::Select, the window offers no select button, only cancel.
    EXPECT_FALSE(w->selectButton()->isVisible());
    w->cancelButton()->click();
    ASSERT_TRUE(fini());
    // Closing an import window with cancel still reports Completed, unlike the Select call, where
    // cancel gives Cancelled.
    EXPECT_EQ(*reponse, rt::response::Completed);
}

TEST_F(PlanModeleTest, ACancelledImportKeepsThePreviousModelChart)
{
    data.row(common::PLANCOMPTABLEMODELE(), {{"COMPTE", "41"}, {"INTITULE", "Clients"}});
    // The dialog cancelled: nothing more, no window.
    answers.answer(rt::msg::No, u("Importer le plan comptable modèle fourni"));
    // A cancelled file dialog ends the procedure before any window, so demarrer returns null.
    files.cancel();
    EXPECT_EQ(demarrer(QStringLiteral("ImportPC")), nullptr);
    EXPECT_EQ(modele(), QStringList{"41|Clients"});

    // A source that cannot be copied: "ERREUR".
    answers.answer(rt::msg::No, u("Importer le plan comptable modèle fourni"));
    // The path names a file never written, so opening it fails; the next answer acknowledges that
    // error message.
    files.next(folder.file(QStringLiteral("absent.txt")));
    answers.answer(rt::msg::Ok, u("ouverture du fichier"));
    EXPECT_EQ(demarrer(QStringLiteral("ImportPC")), nullptr);
    ASSERT_FALSE(answers.shown().empty());
    EXPECT_EQ(answers.shown().back().caption, u("ERREUR"));
    EXPECT_EQ(modele(), QStringList{"41|Clients"});

    // "Cancel" in the progress window: the lines read are not kept.
    QByteArray gros;
    // 5000 lines give the progress window a long import to interrupt; the hook clicks its cancel
    // button as soon as it starts.
    for (int i = 0; i < 5000; ++i)
        gros += QByteArray::number(600000 + i) + ";Compte;\r\n";
    answers.answer(rt::msg::No, u("Importer le plan comptable modèle fourni"));
    files.next(fichier("gros.txt", gros));
    rt::ProgressWindow::setStartHook([](rt::ProgressWindow &p) { p.cancelButton()->click(); });
    rt::list::Picker *w = demarrer(QStringLiteral("ImportPC"));
    ASSERT_NE(w, nullptr);
    // The chart window still opens, yet the stored chart keeps the earlier row.
    EXPECT_EQ(modele(), QStringList{"41|Clients"});
    w->close();
    ASSERT_TRUE(fini());

    // A file of 0 bytes: an empty model chart, and its window.
    rt::ProgressWindow::setStartHook({});
    answers.answer(rt::msg::No, u("Importer le plan comptable modèle fourni"));
    files.next(fichier("vide.txt", {}));
    w = demarrer(QStringLiteral("ImportPC"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(modele().isEmpty());
    // An empty file leaves every one of the 8 tabs without rows.
    for (int onglet = 0; onglet < 8; ++onglet) {
        w->tabs()->setCurrentIndex(onglet);
        formtest::settle();
        EXPECT_TRUE(lignes(w).isEmpty());
    }
    w->close();
    ASSERT_TRUE(fini());
}

// The model chart shipped with the program is offered first: "Oui" imports
// it without a file to look for; "Annuler" ends with nothing changed.
TEST_F(PlanModeleTest, TheShippedModelChartIsOfferedFirst)
{
    data.row(common::PLANCOMPTABLEMODELE(), {{"COMPTE", "41"}, {"INTITULE", "Clients"}});
    // "Annuler" on the first question ends the procedure with no window and no file dialog.
    answers.answer(rt::msg::Cancel, u("Importer le plan comptable modèle fourni avec le programme ?"));
    EXPECT_EQ(demarrer(QStringLiteral("ImportPC")), nullptr);
    EXPECT_EQ(modele(), QStringList{"41|Clients"});

    answers.answer(rt::msg::Yes, u("Importer le plan comptable modèle fourni avec le programme ?"));
    rt::list::Picker *w = demarrer(QStringLiteral("ImportPC"));
    ASSERT_NE(w, nullptr);
    // Importing the shipped chart never opens the file dialog.
    EXPECT_TRUE(files.asked().empty());
    const QStringList importe = modele();
    ASSERT_FALSE(importe.isEmpty());
    EXPECT_EQ(importe.front(), u("1|Comptes de capitaux"));
    EXPECT_TRUE(importe.contains(u("4456600|TVA déductible sur autres biens et services")));
    EXPECT_TRUE(importe.contains(u("4457100|TVA collectée")));
    w->close();
    ASSERT_TRUE(fini());
    // A second import over the copy left by the first.
    answers.answer(rt::msg::Yes, u("Importer le plan comptable modèle fourni avec le programme ?"));
    w = demarrer(QStringLiteral("ImportPC"));
    ASSERT_NE(w, nullptr);
    // Importing again over the copy left by the first import gives the same rows in the same
    // order, without doubling any of them.
    EXPECT_EQ(modele(), importe);
    w->close();
    ASSERT_TRUE(fini());
}

// AidePCModele called with rt::request::Select shows the select button; select answers Completed,
// cancel answers Cancelled.
TEST_F(PlanModeleTest, SelectModeAnswers)
{
    data.row(common::PLANCOMPTABLEMODELE(), {{"COMPTE", "101"}, {"INTITULE", "Capital"}});
    rt::list::Picker *w = demarrer(QStringLiteral("AidePCModele"), rt::request::Select);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->selectButton()->isVisible());
    EXPECT_EQ(lignes(w), QStringList{"101|Capital"});
    w->selectButton()->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(*reponse, rt::response::Completed);

    w = demarrer(QStringLiteral("AidePCModele"), rt::request::Select);
    ASSERT_NE(w, nullptr);
    w->cancelButton()->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(*reponse, rt::response::Cancelled);
}

// --- Analytic posts -------------------------------------------------------------

class PostesTest : public PlanModeleTest {
protected:
    // Unlike demarrer, waits only for the window to show, not for the procedure to end, then
    // activates the window so the key clicks of touche reach it.
    rt::list::InPlaceList *ouvrir()
    {
        done = std::make_shared<bool>(false);
        reponse = std::make_shared<int>(-1);
        auto d = done;
        auto r = reponse;
        numero = contexts.start([d, r](rt::Context &c) {
            return appeler(c, QStringLiteral("Liste_PosteAnalytique"), rt::request::None, d, r);
        });
        rt::list::InPlaceList *w = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(numero);
            w = c ? qobject_cast<rt::list::InPlaceList *>(c->window()) : nullptr;
            return w && w->isVisible();
        }));
        QTest::qWait(30);
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w, 1000));
        }
        return w;
    }
    // While a row is in edit the key goes to the editor of the edited column, otherwise to the
    // list view; processEvents runs the key's handling before the test checks the outcome.
    static void touche(rt::list::InPlaceList *w, Qt::Key k)
    {
        QLineEdit *e = w->editor(w->editColumn());
        QTest::keyClick(e ? static_cast<QWidget *>(e) : w->list()->view(), k);
        QCoreApplication::processEvents();
    }
    static void saisir(rt::list::InPlaceList *w, const QString &texte)
    {
        QLineEdit *e = w->editor(w->editColumn());
        ASSERT_TRUE(e);
        // Selecting all first makes the typed text replace the editor's content instead of being
        // appended to it.
        e->selectAll();
        formtest::typeText(e, texte);
    }
    static void surligner(rt::list::InPlaceList *w, const QString &texte)
    {
        // Searches only the rows on the current page; selecting a row in the browser and syncing
        // the list keeps the view's highlight on the same row for the keys that follow.
        const auto &page = w->browser().page();
        for (size_t i = 0; i < page.size(); ++i)
            if (page[i].records[0].text("AFFECTATIONANALYTIQUE").trimmed() == texte) {
                w->browser().select(int(i));
                w->list()->sync();
                return;
            }
        ADD_FAILURE() << "no row " << texte.toStdString();
    }
    QStringList postes()
    {
        rt::db::TableSet set;
        Table &t = set[common::POSTESANALYTIQUE()];
        EXPECT_EQ(t.open(), 0);
        QStringList out;
        t.set(0);
        while (t.next() == 0)
            out << t.text("AFFECTATIONANALYTIQUE").trimmed();
        return out;
    }
    // Reads the stored entry line by its ID through the KEY_ID key and returns its trimmed post.
    QString postesDeLaLigne(qint32 id)
    {
        rt::db::TableSet set;
        Table &t = set[common::LIGNESCOMPTABILITE()];
        EXPECT_EQ(t.open(), 0);
        t.setInteger("ID", id);
        EXPECT_EQ(t.get(QStringLiteral("KEY_ID")), 0);
        return t.text("AFFECTATIONANALYTIQUE").trimmed();
    }
};

TEST_F(PostesTest, AddingRenamingAndDeletingPosts)
{
    data.row(common::POSTESANALYTIQUE(), {{"AFFECTATIONANALYTIQUE", "Elevage"}});
    data.row(common::POSTESANALYTIQUE(), {{"AFFECTATIONANALYTIQUE", "Pension"}});
    // The entry line refers to exercise 2024, so that exercise is stored first.
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2024}});
    // This line carries "Elevage"; it is why the rename must reach it and why the later delete of
    // that post is refused.
    data.row(common::LIGNESCOMPTABILITE(),
             {{"ID", 1}, {"EXERCICECOMPTABLE", 2024}, {"AFFECTATIONANALYTIQUE", "Elevage"}});
    rt::list::InPlaceList *w = ouvrir();
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(w->windowTitle(), u("Liste des postes analytiques"));

    // A new row left empty writes nothing.
    touche(w, Qt::Key_Insert);
    ASSERT_TRUE(w->editing());
    touche(w, Qt::Key_Return);
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(postes(), (QStringList{"Elevage", "Pension"}));

    // A duplicate differing only by case: 24, the row stays in edit.
    touche(w, Qt::Key_Insert);
    saisir(w, QStringLiteral("PENSION"));
    // The answer is queued for the message whose text contains "PAY:Key_Analytique"; after it the
    // row stays in edit and Escape drops it.
    answers.answer(rt::msg::Ok, u("PAY:Key_Analytique"));
    touche(w, Qt::Key_Return);
    EXPECT_TRUE(w->editing());
    touche(w, Qt::Key_Escape);
    EXPECT_EQ(postes(), (QStringList{"Elevage", "Pension"}));

    // A rename reaches the entry lines.
    surligner(w, QStringLiteral("Elevage"));
    // Ctrl+Return opens the highlighted row for editing, unlike Insert, which adds a new one.
    QTest::keyClick(w->list()->view(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->editing());
    saisir(w, QStringLiteral("Chiots"));
    touche(w, Qt::Key_Return);
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(postes(), (QStringList{"Chiots", "Pension"}));
    EXPECT_EQ(postesDeLaLigne(1), u("Chiots"));

    // A delete refused while a line carries the post; done without a
    // question otherwise.
    surligner(w, QStringLiteral("Chiots"));
    // Two answers are queued: "Ok" for the refusal, then "No".
    answers.answer(rt::msg::Ok, u("Il ne peut être supprimé")).answer(rt::msg::No);
    touche(w, Qt::Key_Delete);
    EXPECT_EQ(postes(), (QStringList{"Chiots", "Pension"}));
    // Deleting "Pension", which no line carries, shows no message, so the count of messages shown
    // stays the same.
    const size_t avant = answers.shown().size();
    surligner(w, QStringLiteral("Pension"));
    touche(w, Qt::Key_Delete);
    EXPECT_EQ(postes(), QStringList{"Chiots"});
    EXPECT_EQ(answers.shown().size(), avant);
    w->close();
}

} // namespace
