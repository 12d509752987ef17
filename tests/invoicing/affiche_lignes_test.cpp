// The bookkeeping window offscreen: one entry line end to end from the side
// bar, the tabs and filters of treasury and other journals, the guards of a
// line, the balance guard and the insert chain, the edge states, and the
// menu of operations and prints. The entry-line form is stood in for by a
// procedure that writes what a script tells it, as the form would.
#include "invoicing/accounts/liste_plan_comptable.h"
#include "invoicing/bookkeeping/cloture.h"
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/bookkeeping_window/affiche_lignes.h"
#include "invoicing/entries/fiche_ligne.h"
#include "invoicing/bookkeeping_window/menu_outils.h"
#include "invoicing/bookkeeping_window/regles_liste.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/frame/side_menu.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/storage/tableset.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/data_folder.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <deque>

using namespace invoicing;
using rt::db::Table;
using testsupport::MessageAnswers;
using testsupport::ProcedureSubstitute;
using testsupport::waitUntil;

namespace {

// Wraps a UTF-8 literal in a QString, so accented captions such as "Exercice clôturé" compare with
// what the window shows.
QString u(const char *s) { return QString::fromUtf8(s); }
// An already finished task, returned by the menu test's procedure substitutes so that each call
// ends at once.
rt::Task<> rien() { co_return; }
// The integer day number from rt::date::fromYmd, the form in which DATEMOUVEMENT, DATEDEBUT and
// DATEFIN are stored in these rows.
int jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// --- Rules ------------------------------------------------------------------

TEST(ReglesListe, TabsColumnsCameraAndExportFolder)
{
    using namespace liste;
    // One row per journal kind: the first is a treasury journal and the second any other journal.
    // Each row lists the tabs it keeps and the columns it hides, in index order.
    const struct {
        bool tresorerie;
        std::vector<int> onglets;
        std::vector<int> colonnesCachees;
    } types[] = {{true, {DateMouvement, Tiers, NonRapprochees, Rapprochees, TotalJournal, TousJournaux},
                  {CAnalytique, CLettrage, CScan, CIntitule}},
                 {false, {DateMouvement, Budget, TotalJournal, TousJournaux},
                  {CReglement, CIconeRapprochement, CRapprochement, CIntitule}}};
    // Walks every tab index from 0 to kOnglets-1 and every column from 0 to kColonnes-1 in order.
    // The collected lists therefore come out sorted and compare element by element with the
    // expected vectors.
    for (const auto &t : types) {
        std::vector<int> vus, caches;
        for (int i = 0; i < kOnglets; ++i)
            if (ongletVisible(i, t.tresorerie))
                vus.push_back(i);
        for (int c = 0; c < kColonnes; ++c)
            if (!colonneVisible(c, t.tresorerie))
                caches.push_back(c);
        // Streams the kind of journal, so that a failure says which row broke.
        EXPECT_EQ(vus, t.onglets) << t.tresorerie;
        EXPECT_EQ(caches, t.colonnesCachees) << t.tresorerie;
        // A tab the type hides leaves the filter as it was.
        Contexte c;
        // Budget appears only in the non-treasury list and Tiers only in the treasury list. Each
        // kind is therefore asked for the tab it lacks, and filtre must return no value instead of
        // a narrowed condition.
        c.tresorerie = t.tresorerie;
        EXPECT_EQ(filtre(t.tresorerie ? Budget : Tiers, c).has_value(), false);
    }
    // In these rows only AAC with 6010000 and VVT with 9000000 show the camera. The same journal
    // with an empty account or with 4110000 does not, and neither does OOD or TBQ.
    const struct {
        const char *journal, *compte;
        bool camera;
    } cameras[] = {{"AAC", "6010000", true}, {"VVT", "9000000", true}, {"OOD", "5120000", false},
                   {"TBQ", "6010000", false}, {"AAC", "", false}, {"VVT", "4110000", false}};
    for (const auto &c : cameras)
        EXPECT_EQ(cameraVisible(u(c.journal), u(c.compte)), c.camera) << c.journal << " " << c.compte;
    // The year's folder once: a year chosen in the list of fiscal years
    // makes the accounting folder that year's folder already; a blank one
    // is the program's own "Comptabilite".
    const struct {
        const char *compta, *attendu;
        int annee;
    } chemins[] = {{"C:\\Compta  ", "C:\\Compta\\2026", 2026},
                   {"Comptabilite\\2026", "Comptabilite\\2026", 2026},
                   {"Comptabilite\\2025", "Comptabilite\\2026", 2026},
                   {"", "Comptabilite\\2026", 2026}};
    for (const auto &c : chemins)
        EXPECT_EQ(cheminExport(u(c.compta), c.annee), u(c.attendu)) << c.compta;
    // One caption for each tab index, so every rangOnglet lookup has a label to show.
    EXPECT_EQ(captionsOnglets().size(), kOnglets);
}

TEST(ReglesListe, TheBalanceGuardAndTheGuardsOfALineInTheirOrder)
{
    using namespace liste;
    // Parses text into a two-decimal Decimal and keeps only the value, so "9.99" is 999 hundredths
    // and "10" is 1000.
    const auto d = [](const char *t) { return rt::Decimal::parse(u(t), 2).value; };
    // A non-treasury journal may be left only when its totals are equal: 10 against 10 passes, and
    // 10 against 9.99 is held back by one cent.
    EXPECT_TRUE(peutQuitter(u("VVT"), d("10"), d("10")));
    EXPECT_FALSE(peutQuitter(u("VVT"), d("10"), d("9.99")));
    // A journal whose code starts with T is let go even when 10 stands against 0.
    EXPECT_TRUE(peutQuitter(u("TBQ"), d("10"), d("0")));
    EXPECT_FALSE(peutQuitter(QString(), d("10"), d("0"))) << "an empty list has no treasury journal";

    // Each EtatLigne is a positional aggregate. The expected title is that of the first refusal,
    // and nullptr means refusModification returns no value.
    const struct {
        EtatLigne etat;
        const char *titre; // none: allowed
    } cases[] = {
        {{}, nullptr},
        {{true, u("AB"), 5, true, true}, "Exercice clôturé"},
        {{false, u("AB"), 5, true, true}, "Ecriture Lettrée"},
        {{false, {}, 5, false, false}, "Ecriture rapprochée"},
        {{false, {}, 0, false, true}, "Ecriture rapprochée"},
        {{false, {}, 0, true, false}, "Contrepartie automatique"},
        {{false, u("   "), 0, false, false}, nullptr},
    };
    for (const auto &c : cases) {
        // Compares titles as QStrings, with a null string for "no refusal". A missing refusal and
        // an unexpected one both show up as a mismatch with the case's title in the message.
        const auto r = refusModification(c.etat);
        EXPECT_EQ(r ? r->titre : QString(), c.titre ? u(c.titre) : QString()) << (c.titre ? c.titre : "-");
    }
}

// --- Fixture ------------------------------------------------------------------

// What the stand-in form does at each call: save a line (account, debit,
// credit in cents, through the bookkeeping core in a treasury journal), or
// cancel.
struct Geste {
    const char *compte = nullptr; // none: cancel
    // Amounts in hundredths: 2500 is 25.00, passed through Decimal::fromUnits with two decimals.
    qint64 debit = 0, credit = 0;
};

class LignesComptabilite : public testsupport::DossierFacturation {
protected:
    // Seeds five accounts and one fiscal row naming VVT and 2026. It then resets every global the
    // window reads or writes, so each test starts from the same state whatever an earlier test
    // left behind.
    void SetUp() override
    {
        DossierFacturation::SetUp();
        // Created after the base fixture's SetUp and released after its TearDown, so it spans the
        // whole life of the data folder.
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
        for (const auto &[compte, intitule] : std::vector<std::pair<const char *, const char *>>{
                 {"4010000", "Fournisseurs"}, {"4110000", "Clients"}, {"5120000", "Banque"},
                 {"6010000", "Achats"}, {"7010000", "Ventes"}})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", compte}, {"INTITULE", intitule}});
        data.row(common::FISCALITE(), {{"ID", 1}, {"DERNIERJOURNALUTILISE", "VVT"}, {"DERNIEREXERCICEUTILISE", "2026"}});
        SELECTIONDERNIERJOURNAL = QStringLiteral("VVT");
        DERNIEREXERCICEUTILISE = 2026;
        // Zeroed so that the tests can see the window fill the period from the chosen year's row:
        // 2026-01-01 to 2026-12-31 once it has opened.
        DATE_DEBUT = DATE_FIN = 0;
        // Zeroed so that the value 3 read after opening can only come from the 2026 year row that
        // journauxEtExercices writes.
        DERNIERNUMEROPIECE = 0;
        DERNIERLETTRAGEUTILISE = QStringLiteral("AC");
        CHEMINCOMPTA = QStringLiteral("C:\\Compta");
        FLAGINSERT.clear();
        TOTALDEBIT = TOTALCREDIT = SOLDE = rt::Decimal::fromUnits(0, 2);
    }
    void TearDown() override
    {
        DossierFacturation::TearDown();
        declencheurs.reset();
    }
    // Three journals and two years: OOD of type O, TBQ of type T attached to bank account 5120000,
    // VVT of type V, 2025 closed with "O", and 2026 open with "N" and its piece counter at 3.
    void journauxEtExercices()
    {
        data.row(common::JOURNAUX(), {{"CODEJOURNAL", "OOD"}, {"TYPEJOURNAL", "O"}, {"DESCRIPTION", "Divers"}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "TBQ"},
                                      {"TYPEJOURNAL", "T"},
                                      {"COMPTERATTACHE", "5120000"},
                                      {"DESCRIPTION", "Banque"}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "VVT"}, {"TYPEJOURNAL", "V"}, {"DESCRIPTION", "Ventes"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2025},
                                                 {"DATEDEBUT", jour(2025, 1, 1)},
                                                 {"DATEFIN", jour(2025, 12, 31)},
                                                 {"FLAGCLOTURE", "O"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026},
                                                 {"DATEDEBUT", jour(2026, 1, 1)},
                                                 {"DATEFIN", jour(2026, 12, 31)},
                                                 {"DERNIERNUMEROPIECE", 3},
                                                 {"FLAGCLOTURE", "N"}});
    }
    // One bookkeeping line. Its trailing members have defaults, so cases can list only their
    // leading fields. The debit goes to MONTANTSORTIE and the credit to MONTANTENTREE.
    struct L {
        int id;
        const char *journal, *compte;
        qint64 debit, credit;
        int date;
        const char *libelle = "";
        const char *piece = "";
        const char *flag = "";
        int rapprochement = 0;
        const char *lettrage = "";
        int annee = 2026;
        const char *mode = "";
    };
    // Writes the line straight into the data folder. flag goes to FLAGRAPPROCHEMENT and
    // rapprochement to DATERAPPROCHEMENT, so a reconciliation date can exist with the flag still
    // "N".
    void ligne(const L &l)
    {
        data.row(common::LIGNESCOMPTABILITE(), {{"ID", l.id},
                                                {"EXERCICECOMPTABLE", l.annee},
                                                {"JOURNAL", l.journal},
                                                {"AFFECTATIONCOMPTE", l.compte},
                                                {"MONTANTSORTIE", l.debit},
                                                {"MONTANTENTREE", l.credit},
                                                {"DATEMOUVEMENT", l.date},
                                                {"LIBELLE", u(l.libelle)},
                                                {"PIECE", l.piece},
                                                {"FLAGRAPPROCHEMENT", l.flag},
                                                {"DATERAPPROCHEMENT", l.rapprochement},
                                                {"LETTRAGE", l.lettrage},
                                                {"MODEREGLEMENT", l.mode}});
    }
    // The stand-in form: each call takes the next gesture.
    void formulaire()
    {
        // While `form` lives, every call of "MAJ_LignesComptabilite" reaches repondre with the
        // window's AppelLigne instead of opening the real entry row.
        form = std::make_unique<FormSubstitute>(
            QStringLiteral("MAJ_LignesComptabilite"),
            [this](rt::Context &ctx, invoicing::saisie::AppelLigne &appel) { return repondre(ctx, this, &appel); });
    }
    // As the entry-line form answers the list: "another line" after a line
    // saved outside treasury journals.
    static rt::Task<int> repondre(rt::Context &ctx, LignesComptabilite *self, invoicing::saisie::AppelLigne *appel)
    {
        co_await enregistrer(ctx, self);
        appel->suivante = FLAGINSERT == QStringLiteral("1");
        co_return ctx.GLOBALRESPONSE;
    }
    // The stand-in's body: a coroutine of its own, its arguments in its frame.
    static rt::Task<> enregistrer(rt::Context &ctx, LignesComptabilite *self)
    {
        {
                auto &appels = self->appels;
                auto &gestes = self->gestes;
                // What the list behind the form shows meanwhile.
                if (self->fenetre)
                    self->vus << self->fenetre->nombre()->text() + u'|' + self->fenetre->totalDebit()->text() + u'|' +
                                     self->fenetre->solde()->text();
                // Recorded before anything else, so cancelled and refused requests are counted
                // too.
                appels.push_back(ctx.GLOBALREQUEST);
                // An empty queue yields a default Geste, which cancels, so a surplus call ends the
                // chain instead of failing.
                const Geste g = gestes.empty() ? Geste{} : gestes.front();
                if (!gestes.empty())
                    gestes.pop_front();
                Table &lcp = ctx.local<rt::db::TableSet>()[common::LIGNESCOMPTABILITE()];
                // Change and Delete requests are cancelled as well: the guard test only needs to
                // know that the form was reached, and the data must stay as seeded.
                if (!g.compte || ctx.GLOBALREQUEST != rt::request::Insert) {
                    FLAGINSERT.clear();
                    ctx.GLOBALRESPONSE = rt::response::Cancelled;
                    co_return;
                }
                // The journal is the one the window last selected, as the real form would take it.
                const QString journal = SELECTIONDERNIERJOURNAL;
                // Keeps any account the window prefilled in the record and falls back to the
                // gesture's account only when that field is blank.
                const QString compte = lcp.text("AFFECTATIONCOMPTE").trimmed().isEmpty()
                                           ? QString::fromLatin1(g.compte)
                                           : lcp.text("AFFECTATIONCOMPTE").trimmed();
                // Treasury journal: passes a one-line entry dated 2026-03-01 through
                // compta::passer, which writes the line and its bank counterpart. This path leaves
                // FLAGINSERT as it is.
                if (journal.startsWith(u'T')) {
                    compta::Ecriture e{2026, journal, QDate(2026, 3, 1), {}, {}};
                    e.lignes.push_back({compte, rt::Decimal::fromUnits(g.debit, 2),
                                        rt::Decimal::fromUnits(g.credit, 2), QStringLiteral("Ligne")});
                    const compta::Resultat r = compta::passer(ctx.local<rt::db::TableSet>(), e);
                    EXPECT_TRUE(r.ok()) << r.texte.toStdString();
                } else {
                    Table &max = ctx.local<rt::db::TableSet>()[common::LIGNECOMPTABILITE_ALIAS()];
                    if (!max.isOpen())
                        max.open();
                    qint64 id = 0;
                    max.set(QStringLiteral("KEY_ID"));
                    while (max.next() == 0)
                        id = std::max<qint64>(id, max.integer("ID"));
                    // Clears whatever the window prefilled; the account was read just before this.
                    lcp.record().clear();
                    lcp.setInteger("ID", id + 1);
                    lcp.setInteger("EXERCICECOMPTABLE", DERNIEREXERCICEUTILISE);
                    lcp.setText("JOURNAL", journal);
                    lcp.setText("AFFECTATIONCOMPTE", compte);
                    lcp.setInteger("DATEMOUVEMENT", jour(2026, 3, 1));
                    (void)lcp.record().setDecimal("MONTANTSORTIE", rt::Decimal::fromUnits(g.debit, 2));
                    (void)lcp.record().setDecimal("MONTANTENTREE", rt::Decimal::fromUnits(g.credit, 2));
                    // add returns 0 on success. Any other value is a failed insert, and the test
                    // reports it here.
                    EXPECT_EQ(lcp.add(), 0);
                    // Asks the window, through repondre, to open the form again for one more line.
                    FLAGINSERT = QStringLiteral("1");
                }
                // Raised once for each saved line on either path, never for a cancel.
                ++DERNIERNUMEROPIECE;
                ctx.GLOBALRESPONSE = rt::response::Completed;
        }
    }
    AfficheLignesComptabilite *ouvrir()
    {
        // Starts the window's procedure in a fresh context named "compta". It returns only once
        // the window is shown and its list view is open, or yields null after a failed
        // expectation.
        const int n = contexts.start(
            [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("Affiche_LignesComptabilite")); },
            QStringLiteral("compta"));
        auto *w = qobject_cast<AfficheLignesComptabilite *>(testsupport::waitForWindow(contexts, n));
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(waitUntil([w] { return w->browser().view().isOpen(); }));
        }
        return w;
    }
    static void cliquer(rt::list::ListWidget *l, int row)
    {
        QTableView *v = l->view();
        // Clicks the centre of the row's first cell, so selection goes through the list widget's
        // own mouse handling as a user's click would.
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The row of a code in a small list.
    static int rangDe(rt::list::Browser &b, const char *field, const QString &value)
    {
        const QString name = QString::fromLatin1(field);
        const auto &decl = b.table().decl();
        const bool texte = decl.fields()[size_t(decl.fieldIndex(name))].type.isText();
        for (size_t i = 0; i < b.page().size(); ++i) {
            const rt::db::Record &r = b.page()[i].records[0];
            if ((texte ? r.text(name).trimmed() : QString::number(r.integer(name))) == value)
                return int(i);
        }
        return -1;
    }
    void journal(AfficheLignesComptabilite *w, const char *code)
    {
        const int r = rangDe(w->journaux(), "CODEJOURNAL", QString::fromLatin1(code));
        // An ASSERT here returns only from this helper, so callers follow with their own wait on
        // w->journal().
        ASSERT_GE(r, 0) << code;
        cliquer(w->listeJournaux(), r);
    }
    // The ids the window's filter selects, in its order.
    std::vector<int> ids(AfficheLignesComptabilite *w)
    {
        // Opens a separate view on the same lines with the browser's key and condition and reads
        // up to 1000 rows. The result thus reflects the window's filter whatever its page size.
        rt::list::View v(tables[common::LIGNESCOMPTABILITE()]);
        if (!tables[common::LIGNESCOMPTABILITE()].isOpen())
            tables[common::LIGNESCOMPTABILITE()].open();
        v.setOrderKey(w->browser().setup().key);
        v.setCondition(w->browser().setup().condition);
        EXPECT_EQ(v.open(), 0);
        std::vector<int> out;
        v.readFirst(1000, true, [&] {
            out.push_back(int(v.table().integer("ID")));
            return true;
        });
        return out;
    }
    // Highlights line `id` on tab "Tous les journaux".
    void surLigne(AfficheLignesComptabilite *w, int id)
    {
        // The tab for every journal, with a 50-row page read from the top, so any seeded ID can be
        // found on the first page and selected.
        w->onglets()->setCurrentIndex(w->rangOnglet(liste::TousJournaux));
        w->browser().setPageSize(50);
        w->browser().reset(rt::list::Browser::Start::Top);
        const int r = rangDe(w->browser(), "ID", QString::number(id));
        ASSERT_GE(r, 0) << id;
        w->browser().select(r);
        w->list()->sync();
    }
    Table &lue(const rt::db::TableDecl &d)
    {
        Table &t = data.table(d);
        return t;
    }
    QString fiscalite(const char *f)
    {
        // Reads the first fiscal row in KEY_ID order; SetUp seeds only one, with ID 1.
        Table &t = lue(common::FISCALITE());
        t.set(QStringLiteral("KEY_ID"));
        EXPECT_EQ(t.next(), 0);
        return t.text(QString::fromLatin1(f)).trimmed();
    }
    qint64 compteur(int annee)
    {
        // Reads the year's piece counter through KEY_ANNEE, as the window leaves it in storage.
        Table &t = lue(common::EXERCICESCOMPTABLES());
        t.record().clear();
        t.setInteger("ANNEE", annee);
        EXPECT_EQ(t.get("KEY_ANNEE"), 0);
        return t.integer("DERNIERNUMEROPIECE");
    }

    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    using FormSubstitute = testsupport::TypedProcedureSubstitute<invoicing::saisie::AppelLigne &>;
    std::unique_ptr<FormSubstitute> form;
    // Consumed front to back, one gesture per form call.
    std::deque<Geste> gestes;
    // The request of each form call, in order.
    std::vector<int> appels;
    // Non-null only while snapshots of the list are wanted.
    AfficheLignesComptabilite *fenetre = nullptr;
    // Filled by enregistrer as "count|debit total|balance" strings.
    QStringList vus;
    MessageAnswers answers;
};

