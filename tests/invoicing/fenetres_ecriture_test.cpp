// The two windows over one stored entry line, offscreen: the view form of
// the general ledger (a label change leaves every total, an amount change
// moves them and the counterpart in one transaction, a matched line's
// amounts read-only) and the scanned document's window (a PDF kept as
// chosen, a picture stored as JPEG, a read-only folder or Annuler leaving
// line and folder as they were).
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/journal_utilisations.h"
#include "invoicing/entries/fenetre_duplicata.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/file_answers.h"
#include "tests/support/gif_writer.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using rt::db::Table;

class FenetresEcriture : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        data.row(common::PLANCOMPTABLE(), {{"COMPTE", "4010000"}, {"INTITULE", "Fournisseurs"}, {"CREDIT", 5000}})
            .row(common::PLANCOMPTABLE(), {{"COMPTE", "5120000"}, {"INTITULE", "Banque"}, {"DEBIT", 5000}})
            .row(common::PLANCOMPTABLE(), {{"COMPTE", "6060000"}, {"INTITULE", "Achats"}, {"DEBIT", 2000}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "TBQ"}, {"TYPEJOURNAL", "T"}, {"COMPTERATTACHE", "5120000"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026}})
            // A treasury line and its counterpart, and a matched purchase.
            .row(common::LIGNESCOMPTABILITE(), ligne(1, "TBQ", "4010000", 0, 5000))
            .row(common::LIGNESCOMPTABILITE(), ligne(2, "TBQ", "5120000", 5000, 0))
            .row(common::LIGNESCOMPTABILITE(), ligne(3, "AAC", "6060000", 2000, 0));
        // A fresh instance for each test, owned by the fixture until teardown.
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    // The debit argument goes into MONTANTSORTIE and the credit into MONTANTENTREE. Every line
    // shares the piece, the date and the 2026 year that the seeded exercise row opens.
    static testsupport::Fields ligne(int id, const char *journal, const char *compte, int debit, int credit)
    {
        return {{"ID", id},
                {"EXERCICECOMPTABLE", 2026},
                {"JOURNAL", journal},
                {"PIECE", "2026-0001"},
                {"LIBELLE", "Ligne"},
                {"AFFECTATIONCOMPTE", compte},
                {"DATEMOUVEMENT", rt::date::fromYmd(2026, 3, 15)},
                {"MONTANTSORTIE", debit},
                {"MONTANTENTREE", credit}};
    }
    // Starts the named procedure with the given request. The last lambda positions the call
    // context's own copy of the entry-line table on the requested ID, clearing the record first so
    // only ID feeds the key lookup; its get result is not checked here.
    std::shared_ptr<formtest::Call> appel(const char *procedure, int request, qint64 id)
    {
        const QString nom = QString::fromLatin1(procedure);
        return formtest::start(
            contexts, [nom](rt::Context &ctx) { return common::callProcedure(ctx, nom); }, request,
            [id](rt::Context &ctx) {
                Table &t = ctx.local<rt::db::TableSet>()[common::LIGNESCOMPTABILITE()];
                t.open();
                t.record().clear();
                t.setInteger("ID", id);
                t.get("KEY_ID");
            });
    }
    // True once the call reports done within the wait that waitUntil allows.
    bool fin(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }
    // Reads through the fixture's data handle rather than a call context and expects the key read
    // to succeed. The returned reference is the shared table, so the next lue or direct read
    // repositions it.
    Table &lue(qint64 id)
    {
        Table &t = data.table(common::LIGNESCOMPTABILITE());
        t.record().clear();
        t.setInteger("ID", id);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t;
    }
    // Formats as "DEBIT/CREDIT" with the decimal's own text, e.g. "20,00/0,00" for the seeded
    // purchase account.
    QString totaux(const char *compte)
    {
        Table &t = data.table(common::PLANCOMPTABLE());
        t.record().clear();
        t.setText("COMPTE", QString::fromLatin1(compte));
        EXPECT_EQ(t.get("KEY_COMPTE"), 0);
        return t.record().decimal("DEBIT").toString() + u'/' + t.record().decimal("CREDIT").toString();
    }
    // Select-all plus Backspace empties the field before typing. Tab then leaves it so the form's
    // exit handling for that field runs, and settle lets the queued events finish before the
    // caller clicks.
    static void taper(QWidget *f, const char *nom, const char *texte)
    {
        QApplication::setActiveWindow(f);
        auto *e = formtest::control<QLineEdit>(f, nom);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        formtest::typeText(e, QString::fromUtf8(texte));
        QTest::keyClick(e, Qt::Key_Tab);
        formtest::settle();
    }

    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    testsupport::MessageAnswers answers;
};


} // namespace

