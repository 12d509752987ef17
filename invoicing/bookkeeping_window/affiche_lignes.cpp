/*
 * A list window over the journal-entry lines: a journal list and a fiscal-year list at the top
 * choose what the entry list shows, a period of two dates and a row of tabs narrow it further, and
 * the count, debit, credit and balance sit below it. Choosing a journal or a year first asks
 * garde, which can refuse and put the selection back. Every change ends in reconstruire, which
 * builds the entry browser's condition and key from liste::filtre and liste::cleOnglet, resets the
 * browser, rereads the totals and refreshes the labels through afficher. Insert, Change and Delete
 * run the entry-line form over the highlighted row, and Insert is repeated while a non-treasury
 * journal does not balance. Much of the state is shared with the rest of the program through
 * globals such as DATE_DEBUT, DATE_FIN, SELECTIONDERNIERJOURNAL, DERNIEREXERCICEUTILISE,
 * TOTALDEBIT and SOLDE. executerLignesComptabilite writes the chosen journal, the year and the
 * piece counter back once the window has closed.
 */
#include "invoicing/bookkeeping_window/affiche_lignes.h"

#include "invoicing/entries/fiche_ligne.h"

#include "invoicing/accounts/regles_comptes.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/bookkeeping_window/regles_liste.h"
#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/list_call.h"
#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/popup_calendar.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"

#include "runtime/date.h"
#include "runtime/form/bindings.h"
#include "runtime/icons.h"
#include "runtime/list/browser.h"
#include "runtime/list/form_call.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace invoicing {

using rt::db::Table;
using namespace rt::list;

namespace {

// The window's object name and the section its placement is saved under and restored from in the
// program's INI file.
const QString kSection = QStringLiteral("Affiche_LignesComptabilite");
// The name of the procedure that callTypedProcedure runs for the entry-line form.
const QString kForm = QStringLiteral("MAJ_LignesComptabilite");

QString u(const char *s) { return QString::fromUtf8(s); }
// The context's own instance of the table, opened here when it is not open yet; the browsers,
// guards and writes below all work on these same record buffers.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d)
{
    Table &t = ctx.local<rt::db::TableSet>()[d];
    if (!t.isOpen())
        t.open();
    return t;
}
// The entry-line form on the list's line; its answer in GLOBALRESPONSE.
rt::Task<> appelerFormulaire(rt::Context &c, saisie::AppelLigne *ligne)
{
    // The form's answer is stored in the GLOBALRESPONSE of the context `c` that the form call runs
    // in.
    const int reponse = co_await common::callTypedProcedure<saisie::AppelLigne &>(c, kForm, *ligne);
    c.GLOBALRESPONSE = reponse;
}
// Amounts blank for zero.
QString montant(const rt::Decimal &d) { return d.isZero() ? QString() : d.toString(); }
// A zero date shows as empty text; any other is formatted with the picture @D6, the same picture
// dateTapee reads typed dates with.
QString dateTexte(qint32 d) { return d ? rt::picture::formatDate(d, u"@D6") : QString(); }
// Only the display and alignment roles get a value; every other role gets an empty QVariant, so
// the view uses its defaults.
QVariant cellule(const QString &texte, int role, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    if (role == Qt::DisplayRole)
        return texte;
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(align));
    return {};
}
// `table` picks the record within the row: 0 is the listed record itself, and in the entry list 1
// is the account joined from PLANCOMPTABLE1_ALIAS. Trailing spaces are trimmed.
QString texte(const Row &r, int table, const char *f)
{
    return rt::db::trimRight(r.records[size_t(table)].text(QString::fromLatin1(f)));
}

} // namespace

AfficheLignesComptabilite::AfficheLignesComptabilite(rt::Context &ctx) : ctx_(ctx)
{
    // Counted in use for the window's life: a form it calls, counting them
    // too, leaves them open when it returns.
    std::vector<Table *> tables;
    for (const auto *d : {&common::EXERCICESCOMPTABLES(), &common::JOURNAUX(), &common::LIGNECOMPTABILITE_ALIAS_2(),
                          &common::LIGNESCOMPTABILITE(), &common::PLANCOMPTABLE1_ALIAS(),
                          &common::PLANCOMPTABLE2_ALIAS(), &common::FISCALITE()})
        tables.push_back(&tableOf(ctx, *d));
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::move(tables));
    journaux_ = std::make_unique<Browser>(tableOf(ctx, common::JOURNAUX()));
    exercices_ = std::make_unique<Browser>(tableOf(ctx, common::EXERCICESCOMPTABLES()));
    lignes_ = std::make_unique<Browser>(tableOf(ctx, common::LIGNESCOMPTABILITE()));
    // Each entry row also carries the plan record whose COMPTE equals the line's
    // AFFECTATIONCOMPTE, as records[1]; the "Intitule" column and afficher read the account's
    // title from it.
    lignes_->view().join(tableOf(ctx, common::PLANCOMPTABLE1_ALIAS()), QStringLiteral("AFFECTATIONCOMPTE"),
                         QStringLiteral("COMPTE"));
    // One handler for the three browsers: read failures go through readFailedOnce with warning 35,
    // every other failure straight to warning 36.
    auto echec = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("LignesComptabilite")); });
        else
            common::STANDARDWARNING(36);
    };
    lignes_->onFailure = echec;
    journaux_->onFailure = echec;
    exercices_->onFailure = echec;
    build();
    setParts({lignes_.get(), list_, insert_, change_, delete_, true});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // As wide as the entry list's columns, so the entry row laid over them
    // lies inside the window; as tall as a small screen allows, so the
    // journals and years above the entries show several rows too.
    rt::win::fitToContents(this, 740);
}

AfficheLignesComptabilite::~AfficheLignesComptabilite()
{
    // The lists go before the browsers they show, without telling this
    // window (half destroyed) of their last selection.
    for (rt::list::ListWidget *l : {list_, listeJournaux_, listeExercices_}) {
        disconnect(l, nullptr, this, nullptr);
        delete l;
    }
}