// --- One entry line, end to end ---------------------------------------------

TEST_F(LignesComptabilite, OneEntryLineEndToEndFromTheSideBar)
{
    journauxEtExercices();
    // Two VVT lines of 100.00 each, debit against credit, so the journal starts balanced.
    ligne({1, "VVT", "4110000", 10000, 0, jour(2026, 2, 1)});
    ligne({2, "VVT", "7010000", 0, 10000, jour(2026, 2, 1)});
    formulaire();
    // Opens the side bar in a context of its own; the bookkeeping window is reached only through
    // the bar's actions.
    const int barre =
        contexts.start([](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MenuGauche")); },
                       QStringLiteral("barre"));
    ASSERT_NE(testsupport::waitForWindow(contexts, barre), nullptr);
    OUTLOOKBAR1 *bar = nullptr;
    // The bar is a child widget, so each top-level window is searched until one holds it.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((bar = w->findChild<OUTLOOKBAR1 *>()))
                return true;
        return false;
    }));
    bar->EXECUTEACTION(bar->id("COMPTA"), 0, 1, 0);
    AfficheLignesComptabilite *w = nullptr;
    // Takes a visible window of that class and waits until its list view has opened.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<AfficheLignesComptabilite *>(t); a && a->isVisible())
                w = a;
        return w && w->browser().view().isOpen();
    }));
    testsupport::expectNothingClipped(w);
    testsupport::expectWholeBesideSideBar(w);
    // The last journal and year used, with that year's period.
    EXPECT_EQ(w->journal(), u("VVT"));
    // Opening read the 2026 year row: its period, its counter of 3 and, from "C:\Compta", the
    // export folder of that year.
    EXPECT_EQ(DATE_DEBUT, jour(2026, 1, 1));
    EXPECT_EQ(DATE_FIN, jour(2026, 12, 31));
    EXPECT_EQ(DERNIERNUMEROPIECE, 3);
    EXPECT_EQ(CHEMINCOMPTAEXPORT, u("C:\\Compta\\2026"));
    EXPECT_EQ(w->nombreLignes(), 2);

    // "Ajouter": line 3, unbalanced, so the form opens again for line 4,
    // which balances the journal and ends the chain.
    gestes = {{"4110000", 2500, 0}, {"7010000", 0, 2500}};
    fenetre = w;
    bar->EXECUTEACTION(bar->id("COMPTA"), bar->id("COMPTA:AJOUTER"), 1, 0);
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 2 && w->nombreLignes() == 4; }));
    // Waits a little longer, so that a third, unwanted form call would show in appels.
    QTest::qWait(50);
    fenetre = nullptr;
    EXPECT_EQ(appels, (std::vector<int>{rt::request::Insert, rt::request::Insert}));
    // While line 4 is keyed the list already counts line 3 and its balance.
    EXPECT_EQ(vus, (QStringList{u("2|100,00|"), u("3|125,00|-25,00")}));
    EXPECT_EQ(ids(w), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(w->totalDebit()->text(), u("125,00"));
    EXPECT_EQ(w->totalCredit()->text(), u("125,00"));
    // A balanced journal shows an empty balance, not "0,00".
    EXPECT_EQ(w->solde()->text(), QString());

    // A treasury journal: the counterpart on the bank, no second form.
    journal(w, "TBQ");
    ASSERT_TRUE(waitUntil([&] { return w->journal() == u"TBQ"; }));
    // Per the rules, a treasury journal has the Tiers tab and no Budget tab.
    EXPECT_GE(w->rangOnglet(liste::Tiers), 0);
    EXPECT_EQ(w->rangOnglet(liste::Budget), -1);
    // A single 40.00 debit on the supplier account; the core adds the bank counterpart.
    gestes = {{"4010000", 4000, 0}};
    appels.clear();
    bar->EXECUTEACTION(bar->id("COMPTA"), bar->id("COMPTA:AJOUTER"), 1, 0);
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 1 && w->nombreLignes() == 1; }));
    QTest::qWait(50);
    // A treasury journal never chains a second form.
    EXPECT_EQ(appels.size(), 1u);
    Table &lcp = lue(common::LIGNESCOMPTABILITE());
    lcp.record().clear();
    lcp.setInteger("ID", 6);
    ASSERT_EQ(lcp.get("KEY_ID"), 0);
    EXPECT_EQ(lcp.text("AFFECTATIONCOMPTE").trimmed(), u("5120000"));
    // The bank line takes the counterpart as MONTANTENTREE, 40,00.
    EXPECT_EQ(lcp.record().decimal("MONTANTENTREE").toString(), u("40,00"));
    Table &pc = lue(common::PLANCOMPTABLE());
    pc.record().clear();
    pc.setText("COMPTE", "4010000");
    ASSERT_EQ(pc.get("KEY_COMPTE"), 0);
    // The account's running DEBIT total in the chart of accounts, as kept by the core.
    EXPECT_EQ(pc.record().decimal("DEBIT").toString(), u("40,00"));

    // "Fermer": the journal, year, matching code and counter written back.
    const int attendu = DERNIERNUMEROPIECE;
    bar->EXECUTEACTION(bar->id("COMPTA"), bar->id("COMPTA:FERMER"), 1, 0);
    ASSERT_TRUE(waitUntil([&] { return fiscalite("DERNIERJOURNALUTILISE") == u"TBQ"; }));
    EXPECT_EQ(fiscalite("DERNIEREXERCICEUTILISE"), u("2026"));
    EXPECT_EQ(fiscalite("DERNIERLETTRAGEUTILISE"), u("AC"));
    // The stored counter is at least what the window held, and exactly the larger of that and 4.
    EXPECT_GE(compteur(2026), attendu);
    EXPECT_EQ(compteur(2026), std::max<qint64>(attendu, 4)) << "the core raised it with the treasury line";
}

