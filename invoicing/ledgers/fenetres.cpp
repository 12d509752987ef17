/*
 * Builds the four ledger procedures: a CSV export of the period's lines, a trial-balance window, a
 * ledger and journal browser, and a matching window for third-party accounts. Each window is a
 * QWidget built on the coroutine frame and run by `ctx.run` until it closes. Data moves through
 * table buffers held in the context's `TableSet`, and pickers answer through `ctx.GLOBALREQUEST`
 * and `ctx.GLOBALRESPONSE`. The period comes from the globals `DATE_DEBUT` and `DATE_FIN`.
 * `periodeCourante` fills them from the last used year when either is zero, and the ledger window
 * overwrites them each time it reads its lines.
 */
#include "invoicing/ledgers/fenetres.h"

#include "invoicing/accounts/regles_comptes.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/export_gl.h"
#include "invoicing/ledgers/impressions.h"
#include "invoicing/ledgers/lettrage.h"

#include "common/list_call.h"
#include "common/procedures.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "runtime/form/bindings.h"
#include "runtime/date.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/memory_list.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QDir>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using rt::db::Table;

namespace invoicing::ledgers {

namespace {

// Converts literals from UTF-8 so accented titles such as "Intitulé" or "Pièce" display correctly.
QString s(const char *t) { return QString::fromUtf8(t); }

// Returns the table held by the set and opens it only on first use. Later calls return the same
// open table, so its buffer and position carry over between callers.
Table &ouverte(rt::db::TableSet &tables, const rt::db::TableDecl &decl)
{
    Table &t = tables[decl];
    if (!t.isOpen())
        t.open();
    return t;
}

// A day number of zero or less gives a null QDate, whose `toString` is empty, so missing dates
// show as blanks.
QDate jour(std::int32_t j) { return j > 0 ? rt::date::toQDate(j) : QDate(); }

// A zero amount shows as blank, so a debit/credit pair shows only the side that carries an amount.
QString montantOuVide(qint64 cents) { return cents ? montantEdite(cents) : QString(); }

// An account picked in the chart's picker, class `classe` in front when given.
rt::Task<QString> choisirCompte(rt::Context &ctx, QChar classe)
{
    // An empty `ListCall` leaves the picker unfiltered. With a class it is replaced by the
    // class-restricted call.
    common::ListCall appel;
    if (!classe.isNull())
        appel = comptes::appelClasse(common::PLANCOMPTABLE1_ALIAS(), classe);
    // The Select request tells the called list it is picking. It is reset to None after the call
    // so later procedures do not inherit it.
    ctx.GLOBALREQUEST = rt::request::Select;
    co_await common::callListProcedure(ctx, s("Select_PlanComptable1_Alias"), appel);
    QString compte;
    // The account is read from the alias buffer only when the picker reports Completed. A cancel
    // returns an empty string, and callers leave their fields untouched in that case.
    if (ctx.GLOBALRESPONSE == rt::response::Completed)
        compte = ctx.local<rt::db::TableSet>()[common::PLANCOMPTABLE1_ALIAS()].text(s("COMPTE")).trimmed();
    ctx.GLOBALREQUEST = rt::request::None;
    co_return compte;
}

// The refusal told, or "Exportation terminée" with the files written.
void direExport(const compta::Resultat &r, const QStringList &fichiers)
{
    // On failure only the result's own message is shown and no file is listed.
    if (!r.ok()) {
        compta::dire(r);
        return;
    }
    QStringList lignes{s("Exportation terminée"), QString()};
    // Each file, including the copy when one was made, is listed with the platform's separators.
    for (const QString &f : fichiers)
        lignes << QDir::toNativeSeparators(f);
    rt::msg::show(s("Exportation"), lignes.join(u'|'), rt::msg::Icon::Information);
}

} // namespace

Periode periodeCourante(rt::db::TableSet &tables)
{
    // The cached period is kept as soon as both bounds are nonzero. Only a missing bound triggers
    // a read of the year record.
    if (DATE_DEBUT == 0 || DATE_FIN == 0) {
        Table &exc = ouverte(tables, common::EXERCICESCOMPTABLES());
        // The record is cleared first so no field left by an earlier read travels into the key
        // lookup.
        exc.record().clear();
        exc.setInteger(s("ANNEE"), DERNIEREXERCICEUTILISE);
        // If the year is not found, the globals stay as they were, possibly zero, and are returned
        // unchanged.
        if (exc.get(s("KEY_ANNEE")) == 0) {
            DATE_DEBUT = qint32(exc.integer(s("DATEDEBUT")));
            DATE_FIN = qint32(exc.integer(s("DATEFIN")));
        }
    }
    return {DATE_DEBUT, DATE_FIN};
}

// --- Export_GL_CSV -------------------------------------------------------

rt::Task<> Export_GL_CSV(rt::Context &ctx)
{
    auto &tables = ctx.local<rt::db::TableSet>();
    const QString fichier = rt::paths::resolve(s("Fichiers\\Export_GL.csv"));
    compta::Resultat r;
    {
        // The busy cursor is scoped to this block, so it is restored before the message box
        // appears.
        rt::win::BusyCursor attente;
        r = exporterLignes(tables, periodeCourante(tables), fichier, CHEMINCOMPTAEXPORT);
    }
    QStringList fichiers{fichier};
    // The copy path is listed only when a copy directory is configured. With a blank path, only
    // the local file is reported.
    if (!CHEMINCOMPTAEXPORT.trimmed().isEmpty())
        fichiers << cheminCopie(fichier, CHEMINCOMPTAEXPORT);
    direExport(r, fichiers);
    co_return;
}

// --- Affiche_BalanceGenerale ----------------------------------------------

namespace {

// Shows the computed `BALANCE` table with one row per account and four column totals underneath.
// `charger` must be called after construction to fill it.
class FenetreBalance : public QWidget {
public:
    FenetreBalance(rt::Context &ctx, Periode periode) : ctx_(ctx), periode_(periode)
    {
        setObjectName(s("Affiche_BalanceGenerale"));
        setWindowTitle(s("Balance générale du %1 au %2")
                           .arg(jour(periode.du).toString(s("dd/MM/yyyy")), jour(periode.au).toString(s("dd/MM/yyyy"))));
        auto *l = new QVBoxLayout(this);
        liste_ = new rt::list::MemoryList(this);
        const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
        // The second string of each column is a sample that sizes it, for instance "-9 999 999,99"
        // leaves room for a negative balance.
        liste_->setColumns({{s("Compte"), s("0000000")},
                            {s("Intitulé"), comptes::kIntituleLePlusLarge},
                            {s("Débit"), s("9 999 999,99"), droite},
                            {s("Crédit"), s("9 999 999,99"), droite},
                            {s("Solde N"), s("-9 999 999,99"), droite},
                            {s("Solde N-1"), s("-9 999 999,99"), droite}});
        liste_->setStepColumn(0);
        liste_->setCountShown(true);
        rt::list::markMainList(liste_);
        l->addWidget(liste_, 1);
        auto *pied = new QGridLayout;
        const char *titres[] = {"Total débit", "Total crédit", "Solde N", "Solde N-1"};
        // Four footer labels, named "total0" to "total3", line up under the debit, credit, N
        // balance and N-1 balance columns.
        for (int i = 0; i < 4; ++i) {
            pied->addWidget(new QLabel(s(titres[i])), 0, i);
            totaux_[i] = new QLabel;
            totaux_[i]->setObjectName(s("total%1").arg(i));
            totaux_[i]->setAlignment(droite);
            totaux_[i]->setFrameShape(QFrame::Panel);
            totaux_[i]->setFrameShadow(QFrame::Sunken);
            pied->addWidget(totaux_[i], 1, i);
        }
        l->addLayout(pied);
        auto *boutons = new QHBoxLayout;
        imprimer_ = new QPushButton(s("&Imprimer"));
        exporter_ = new QPushButton(s("&Exporter"));
        fermer_ = new QPushButton(s("&Fermer"));
        boutons->addWidget(imprimer_);
        boutons->addWidget(exporter_);
        boutons->addStretch();
        boutons->addWidget(fermer_);
        l->addLayout(boutons);
        connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
        connect(imprimer_, &QPushButton::clicked, this,
                [this] { ctx_.spawn([](rt::Context &c, Periode p) -> rt::Task<> { co_await imprimerBalance(c, p); }(ctx_, periode_)); });
        // The export runs synchronously from the already computed `BALANCE` table and reports
        // through the same message as the GL export.
        connect(exporter_, &QPushButton::clicked, this, [this] {
            const QString fichier = rt::paths::resolve(s("Fichiers\\Balance.csv"));
            direExport(exporterBalance(ctx_.local<rt::db::TableSet>(), fichier), {fichier});
        });
    }