void AfficheLignesComptabilite::build()
{
    setObjectName(kSection);
    setWindowTitle(u("Comptabilité"));
    setWindowIcon(rt::icons::icon(QStringLiteral("zembkennel.ico")));
    auto *top = new QVBoxLayout(this);
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // The buttons are made with autoDefault off, so none of them becomes the default button that
    // Enter presses.
    auto bouton = [this](const QString &text, const char *name, const char *icon = nullptr) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (icon)
            b->setIcon(rt::icons::icon(QString::fromLatin1(icon)));
        return b;
    };

    // The journal and the fiscal year.
    const auto &jrx = common::JOURNAUX();
    const auto &exc = common::EXERCICESCOMPTABLES();
    // The two upper lists show five journals and four years per page.
    journaux_->setPageSize(5);
    exercices_->setPageSize(4);
    listeJournaux_ = new ListWidget(*journaux_, this);
    listeJournaux_->setObjectName(QStringLiteral("JOURNAUX"));
    listeJournaux_->setToolTip(u("Choisir un journal."));
    // The five journals a new bookkeeping starts with, without scrolling.
    rt::list::setRowsWanted(listeJournaux_, 5);
    // Each column gives a caption, the function that fills a cell for a role, and a sample text
    // that the column's width is taken from.
    listeJournaux_->setColumns(
        {{QStringLiteral("Journal"), [](const Row &r, int role) { return cellule(texte(r, 0, "CODEJOURNAL"), role); },
          QStringLiteral("MMM"), QString(), {}},
         {QStringLiteral("Description"),
          [](const Row &r, int role) { return cellule(texte(r, 0, "DESCRIPTION"), role); }, QString(24, u'n'), QString(), {}},
         {QStringLiteral("Compte"),
          [](const Row &r, int role) { return cellule(texte(r, 0, "COMPTERATTACHE"), role); },
          QStringLiteral("0000000"), QString(), {}},
         {QStringLiteral("Type"), [](const Row &r, int role) { return cellule(texte(r, 0, "TYPEJOURNAL"), role); },
          QStringLiteral("M"), QString(), {}}});
    listeExercices_ = new ListWidget(*exercices_, this);
    listeExercices_->setObjectName(QStringLiteral("EXERCICES"));
    listeExercices_->setToolTip(u("Choisir un exercice comptable."));
    // Year dates are stored as integers; zero shows as an empty cell through dateTexte.
    auto dateCol = [](const char *f) {
        return [name = QString::fromLatin1(f)](const Row &r, int role) {
            return cellule(dateTexte(qint32(r.records[0].integer(name))), role);
        };
    };
    listeExercices_->setColumns(
        {{QStringLiteral("Exercice"),
          [](const Row &r, int role) { return cellule(QString::number(r.records[0].integer(QStringLiteral("ANNEE"))), role); },
          QStringLiteral("0000"), QString(), {}},
         {u("Début"), dateCol("DATEDEBUT"), QStringLiteral("00/00/0000"), QString(), {}},
         {QStringLiteral("Fin"), dateCol("DATEFIN"), QStringLiteral("00/00/0000"), QString(), {}},
         {QStringLiteral("Dernier Numero Piece"),
          [](const Row &r, int role) {
              return cellule(QString::number(r.records[0].integer(QStringLiteral("DERNIERNUMEROPIECE"))), role);
          },
          QStringLiteral("00000"), QString(), {}}});
    Q_UNUSED(jrx);
    Q_UNUSED(exc);
    for (ListWidget *l : {listeJournaux_, listeExercices_})
        l->setMenu([] { return QString(); }, {});

    auto *choix = new QGridLayout;
    choix->addWidget(new QLabel(QStringLiteral("Choisir un journal"), this), 0, 0);
    choix->addWidget(new QLabel(QStringLiteral("Choisir un exercice comptable"), this), 0, 1);
    choix->addWidget(listeJournaux_, 1, 0);
    choix->addWidget(listeExercices_, 1, 1);
    auto *droiteChoix = new QVBoxLayout;
    outils_ = bouton(QStringLiteral("Outils"), "OUTILS", "toolbox.ico");
    choixJournal_ = new QLabel(this);
    choixJournal_->setObjectName(QStringLiteral("SELECTIONDERNIERJOURNAL"));
    choixExercice_ = new QLabel(this);
    choixExercice_->setObjectName(QStringLiteral("DERNIEREXERCICEUTILISE"));
    droiteChoix->addWidget(outils_);
    droiteChoix->addWidget(choixJournal_);
    droiteChoix->addWidget(choixExercice_);
    droiteChoix->addStretch();
    choix->addLayout(droiteChoix, 1, 2);
    top->addLayout(choix);

    // The period.
    auto *periode = new QHBoxLayout;
    du_ = bouton(QStringLiteral("du"), "DU", "calendar.ico");
    du_->setToolTip(u("Choisir une date de début"));
    debut_ = new QLineEdit(this);
    debut_->setObjectName(QStringLiteral("DATE_DEBUT"));
    reinit_ = bouton(u("Réinitialisation des dates"), "REINIT");
    reinit_->setToolTip(u("Réinitialise les dates par rapport à l'exercice."));
    au_ = bouton(QStringLiteral("au"), "AU", "calendar.ico");
    au_->setToolTip(QStringLiteral("Choisir une date"));
    fin_ = new QLineEdit(this);
    fin_->setObjectName(QStringLiteral("DATE_FIN"));
    // Each date field is wide enough for a ten-character date plus one character.
    for (QLineEdit *e : {debut_, fin_}) {
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
        // The period's dates are kept outside a record: the top row's digits by hand.
        rt::form::applyTyping(e, rt::form::Typing::Digits);
    }
    rattache_ = new QLabel(this);
    rattache_->setObjectName(QStringLiteral("COMPTERATTACHE"));
    for (QWidget *w : std::initializer_list<QWidget *>{du_, debut_, reinit_, au_, fin_, rattache_})
        periode->addWidget(w);
    periode->addStretch();
    top->addLayout(periode);

    // The entry list with its tabs.
    auto *titre = new QLabel(u("Liste des écritures comptables"), this);
    top->addWidget(titre);
    onglets_ = new QTabBar(this);
    onglets_->setObjectName(QStringLiteral("ONGLETS"));
    onglets_->setExpanding(false);
    top->addWidget(onglets_);
    pages_ = new QStackedWidget(this);
    // Each page is reparented into pages_ and added in order. pages_ is indexed by the tab number
    // itself (choisirOnglet, montrerOnglets), so pages must stay in the order of liste's tab
    // numbers, including the two empty ones below.
    auto page = [this](std::initializer_list<QWidget *> widgets) {
        auto *p = new QWidget(pages_);
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets) {
            w->setParent(p);
            l->addWidget(w);
        }
        l->addStretch();
        pages_->addWidget(p);
    };
    chercher_ = bouton(u("Activer la recherche =>"), "RECHERCHE", "QBEADDROW.ICO");
    chercher_->setToolTip(u("Effectuer une recherche sur les enregistrements."));
    chercher_->setStatusTip(u("Effectuer une recherche sur les enregistrements en ajoutant un filtre."));
    texteRecherche_ = new QLineEdit(this);
    texteRecherche_->setObjectName(QStringLiteral("CHAINERECHERCHE"));
    texteRecherche_->setToolTip(u("Filtrage des écritures."));
    texteRecherche_->setStatusTip(u("Les écritures seront filtrées en fonction de votre saisie."));
    texteRecherche_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, u'n')));
    page({chercher_, texteRecherche_});
    intituleTiers_ = new QLabel(this);
    intituleTiers_->setObjectName(QStringLiteral("INTITULE_TIERS"));
    choixTiers_ = bouton(u("Choisir un compte de Tiers"), "CHOIX_TIERS");
    page({intituleTiers_, choixTiers_});
    choixBudget_ = bouton(u("Choisir un compte de Budget"), "CHOIX_BUDGET");
    page({choixBudget_});
    pointage_ = bouton(u("Rapprochement bancaire"), "POINTAGE");
    page({pointage_});
    depointage_ = bouton(u("Annulation rapprochement bancaire"), "DEPOINTAGE");
    page({depointage_});
    page({});
    page({});
    top->addWidget(pages_);
    // Fills the tab bar for the journal type known at this point, before any journal has been
    // chosen.
    montrerOnglets();

    list_ = new ListWidget(*lignes_, this);
    list_->setObjectName(QStringLiteral("LIGNES"));
    list_->setBanded(true);
    const auto &lcp = common::LIGNESCOMPTABILITE();
    const QString p = QStringLiteral("LCP:");
    // txt, dat and mnt build a cell function for one field of the entry record (records[0]); mnt
    // shows zero amounts as blank and aligns them right.
    auto txt = [](const char *f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        return [f, a](const Row &r, int role) { return cellule(texte(r, 0, f), role, a); };
    };
    auto dat = [](const char *f) {
        return [name = QString::fromLatin1(f)](const Row &r, int role) {
            return cellule(dateTexte(qint32(r.records[0].integer(name))), role);
        };
    };
    auto mnt = [droite](const char *f) {
        return [name = QString::fromLatin1(f), droite](const Row &r, int role) {
            return cellule(montant(r.records[0].decimal(name)), role, droite);
        };
    };
    // The cell shows the icon only in the decoration role: with `valeur` null, any non-empty field
    // shows it; otherwise only that exact value does. So FLAGRAPPROCHEMENT shows the check mark
    // only for "O", and COPIE shows the camera for any content.
    auto icone = [](const char *f, const char *valeur, const char *icon) {
        return [f, valeur, icon](const Row &r, int role) -> QVariant {
            const QString v = texte(r, 0, f);
            const bool montre = valeur ? v == QString::fromLatin1(valeur) : !v.isEmpty();
            if (role == Qt::DecorationRole && montre)
                return rt::icons::icon(QString::fromLatin1(icon));
            return {};
        };
    };
    const QString echantillonMontant = QStringLiteral("-999 999,99");
    std::vector<ListColumn> colonnes{
        {u("N°."),
         [droite](const Row &r, int role) {
             return cellule(QString::number(r.records[0].integer(QStringLiteral("ID"))), role, droite);
         },
         QStringLiteral("000000"), p + QStringLiteral("ID"), field(lcp, "ID"), droite},
        {QStringLiteral("Journal"), txt("JOURNAL"), QStringLiteral("MMM"), p + QStringLiteral("Journal"),
         field(lcp, "JOURNAL")},
        {u("Pièce"), txt("PIECE"), QStringLiteral("0000-00000"), p + QStringLiteral("Piece"), field(lcp, "PIECE")},
        // The dates and the account leave room for the entry row's calendar
        // and "F4" buttons laid over them.
        {QStringLiteral("Date"), dat("DATEMOUVEMENT"), QStringLiteral("00/00/0000MMM"),
         p + QStringLiteral("DateMouvement"), field(lcp, "DATEMOUVEMENT")},
        {QStringLiteral("Compte"), txt("AFFECTATIONCOMPTE"), QStringLiteral("0000000MMM"),
         p + QStringLiteral("AffectationCompte"), field(lcp, "AFFECTATIONCOMPTE")},
        {u("Libellé"), txt("LIBELLE"), QString(18, u'n'), p + QStringLiteral("Libelle"), field(lcp, "LIBELLE")},
        {u("Débit"), mnt("MONTANTSORTIE"), echantillonMontant, p + QStringLiteral("MontantSortie"),
         field(lcp, "MONTANTSORTIE"), droite},
        {u("Crédit"), mnt("MONTANTENTREE"), echantillonMontant, p + QStringLiteral("MontantEntree"),
         field(lcp, "MONTANTENTREE"), droite},
        {u("Echéance"), dat("DATEECHEANCE"),
         QStringLiteral("00/00/0000MMM"), p + QStringLiteral("DateEcheance"), field(lcp, "DATEECHEANCE")},
        {QStringLiteral("Analytique"), txt("AFFECTATIONANALYTIQUE"), QString(9, u'n'),
         p + QStringLiteral("AffectationAnalytique"), field(lcp, "AFFECTATIONANALYTIQUE")},
        {QStringLiteral("Rglt."), txt("MODEREGLEMENT"), QString(7, u'n'), p + QStringLiteral("ModeReglement"),
         field(lcp, "MODEREGLEMENT")},
        {QString(), icone("FLAGRAPPROCHEMENT", "O", "CHECK(8).ICO"), QString(), QString(), {}, Qt::AlignCenter,
         true},
        {QStringLiteral("Rapprochement"), dat("DATERAPPROCHEMENT"), QStringLiteral("00/00/0000"),
         p + QStringLiteral("DateRapprochement"), field(lcp, "DATERAPPROCHEMENT")},
        {QStringLiteral("Lettrage"), txt("LETTRAGE"), QStringLiteral("MMMMM"), p + QStringLiteral("Lettrage"),
         field(lcp, "LETTRAGE")},
        {QStringLiteral("D"), icone("COPIE", nullptr, "camera_go.ico"), QString(), QString(), {}, Qt::AlignCenter,
         true},
        {QStringLiteral("Intitule"),
         [](const Row &r, int role) { return cellule(texte(r, 1, "INTITULE"), role); }, QString(10, u'n'),
         QStringLiteral("PC1:Intitule"), field(common::PLANCOMPTABLE1_ALIAS(), "INTITULE", 1)}};
    list_->setColumns(std::move(colonnes));
    // As wide as the wider of the two sets of columns a journal shows
    // (treasury or not), so neither runs past the window.
    int colonnesAutres = 0, colonnesTresorerie = 0;
    // The loop leaves the non-treasury set visible, so sizeHint measures those columns; the
    // difference to the treasury set is added. Example: non-treasury columns summing to 900 and
    // treasury columns to 1000 give a minimum width of the hint plus 100.
    for (int c = 0; c < liste::kColonnes; ++c) {
        if (liste::colonneVisible(c, false))
            colonnesAutres += list_->columnWidth(c);
        if (liste::colonneVisible(c, true))
            colonnesTresorerie += list_->columnWidth(c);
        list_->view()->setColumnHidden(c, !liste::colonneVisible(c, false));
    }
    list_->setMinimumWidth(list_->sizeHint().width() + std::max(colonnesAutres, colonnesTresorerie) - colonnesAutres);
    list_->setButtons(nullptr, nullptr, nullptr);
    top->addWidget(list_, 1);

    // Buttons, count, totals.
    auto *bas = new QGridLayout;
    insert_ = bouton(QStringLiteral("&Insert"), "INSERT");
    change_ = bouton(QStringLiteral("&Change"), "CHANGE");
    delete_ = bouton(QStringLiteral("&Delete"), "DELETE");
    list_->setButtons(insert_, change_, delete_);
    list_->setMenu(
        [this] {
            return lignes_->hasRows() ? QStringLiteral("&Insert|&Change|&Delete")
                                      : QStringLiteral("&Insert|~&Change|~&Delete");
        },
        {insert_, change_, delete_});
    nombre_ = new QLabel(this);
    nombre_->setObjectName(QStringLiteral("NBENREG"));
    nomCompte_ = new QLabel(this);
    nomCompte_->setObjectName(QStringLiteral("NOMCOMPTESELECT"));
    // echantillonMontant is captured by reference; that is sound only because the lambda is used
    // within build.
    auto totalLabel = [this, droite, &echantillonMontant](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(droite);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(fontMetrics().horizontalAdvance(echantillonMontant + QStringLiteral("  ")));
        return l;
    };
    totalDebit_ = totalLabel("TOTALDEBIT");
    totalCredit_ = totalLabel("TOTALCREDIT");
    solde_ = totalLabel("SOLDE");
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(insert_);
    boutons->addWidget(change_);
    boutons->addWidget(delete_);
    boutons->addWidget(nombre_);
    boutons->addWidget(new QLabel(u("écriture(s)"), this));
    boutons->addStretch();
    bas->addLayout(boutons, 0, 0);
    bas->addWidget(new QLabel(u("Débit"), this), 0, 1, Qt::AlignRight);
    bas->addWidget(totalDebit_, 0, 2);
    bas->addWidget(new QLabel(u("Crédit"), this), 0, 3, Qt::AlignRight);
    bas->addWidget(totalCredit_, 0, 4);
    bas->addWidget(nomCompte_, 1, 0);
    bas->addWidget(new QLabel(QStringLiteral("Solde :"), this), 1, 1, Qt::AlignRight);
    bas->addWidget(solde_, 1, 2);
    top->addLayout(bas);

    auto *pied = new QHBoxLayout;
    camera_ = bouton(QString(), "CAMERA", "camera_go.ico");
    camera_->setToolTip(u("Enregistrement duplicata facture."));
    invite_ = new QLabel(u("<= Cliquez ici pour enregistrer un scan de la facture (jpg ou pdf)"), this);
    statut_ = new QLabel(this);
    statut_->setObjectName(QStringLiteral("STATUT"));
    aide_ = bouton(QStringLiteral("Aide"), "AIDE");
    pied->addWidget(camera_);
    pied->addWidget(invite_);
    pied->addStretch();
    pied->addWidget(statut_);
    pied->addWidget(aide_);
    top->addLayout(pied);

    // Actions.
    connect(listeJournaux_, &ListWidget::selectionChanged, this, [this] { choisirJournal(); });
    connect(listeExercices_, &ListWidget::selectionChanged, this, [this] { choisirExercice(); });
    // Rebuilding the tab bar in montrerOnglets changes the current index; reconstruitOnglets_
    // keeps those changes from being taken as a user's choice of tab.
    connect(onglets_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && !reconstruitOnglets_)
            choisirOnglet(onglets_->tabData(i).toInt());
    });
    connect(list_, &ListWidget::selectionChanged, this, [this] { afficher(); });
    // A new sort order rereads the list while keeping the highlighted row, then refreshes the
    // labels.
    connect(list_, &ListWidget::orderChanged, this, [this] {
        list_->readKeepingRow();
        afficher();
    });
    // A new page size posts a Refresh event to the context instead of rereading here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(insert_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Insert)); });
    connect(change_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Change)); });
    connect(delete_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Delete)); });
    connect(chercher_, &QPushButton::clicked, this, [this] { basculerRecherche(); });
    connect(debut_, &QLineEdit::editingFinished, this, [this] { dateTapee(false); });
    connect(fin_, &QLineEdit::editingFinished, this, [this] { dateTapee(true); });
    connect(du_, &QPushButton::clicked, this, [this] { calendrier(false); });
    connect(au_, &QPushButton::clicked, this, [this] { calendrier(true); });
    connect(reinit_, &QPushButton::clicked, this, [this] { reinitialiserDates(); });
    connect(choixTiers_, &QPushButton::clicked, this, [this] { ctx_.spawn(choisirCompte(true)); });
    connect(choixBudget_, &QPushButton::clicked, this, [this] { ctx_.spawn(choisirCompte(false)); });
    connect(pointage_, &QPushButton::clicked, this,
            [this] { ctx_.spawn(appeler(QStringLiteral("Pointage"), rt::request::Change)); });
    connect(depointage_, &QPushButton::clicked, this,
            [this] { ctx_.spawn(appeler(QStringLiteral("Depointage"), rt::request::Change)); });
    connect(camera_, &QPushButton::clicked, this,
            [this] { ctx_.spawn(appeler(QStringLiteral("Enregistre_Duplicata"), rt::request::Change)); });
    connect(outils_, &QPushButton::clicked, this,
            [this] { ctx_.spawn(appeler(QStringLiteral("MENU_OUTILS_IMPRESSIONS"), rt::request::None)); });
}