// --- Tabs and filters ---------------------------------------------------------

TEST_F(LignesComptabilite, TabsAndFiltersOfTreasuryAndOtherJournals)
{
    journauxEtExercices();
    // fev lies inside 2026. hors lies in 2027, outside the period the window filters on.
    const int fev = jour(2026, 2, 10), hors = jour(2027, 1, 5);
    ligne({1, "TBQ", "4110000", 0, 1200, fev, "Reglement l'été|x", "P1"});
    ligne({2, "TBQ", "5120000", 1200, 0, fev, "Reglement l'été|x", "P1", "N"});
    ligne({3, "TBQ", "4010000", 500, 0, fev, "Fournisseur", "P2", "", 0, "", 2026, "CHQ"});
    ligne({4, "TBQ", "5120000", 0, 500, fev, "Fournisseur", "P2", "O", jour(2026, 2, 12)});
    ligne({5, "OOD", "5120000", 300, 0, fev, "Autre journal", "P3", "O", jour(2026, 2, 15)});
    ligne({6, "TBQ", "4110000", 0, 700, hors, "Hors periode", "P4"});
    ligne({7, "VVT", "4110000", 1250, 0, fev, "Vente"});
    ligne({8, "VVT", "7010000", 0, 1250, fev, "Vente"});
    ligne({9, "VVT", "6010000", 0, 0, jour(2026, 3, 12), "Budget"});
    SELECTIONDERNIERJOURNAL = QStringLiteral("TBQ");
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    ASSERT_EQ(w->journal(), u("TBQ"));

    const struct {
        const char *journal;
        int onglet;
        const char *recherche; // none: no search
        std::vector<int> lignes;
    } cases[] = {
        {"TBQ", liste::DateMouvement, nullptr, {1, 3}},
        {"TBQ", liste::NonRapprochees, nullptr, {2}},
        {"TBQ", liste::Rapprochees, nullptr, {4, 5}},
        {"TBQ", liste::TotalJournal, nullptr, {1, 3, 6}},
        {"TBQ", liste::TousJournaux, nullptr, {1, 2, 3, 4, 5, 7, 8, 9, 6}},
        {"TBQ", liste::DateMouvement, "12", {1}},       // the credit "12.00"
        {"TBQ", liste::DateMouvement, "l'été|x", {1}},  // quote and "|" as plain text
        {"TBQ", liste::DateMouvement, "chq", {3}},      // the payment mode, without case
        {"TBQ", liste::TousJournaux, "12", {1, 2, 3, 4, 5, 7, 8, 9, 6}},
        {"TBQ", liste::TotalJournal, "hors", {6}},
        {"VVT", liste::DateMouvement, nullptr, {7, 8, 9}},
        {"VVT", liste::DateMouvement, "12", {7, 8}}, // the amounts "12.50"
        {"VVT", liste::TotalJournal, nullptr, {7, 8, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.journal) + " tab " + std::to_string(c.onglet) + " " +
                     (c.recherche ? c.recherche : ""));
        // Switches only when needed; each switch is waited for before the tab changes.
        if (w->journal() != QString::fromLatin1(c.journal)) {
            journal(w, c.journal);
            ASSERT_TRUE(waitUntil([&] { return w->journal() == QString::fromLatin1(c.journal); }));
        }
        w->onglets()->setCurrentIndex(w->rangOnglet(c.onglet));
        if (c.recherche) {
            // A search is entered from the date tab. The box is then disabled, so the search stays
            // locked while another tab is shown.
            w->onglets()->setCurrentIndex(w->rangOnglet(liste::DateMouvement));
            w->searchText()->setText(u(c.recherche));
            w->searchButton()->click();
            EXPECT_FALSE(w->searchText()->isEnabled());
            w->onglets()->setCurrentIndex(w->rangOnglet(c.onglet));
        }
        std::vector<int> vus = ids(w);
        std::vector<int> attendues = c.lignes;
        // Only for the tab of every journal is the order ignored; the other tabs must keep the
        // window's order.
        if (c.onglet == liste::TousJournaux) {
            // Every line: their order by date is not the point here.
            std::sort(vus.begin(), vus.end());
            std::sort(attendues.begin(), attendues.end());
        }
        EXPECT_EQ(vus, attendues);
        // The window's count matches the filter.
        EXPECT_EQ(w->nombreLignes(), qint64(c.lignes.size()));
        if (c.recherche) {
            // A second click of the search button on the date tab clears the search, which the
            // next case relies on.
            w->onglets()->setCurrentIndex(w->rangOnglet(liste::DateMouvement));
            w->searchButton()->click();
            EXPECT_TRUE(w->searchText()->text().isEmpty());
        }
    }
    // The balance hidden on "Tous les journaux" for a treasury journal only.
    journal(w, "TBQ");
    ASSERT_TRUE(waitUntil([&] { return w->journal() == u"TBQ"; }));
    w->onglets()->setCurrentIndex(w->rangOnglet(liste::TousJournaux));
    // On the treasury journal the balance is hidden for "Tous les journaux" and shown again on the
    // date tab.
    EXPECT_TRUE(w->solde()->isHidden());
    w->onglets()->setCurrentIndex(w->rangOnglet(liste::DateMouvement));
    EXPECT_FALSE(w->solde()->isHidden());
}

