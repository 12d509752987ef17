/*
 * Builds and runs the chart-of-accounts list window that serves the three chart lists and the
 * three account pickers, each described by a static VarianteListe. executerListe takes the request
 * from GLOBALREQUEST, runs a ListePlanComptable until it closes and leaves the window's response
 * in GLOBALRESPONSE. The window builds its tabs, columns, totals and buttons once. refresh then
 * sets up the Browser's key, condition, search and stops from the order tab and class, reads the
 * totals, and afterRead syncs the list and button states. Button actions run as spawned tasks
 * guarded by busy_ and a QPointer. A static initializer registers every variant by its procedure
 * name, and choisirCompte as a typed procedure.
 */
#include "invoicing/accounts/liste_plan_comptable.h"

#include "common/typed_procedure.h"

#include "invoicing/accounts/regles_comptes.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/typed_procedure.h"
#include "common/window_placement.h"
#include "common/list_procedure.h"
#include "runtime/desktop.h"
#include "runtime/icons.h"
#include "runtime/list/browser.h"
#include "runtime/list/form_call.h"
#include "runtime/list/list_widget.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace invoicing::comptes {

using rt::db::Table;
using namespace rt::list;

namespace {

// Accented labels go through UTF-8; plain field and object names use fromLatin1.
QString u(const char *s) { return QString::fromUtf8(s); }
// The table is looked up in the context's local TableSet, so the window works on the caller's
// context's instance.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// Fills only the four names; every flag keeps its struct default until the variant's builder
// changes it.
VarianteListe variante(const char *procedure, const rt::db::TableDecl &table, const char *nom, const char *fiche)
{
    VarianteListe v;
    v.procedure = QString::fromLatin1(procedure);
    v.table = &table;
    v.nomLecture = QString::fromLatin1(nom);
    v.fiche = QString::fromLatin1(fiche);
    return v;
}

QString montant(const rt::Decimal &d) { return d.toString(); }

} // namespace

// Only display text and alignment are answered; any other role gets an invalid QVariant, so the
// view falls back to its defaults.
QVariant cellule(const QVariant &texte, int role, Qt::Alignment align)
{
    if (role == Qt::DisplayRole)
        return texte;
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(align));
    return {};
}

// Built once on first call. The registrations at the end keep the address of each static variant,
// so that address must stay stable.
const VarianteListe &listeGenerale()
{
    static const VarianteListe v = [] {
        VarianteListe r = variante("Liste_PlanComptable", common::PLANCOMPTABLE(), "PlanComptable", "MAJ_PlanComptable");
        r.imprimante = true;
        r.classeUnAuDepart = true;
        return r;
    }();
    return v;
}

const VarianteListe &listeRecherche()
{
    static const VarianteListe v = [] {
        VarianteListe r = variante("Liste_PlanComptable_Alias1", common::PLANCOMPTABLE1_ALIAS(),
                                   "PlanComptable1_Alias", "MAJ_PlanComptable_Allias1");
        r.solde = false;
        r.pdf = true;
        return r;
    }();
    return v;
}

const VarianteListe &listeSoldes()
{
    static const VarianteListe v = [] {
        VarianteListe r = variante("Liste_PlanComptable_Alias2", common::PLANCOMPTABLE2_ALIAS(),
                                   "PlanComptable2_Alias", "MAJ_PlanComptable_Alias2");
        r.totaux = true;
        r.imprimante = true;
        // The print is awaited in the list's context and the list is refreshed afterwards (see
        // act); the other printing variant only starts it.
        r.impressionAttendue = true;
        r.aide = false;
        return r;
    }();
    return v;
}

void ouvrirPlanSimplifie()
{
    rt::desktop::openUrl(QUrl::fromLocalFile(QDir(rt::paths::programFolder()).filePath(kPlanSimplifie)));
}

namespace {

// Settings shared by the three pickers: no balance column, no editing, no help button, and a PDF
// button.
VarianteListe picker(const char *procedure, const rt::db::TableDecl &table, const char *nom)
{
    VarianteListe r = variante(procedure, table, nom, "");
    r.solde = false;
    r.edition = false;
    r.aide = false;
    r.pdf = true;
    return r;
}

} // namespace