    // Reads `BALANCE` into the list and the sums at the foot.
    void charger()
    {
        Table &blc = ouverte(ctx_.local<rt::db::TableSet>(), common::BALANCE());
        std::vector<QStringList> lignes;
        qint64 somme[4] = {};
        // The rows are read in `KEY_COMPTE` order, and `next()` returns 0 while a record is read.
        blc.set(s("KEY_COMPTE"));
        while (blc.next() == 0) {
            const qint64 v[4] = {blc.integer(s("TOTALDEBIT")), blc.integer(s("TOTALCREDIT")), blc.integer(s("TOTALSOLDE")),
                                 blc.integer(s("TOTALSOLDE0"))};
            // The sums are kept in cents, so two accounts debited 100.00 and 50.00 give 15000 and
            // display as 150,00 through `montantEdite`.
            for (int i = 0; i < 4; ++i)
                somme[i] += v[i];
            lignes.push_back({blc.text(s("COMPTE")), blc.text(s("LIBELLE")), montantEdite(v[0]), montantEdite(v[1]),
                              montantEdite(v[2]), montantEdite(v[3])});
        }
        // The rows are replaced wholesale, so calling `charger` again does not duplicate them.
        liste_->setRows(std::move(lignes));
        for (int i = 0; i < 4; ++i)
            totaux_[i]->setText(montantEdite(somme[i]));
    }