// --- Guards -------------------------------------------------------------------

TEST_F(LignesComptabilite, TheGuardsOfALineInTheirOrder)
{
    journauxEtExercices();
    const int fev = jour(2026, 2, 10);
    ligne({1, "VVT", "4110000", 1000, 0, fev, "", "", "", 0, "AB"});
    ligne({2, "VVT", "7010000", 0, 1000, fev});
    ligne({3, "TBQ", "4110000", 0, 500, fev, "", "P2"});
    ligne({4, "TBQ", "5120000", 500, 0, fev, "", "P2", "N", jour(2026, 2, 11)}); // a date, the flag still N
    // P3 is a pair in TBQ with neither line reconciled.
    ligne({5, "TBQ", "4010000", 800, 0, fev, "", "P3"});
    ligne({6, "TBQ", "5120000", 0, 800, fev, "", "P3"});
    // A zero line in OOD, with nothing to guard.
    ligne({7, "OOD", "6010000", 0, 0, fev});
    formulaire();
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    const struct {
        int id;
        int request;
        const char *titre; // none: the form opens
    } cases[] = {
        {1, rt::request::Change, "Ecriture Lettrée"},
        {1, rt::request::Delete, "Ecriture Lettrée"},
        {4, rt::request::Change, "Ecriture rapprochée"},
        {3, rt::request::Delete, "Ecriture rapprochée"}, // its counterpart is reconciled
        {6, rt::request::Change, "Contrepartie automatique"},
        {5, rt::request::Change, nullptr},
        {7, rt::request::Delete, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        surLigne(w, c.id);
        appels.clear();
        const size_t avant = answers.shown().size();
        // Queued before the click, so the message box is answered with OK as soon as it opens.
        if (c.titre)
            answers.answer(rt::msg::Ok);
        (c.request == rt::request::Change ? w->changeButton() : w->deleteButton())->click();
        if (c.titre) {
            ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == avant + 1; }));
            EXPECT_EQ(answers.shown().back().caption, u(c.titre));
            // A refused line never reaches the form.
            EXPECT_TRUE(appels.empty());
        } else {
            ASSERT_TRUE(waitUntil([&] { return appels.size() == 1; }));
            EXPECT_EQ(appels[0], c.request);
        }
    }
    // The closed year highlighted: nothing inserted, changed or deleted.
    const int r = rangDe(w->exercices(), "ANNEE", QStringLiteral("2025"));
    ASSERT_GE(r, 0);
    cliquer(w->listeExercices(), r);
    ASSERT_TRUE(waitUntil([] { return DERNIEREXERCICEUTILISE == 2025; }));
    surLigne(w, 5);
    appels.clear();
    const size_t avant = answers.shown().size();
    // Each queued answer carries a text fragment of the box it expects: one for Ajouter and one
    // for Modifier. Two boxes and no form call prove both are refused.
    answers.answer(rt::msg::Ok, u("Ajout / Modification / Supression interdits"));
    w->insertButton()->click();
    answers.answer(rt::msg::Ok, u("Exercice clôturé || Ajout"));
    w->changeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == avant + 2; }));
    EXPECT_TRUE(appels.empty());
}