const VarianteListe &pickerLigne()
{
    static const VarianteListe v = [] {
        VarianteListe r = picker("Select_PC1_Alias", common::PLANCOMPTABLE1_ALIAS(), "PlanComptable1_Alias");
        // Turns the help button back on after the picker defaults hid it.
        r.aide = true;
        r.classeRemplace = true;
        r.triEntetes = false;
        return r;
    }();
    return v;
}

const VarianteListe &pickerGeneral()
{
    static const VarianteListe v = [] {
        VarianteListe r =
            picker("Select_PlanComptable1_Alias", common::PLANCOMPTABLE1_ALIAS(), "PlanComptable1_Alias");
        // In select mode this picker opens at the top rather than on the buffer's account. Outside
        // select mode, "Sélectionner" stays visible but disabled.
        r.classeRemplace = true;
        r.surTampon = false;
        r.selectionCachee = false;
        r.menu = false;
        return r;
    }();
    return v;
}

const VarianteListe &pickerTva()
{
    static const VarianteListe v = [] {
        VarianteListe r =
            picker("Select_PlanComptable2_Alias", common::PLANCOMPTABLE2_ALIAS(), "PlanComptable2_Alias");
        r.recherche = SearchKind::Step;
        r.triEntetes = false;
        return r;
    }();
    return v;
}

// The request is saved and GLOBALREQUEST cleared, so procedures called from the window do not
// inherit it. The response defaults to Cancelled. The window lives in a block, so it is destroyed
// before the globals are written.
rt::Task<> executerListe(rt::Context &ctx, const VarianteListe &variante, common::ListCall call)
{
    const int request = ctx.GLOBALREQUEST;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    int response = rt::response::Cancelled;
    {
        ListePlanComptable window(ctx, variante, std::move(call), request);
        common::INIRESTOREWINDOW(variante.procedure, common::kInvoiceIni, &window);
        co_await ctx.run(window);
        response = window.response();
    }
    // Cleared again because actions and forms run from the window may have left a request in it.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = response;
}

ListePlanComptable::ListePlanComptable(rt::Context &ctx, const VarianteListe &variante, common::ListCall call,
                                       int request)
    : ctx_(ctx), variante_(variante), call_(std::move(call)), request_(request)
{
    Table &table = tableOf(ctx, *variante.table);
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::initializer_list<Table *>{&table},
                                                    [](Table &t) { common::CheckOpen(t, 1); });
    browser_ = std::make_unique<Browser>(table);
    // Read failures show message 35 through readFailedOnce, naming the table; any other browser
    // failure shows message 36.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([this] { common::STANDARDWARNING(35, variante_.nomLecture); });
        else
            common::STANDARDWARNING(36);
    };
    // classe_ 0 is the "Classe 1" tab; the default -1 lists every class.
    if (variante.classeUnAuDepart)
        classe_ = 0;
    build();
    setParts({browser_.get(), list_, insert_, change_, delete_, false});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListePlanComptable::~ListePlanComptable() = default;