    rt::list::MemoryList *liste() const { return liste_; }

private:
    rt::Context &ctx_;
    Periode periode_;
    rt::list::MemoryList *liste_;
    QLabel *totaux_[4];
    QPushButton *imprimer_, *exporter_, *fermer_;
};

} // namespace

rt::Task<> Affiche_BalanceGenerale(rt::Context &ctx)
{
    auto &tables = ctx.local<rt::db::TableSet>();
    const Periode periode = periodeCourante(tables);
    compta::Resultat r;
    {
        rt::win::BusyCursor attente;
        // The balance is recomputed for the period before the window is built. On failure the
        // message is shown and no window opens.
        r = calculerBalance(tables, periode);
    }
    if (!r.ok()) {
        compta::dire(r);
        co_return;
    }
    // The window lives on the coroutine frame and stays valid while `ctx.run` awaits its closing.
    FenetreBalance fenetre(ctx, periode);
    fenetre.charger();
    rt::win::placeAboveFrame(&fenetre);
    co_await ctx.run(fenetre);
}

// --- GL_Comptes ------------------------------------------------------------

namespace {

// Browses the ledger lines of a period, filtered by account range and journal, a page at a time.
// It can open one line's entry or print the ledger or journal for the same selection. `lignes_` is
// the browser's table: its buffer holds the highlighted line after `rereadHighlighted`.
class FenetreGrandLivre : public QWidget {
public:
    // `lignes_` is bound and opened in the initializer, before `browser_` is built on it in the
    // body.
    explicit FenetreGrandLivre(rt::Context &ctx) : ctx_(ctx), lignes_(ouverte(ctx.local<rt::db::TableSet>(), common::LIGNECOMPTABILITE_ALIAS()))
    {
        setObjectName(s("GL_Comptes"));
        setWindowTitle(s("Grand-Livre / Journaux"));
        // The date fields start on the current period, so the first `lire()` shows that period.
        const Periode p = periodeCourante(ctx.local<rt::db::TableSet>());
        auto *l = new QVBoxLayout(this);
        auto *g = new QGridLayout;
        du_ = new QDateEdit(jour(p.du));
        au_ = new QDateEdit(jour(p.au));
        for (QDateEdit *d : {du_, au_}) {
            d->setDisplayFormat(s("dd/MM/yyyy"));
            d->setCalendarPopup(true);
        }
        compteDu_ = new QLineEdit;
        compteAu_ = new QLineEdit;
        journal_ = new QLineEdit;
        // Account bounds accept up to seven digits. The journal code accepts up to three
        // characters of any kind.
        for (QLineEdit *e : {compteDu_, compteAu_}) {
            e->setMaxLength(7);
            rt::form::applyTyping(e, rt::form::Typing::Digits);
        }
        journal_->setMaxLength(3);
        compteDu_->setObjectName(s("compteDu"));
        compteAu_->setObjectName(s("compteAu"));
        journal_->setObjectName(s("journal"));
        auto *choixDu = new QPushButton(s("..."));
        auto *choixAu = new QPushButton(s("..."));
        auto *choixJournal = new QPushButton(s("..."));
        choixDu->setObjectName(s("choixCompteDu"));
        choixAu->setObjectName(s("choixCompteAu"));
        choixJournal->setObjectName(s("choixJournal"));
        g->addWidget(new QLabel(s("du")), 0, 0);
        g->addWidget(du_, 0, 1);
        g->addWidget(new QLabel(s("au")), 0, 2);
        g->addWidget(au_, 0, 3);
        g->addWidget(new QLabel(s("Compte de")), 1, 0);
        g->addWidget(compteDu_, 1, 1);
        g->addWidget(choixDu, 1, 2);
        g->addWidget(new QLabel(s("à")), 1, 3);
        g->addWidget(compteAu_, 1, 4);
        g->addWidget(choixAu, 1, 5);
        g->addWidget(new QLabel(s("Journal")), 2, 0);
        g->addWidget(journal_, 2, 1);
        g->addWidget(choixJournal, 2, 2);
        afficher_ = new QPushButton(s("&Afficher"));
        g->addWidget(afficher_, 2, 4, 1, 2);
        l->addLayout(g);

        browser_ = std::make_unique<rt::list::Browser>(lignes_);
        // This starting page size is replaced by the list's visible row count once the window is
        // shown.
        browser_->setPageSize(20);
        liste_ = new rt::list::ListWidget(*browser_, this);
        // Builds a cell reader for a text field. Each column reads the first record of the browser
        // row and answers only the display role.
        const auto texte = [](const char *f) {
            return [f = QString::fromLatin1(f)](const rt::list::Row &r, int role) -> QVariant {
                return role == Qt::DisplayRole ? QVariant(r.records[0].text(f)) : QVariant();
            };
        };
        // Builds a cell reader for an amount in cents, blank when zero.
        const auto montant = [](const char *f) {
            return [f = QString::fromLatin1(f)](const rt::list::Row &r, int role) -> QVariant {
                return role == Qt::DisplayRole ? QVariant(montantOuVide(r.records[0].integer(f))) : QVariant();
            };
        };
        const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
        liste_->setColumns(
            {{s("Compte"), texte("AFFECTATIONCOMPTE"), s("0000000"), {}, {}},
             {s("Date"),
              [](const rt::list::Row &r, int role) -> QVariant {
                  return role == Qt::DisplayRole
                             ? QVariant(jour(std::int32_t(r.records[0].integer(s("DATEMOUVEMENT")))).toString(s("dd/MM/yyyy")))
                             : QVariant();
              },
              s("00/00/0000"), {}, {}},
             {s("Jnl"), texte("JOURNAL"), s("OOO"), {}, {}},
             {s("Pièce"), texte("PIECE"), s("0000-0000"), {}, {}},
             {s("Libellé"), texte("LIBELLE"), s("Règlement de la facture de la portée"), {}, {}},
             {s("Débit"), montant("MONTANTSORTIE"), s("9 999 999,99"), {}, {}, droite},
             {s("Crédit"), montant("MONTANTENTREE"), s("9 999 999,99"), {}, {}, droite}});
        voir_ = new QPushButton(s("&Voir l'écriture"));
        liste_->setSelecting(true);
        liste_->setButtons(nullptr, nullptr, nullptr, voir_);
        rt::list::markMainList(liste_);
        l->addWidget(liste_, 1);

        auto *boutons = new QHBoxLayout;
        grandLivre_ = new QPushButton(s("&Grand-Livre"));
        journalBouton_ = new QPushButton(s("&Journal"));
        fermer_ = new QPushButton(s("&Fermer"));
        boutons->addWidget(voir_);
        boutons->addWidget(grandLivre_);
        boutons->addWidget(journalBouton_);
        boutons->addStretch();
        boutons->addWidget(fermer_);
        l->addLayout(boutons);

        // Pressing Afficher rereads the selection with the current fields, and also updates the
        // period globals through `lire()`.
        connect(afficher_, &QPushButton::clicked, this, [this] { lire(); });
        // The page follows the list's height: more rows around the same ones.
        connect(liste_, &rt::list::ListWidget::pageSizeChanged, this, [this] {
            browser_->readPage(rt::list::Browser::Start::Around);
            liste_->sync();
        });
        connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
        connect(choixDu, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir(compteDu_)); });
        connect(choixAu, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir(compteAu_)); });
        connect(choixJournal, &QPushButton::clicked, this, [this] { ctx_.spawn(choisirJournal()); });
        connect(voir_, &QPushButton::clicked, this, [this] { ctx_.spawn(voir()); });
        // `lire()` runs first so the period globals and the list match the fields before the print
        // captures `periode()` and `filtre()` by value.
        connect(grandLivre_, &QPushButton::clicked, this, [this] {
            lire();
            ctx_.spawn([](rt::Context &c, Periode p, Filtre f) -> rt::Task<> { co_await imprimerGrandLivre(c, p, f); }(
                ctx_, periode(), filtre()));
        });
        connect(journalBouton_, &QPushButton::clicked, this, [this] {
            lire();
            ctx_.spawn([](rt::Context &c, Periode p, Filtre f) -> rt::Task<> { co_await imprimerJournal(c, p, f); }(
                ctx_, periode(), filtre()));
        });
        // The first read happens in the constructor, so the list is filled before the window is
        // shown.
        lire();
    }

    Periode periode() const { return Periode::de(du_->date(), au_->date()); }
    Filtre filtre() const { return {compteDu_->text().trimmed(), compteAu_->text().trimmed(), journal_->text().trimmed()}; }

    // The lines of the selection; the dates chosen become the period.
    void lire()
    {
        const Periode p = periode();
        DATE_DEBUT = p.du;
        DATE_FIN = p.au;
        Selection sel(lignes_, p, filtre());
        rt::list::Browser::Setup setup;
        // The lines are browsed in `KEY_COMPTE` order, limited by the period condition built from
        // the fields.
        setup.key = lignes_.decl().keyIndex(s("KEY_COMPTE"));
        setup.condition = sel.conditionPeriode();
        browser_->setSetup(setup);
        // Restarting at the top drops the previous position, since the condition may have changed.
        browser_->reset(rt::list::Browser::Start::Top);
        liste_->sync();
    }

    rt::list::ListWidget *liste() const { return liste_; }
    QLineEdit *compteDu() const { return compteDu_; }