// --- Opening, journal and year ---------------------------------------------

void AfficheLignesComptabilite::refresh(bool forced)
{
    // Nothing happens while an action is running or after a failure. The first call opens the
    // lists instead of refreshing them; a forced call rereads the highlighted line and rebuilds
    // the list around it.
    if (busy_ || failed_)
        return;
    if (!loaded_) {
        ouvrir();
        return;
    }
    if (forced) {
        if (lignes_->hasRows())
            lignes_->rereadHighlighted();
        reconstruire(int(Browser::Start::Around));
    }
    afficher();
}

// Both lists are placed on the journal and year last used (the globals). With repositionne_ set,
// choisirJournal and choisirExercice take those rows without the unchanged-value shortcut, without
// the guard and without rebuilding, so the list is rebuilt once at the end, from the bottom.
void AfficheLignesComptabilite::ouvrir()
{
    loaded_ = true;
    Browser::Setup sj;
    sj.key = common::JOURNAUX().keyIndex(QStringLiteral("KEY_CODEJOURNAL"));
    journaux_->setSetup(sj);
    placer(*journaux_, listeJournaux_,
           [](Table &t) { t.setText(QStringLiteral("CODEJOURNAL"), SELECTIONDERNIERJOURNAL); });
    Browser::Setup se;
    se.key = common::EXERCICESCOMPTABLES().keyIndex(QStringLiteral("KEY_ANNEE"));
    exercices_->setSetup(se);
    placer(*exercices_, listeExercices_,
           [](Table &t) { t.setInteger(QStringLiteral("ANNEE"), DERNIEREXERCICEUTILISE); });

    // Without a journal the list shows nothing until one exists.
    repositionne_ = true;
    choisirJournal();
    choisirExercice();
    repositionne_ = false;
    reconstruire(int(Browser::Start::Bottom));
}