// --- The balance guard and the insert chain ------------------------------------

TEST_F(LignesComptabilite, TheBalanceGuardHoldsJournalYearAndCloseButNotACloseDown)
{
    journauxEtExercices();
    // A single 50.00 debit leaves VVT unbalanced.
    ligne({1, "VVT", "4110000", 5000, 0, jour(2026, 2, 1)});
    formulaire();
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->journal(), u("VVT"));
    // Switching to OOD shows the box and is undone: the window and the global both keep VVT.
    answers.answer(rt::msg::Ok, u("Journal non équilibré"));
    journal(w, "OOD");
    QTest::qWait(30);
    EXPECT_EQ(w->journal(), u("VVT"));
    EXPECT_EQ(SELECTIONDERNIERJOURNAL, u("VVT"));
    answers.answer(rt::msg::Ok, u("Journal non équilibré"));
    // Changing the year is held back the same way, and 2026 stays.
    cliquer(w->listeExercices(), rangDe(w->exercices(), "ANNEE", QStringLiteral("2025")));
    QTest::qWait(30);
    EXPECT_EQ(DERNIEREXERCICEUTILISE, 2026);
    answers.answer(rt::msg::Ok, u("Journal non équilibré"));
    // Closing is held back too: the window stays visible, and the third box is titled "Sortie
    // interdite".
    w->close();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(answers.shown().size(), 3u);
    EXPECT_EQ(answers.shown().back().caption, u("Sortie interdite"));

    // The insert chain: a line that leaves the journal unbalanced, then a
    // cancel ends it.
    gestes = {{"4110000", 1000, 0}, {}};
    w->insertButton()->click();
    ASSERT_TRUE(waitUntil([&] { return appels.size() == 2; }));
    QTest::qWait(50);
    EXPECT_EQ(appels.size(), 2u);
    EXPECT_EQ(w->nombreLignes(), 2);

    // A close-down passes without the guard.
    const size_t boites = answers.shown().size();
    // A close-down of the contexts ends the window without a balance box and still writes VVT back
    // as the last journal.
    contexts.closeDown(64, 1);
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_EQ(answers.shown().size(), boites);
    EXPECT_EQ(fiscalite("DERNIERJOURNALUTILISE"), u("VVT"));
}