protected:
    // Shown at its size: the page as many rows as the list holds.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // At least one row is requested even when the list shows none, then the first page is read
        // at that size.
        browser_->setPageSize(std::max(1, liste_->visibleRows()));
        browser_->readPage(rt::list::Browser::Start::Top);
        liste_->sync();
    }

public:
    QLineEdit *compteAu() const { return compteAu_; }
    QLineEdit *journal() const { return journal_; }

private:
    rt::Task<> choisir(QLineEdit *champ)
    {
        // The account picker is opened without a class. A cancel leaves the field as it was.
        const QString c = co_await choisirCompte(ctx_, QChar());
        if (!c.isEmpty())
            champ->setText(c);
    }
    rt::Task<> choisirJournal()
    {
        // Uses the same request and response protocol as `choisirCompte`, but with the journal
        // list and the `JOURNAUX` buffer.
        ctx_.GLOBALREQUEST = rt::request::Select;
        co_await common::callProcedure(ctx_, s("Liste_Journaux"));
        if (ctx_.GLOBALRESPONSE == rt::response::Completed)
            journal_->setText(ctx_.local<rt::db::TableSet>()[common::JOURNAUX()].text(s("CODEJOURNAL")).trimmed());
        ctx_.GLOBALREQUEST = rt::request::None;
    }
    // The highlighted line in the entry lines' buffer, shown by the entry viewer.
    rt::Task<> voir()
    {
        // With no rows there is no highlighted line to read, so nothing opens.
        if (!browser_->hasRows())
            co_return;
        // Loads the highlighted line into `lignes_`, so its ID can be read below.
        browser_->rereadHighlighted();
        Table &lcp = ouverte(ctx_.local<rt::db::TableSet>(), common::LIGNESCOMPTABILITE());
        lcp.record().clear();
        // The entry line is found by ID in `LIGNESCOMPTABILITE`. If it is not found, the viewer is
        // not opened.
        lcp.setInteger(s("ID"), lignes_.integer(s("ID")));
        if (lcp.get(s("KEY_ID")) != 0)
            co_return;
        ctx_.GLOBALREQUEST = rt::request::View;
        co_await common::callProcedure(ctx_, s("Visualisation_Ecriture"));
        ctx_.GLOBALREQUEST = rt::request::None;
    }

    rt::Context &ctx_;
    Table &lignes_;
    QDateEdit *du_, *au_;
    QLineEdit *compteDu_, *compteAu_, *journal_;
    QPushButton *afficher_, *voir_, *grandLivre_, *journalBouton_, *fermer_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *liste_;
};

} // namespace