void ListePlanComptable::build()
{
    const auto &d = *variante_.table;
    // Column keys are the table's prefix, a colon and a column name, except the balance column.
    const QString prefixe = d.prefix() + u':';
    setObjectName(variante_.procedure);
    setWindowTitle(QStringLiteral("Plan comptable"));
    auto *top = new QVBoxLayout(this);
    classes_ = new QTabBar(this);
    classes_->setObjectName(QStringLiteral("CLASSES"));
    for (const QString &t : ongletsClasses())
        classes_->addTab(t);
    // The tab in front at opening lists nothing of its own until chosen.
    classes_->setCurrentIndex(call_.frontTab >= 0 && call_.frontTab < classes_->count() ? call_.frontTab : 0);
    top->addWidget(classes_);
    ordres_ = new QTabBar(this);
    ordres_->setObjectName(QStringLiteral("ORDRES"));
    ordres_->addTab(u("N° Compte"));
    ordres_->addTab(u("Intitulé"));
    top->addWidget(ordres_);

    list_ = new ListWidget(*browser_, this);
    list_->setBanded(true);
    top->addWidget(list_, 1);
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // Text cells are trimmed of trailing blanks; the account number is centred and other text
    // left-aligned.
    auto texte = [](const char *f) {
        return [name = QString::fromLatin1(f)](const Row &r, int role) -> QVariant {
            return cellule(rt::db::trimRight(r.records[0].text(name)), role,
                           name == u"COMPTE" ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        };
    };
    auto somme = [droite](const char *f) {
        return [name = QString::fromLatin1(f), droite](const Row &r, int role) -> QVariant {
            return cellule(montant(r.records[0].decimal(name)), role, droite);
        };
    };
    // Sample text that sizes the amount columns and, with two spaces added, the total labels.
    const QString echantillonMontant = QStringLiteral("-99 999 999 999,99");
    std::vector<ListColumn> colonnes{
        {QStringLiteral("Compte"), texte("COMPTE"), QStringLiteral("0000000"), prefixe + QStringLiteral("Compte"),
         field(d, "COMPTE"), Qt::AlignCenter},
        {u("Intitulé"), texte("INTITULE"), QString(40, u'n'), prefixe + QStringLiteral("Intitule"), field(d, "INTITULE")},
        {u("Débit"), somme("DEBIT"), echantillonMontant, prefixe + QStringLiteral("Debit"), field(d, "DEBIT"), droite},
        {u("Crédit"), somme("CREDIT"), echantillonMontant, prefixe + QStringLiteral("Credit"), field(d, "CREDIT"), droite}};
    if (variante_.solde) {
        // The balance is displayed from comptes::solde, but it sorts on a computed
        // debit-minus-credit column added to the view, whose index goes into sortComputed.
        ListColumn solde{QStringLiteral("Solde"),
                         [droite](const Row &r, int role) -> QVariant {
                             return cellule(montant(comptes::solde(r.records[0])), role, droite);
                         },
                         echantillonMontant, QStringLiteral("Interm_Solde"), field(d, "DEBIT"), droite};
        solde.sortComputed = browser_->view().addDifference(field(d, "DEBIT"), field(d, "CREDIT"));
        colonnes.push_back(std::move(solde));
    }
    // Clearing both the sort field and the computed index keeps a header double click from
    // reordering any column.
    if (!variante_.triEntetes)
        for (ListColumn &c : colonnes) {
            c.sortField = {};
            c.sortComputed = -1;
        }
    list_->setColumns(std::move(colonnes));

    // Three label/value pairs sit in a single grid row. col advances by two per pair, so col/2 is
    // 0, 1, 2 when each value is named. totalLabels_ ends up in debit, credit, balance order,
    // which lireTotaux relies on.
    if (variante_.totaux) {
        auto *pied = new QGridLayout;
        int col = 0;
        for (const char *t : {"Total débit :", "Total crédit :", "Solde :"}) {
            auto *l = new QLabel(u(t), this);
            auto *v = new QLabel(this);
            v->setObjectName(QStringList{QStringLiteral("TOTAL_DEBIT"), QStringLiteral("TOTAL_CREDIT"),
                                         QStringLiteral("TOTAL_SOLDE")}[col / 2]);
            v->setAlignment(droite);
            v->setMinimumWidth(fontMetrics().horizontalAdvance(echantillonMontant + QStringLiteral("  ")));
            v->setFrameShape(QFrame::StyledPanel);
            pied->addWidget(l, 0, col++, Qt::AlignRight);
            pied->addWidget(v, 0, col++);
            totalLabels_.push_back(v);
        }
        top->addLayout(pied);
    }

    auto *boutons = new QHBoxLayout;
    auto bouton = [this, boutons](const QString &text, const char *name, const char *icon = nullptr) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (icon)
            b->setIcon(rt::icons::icon(QString::fromLatin1(icon)));
        boutons->addWidget(b);
        return b;
    };
    select_ = bouton(u("Sélectionner"), "SELECT");
    insert_ = bouton(QStringLiteral("Ajouter"), "INSERT");
    change_ = bouton(QStringLiteral("Modifier"), "CHANGE");
    delete_ = bouton(QStringLiteral("Supprimer"), "DELETE");
    if (variante_.imprimante) {
        print_ = bouton(QString(), "PRINT", "printer.jpg");
        print_->setToolTip(QStringLiteral("Imprimer le plan comptable"));
    }
    if (variante_.pdf) {
        pdf_ = bouton(QString(), "PDF", "pdf.ico");
        pdf_->setToolTip(u("Plan comptable simplifié"));
    }
    boutons->addStretch();
    close_ = bouton(QStringLiteral("Fermer"), "CLOSE");
    help_ = bouton(QStringLiteral("Aide"), "HELP");
    help_->setVisible(variante_.aide);
    top->addLayout(boutons);
    // "Sélectionner" is shown in select mode or when the variant does not hide it, and is enabled
    // only in select mode.
    const bool selecting = request_ == rt::request::Select;
    select_->setVisible(selecting || !variante_.selectionCachee);
    select_->setEnabled(selecting);
    list_->setSelecting(selecting);
    // Without editing, the edit buttons are hidden and disabled and the list gets only the select
    // button. The popup menu then offers "Sélectionner" alone, if the variant has a menu.
    if (variante_.edition) {
        list_->setButtons(insert_, change_, delete_, select_);
        list_->setMenu([this] { return menuText(); }, {insert_, change_, delete_, select_});
    } else {
        for (QPushButton *b : {insert_, change_, delete_}) {
            b->hide();
            b->setEnabled(false);
        }
        list_->setButtons(nullptr, nullptr, nullptr, select_);
        if (variante_.menu)
            list_->setMenu([this] { return menuText(); }, {select_});
    }

    // A click reaches choisirClasse even on the tab already current. The currentChanged path also
    // fires on a click, but its second call returns early once nothing is stale; before the first
    // load, that path does nothing.
    connect(classes_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0)
            choisirClasse(i);
    });
    connect(classes_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && loaded_)
            choisirClasse(i);
    });
    connect(ordres_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    // A header reorder rereads in place, keeping the highlighted row, then updates the sums and
    // button states.
    connect(list_, &ListWidget::orderChanged, this, [this] {
        list_->readKeepingRow();
        lireTotaux();
        afterRead();
    });
    // A page size change posts a Refresh event instead of reading at once.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    // Ignored while an action runs. With no rows, or when the highlighted record cannot be reread
    // into the buffer, the answer is Cancelled; otherwise Completed, with the account in the
    // buffer.
    connect(select_, &QPushButton::clicked, this, [this] {
        if (busy_)
            return;
        if (!browser_->hasRows() || browser_->rereadHighlighted() != rt::db::kOk) {
            end(rt::response::Cancelled);
            return;
        }
        end(rt::response::Completed);
    });
    connect(insert_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Insert)); });
    connect(change_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Change)); });
    connect(delete_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Delete)); });
    if (print_)
        connect(print_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(0)); });
    if (pdf_)
        connect(pdf_, &QPushButton::clicked, this, [] { ouvrirPlanSimplifie(); });
    // Rereading the highlighted row leaves its account in the buffer for the caller before the
    // window answers.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (browser_->hasRows())
            browser_->rereadHighlighted();
        end(request_ == rt::request::Select ? rt::response::Cancelled : rt::response::Completed);
    });
}