void AfficheLignesComptabilite::placer(Browser &b, ListWidget *l, const std::function<void(Table &)> &valeur)
{
    // The first record at or after the value, the last when none follows.
    b.table().record().clear();
    valeur(b.table());
    b.reset(Browser::Start::Search);
    l->sync();
}

// The guard before leaving the current list: liste::peutQuitter decides from the highlighted
// line's journal and the current totals, and a refusal is told with the unbalanced-entry message.
bool AfficheLignesComptabilite::garde()
{
    const Row *r = lignes_->highlightedRow();
    const QString journalLigne = r ? texte(*r, 0, "JOURNAL") : QString();
    if (liste::peutQuitter(journalLigne, TOTALDEBIT, TOTALCREDIT))
        return true;
    rt::msg::show(liste::titreDesequilibre(), liste::texteDesequilibre(), rt::msg::Icon::Exclamation);
    return false;
}

// An unchanged journal code does nothing, unless the lists are being repositioned.
void AfficheLignesComptabilite::choisirJournal()
{
    const Row *r = journaux_->highlightedRow();
    const QString code = r ? texte(*r, 0, "CODEJOURNAL") : QString();
    if (!repositionne_ && code == journal_)
        return;
    if (!repositionne_ && !garde()) {
        // Back on the journal the list still shows.
        repositionne_ = true;
        placer(*journaux_, listeJournaux_, [this](Table &t) { t.setText(QStringLiteral("CODEJOURNAL"), journal_); });
        repositionne_ = false;
        return;
    }
    journal_ = code;
    // A journal is treasury when its TYPEJOURNAL is "T" in either case. The global last journal
    // changes only when a journal row is highlighted, so an empty journal list keeps the former
    // choice.
    tresorerie_ = r && texte(*r, 0, "TYPEJOURNAL").toUpper() == u"T";
    compteRattache_ = r ? texte(*r, 0, "COMPTERATTACHE") : QString();
    if (r)
        SELECTIONDERNIERJOURNAL = code;
    relireJournal();
    montrerOnglets();
    // Column visibility follows the journal type through liste::colonneVisible, the same rule
    // build used to size the list.
    for (int c = 0; c < liste::kColonnes; ++c)
        list_->view()->setColumnHidden(c, !liste::colonneVisible(c, tresorerie_));
    if (!repositionne_)
        reconstruire(int(Browser::Start::Bottom));
}