TEST_F(LignesComptabilite, ATreasuryJournalIsNeverHeldBack)
{
    journauxEtExercices();
    // TBQ is left 50.00 unbalanced, and leaving it raises no box.
    ligne({1, "TBQ", "4110000", 5000, 0, jour(2026, 2, 1)});
    SELECTIONDERNIERJOURNAL = QStringLiteral("TBQ");
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    journal(w, "OOD");
    ASSERT_TRUE(waitUntil([&] { return w->journal() == u"OOD"; }));
    EXPECT_TRUE(answers.shown().empty());
}

// --- Edge states ------------------------------------------------------------------

TEST_F(LignesComptabilite, EmptyJournalAndYearTablesOpenTheWindow)
{
    // Only accounts and the fiscal row exist, so the journal and year lists are empty, and no
    // journal has the saved code ZZZ.
    SELECTIONDERNIERJOURNAL = QStringLiteral("ZZZ");
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(w->nombreLignes(), 0);
    EXPECT_FALSE(w->changeButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    // With no journal, the reconciliation button is hidden.
    EXPECT_TRUE(w->pointageButton()->isHidden());
    answers.answer(rt::msg::Ok, u("Aucun journal ou exercice : créez-les dans Paramétrage comptabilité."));
    w->insertButton()->click();
    // 1025 and 1026 on an empty list.
    answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
    answers.answer(rt::msg::Ok, u("Pas d'enregistrement à supprimer"));
    // The Change and Delete buttons are disabled, so the events are posted to the window directly.
    // Each still answers with its own box.
    for (int e : {int(rt::event::Change), int(rt::event::Delete)})
        QCoreApplication::postEvent(w, new rt::PostedEvent(e));
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 3; }));
}