// Runs the window until it closes.
rt::Task<> GL_Comptes(rt::Context &ctx)
{
    FenetreGrandLivre fenetre(ctx);
    rt::win::placeAboveFrame(&fenetre);
    co_await ctx.run(fenetre);
}

// --- Lettrage ----------------------------------------------------------------

namespace {

// Matches lines of a third-party account. `charger` loads the account's lines from open years into
// `lignes_`. The user checks unmatched lines, and `lettrer` matches the checked set while
// `delettrer` undoes the match of the current line's code. After each operation the list is
// reloaded from the tables, which clears every check.
class FenetreLettrage : public QWidget {
public:
    explicit FenetreLettrage(rt::Context &ctx) : ctx_(ctx)
    {
        setObjectName(s("Lettrage"));
        setWindowTitle(s("Lettrage des comptes de Tiers"));
        auto *l = new QVBoxLayout(this);
        auto *haut = new QHBoxLayout;
        compte_ = new QLineEdit;
        compte_->setMaxLength(7);
        // Accepts up to seven digits, the same limit as the ledger window.
        rt::form::applyTyping(compte_, rt::form::Typing::Digits);
        compte_->setObjectName(s("compte"));
        auto *choix = new QPushButton(s("..."));
        choix->setObjectName(s("choixCompte"));
        tout_ = new QCheckBox(s("Afficher aussi les écritures lettrées"));
        haut->addWidget(new QLabel(s("Compte de tiers")));
        haut->addWidget(compte_);
        haut->addWidget(choix);
        haut->addWidget(tout_);
        haut->addStretch();
        l->addLayout(haut);
        liste_ = new rt::list::MemoryList(this);
        const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
        liste_->setColumns({{s("Coché"), s("Oui")},
                            {s("Date"), s("00/00/0000")},
                            {s("Jnl"), s("OOO")},
                            {s("Pièce"), s("0000-0000")},
                            {s("Libellé"), s("Règlement de la facture de la portée")},
                            {s("Débit"), s("9 999 999,99"), droite},
                            {s("Crédit"), s("9 999 999,99"), droite},
                            {s("Lettrage"), s("AAAAA")}});
        rt::list::markMainList(liste_);
        l->addWidget(liste_, 1);
        somme_ = new QLabel;
        somme_->setObjectName(s("somme"));
        l->addWidget(somme_);
        auto *boutons = new QHBoxLayout;
        cocher_ = new QPushButton(s("&Cocher / décocher"));
        lettrer_ = new QPushButton(s("&Lettrer"));
        delettrer_ = new QPushButton(s("&Délettrer"));
        fermer_ = new QPushButton(s("&Fermer"));
        for (QPushButton *b : {cocher_, lettrer_, delettrer_})
            boutons->addWidget(b);
        boutons->addStretch();
        boutons->addWidget(fermer_);
        l->addLayout(boutons);
        connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
        // Setting the text from code does not emit `editingFinished`, so the picker in `choisir`
        // reloads the list itself.
        connect(compte_, &QLineEdit::editingFinished, this, [this] { charger(); });
        connect(tout_, &QCheckBox::toggled, this, [this] { charger(); });
        connect(choix, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir()); });
        connect(liste_->view(), &QTableView::doubleClicked, this, [this] { basculer(); });
        connect(cocher_, &QPushButton::clicked, this, [this] { basculer(); });
        // The IDs of all checked lines are sent in list order. The button is enabled only when
        // `afficherSomme` finds at least two checked lines with a zero balance.
        connect(lettrer_, &QPushButton::clicked, this, [this] {
            std::vector<qint64> ids;
            for (const Ligne &x : lignes_)
                if (x.coche)
                    ids.push_back(x.id);
            const compta::Resultat r = lettrer(ctx_.local<rt::db::TableSet>(), ids);
            if (!r.ok())
                compta::dire(r);
            charger();
        });
        connect(delettrer_, &QPushButton::clicked, this, [this] {
            const int i = liste_->current();
            // Only a line that already carries a matching code can be unmatched. Every line
            // sharing that code is undone by code, not by row.
            if (i < 0 || i >= int(lignes_.size()) || lignes_[size_t(i)].code.isEmpty())
                return;
            const compta::Resultat r = delettrer(ctx_.local<rt::db::TableSet>(), lignes_[size_t(i)].code);
            if (!r.ok())
                compta::dire(r);
            charger();
        });
        // Starts with no lines checked, so the sum reads zero and Lettrer is disabled.
        afficherSomme();
    }

    // The account's lines of the open years (the matched ones too when asked).
    void charger()
    {
        // The list is emptied first, so an account that cannot be matched shows nothing.
        lignes_.clear();
        const QString compte = common_compte();
        if (compteLettrable(compte)) {
            auto &tables = ctx_.local<rt::db::TableSet>();
            Table &lcb = ouverte(tables, common::LIGNECOMPTABILITE_ALIAS_2());
            Table &exc = ouverte(tables, common::EXERCICESCOMPTABLES());
            // Collects the years whose `FLAGCLOTURE` is "O". Their lines are skipped below.
            QSet<qint64> clos;
            exc.set(s("KEY_ANNEE"));
            while (exc.next() == 0)
                if (exc.text(s("FLAGCLOTURE")) == s("O"))
                    clos.insert(exc.integer(s("ANNEE")));
            lcb.record().clear();
            lcb.setText(s("AFFECTATIONCOMPTE"), compte);
            // Positions the key on the first line of the account. The loop stops at the first line
            // of another account because lines follow key order.
            lcb.setFromBuffer(s("KEY_COMPTE"));
            while (lcb.next() == 0 && lcb.text(s("AFFECTATIONCOMPTE")).trimmed() == compte) {
                if (clos.contains(lcb.integer(s("EXERCICECOMPTABLE"))))
                    continue;
                const QString code = lcb.text(s("LETTRAGE")).trimmed();
                // Already matched lines appear only when the checkbox asks for them. Every loaded
                // line starts unchecked.
                if (!code.isEmpty() && !tout_->isChecked())
                    continue;
                lignes_.push_back({lcb.integer(s("ID")), std::int32_t(lcb.integer(s("DATEMOUVEMENT"))),
                                   lcb.text(s("JOURNAL")), lcb.text(s("PIECE")), lcb.text(s("LIBELLE")),
                                   lcb.integer(s("MONTANTSORTIE")), lcb.integer(s("MONTANTENTREE")), code, false});
            }
        }
        montrer();
    }

    void basculer()
    {
        const int i = liste_->current();
        // Matched lines cannot be checked. Only lines with an empty code toggle.
        if (i < 0 || i >= int(lignes_.size()) || !lignes_[size_t(i)].code.isEmpty())
            return;
        lignes_[size_t(i)].coche = !lignes_[size_t(i)].coche;
        montrer();
        // `montrer` replaces all rows, so row i is selected again to keep the cursor on the
        // toggled line.
        liste_->select(i);
    }

    rt::list::MemoryList *liste() const { return liste_; }
    QLineEdit *compte() const { return compte_; }
    QLabel *somme() const { return somme_; }
    QPushButton *lettrerBouton() const { return lettrer_; }
    QPushButton *delettrerBouton() const { return delettrer_; }
    QCheckBox *tout() const { return tout_; }