// relireJournal leaves the chosen journal's record in the JOURNAUX buffer; an empty code or a
// journal that cannot be read leaves the buffer cleared.
void AfficheLignesComptabilite::relireJournal()
{
    // The entry-line form finds the chosen journal in the table's buffer.
    Table &jrx = tableOf(ctx_, common::JOURNAUX());
    jrx.record().clear();
    jrx.setText(QStringLiteral("CODEJOURNAL"), journal_);
    if (journal_.isEmpty() || jrx.get(QStringLiteral("KEY_CODEJOURNAL")) != rt::db::kOk)
        jrx.record().clear();
}

void AfficheLignesComptabilite::choisirExercice()
{
    const Row *r = exercices_->highlightedRow();
    // Without a highlighted year nothing changes, not even the dates.
    if (!r)
        return;
    const int annee = int(r->records[0].integer(QStringLiteral("ANNEE")));
    // The shortcut for an unchanged year also needs the lines loaded and the view open, so the
    // first choice after opening always goes through.
    if (!repositionne_ && annee == DERNIEREXERCICEUTILISE && loaded_ && lignes_->view().isOpen())
        return;
    if (!repositionne_ && !garde()) {
        repositionne_ = true;
        placer(*exercices_, listeExercices_,
               [](Table &t) { t.setInteger(QStringLiteral("ANNEE"), DERNIEREXERCICEUTILISE); });
        repositionne_ = false;
        return;
    }
    Table &exc = tableOf(ctx_, common::EXERCICESCOMPTABLES());
    // The listed year's record is copied into the table's buffer for prendreExercice. After it,
    // the export path is rebuilt from DERNIEREXERCICEUTILISE and the date fields show DATE_DEBUT
    // and DATE_FIN.
    exc.record() = r->records[0];
    prendreExercice(exc);
    CHEMINCOMPTAEXPORT = liste::cheminExport(CHEMINCOMPTA, DERNIEREXERCICEUTILISE);
    debut_->setText(dateTexte(DATE_DEBUT));
    fin_->setText(dateTexte(DATE_FIN));
    if (!repositionne_)
        reconstruire(int(Browser::Start::Bottom));
}

// --- The list ---------------------------------------------------------------

void AfficheLignesComptabilite::choisirOnglet(int onglet)
{
    // A negative tab or the tab already shown does nothing.
    if (onglet < 0 || onglet == onglet_)
        return;
    onglet_ = onglet;
    pages_->setCurrentIndex(onglet);
    if (onglet == liste::TotalJournal) {
        // The total-journal tab remembers the highlighted line's journal, or the chosen journal
        // when no line is highlighted; reconstruire starts its search at that journal and amorcer
        // fills it into a new line.
        const Row *r = lignes_->highlightedRow();
        journalTotal_ = r ? texte(*r, 0, "JOURNAL") : journal_;
    }
    // Before the lists are opened, the tab is only remembered.
    if (!loaded_)
        return;
    // The tab's own key gives the order, so any sort the user chose is dropped; the total-journal
    // tab starts at its journal, every other tab at the bottom.
    lignes_->clearSort();
    reconstruire(int(onglet == liste::TotalJournal ? Browser::Start::Search : Browser::Start::Bottom));
}

void AfficheLignesComptabilite::montrerOnglets()
{
    // Only the tabs of the journal's type stand in the bar; the current one
    // stays when the type shows it.
    reconstruitOnglets_ = true;
    while (onglets_->count() > 0)
        onglets_->removeTab(0);
    const QStringList captions = liste::captionsOnglets();
    for (int i = 0; i < liste::kOnglets; ++i)
        if (liste::ongletVisible(i, tresorerie_))
            onglets_->setTabData(onglets_->addTab(captions[i]), i);
    // When the current tab is not shown for this journal type, the bar selects its first tab and
    // onglet_ falls back to liste::DateMouvement.
    const int rang = rangOnglet(onglet_);
    onglets_->setCurrentIndex(rang >= 0 ? rang : 0);
    reconstruitOnglets_ = false;
    if (rang < 0)
        onglet_ = liste::DateMouvement;
    pages_->setCurrentIndex(onglet_);
}

// The tab's position in the bar, or -1 when it is not shown. Example: with tabs 0, 2 and 3 in the
// bar, rangOnglet(2) is 1 and rangOnglet(1) is -1.
int AfficheLignesComptabilite::rangOnglet(int onglet) const
{
    for (int i = 0; i < onglets_->count(); ++i)
        if (onglets_->tabData(i).toInt() == onglet)
            return i;
    return -1;
}

void AfficheLignesComptabilite::reconstruire(int start)
{
    if (failed_)
        return;
    const auto &lcp = common::LIGNESCOMPTABILITE();
    liste::Contexte c;
    c.tresorerie = tresorerie_;
    c.journal = journal_;
    c.rattache = compteRattache_;
    c.debut = DATE_DEBUT;
    c.fin = DATE_FIN;
    c.tiers = tiers_;
    c.budget = budget_;
    // The search text adds its complement to the filter only while the search is active.
    if (rechercheActive_)
        c.complement = liste::recherche(texteRecherche_->text());
    std::optional<Cond> f = liste::filtre(onglet_, c);
    Browser::Setup s = lignes_->setup();
    // When liste::filtre gives no condition, the browser keeps the condition it had, since `s` is
    // a copy of the current setup.
    if (f)
        s.condition = journal_.isEmpty() && onglet_ != liste::TousJournaux
                          ? Cond::compare(field(lcp, "ID"), Op::Lt, qint64(0))
                          : *f;
    s.key = lcp.keyIndex(liste::cleOnglet(onglet_));
    lignes_->setSetup(std::move(s));
    // A Search start looks for the first line of journalTotal_, so the buffer is cleared and only
    // JOURNAL is set before the reset.
    if (Browser::Start(start) == Browser::Start::Search) {
        Table &t = tableOf(ctx_, lcp);
        t.record().clear();
        t.setText(QStringLiteral("JOURNAL"), journalTotal_);
    }
    lignes_->reset(Browser::Start(start));
    lireTotaux();
    afficher();
}

void AfficheLignesComptabilite::lireTotaux()
{
    const auto &lcp = common::LIGNESCOMPTABILITE();
    // The totals come from the view's own condition, so they always follow the lines the list is
    // showing.
    const auto t = lignes_->view().totals({field(lcp, "MONTANTSORTIE"), field(lcp, "MONTANTENTREE")});
    // On a failed read the count and the totals keep their former values.
    if (!t) {
        readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("LignesComptabilite")); });
        return;
    }
    nombreLignes_ = t->count;
    // The sums are taken as hundredths. Example: debit 10000 and credit 3000 give TOTALDEBIT
    // 100.00, TOTALCREDIT 30.00 and SOLDE 30.00 - 100.00 = -70.00.
    TOTALDEBIT = rt::Decimal::fromUnits(t->sums[0], 2);
    TOTALCREDIT = rt::Decimal::fromUnits(t->sums[1], 2);
    SOLDE = rt::Decimal::fromUnits(t->sums[1] - t->sums[0], 2);
}