TEST_F(LignesComptabilite, ASavedCodeAfterTheLastJournalOpensOnTheLast)
{
    journauxEtExercices();
    // ZZZ sorts after VVT, the last code, so the window opens on VVT. The missing year 2030 gives
    // way to 2026 and its period end.
    SELECTIONDERNIERJOURNAL = QStringLiteral("ZZZ");
    DERNIEREXERCICEUTILISE = 2030;
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->journal(), u("VVT"));
    EXPECT_EQ(DERNIEREXERCICEUTILISE, 2026);
    EXPECT_EQ(DATE_FIN, jour(2026, 12, 31));
}

TEST_F(LignesComptabilite, ACounterRaisedMeanwhileIsKeptAtClosing)
{
    journauxEtExercices();
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(DERNIERNUMEROPIECE, 3);
    // Another connection (an invoice posted) raises the counter to 40.
    {
        // A second connection writes 40 into the 2026 row while the window still holds 3.
        rt::db::TableSet autre(std::make_shared<rt::db::Connection>());
        Table &exc = autre[common::EXERCICESCOMPTABLES()];
        ASSERT_EQ(exc.open(), 0);
        exc.record().clear();
        exc.setInteger("ANNEE", 2026);
        ASSERT_EQ(exc.get("KEY_ANNEE"), 0);
        exc.setInteger("DERNIERNUMEROPIECE", 40);
        ASSERT_EQ(exc.put(), 0);
    }
    w->close();
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    // Closing keeps the higher stored value instead of writing back the window's 3.
    EXPECT_EQ(compteur(2026), 40);
    EXPECT_EQ(fiscalite("DERNIERJOURNALUTILISE"), u("VVT"));
}

// --- The menu of operations and prints ----------------------------------------------

TEST_F(LignesComptabilite, TheMenuReachesEachProcedureIgnoresTheSideBarAndKeepsTheYear)
{
    journauxEtExercices();
    std::vector<std::pair<QString, int>> appelees;
    std::vector<std::unique_ptr<ProcedureSubstitute>> subs;
    const QStringList noms{"Lettrage",     "GL_Comptes", "Affiche_BalanceGenerale", "Affiche_Resultats",
                           "Export_GL_CSV", "Affiche_Analytique", "Affiche_TVA"};
    for (const QString &nom : noms)
        subs.push_back(std::make_unique<ProcedureSubstitute>(nom, [&appelees, nom](rt::Context &ctx) {
            appelees.emplace_back(nom, ctx.number());
            return rien();
        }));
    // Set to 2025 before opening, to check at the end that the menu leaves the year as it was.
    DERNIEREXERCICEUTILISE = 2025;
    const int n = contexts.start(
        [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MENU_OUTILS_IMPRESSIONS")); },
        QStringLiteral("menu"));
    auto *m = qobject_cast<MenuOutilsImpressions *>(testsupport::waitForWindow(contexts, n));
    ASSERT_NE(m, nullptr);
    testsupport::expectNothingClipped(m);
    EXPECT_EQ(m->windowTitle(), u("Menus des opérations comptables et impressions"));
    for (const QString &nom : noms) {
        const size_t avant = appelees.size();
        m->bouton(nom)->click();
        ASSERT_TRUE(waitUntil([&] { return appelees.size() == avant + 1; })) << nom.toStdString();
        EXPECT_EQ(appelees.back().first, nom);
        // Affiche_Resultats runs in a context of its own; every other procedure runs in the menu's
        // context n.
        if (nom == u"Affiche_Resultats")
            EXPECT_NE(appelees.back().second, n) << "a context of its own";
        else
            EXPECT_EQ(appelees.back().second, n);
    }
    // A Close event posted to the menu's context leaves it open; only its "Fermer" button ends it.
    contexts.post(n, rt::event::Close);
    QTest::qWait(50);
    EXPECT_TRUE(m->isVisible());
    m->bouton(QStringLiteral("Fermer"))->click();
    ASSERT_TRUE(waitUntil([&] { return contexts.find(n) == nullptr; }));
    EXPECT_EQ(DERNIEREXERCICEUTILISE, 2025);
}

} // namespace

// The real entry row over the list, cancelled: the list's tables stay open
// (the row counts them in use too) and the list reads on without an error.
TEST_F(LignesComptabilite, TheRealEntryRowCancelledLeavesTheListReadable)
{
    journauxEtExercices();
    // No substitute is registered here, so Ajouter opens the real FicheLigne row.
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    w->insertButton()->click();
    invoicing::saisie::FicheLigne *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if ((row = qobject_cast<invoicing::saisie::FicheLigne *>(t)) && row->isVisible())
                return true;
        return false;
    }));
    // The row, its OK and Annuler included, lies over the list inside the
    // window shown at its default size.
    const QRect fenetre(w->mapToGlobal(QPoint(0, 0)), w->size());
    ASSERT_TRUE(waitUntil([&] { return row->width() > 0; }));
    QCoreApplication::processEvents();
    // The row and both of its buttons must lie inside the window's global rectangle at its default
    // size.
    EXPECT_TRUE(fenetre.contains(row->geometry())) << row->geometry().x() << "," << row->geometry().width()
                                                   << " in " << fenetre.x() << "," << fenetre.width();
    for (QPushButton *b : {row->okButton(), row->cancelButton()})
        EXPECT_TRUE(fenetre.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
    row->cancel();
    // After the cancel, the window's table is still open and a refresh raises no message box.
    ASSERT_TRUE(waitUntil([&] { return !w->busy(); }));
    EXPECT_TRUE(w->browser().table().isOpen());
    w->refresh(true);
    EXPECT_TRUE(answers.shown().empty());
}