private:
    // One line as loaded from the table. `code` is empty for an unmatched line, and `coche` exists
    // only in the window and is never stored.
    struct Ligne {
        qint64 id;
        std::int32_t date;
        QString journal, piece, libelle;
        qint64 debit, credit;
        QString code;
        bool coche;
    };

    // Completes the typed account through `compteComplete` before any lookup, so the shorter form
    // a user types resolves to the stored account.
    QString common_compte() const { return common::compteComplete(compte_->text().trimmed()); }

    void montrer()
    {
        std::vector<QStringList> rows;
        for (const Ligne &x : lignes_)
            rows.push_back({x.coche ? s("Oui") : QString(), jour(x.date).toString(s("dd/MM/yyyy")), x.journal, x.piece,
                            x.libelle, montantOuVide(x.debit), montantOuVide(x.credit), x.code});
        liste_->setRows(std::move(rows));
        afficherSomme();
    }

    void afficherSomme()
    {
        Totaux t;
        int n = 0;
        for (const Ligne &x : lignes_)
            if (x.coche) {
                t += Totaux{x.debit, x.credit};
                ++n;
            }
        somme_->setText(s("Cochées : %1   Débit : %2   Crédit : %3   Solde : %4")
                            .arg(n)
                            .arg(montantEdite(t.debit), montantEdite(t.credit), montantEdite(t.solde())));
        // Matching needs at least two checked lines whose debits and credits leave a zero balance.
        // A single line never enables it, whatever its amounts.
        lettrer_->setEnabled(n >= 2 && t.solde() == 0);
    }

    rt::Task<> choisir()
    {
        // The picker is restricted to class '4', and the list loads at once because `setText` does
        // not emit `editingFinished`.
        const QString c = co_await choisirCompte(ctx_, QLatin1Char('4'));
        if (!c.isEmpty()) {
            compte_->setText(c);
            charger();
        }
    }

    rt::Context &ctx_;
    QLineEdit *compte_;
    QCheckBox *tout_;
    rt::list::MemoryList *liste_;
    QLabel *somme_;
    QPushButton *cocher_, *lettrer_, *delettrer_, *fermer_;
    std::vector<Ligne> lignes_;
};

} // namespace

rt::Task<> Lettrage(rt::Context &ctx)
{
    FenetreLettrage fenetre(ctx);
    rt::win::placeAboveFrame(&fenetre);
    co_await ctx.run(fenetre);
}

} // namespace invoicing::ledgers

namespace {
// These file-local wrappers forward to the namespaced procedures and are the names given to
// `ZK_PROCEDURE` below.
rt::Task<> GL_Comptes(rt::Context &ctx) { return invoicing::ledgers::GL_Comptes(ctx); }
rt::Task<> Affiche_BalanceGenerale(rt::Context &ctx) { return invoicing::ledgers::Affiche_BalanceGenerale(ctx); }
rt::Task<> Lettrage(rt::Context &ctx) { return invoicing::ledgers::Lettrage(ctx); }
rt::Task<> Export_GL_CSV(rt::Context &ctx) { return invoicing::ledgers::Export_GL_CSV(ctx); }
ZK_PROCEDURE(GL_Comptes);
ZK_PROCEDURE(Affiche_BalanceGenerale);
ZK_PROCEDURE(Lettrage);
ZK_PROCEDURE(Export_GL_CSV);
} // namespace