void AfficheLignesComptabilite::afficher()
{
    list_->sync();
    // Change and Delete, and the two reconciliation buttons, need a line and no failure.
    const bool rows = lignes_->hasRows() && !failed_;
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    pointage_->setVisible(rows);
    depointage_->setVisible(rows);
    nombre_->setText(QString::number(nombreLignes_));
    totalDebit_->setText(montant(TOTALDEBIT));
    totalCredit_->setText(montant(TOTALCREDIT));
    solde_->setText(montant(SOLDE));
    // The balance is hidden on the all-journals tab of a treasury journal.
    const bool soldeCache = onglet_ == liste::TousJournaux && tresorerie_;
    solde_->setVisible(!soldeCache);
    QPalette pal = solde_->palette();
    // The balance is shown red when negative, dark green when positive, and in the window's text
    // colour when zero.
    pal.setColor(QPalette::WindowText, SOLDE.isNegative() ? QColor(Qt::red)
                                       : SOLDE.isZero()   ? palette().color(QPalette::WindowText)
                                                          : QColor(Qt::darkGreen));
    solde_->setPalette(pal);
    const Row *r = lignes_->highlightedRow();
    NOMCOMPTESELECT = r ? texte(*r, 1, "INTITULE") : QString();
    nomCompte_->setText(NOMCOMPTESELECT);
    statut_->setText(QStringLiteral("Compte ") + NOMCOMPTESELECT);
    // The scan button and its hint follow liste::cameraVisible for the last journal and the
    // highlighted line's account; without a line both are hidden.
    const bool camera = r && liste::cameraVisible(SELECTIONDERNIERJOURNAL, texte(*r, 0, "AFFECTATIONCOMPTE"));
    camera_->setVisible(camera);
    invite_->setVisible(camera);
    choixJournal_->setText(SELECTIONDERNIERJOURNAL);
    choixExercice_->setText(DERNIEREXERCICEUTILISE ? QString::number(DERNIEREXERCICEUTILISE) : QString());
    rattache_->setText(compteRattache_);
}

void AfficheLignesComptabilite::basculerRecherche()
{
    // An empty text cannot turn the search on, but an active search can always be turned off.
    if (texteRecherche_->text().trimmed().isEmpty() && !rechercheActive_)
        return;
    rechercheActive_ = !rechercheActive_;
    if (rechercheActive_) {
        // The text is uppercased and the field disabled while the search runs, so what the field
        // shows is what filters the list; turning the search off clears it.
        texteRecherche_->setText(texteRecherche_->text().toUpper());
        chercher_->setText(QStringLiteral("Annuler la recherche"));
        chercher_->setIcon(rt::icons::icon(QStringLiteral("QbeDelRow.ico")));
        chercher_->setToolTip(u("Cliquez ici pour désactiver le filtrage des écritures"));
        chercher_->setStatusTip(QStringLiteral("Permet de désactiver le filtre"));
    } else {
        texteRecherche_->clear();
        chercher_->setText(QStringLiteral("Activer la recherche"));
        chercher_->setIcon(rt::icons::icon(QStringLiteral("QbeAddRow.ico")));
        chercher_->setToolTip(u("Cliquez ici pour activer le filtrage des écritures"));
        chercher_->setStatusTip(QStringLiteral("Permet de d'activer le filtre"));
    }
    texteRecherche_->setEnabled(!rechercheActive_);
    reconstruire(int(Browser::Start::Bottom));
}

// --- The period ---------------------------------------------------------------

void AfficheLignesComptabilite::dateTapee(bool fin)
{
    QLineEdit *e = fin ? fin_ : debut_;
    // The typed text is read with the same @D6 picture it is shown with.
    const auto lu = rt::picture::deformatDate(e->text(), rt::picture::Picture::parse(u"@D6"));
    // `date` refers to the global itself, so the assignment below changes the period for the whole
    // program.
    qint32 &date = fin ? DATE_FIN : DATE_DEBUT;
    // An unreadable date is told and the field goes back to the date in force.
    if (!lu.ok()) {
        rt::msg::show(QStringLiteral("Date"), lu.error, rt::msg::Icon::Exclamation);
        e->setText(dateTexte(date));
        return;
    }
    // An unchanged date does not rebuild the list.
    if (lu.value == date)
        return;
    date = lu.value;
    e->setText(dateTexte(date));
    // A new start date lists from the top, a new end date from the bottom.
    reconstruire(int(fin ? Browser::Start::Bottom : Browser::Start::Top));
}

void AfficheLignesComptabilite::calendrier(bool fin)
{
    qint32 &date = fin ? DATE_FIN : DATE_DEBUT;
    QPushButton *b = fin ? au_ : du_;
    // POPUPCALENDAR changes the global through its reference; the settings are written and the
    // list rebuilt whether or not a date was picked.
    common::POPUPCALENDAR(date, geometry().top() + b->geometry().top(), this);
    (fin ? fin_ : debut_)->setText(dateTexte(date));
    ecrireFiscalite();
    reconstruire(int(fin ? Browser::Start::Bottom : Browser::Start::Top));
}

void AfficheLignesComptabilite::reinitialiserDates()
{
    Table &exc = tableOf(ctx_, common::EXERCICESCOMPTABLES());
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), DERNIEREXERCICEUTILISE);
    // When the year cannot be read, the globals keep their dates, and the fields and list are
    // still refreshed from them.
    if (exc.get(QStringLiteral("KEY_ANNEE")) == rt::db::kOk) {
        DATE_DEBUT = qint32(exc.integer(QStringLiteral("DATEDEBUT")));
        DATE_FIN = qint32(exc.integer(QStringLiteral("DATEFIN")));
    }
    debut_->setText(dateTexte(DATE_DEBUT));
    fin_->setText(dateTexte(DATE_FIN));
    reconstruire(int(Browser::Start::Bottom));
}

// --- Actions ---------------------------------------------------------------

bool AfficheLignesComptabilite::exerciceClos()
{
    // A year that cannot be read counts as open. This reuses the context's EXERCICESCOMPTABLES
    // buffer and leaves the year's record in it.
    Table &exc = tableOf(ctx_, common::EXERCICESCOMPTABLES());
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), DERNIEREXERCICEUTILISE);
    return exc.get(QStringLiteral("KEY_ANNEE")) == rt::db::kOk &&
           exc.text(QStringLiteral("FLAGCLOTURE")).trimmed() == u"O";
}

void AfficheLignesComptabilite::amorcer(Table &ligne) const
{
    // amorcer prefills a new line from the tab: the chosen third-party or budget account, or the
    // total-journal tab's journal; other tabs leave the line as the form gets it.
    if (onglet_ == liste::Tiers)
        ligne.setText(QStringLiteral("AFFECTATIONCOMPTE"), tiers_);
    else if (onglet_ == liste::Budget)
        ligne.setText(QStringLiteral("AFFECTATIONCOMPTE"), budget_);
    else if (onglet_ == liste::TotalJournal)
        ligne.setText(QStringLiteral("JOURNAL"), journalTotal_);
}