// Entries are joined by '|', with '-' before the select entry. "Modifier" and "Supprimer" take the
// '~' form when there are no rows; "Sélectionner" takes it unless the window is selecting and has
// rows.
QString ListePlanComptable::menuText() const
{
    const QString choix = request_ == rt::request::Select && browser_->hasRows() ? u("Sélectionner")
                                                                                   : u("~Sélectionner");
    if (!variante_.edition)
        return choix;
    return (browser_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer|-|")
                                : QStringLiteral("Ajouter|~Modifier|~Supprimer|-|")) +
           choix;
}

// Tabs below kOngletsClasses map to class 0 …; the later tab gives -1, every class. With
// classeRemplace, the first choice sets sansAppelant_ for good. Until then, remplace forces a
// reread even when the chosen tab is the one already in front.
void ListePlanComptable::choisirClasse(int onglet)
{
    const int classe = onglet < kOngletsClasses ? onglet : -1;
    const bool remplace = variante_.classeRemplace && !sansAppelant_;
    if (classe == classe_ && loaded_ && !stale_ && !remplace)
        return;
    classe_ = classe;
    if (variante_.classeRemplace)
        sansAppelant_ = true;
    stale_ = true;
    refresh(false);
}

// Does nothing while busy or after a failure. Resets the browser on first load, after an order or
// class change, when forced, or when a read was put off; otherwise it only resyncs through
// afterRead.
void ListePlanComptable::refresh(bool forced)
{
    if (busy_ || failed_)
        return;
    const auto &d = *variante_.table;
    const int ordre = ordres_->currentIndex();
    const bool changed = stale_ || ordre != browsedOrder_;
    if (!loaded_ || changed || forced || browser_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        if (!loaded_) {
            // The first load opens on the buffer's account only in select mode with surTampon;
            // otherwise it opens at the top. After a change, the search is cleared and the list
            // reopens on the highlighted account if there are rows. A forced reread keeps
            // Start::Around.
            start = request_ == rt::request::Select && variante_.surTampon ? Browser::Start::Search
                                                                           : Browser::Start::Top;
        } else if (changed) {
            if (browser_->hasRows())
                browser_->rereadHighlighted();
            browser_->clearSearch();
            start = browser_->hasRows() ? Browser::Start::Search : Browser::Start::Top;
        } else if (browser_->hasRows()) {
            browser_->rereadHighlighted();
        }
        loaded_ = true;
        stale_ = false;
        browsedOrder_ = ordre;
        Browser::Setup s;
        const QString champ = ordre == 1 ? QStringLiteral("INTITULE") : QStringLiteral("COMPTE");
        s.key = d.keyIndex(ordre == 1 ? QStringLiteral("KEY_INTITULE") : QStringLiteral("KEY_COMPTE"));
        // Once a tab has replaced the caller's restriction, the class condition stands alone;
        // otherwise it is joined to the caller's filter.
        s.condition = sansAppelant_ ? conditionOnglet(d, classe_) : call_.filter && conditionOnglet(d, classe_);
        s.search = {variante_.recherche, field(d, champ)};
        // Typing stops at 50 characters in title order and at 7 in number order.
        s.stops = {StopsKind::Text, field(d, champ), ordre == 1 ? 50 : 7};
        browser_->setSetup(std::move(s));
        browser_->reset(start);
        // A failed reset skips the totals and returns without afterRead.
        if (failed_)
            return;
        lireTotaux();
    }
    afterRead();
}