TEST_F(FenetresEcriture, ViewFormWritesTheLineAndMovesTotalsOnlyWithAnAmount)
{
    // A purchase on its own: a label change leaves every total; an amount
    // change moves its account in the same write.
    auto call = appel("Visualisation_Ecriture", rt::request::Change, 3);
    QWidget *f = formtest::window<QWidget>(contexts, *call);
    ASSERT_NE(f, nullptr);
    // The stamp and the option are gathered from both label texts and group box titles, since the
    // framed option is a group box title rather than a label.
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), "Visualisation");
    EXPECT_EQ(formtest::control<QLabel>(f, "INTITULE")->text(), "Achats");
    // The stamp and the option framed as the entry-line form words them.
    QStringList textes;
    for (const QLabel *l : f->findChildren<QLabel *>())
        textes << l->text();
    for (const QGroupBox *g : f->findChildren<QGroupBox *>())
        textes << g->title();
    for (const char *t : {"Ecriture N°:", "Créée le ", "Modifiée le ", "[ Rapprochement ]"})
        EXPECT_TRUE(textes.contains(QString::fromUtf8(t))) << t;
    taper(f, "LIBELLE", "Papier");
    formtest::control<QPushButton>(f, "OK")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(lue(3).text("LIBELLE").trimmed(), "Papier");
    // Still 20,00 after the write: a label-only change must not touch the account total.
    EXPECT_EQ(totaux("6060000"), "20,00/0,00");

    call = appel("Visualisation_Ecriture", rt::request::Change, 3);
    f = formtest::window<QWidget>(contexts, *call);
    ASSERT_NE(f, nullptr);
    // The total goes from 20,00 to 35,00, so the old amount is taken out as the new one goes in;
    // adding alone would give 55,00.
    taper(f, "MONTANTSORTIE", "35");
    formtest::control<QPushButton>(f, "OK")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(lue(3).record().decimal("MONTANTSORTIE").toString(), "35,00");
    EXPECT_EQ(totaux("6060000"), "35,00/0,00");

    // An account the chart does not hold is refused, the form stays.
    call = appel("Visualisation_Ecriture", rt::request::Change, 3);
    f = formtest::window<QWidget>(contexts, *call);
    ASSERT_NE(f, nullptr);
    taper(f, "AFFECTATIONCOMPTE", "6990000");
    // Queued before OK is clicked so the unknown-account message titled "Plan Comptable" is
    // dismissed without blocking.
    answers.answer(rt::msg::Ok, QStringLiteral("Plan Comptable"));
    formtest::control<QPushButton>(f, "OK")->click();
    formtest::settle();
    // The refusal keeps the call open and puts focus back on the account field.
    EXPECT_FALSE(call->done);
    EXPECT_EQ(QApplication::focusWidget(), formtest::control<QLineEdit>(f, "AFFECTATIONCOMPTE"));
    // Answers the close confirmation with Yes, so FERMER abandons the edit and the account stays
    // as stored.
    answers.answer(rt::msg::Yes, QStringLiteral("annuler"));
    formtest::control<QPushButton>(f, "FERMER")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(lue(3).text("AFFECTATIONCOMPTE").trimmed(), "6060000");

    // A line with a counterpart, a matched line: amount, account and
    // journal read-only; the rest may change.
    Table &t = lue(3);
    t.setText("LETTRAGE", "AB");
    ASSERT_EQ(t.put(), 0);
    for (const qint64 id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        call = appel("Visualisation_Ecriture", rt::request::Change, id);
        f = formtest::window<QWidget>(contexts, *call);
        ASSERT_NE(f, nullptr);
        for (const char *nom : {"MONTANTSORTIE", "MONTANTENTREE", "AFFECTATIONCOMPTE", "JOURNAL"})
            EXPECT_TRUE(formtest::control<QLineEdit>(f, nom)->isReadOnly()) << nom;
        EXPECT_FALSE(formtest::control<QLineEdit>(f, "LIBELLE")->isReadOnly());
        formtest::control<QPushButton>(f, "FERMER")->click();
        ASSERT_TRUE(fin(*call));
        // Closing with FERMER without writing ends the call as Cancelled.
        EXPECT_EQ(call->response, rt::response::Cancelled);
    }

    // Insert and delete are refused with 19 and 21.
    for (const int r : {int(rt::request::Insert), int(rt::request::Delete)}) {
        // The refusal shows a message before any window opens, so its answer must be queued before
        // the call starts.
        answers.answer(rt::msg::Ok);
        call = appel("Visualisation_Ecriture", r, 3);
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(call->response, rt::response::Cancelled);
    }
    EXPECT_EQ(totaux("4010000"), "0,00/50,00");
    EXPECT_EQ(totaux("5120000"), "50,00/0,00");
}