namespace {

// The guards' view of the stored line in `lcp`'s buffer: whether it is the
// counterpart of a treasury line, or has a reconciled counterpart.
liste::EtatLigne etatLigne(const Table &lcp, bool clos)
{
    // etatLigne uses its own TableSet for JOURNAUX and the alias, so the reads below leave the
    // context's buffers, and the line in `lcp`, untouched.
    liste::EtatLigne e;
    e.exerciceClos = clos;
    e.lettrage = lcp.text(QStringLiteral("LETTRAGE"));
    e.dateRapprochement = qint32(lcp.integer(QStringLiteral("DATERAPPROCHEMENT")));
    const QString journal = lcp.text(QStringLiteral("JOURNAL")).trimmed();
    // Only journals whose code begins with "T", in either case, are checked for counterparts.
    if (!journal.startsWith(u'T', Qt::CaseInsensitive))
        return e;
    rt::db::TableSet autres;
    Table &jrx = autres[common::JOURNAUX()];
    Table &lca = autres[common::LIGNECOMPTABILITE_ALIAS_2()];
    // When either table cannot be opened, or the journal has no attached account, the state
    // carries no counterpart flags.
    if (jrx.open() != 0 || lca.open() != 0)
        return e;
    const QString rattache = compta::compteRattache(jrx, journal);
    if (rattache.isEmpty())
        return e;
    const QString compte = lcp.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed();
    const qint64 id = lcp.integer(QStringLiteral("ID"));
    // voisine reads the line with the given ID and tells whether it is in the same journal and
    // piece; the alias's buffer then holds that line for the checks below.
    auto voisine = [&](qint64 autre) {
        lca.record().clear();
        lca.setInteger(QStringLiteral("ID"), autre);
        return lca.get(QStringLiteral("KEY_ID")) == rt::db::kOk &&
               lca.text(QStringLiteral("JOURNAL")).trimmed() == journal &&
               lca.text(QStringLiteral("PIECE")).trimmed() == lcp.text(QStringLiteral("PIECE")).trimmed();
    };
    if (compte == rattache)
        e.contrepartie = voisine(id - 1) && lca.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed() != rattache;
    else if (voisine(id + 1) && lca.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed() == rattache)
        e.contrepartieRapprochee = lca.integer(QStringLiteral("DATERAPPROCHEMENT")) != 0;
    return e;
}

} // namespace

rt::Task<> AfficheLignesComptabilite::act(int request)
{
    // No action starts while another runs or after a failure.
    if (busy_ || failed_)
        co_return;
    // self becomes null if the window is destroyed while a call is awaited; after each await it is
    // checked before any member is touched.
    QPointer<AfficheLignesComptabilite> self(this);
    Table &lcp = tableOf(ctx_, common::LIGNESCOMPTABILITE());
    if (request == rt::request::Insert) {
        // A new line needs a journal, a year number and at least one listed year.
        if (journal_.isEmpty() || DERNIEREXERCICEUTILISE == 0 || !exercices_->hasRows()) {
            rt::msg::show(u("Comptabilité"),
                          u("Aucun journal ou exercice : créez-les dans Paramétrage comptabilité."),
                          rt::msg::Icon::Exclamation);
            co_return;
        }
        if (exerciceClos()) {
            const liste::Refus r = liste::refusAjout();
            rt::msg::show(r.titre, r.texte, rt::msg::Icon::Exclamation);
            co_return;
        }
    } else {
        if (!lignes_->hasRows())
            co_return;
        // The highlighted line is reread from the table first, so the guards judge the stored line
        // and not the listed copy.
        if (lignes_->rereadHighlighted() != rt::db::kOk) {
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("LignesComptabilite")); });
            co_return;
        }
        const bool clos = exerciceClos();
        if (const auto r = liste::refusModification(etatLigne(lcp, clos))) {
            rt::msg::show(r->titre, r->texte, rt::msg::Icon::Exclamation);
            co_return;
        }
        // The modification date is set in the buffer the form opens on; nothing is written unless
        // the form saves.
        if (request == rt::request::Change)
            lcp.setInteger(QStringLiteral("DATEMODIFICATION"), rt::date::today());
    }
    busy_ = true;
    bool encore = true;
    while (encore && self) {
        encore = false;
        relireJournal();
        // FLAGINSERT is cleared before each form, so only this call's ligne.suivante can ask for a
        // next line.
        FLAGINSERT.clear();
        // The form lies over this list's columns and continues the entry
        // from the listed lines' balance.
        saisie::AppelLigne ligne;
        // The form starts from the balance of the lines as listed now; afficher refreshes it
        // before each further line.
        ligne.solde = SOLDE;
        ligne.liste = list_;
        saisie::AppelLigne *pLigne = &ligne;
        // Named, not a temporary of the awaited call: it holds no guarded
        // pointer whose copies the call would have to release.
        const bool amorce = request == rt::request::Insert;
        AfficheLignesComptabilite *fenetre = this;
        rt::form::FormCall appel = [fenetre, amorce, pLigne](rt::Context &c) {
            if (amorce && c.GLOBALREQUEST == rt::request::Insert)
                fenetre->amorcer(c.local<rt::db::TableSet>()[common::LIGNESCOMPTABILITE()]);
            return appelerFormulaire(c, pLigne);
        };
        const int r = co_await rt::list::callFormOnRow(ctx_, *lignes_, request, std::move(appel), list_);
        if (ligne.suivante)
            FLAGINSERT = QStringLiteral("1");
        // A window closed during the form leaves at once, without touching busy_ or the list.
        if (!self)
            co_return;
        ctx_.GLOBALRESPONSE = rt::response::None;
        // After a failure the list is not repositioned on the saved line.
        if (!failed_)
            rt::list::placeAfterForm(*lignes_, request, r);
        lireTotaux();
        afficher(); // the count and balance behind the next line's form
        // A journal other than treasury: the next line while it does not balance.
        encore = request == rt::request::Insert && r == rt::response::Completed && FLAGINSERT == u"1" &&
                 !SELECTIONDERNIERJOURNAL.startsWith(u'T', Qt::CaseInsensitive) && !SOLDE.isZero() && !failed_;
    }
    // busy_ is cleared only here, so no other action or refresh can start between two lines of the
    // same entry.
    busy_ = false;
    afficher();
    list_->setFocus();
}

rt::Task<> AfficheLignesComptabilite::choisirCompte(bool tiers)
{
    if (busy_)
        co_return;
    QPointer<AfficheLignesComptabilite> self(this);
    const auto &pc1 = common::PLANCOMPTABLE1_ALIAS();
    common::ListCall call;
    QString classe;
    // A third-party account is chosen among class 4. A budget account is chosen among class 6 for
    // a journal beginning with "A" and class 7 for one beginning with "V"; any other journal opens
    // the list without a class.
    if (tiers) {
        classe = QStringLiteral("4");
    } else {
        const Row *r = lignes_->highlightedRow();
        const QString j = (r ? texte(*r, 0, "JOURNAL") : journal_).toUpper();
        if (j.startsWith(u'A'))
            classe = QStringLiteral("6");
        else if (j.startsWith(u'V'))
            classe = QStringLiteral("7");
    }
    if (!classe.isEmpty())
        call = comptes::appelClasse(pc1, classe.at(0));
    busy_ = true;
    ctx_.GLOBALREQUEST = rt::request::Select;
    co_await common::callListProcedure(ctx_, QStringLiteral("Select_PlanComptable1_Alias"), std::move(call));
    // A window destroyed meanwhile returns before resetting busy_ or the globals.
    if (!self)
        co_return;
    busy_ = false;
    // Only a completed selection is taken, read from the plan table's buffer; the tab's account
    // and the displayed account title follow it.
    if (ctx_.GLOBALRESPONSE == rt::response::Completed) {
        Table &t = tableOf(ctx_, pc1);
        const QString compte = t.text(QStringLiteral("COMPTE")).trimmed();
        (tiers ? tiers_ : budget_) = compte;
        if (tiers)
            intituleTiers_->setText(t.text(QStringLiteral("INTITULE")).trimmed());
        NOMCOMPTESELECT = t.text(QStringLiteral("INTITULE")).trimmed();
    }
    ctx_.GLOBALREQUEST = rt::request::None;
    ctx_.GLOBALRESPONSE = rt::response::None;
    // The list is rebuilt even after a cancelled selection, with the former account.
    reconstruire(int(Browser::Start::Bottom));
}