// totaux_ is cleared first, so a failed read leaves zero sums. Sums come in hundredths: debit
// 150000 and credit 50000 give 1500,00, 500,00 and a balance of 1000,00.
void ListePlanComptable::lireTotaux()
{
    if (!variante_.totaux)
        return;
    const auto &d = *variante_.table;
    totaux_ = {};
    const auto t = browser_->view().totals({field(d, "DEBIT"), field(d, "CREDIT")});
    if (!t) {
        readFailedOnce([this] { common::STANDARDWARNING(35, variante_.nomLecture); });
        return;
    }
    totaux_.comptes = t->count;
    totaux_.debit = rt::Decimal::fromUnits(t->sums[0], 2);
    totaux_.credit = rt::Decimal::fromUnits(t->sums[1], 2);
    totaux_.solde = rt::Decimal::fromUnits(t->sums[0] - t->sums[1], 2);
    totalLabels_[0]->setText(montant(totaux_.debit));
    totalLabels_[1]->setText(montant(totaux_.credit));
    totalLabels_[2]->setText(montant(totaux_.solde));
}

void ListePlanComptable::afterRead()
{
    list_->sync();
    // Change and delete need a row and no failure; insert keeps its state.
    const bool rows = browser_->hasRows() && !failed_;
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
}

// Request 0 is the print button. Edit requests are ignored in variants without editing, and every
// request is ignored while another action runs. The QPointer detects a window closed during an
// await.
rt::Task<> ListePlanComptable::act(int request)
{
    if (busy_ || (request != 0 && !variante_.edition))
        co_return;
    QPointer<ListePlanComptable> self(this);
    if (request == 0) {
        // The printed chart: every account whatever the list shows.
        if (browser_->hasRows())
            browser_->rereadHighlighted();
        // Without impressionAttendue, the print procedure is only started and the list does not
        // wait. Otherwise it is awaited with busy_ set, then the list is force-reread.
        if (!variante_.impressionAttendue) {
            common::startProcedure(ctx_.contexts(), QStringLiteral("Impression_PlanComptable"));
            co_return;
        }
        busy_ = true;
        ctx_.GLOBALREQUEST = rt::request::None;
        co_await common::callProcedure(ctx_, QStringLiteral("Impression_PlanComptable"));
        if (!self)
            co_return;
        busy_ = false;
        ctx_.GLOBALRESPONSE = rt::response::None;
        refresh(true);
        co_return;
    }
    // Change and delete need a highlighted row; insert does not.
    if (request != rt::request::Insert && !browser_->hasRows())
        co_return;
    busy_ = true;
    const VarianteListe *v = &variante_;
    const int r = co_await rt::list::callFormOnRow(
        ctx_, *browser_, request, [v](rt::Context &c) { return common::callProcedure(c, v->fiche); }, list_);
    if (!self)
        co_return;
    busy_ = false;
    ctx_.GLOBALRESPONSE = rt::response::None;
    // After the form returns, the highlight is placed according to the request and the form's
    // result, unless a read has failed.
    if (!failed_)
        rt::list::placeAfterForm(*browser_, request, r);
    lireTotaux();
    afterRead();
    list_->setFocus();
}