TEST_F(FenetresEcriture, ScannedDocumentStoredUnderTheNameOfTheFileWritten)
{
    const QString factures = rt::paths::resolve(QStringLiteral("Factures"));
    QDir().mkpath(factures);
    const QString sources = folder.path() + QStringLiteral("/scans");
    QDir().mkpath(sources);
    // The upper-case extension checks that a PDF keeps its chosen extension in the stored name,
    // "1.PDF".
    QFile pdf(sources + QStringLiteral("/facture.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4");
    pdf.close();
    // 600×900 is scaled into 500×750 in the stored copy, the same 2:3 ratio (each side times 5/6).
    QImage portrait(600, 900, QImage::Format_RGB32);
    portrait.fill(Qt::darkBlue);
    ASSERT_TRUE(portrait.save(sources + QStringLiteral("/photo.jpg")));
    QFile animee(sources + QStringLiteral("/photo.gif"));
    ASSERT_TRUE(animee.open(QIODevice::WriteOnly));
    animee.write(testsupport::gif(portrait));
    animee.close();
    // Confirms Qt itself decodes the GIF at full size, so a wrong size later comes from the
    // window's conversion.
    ASSERT_EQ(QImage(animee.fileName()).size(), QSize(600, 900));
    testsupport::FileAnswers fichiers;
    struct Cas {
        qint64 ligne;
        const char *source; // chosen, or none
        bool annuler;
        const char *copie;  // stored in the line afterwards
        QSize taille;       // of the picture written, or none
    };
    const Cas cas[] = {
        {1, "facture.PDF", false, "1.PDF", {}},
        {2, "photo.jpg", false, "2.jpg", {500, 750}},
        {3, "photo.gif", false, "3.jpg", {500, 750}},
        {1, "photo.jpg", true, "1.PDF", {}}, // Annuler: line and folder unchanged
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.source);
        // Queues the path that the file dialog with this title returns when the choice button is
        // pressed.
        fichiers.next(sources + u'/' + QString::fromLatin1(c.source), QStringLiteral("Choisissez le duplicata"));
        auto call = appel("Enregistre_Duplicata", rt::request::None, c.ligne);
        auto *w = formtest::window<invoicing::saisie::FenetreDuplicata>(contexts, *call);
        ASSERT_NE(w, nullptr);
        testsupport::expectNothingClipped(w);
        w->boutonChoix()->click();
        EXPECT_TRUE(w->nom()->isReadOnly());
        (c.annuler ? w->boutonAnnuler() : w->boutonOk())->click();
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(lue(c.ligne).text("COPIE").trimmed(), QString::fromLatin1(c.copie));
        if (c.taille.isValid()) {
            // Read explicitly as JPEG, so a copy saved in another format under the .jpg name fails
            // the size check.
            EXPECT_EQ(QImage(QDir(factures).filePath(QString::fromLatin1(c.copie)), "JPEG").size(), c.taille);
        }
    }
    EXPECT_FALSE(QFile::exists(QDir(factures).filePath("1.jpg")));
    // Each stored document's line write is in the usage log; Annuler wrote none.
    QFile log(invoicing::JournalUtilisations::chemin());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One "Update" per case confirmed with OK (three); the Annuler case adds none.
    EXPECT_EQ(log.readAll().count("\"Update\""), 3);

    // A folder that cannot be written (a file stands in its place): told,
    // the line as it was.
    ASSERT_TRUE(QDir(factures).removeRecursively());
    // A plain file at the folder's path makes writing the copy fail.
    QFile bouchon(factures);
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    fichiers.next(sources + QStringLiteral("/photo.jpg"));
    // Dismisses the single error message that the failed write shows.
    answers.answer(rt::msg::Ok);
    auto call = appel("Enregistre_Duplicata", rt::request::None, 3);
    auto *w = formtest::window<invoicing::saisie::FenetreDuplicata>(contexts, *call);
    ASSERT_NE(w, nullptr);
    w->boutonChoix()->click();
    w->boutonOk()->click();
    formtest::settle();
    EXPECT_EQ(answers.shown().size(), 1u);
    // The window stays open after the failure, so Annuler is needed to end the call.
    w->boutonAnnuler()->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(lue(3).text("COPIE").trimmed(), "3.jpg");
}