rt::Task<> AfficheLignesComptabilite::appeler(const QString &procedure, int request)
{
    if (busy_ || failed_)
        co_return;
    QPointer<AfficheLignesComptabilite> self(this);
    // Procedures called with a request need a listed line reread into the buffer; Outils, called
    // with None, runs without one.
    if (request != rt::request::None) {
        if (!lignes_->hasRows() || lignes_->rereadHighlighted() != rt::db::kOk)
            co_return;
    }
    busy_ = true;
    ctx_.GLOBALREQUEST = request;
    co_await common::callProcedure(ctx_, procedure);
    if (!self)
        co_return;
    busy_ = false;
    ctx_.GLOBALREQUEST = rt::request::None;
    ctx_.GLOBALRESPONSE = rt::response::None;
    // After the procedure, the journal record and the highlighted line are read again, and the
    // list is rebuilt around that line.
    relireJournal();
    if (lignes_->hasRows())
        lignes_->rereadHighlighted();
    reconstruire(int(Browser::Start::Around));
}

// --- Events and closing --------------------------------------------------------

bool AfficheLignesComptabilite::event(QEvent *e)
{
    if (e->type() == rt::PostedEvent::eventType()) {
        const int n = static_cast<rt::PostedEvent *>(e)->number();
        // A posted Close closes the window through closeEvent and its guard.
        if (n == rt::event::Close) {
            close();
            return true;
        }
        // Change or Delete with no listed line only tells so and stops the event there.
        if ((n == rt::event::Change || n == rt::event::Delete) && nombreLignes_ == 0) {
            rt::msg::Box box;
            box.text = n == rt::event::Change ? u("Pas d'enregistrements à modifier")
                                              : u("Pas d'enregistrement à supprimer");
            rt::msg::show(box, this);
            return true;
        }
    }
    return ListWindow::event(e);
}

void AfficheLignesComptabilite::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // readAgainOnActivation decides from the event whether to reread; it is only allowed once the
    // window is shown and loaded and no action is running.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && loaded_ && !busy_))
        refresh(true);
}

void AfficheLignesComptabilite::closeEvent(QCloseEvent *e)
{
    // A closing program or a failed window always closes; otherwise a running action or a refusal
    // by the guard keeps the window open.
    if (!ctx_.closingDown() && !failed_ && (busy_ || !garde())) {
        e->ignore();
        return;
    }
    // The sort is dropped before saving the placement, so the window opens again in its key's
    // order.
    lignes_->clearSort();
    list_->sync();
    common::INISAVEWINDOW(kSection, common::kInvoiceIni, this);
    e->accept();
}

// --- What the window writes back ------------------------------------------------

void AfficheLignesComptabilite::ecrireFiscalite()
{
    Table &fsc = tableOf(ctx_, common::FISCALITE());
    // set positions on the key and next reads the first record; a settings table that has no
    // record leaves nothing written.
    int rc = fsc.set(QStringLiteral("KEY_ID"));
    if (rc == rt::db::kOk)
        rc = fsc.next();
    if (rc == rt::db::kOk) {
        fsc.setText(QStringLiteral("DERNIERJOURNALUTILISE"), SELECTIONDERNIERJOURNAL);
        fsc.setText(QStringLiteral("DERNIEREXERCICEUTILISE"), QString::number(DERNIEREXERCICEUTILISE));
        rc = fsc.put();
    }
    // kNotAvailable is passed over silently; any other failure shows the table's error text.
    if (rc != rt::db::kOk && rc != rt::db::kNotAvailable)
        rt::msg::show(u("Paramètres"), fsc.error().text, rt::msg::Icon::Exclamation);
}

namespace {

// The settings record and the year's counter, each in its own write; the
// counter is never lowered (lines saved meanwhile raised it). A failure is
// told and the program goes on.
void ecrireRetour(rt::db::TableSet &tables)
{
    Table &fsc = tables[common::FISCALITE()];
    // This function takes 0 as success for open, set, next, put, begin and commit.
    int rc = fsc.isOpen() ? 0 : fsc.open();
    if (rc == 0)
        rc = fsc.set(QStringLiteral("KEY_ID"));
    if (rc == 0)
        rc = fsc.next();
    if (rc == 0) {
        fsc.setText(QStringLiteral("DERNIERJOURNALUTILISE"), SELECTIONDERNIERJOURNAL);
        fsc.setText(QStringLiteral("DERNIEREXERCICEUTILISE"),
                    DERNIEREXERCICEUTILISE ? QString::number(DERNIEREXERCICEUTILISE) : QString());
        fsc.setText(QStringLiteral("DERNIERLETTRAGEUTILISE"), DERNIERLETTRAGEUTILISE);
        rc = fsc.put();
    }
    if (rc != 0 && rc != rt::db::kNotAvailable)
        rt::msg::show(u("Paramètres"),
                      u("Le journal et l'exercice choisis n'ont pas pu être enregistrés.|") + fsc.error().text,
                      rt::msg::Icon::Exclamation);

    // Without a year there is no counter to write.
    if (DERNIEREXERCICEUTILISE == 0)
        return;
    Table &exc = tables[common::EXERCICESCOMPTABLES()];
    rc = exc.isOpen() ? 0 : exc.open();
    if (rc == 0)
        rc = tables.begin({&exc});
    if (rc != 0) {
        rt::msg::show(QStringLiteral("Exercice"), exc.error().text, rt::msg::Icon::Exclamation);
        return;
    }
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), DERNIEREXERCICEUTILISE);
    rc = exc.get(QStringLiteral("KEY_ANNEE"));
    // Example: a stored counter of 120 with DERNIERNUMEROPIECE at 118 is left alone; at 125 it
    // becomes 125.
    if (rc == 0 && exc.integer(QStringLiteral("DERNIERNUMEROPIECE")) < DERNIERNUMEROPIECE) {
        exc.setInteger(QStringLiteral("DERNIERNUMEROPIECE"), DERNIERNUMEROPIECE);
        rc = exc.put();
    }
    if (rc == 0) {
        // An unchanged counter still commits the empty transaction; any failed step rolls it back.
        rc = tables.commit();
    } else {
        tables.rollback();
    }
    // A year that cannot be found is not told; any other failure is.
    if (rc != 0 && rc != rt::db::kRecordNotFound)
        rt::msg::show(QStringLiteral("Exercice"),
                      u("Le dernier numéro de pièce n'a pas pu être enregistré.|") + exc.error().text,
                      rt::msg::Icon::Exclamation);
}

} // namespace

rt::Task<> executerLignesComptabilite(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        // The window lives in its own block, so it and the tables it counts in use are gone before
        // the settings and the counter are written.
        AfficheLignesComptabilite window(ctx);
        common::INIRESTOREWINDOW(kSection, common::kInvoiceIni, &window);
        co_await ctx.run(window);
    }
    ecrireRetour(ctx.local<rt::db::TableSet>());
    // The procedure always answers Cancelled, whatever was done in the window.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

// The registered procedure name simply runs executerLignesComptabilite.
rt::Task<> Affiche_LignesComptabilite(rt::Context &ctx) { return executerLignesComptabilite(ctx); }
ZK_PROCEDURE(Affiche_LignesComptabilite);

} // namespace invoicing