// The response is stored before close(), so executerListe reads it once run returns.
void ListePlanComptable::end(int response)
{
    response_ = response;
    close();
}

// On activation the list is reread only when it is open, loaded and idle, as readAgainOnActivation
// decides.
void ListePlanComptable::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && loaded_ && !busy_))
        refresh(true);
}

// The sort is cleared and the list synced before the placement is saved.
void ListePlanComptable::closeEvent(QCloseEvent *e)
{
    browser_->clearSort();
    list_->sync();
    common::INISAVEWINDOW(variante_.procedure, common::kInvoiceIni, this);
    QWidget::closeEvent(e);
}

} // namespace invoicing::comptes

namespace invoicing::comptes {

// Opens the table if needed, then clears the buffer and puts the given account in it, so the list
// can open on that account. A non-empty class restricts the list through its first character. On
// Completed, the buffer's account is trimmed and handed back; the list's response is returned
// either way.
rt::Task<int> choisirCompte(rt::Context &ctx, common::ChoixCompte &choix)
{
    const rt::db::TableDecl &plan = common::PLANCOMPTABLE1_ALIAS();
    Table &t = tableOf(ctx, plan);
    if (!t.isOpen())
        t.open();
    t.record().clear();
    t.setText(QStringLiteral("COMPTE"), choix.compte);
    // Named before the co_await: GCC 12 mishandles the temporaries of a
    // conditional inside a co_await's arguments.
    common::ListCall call = choix.classe.isEmpty() ? common::ListCall{} : appelClasse(plan, choix.classe.at(0));
    co_await executerListe(ctx, listeRecherche(), std::move(call));
    if (ctx.GLOBALRESPONSE == rt::response::Completed)
        choix.compte = rt::db::trimRight(t.text(QStringLiteral("COMPTE")));
    co_return ctx.GLOBALRESPONSE;
}

} // namespace invoicing::comptes

namespace {
using invoicing::comptes::executerListe;
// Runs during static initialization: it registers choisirCompte as a typed procedure, then each of
// the six variants as a list procedure under its own name, each capturing the variant's stable
// address.
const bool enregistrees = [] {
    // A third party's form asks for its account with a `ChoixCompte`.
    common::registerTypedProcedure<common::ChoixCompte &>(QStringLiteral("Liste_PlanComptable_Alias1"),
                                                          &invoicing::comptes::choisirCompte);
    using namespace invoicing::comptes;
    for (const auto *v : {&listeGenerale(), &listeRecherche(), &listeSoldes(), &pickerLigne(), &pickerGeneral(),
                          &pickerTva()})
        common::registerListProcedure(v->procedure, [v](rt::Context &ctx, common::ListCall call) {
            return executerListe(ctx, *v, std::move(call));
        });
    return true;
}();
} // namespace