// The account pickers of the "Tiers" and "Budget" tabs open with the class
// they list in front: class 4 for a third party, 6 for a purchases journal's
// budget and 7 for a sales journal's.
TEST_F(LignesComptabilite, TheAccountPickersOpenOnTheClassTheyList)
{
    journauxEtExercices();
    // ACH, of type A, joins so that a purchases journal can be tried.
    data.row(common::JOURNAUX(), {{"CODEJOURNAL", "ACH"}, {"TYPEJOURNAL", "A"}, {"DESCRIPTION", "Achats"}});
    SELECTIONDERNIERJOURNAL = QStringLiteral("TBQ");
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    const auto picker = [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<invoicing::comptes::ListePlanComptable *>(t); p && p->isVisible())
                return p;
        return static_cast<invoicing::comptes::ListePlanComptable *>(nullptr);
    };
    const struct {
        const char *journal;
        bool tiers;
        const char *onglet;
    } cases[] = {{"TBQ", true, "Classe 4"}, {"ACH", false, "Classe 6"}, {"VVT", false, "Classe 7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        if (w->journal() != QString::fromLatin1(c.journal)) {
            journal(w, c.journal);
            ASSERT_TRUE(waitUntil([&] { return w->journal() == QString::fromLatin1(c.journal); }));
        }
        w->onglets()->setCurrentIndex(w->rangOnglet(c.tiers ? liste::Tiers : liste::Budget));
        (c.tiers ? w->tiersButton() : w->budgetButton())->click();
        invoicing::comptes::ListePlanComptable *p = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (p = picker()) != nullptr; }));
        EXPECT_EQ(p->classes()->tabText(p->classes()->currentIndex()), u(c.onglet));
        p->closeButton()->click();
        // Waits for the picker to close and the window to be idle before the next journal is
        // clicked.
        ASSERT_TRUE(waitUntil([&] { return picker() == nullptr && !w->busy(); }));
    }
    EXPECT_TRUE(answers.shown().empty());
}


// The journal chooser shows the five journals a new bookkeeping starts with
// without scrolling.
TEST_F(LignesComptabilite, TheJournalChooserShowsFiveJournals)
{
    journauxEtExercices();
    // AAC and TCA join OOD, TBQ and VVT for five journals in all.
    data.row(common::JOURNAUX(), {{"CODEJOURNAL", "AAC"}, {"TYPEJOURNAL", "A"}, {"DESCRIPTION", "Achats"}})
        .row(common::JOURNAUX(), {{"CODEJOURNAL", "TCA"}, {"TYPEJOURNAL", "T"}, {"DESCRIPTION", "Caisse"}});
    SELECTIONDERNIERJOURNAL = QStringLiteral("AAC");
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->listeJournaux()->visibleRows(), 5);
    // The chooser's single page holds all five, and at least five rows are visible at once.
    EXPECT_EQ(w->journaux().page().size(), 5u);
    testsupport::expectNothingClipped(w);
}

namespace {

// A new entry line is dated inside the year it is keyed in: today when the
// year holds it, else the year's first day (a year still to come: a year
// closed before its end, the next one chosen) or its last (a year gone).
// A line whose day lies in a closed year is refused in those words, never
// as a failed numbering.
TEST_F(LignesComptabilite, ANewLineIsDatedInsideItsYearAndADayOfAClosedYearIsToldSo)
{
    // Worked on today's year y: y is closed early, y+1 lies ahead, y-3 lies past, and y+5 runs
    // from today to today+30.
    const std::int32_t aujourdhui = rt::date::today();
    const int y = rt::date::year(aujourdhui);
    data.row(common::JOURNAUX(), {{"CODEJOURNAL", "OOD"}, {"TYPEJOURNAL", "O"}, {"DESCRIPTION", "Divers"}});
    const auto annee = [&](int a, std::int32_t debut, std::int32_t fin, const char *clos) {
        data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", a}, {"DATEDEBUT", debut}, {"DATEFIN", fin},
                                                 {"FLAGCLOTURE", clos}, {"JOURNALVENTE", "VVT"}});
    };
    annee(y, jour(y, 1, 1), jour(y, 12, 31), "N");
    annee(y + 1, jour(y + 1, 1, 1), jour(y + 1, 12, 31), "N");
    annee(y - 3, jour(y - 3, 1, 1), jour(y - 3, 12, 31), "N");
    annee(y + 5, aujourdhui, aujourdhui + 30, "N"); // its days overlap the year closed
    {
        // The year holding today closed before its end.
        rt::db::TableSet set{std::make_shared<rt::db::Connection>()};
        const compta::Resultat r = compta::cloturer(set, y);
        ASSERT_TRUE(r.ok()) << r.texte.toStdString();
        for (Table *t : set.openTables())
            t->close();
    }
    // Line count before the cases, to show that the refused insert adds nothing.
    const qint64 lignes = testsupport::count(common::LIGNESCOMPTABILITE());
    SELECTIONDERNIERJOURNAL = QStringLiteral("OOD");
    AfficheLignesComptabilite *w = ouvrir();
    ASSERT_NE(w, nullptr);
    // Formats a day as the form's DATEMOUVEMENT field shows it, for example "01/01/" followed by
    // the year.
    const auto date = [](std::int32_t j) { return rt::date::toQDate(j).toString(QStringLiteral("dd/MM/yyyy")); };
    const struct {
        int annee;
        QString date; // none: refused
    } cas[] = {{y + 1, date(jour(y + 1, 1, 1))}, {y - 3, date(jour(y - 3, 12, 31))}, {y + 5, {}}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.annee);
        const int r = rangDe(w->exercices(), "ANNEE", QString::number(c.annee));
        ASSERT_GE(r, 0);
        cliquer(w->listeExercices(), r);
        ASSERT_TRUE(waitUntil([&] { return DERNIEREXERCICEUTILISE == c.annee; }));
        if (c.date.isEmpty()) {
            // The box must say that the day is in a closed year, and no line may be written.
            answers.answer(rt::msg::Ok, u("est dans un exercice clôturé"));
            w->insertButton()->click();
            ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1 && !w->busy(); }));
            EXPECT_EQ(answers.shown().back().caption, u("Exercice clôturé"));
            EXPECT_EQ(testsupport::count(common::LIGNESCOMPTABILITE()), lignes);
            continue;
        }
        w->insertButton()->click();
        saisie::FicheLigne *row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if ((row = qobject_cast<saisie::FicheLigne *>(t)) && row->isVisible())
                    return true;
            return false;
        }));
        EXPECT_EQ(row->findChild<QLineEdit *>(QStringLiteral("DATEMOUVEMENT"))->text(), c.date);
        row->cancel();
        ASSERT_TRUE(waitUntil([&] { return !w->busy(); }));
        EXPECT_TRUE(answers.shown().empty());
    }
}

} // namespace
