/*
 * Computes analytic results per post for a period. lireAnalytique reads the ledger's class 6 and 7
 * lines, regrouper groups them by post into charges and products, and FenetreAnalytique shows the
 * posts with the lines of the selected one. imprimerAnalytique prints the same groups with
 * per-post and grand totals. The window writes its dates into DATE_DEBUT and DATE_FIN, so
 * Affiche_Analytique rebuilds them from DERNIEREXERCICEUTILISE once the window closes.
 */
#include "invoicing/ledgers/analytique.h"
#include "invoicing/ledgers/resultats_fenetre.h"
#include "invoicing/ledgers/selection.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/memory_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace invoicing::ledgers {

using rt::db::Table;
using namespace rt::report;

namespace {

// The window's object name and its section in the ini file for placement.
const QString kSection = QStringLiteral("Affiche_Analytique");
const QString kImpression = QStringLiteral("Impression_Analytique");

struct Cumul {
    std::int64_t charges = 0, produits = 0;
};
// Integer totals of charges and products over all posts.
Cumul sommes(const std::vector<Poste> &postes)
{
    Cumul s;
    for (const Poste &p : postes) {
        s.charges += p.charges;
        s.produits += p.produits;
    }
    return s;
}

// Result is products less charges: charges 300 and products 1000 give 700.
QString texteTotal(const Cumul &s)
{
    return QStringLiteral("Total : charges %1, produits %2, résultat %3")
        .arg(texteMontant(s.charges), texteMontant(s.produits), texteMontant(s.produits - s.charges));
}

} // namespace

// Only class 6 or 7 accounts whose journal compteDansPeriode accepts count.
bool ligneAnalytique(const QString &compte, const QString &journal)
{
    const int classe = common::classeCompte(compte);
    return (classe == 6 || classe == 7) && compteDansPeriode(journal);
}

// Keys are the trimmed names in upper case, so "Elevage" and "ELEVAGE" merge, shown with the first
// spelling met. Named posts come in key order. Lines with a blank post form a SANS_POSTE post,
// appended last only when it has lines. A class 6 line with debit 50 adds 50 to charges, and a
// class 7 line with credit 200 adds 200 to products. Every post returned has at least one line.
std::vector<Poste> regrouper(const std::vector<LigneAnalytique> &lignes)
{
    std::map<QString, Poste> parCle; // key: the post in upper case
    Poste sans{SANS_POSTE, {}, 0, 0};
    for (const LigneAnalytique &l : lignes) {
        const QString nom = l.poste.trimmed();
        Poste &p = nom.isEmpty() ? sans : parCle[nom.toUpper()];
        // A new map entry starts with an empty name and takes the first line's name. sans already
        // has its name, so it keeps it.
        if (p.nom.isEmpty())
            p.nom = nom;
        p.lignes.push_back(l);
        if (common::classeCompte(l.compte) == 6)
            p.charges += l.debit - l.credit;
        else
            p.produits += l.credit - l.debit;
    }
    std::vector<Poste> l;
    for (auto &[cle, p] : parCle)
        l.push_back(std::move(p));
    if (!sans.lignes.empty())
        l.push_back(std::move(sans));
    return l;
}

// Returns false when the table cannot be opened or a page fails. Lines read before a failed page
// stay in lignes, unsorted.
bool lireAnalytique(rt::db::TableSet &tables, const PeriodeExercice &periode, std::vector<LigneAnalytique> &lignes)
{
    lignes.clear();
    Table &t = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    if (!t.isOpen() && t.open() != 0)
        return false;
    // The ledger's lines of the period on the accounts of classes 6 and 7.
    Selection s(t, Periode{periode.du, periode.au}, Filtre{QStringLiteral("6"), QStringLiteral("8"), {}});
    while (!s.fini(Ordre::Compte)) {
        // Pages of 500 records in account order. Returning true from the callback lets the page go
        // on.
        const int rc = s.page(Ordre::Compte, 500, [&] {
            const QString compte = t.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed();
            const QString journal = t.text(QStringLiteral("JOURNAL")).trimmed();
            if (ligneAnalytique(compte, journal))
                lignes.push_back({t.text(QStringLiteral("AFFECTATIONANALYTIQUE")).trimmed(),
                                  std::int32_t(t.integer(QStringLiteral("DATEMOUVEMENT"))), journal,
                                  t.text(QStringLiteral("PIECE")).trimmed(), compte,
                                  t.text(QStringLiteral("LIBELLE")).trimmed(), t.integer(QStringLiteral("MONTANTSORTIE")),
                                  t.integer(QStringLiteral("MONTANTENTREE"))});
            return true;
        });
        if (rc != 0)
            return false;
    }
    // A stable sort by date, so lines of the same day keep their account order.
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const LigneAnalytique &a, const LigneAnalytique &b) { return a.date < b.date; });
    return true;
}

// Puts the bounds of the last year used back into DATE_DEBUT and DATE_FIN. If that year is not
// found, the globals keep their values and the user is told.
bool retablirPeriode(rt::db::TableSet &tables)
{
    PeriodeExercice p{DERNIEREXERCICEUTILISE, 0, 0};
    if (!completerPeriode(tables, p)) {
        rt::msg::show(QStringLiteral("Résultats analytiques"),
                      QStringLiteral("L'exercice %1 est introuvable : la période reste du %2 au %3.")
                          .arg(DERNIEREXERCICEUTILISE)
                          .arg(texteJour(DATE_DEBUT), texteJour(DATE_FIN)),
                      rt::msg::Icon::Exclamation);
        return false;
    }
    DATE_DEBUT = p.du;
    DATE_FIN = p.au;
    return true;
}

// ---- The window ---------------------------------------------------------------

FenetreAnalytique::FenetreAnalytique(rt::Context &ctx, const PeriodeExercice &periode) : ctx_(ctx), periode_(periode)
{
    // The object name is also the ini section that the placement is restored from and saved to.
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Résultats analytiques de l'exercice %1").arg(periode.annee));
    auto *v = new QVBoxLayout(this);

    auto *haut = new QHBoxLayout;
    const auto date = [this](std::int32_t d, const QString &nom) {
        auto *e = new QDateEdit(rt::date::toQDate(d), this);
        e->setObjectName(nom);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        return e;
    };
    du_ = date(periode.du, QStringLiteral("DU"));
    au_ = date(periode.au, QStringLiteral("AU"));
    calculer_ = new QPushButton(QStringLiteral("Calculer"), this);
    calculer_->setObjectName(QStringLiteral("CALCULER"));
    connect(calculer_, &QPushButton::clicked, this, &FenetreAnalytique::relire);
    haut->addWidget(new QLabel(QStringLiteral("du"), this));
    haut->addWidget(du_);
    haut->addWidget(new QLabel(QStringLiteral("au"), this));
    haut->addWidget(au_);
    haut->addWidget(calculer_);
    haut->addStretch();
    v->addLayout(haut);

    const QString m = QStringLiteral("-9 999 999,99");
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    postes_ = new rt::list::MemoryList(this);
    postes_->setObjectName(QStringLiteral("POSTES"));
    postes_->setColumns({{QStringLiteral("Poste analytique"), QString(20, u'n')},
                         {QStringLiteral("Charges"), m, droite},
                         {QStringLiteral("Produits"), m, droite},
                         {QStringLiteral("Résultat"), m, droite}});
    postes_->setStepColumn(0);
    rt::list::markMainList(postes_);
    v->addWidget(postes_, 1);

    lignes_ = new rt::list::MemoryList(this);
    lignes_->setObjectName(QStringLiteral("LIGNES"));
    lignes_->setColumns({{QStringLiteral("Date"), QStringLiteral("00/00/0000")},
                         {QStringLiteral("Journal"), QStringLiteral("WWW")},
                         {QStringLiteral("Pièce"), QStringLiteral("2026-0000")},
                         {QStringLiteral("Compte"), QStringLiteral("0000000")},
                         {QStringLiteral("Libellé"), QString(30, u'n')},
                         {QStringLiteral("Débit"), m, droite},
                         {QStringLiteral("Crédit"), m, droite}});
    lignes_->setCountShown(true);
    v->addWidget(lignes_, 2);
    // Selecting another post reloads the detail list with that post's lines.
    connect(postes_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { montrerPoste(i.row()); });

    auto *bas = new QHBoxLayout;
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("TOTAL"));
    bas->addWidget(total_, 1);
    imprimer_ = new QPushButton(rt::icons::icon(QStringLiteral("printer.ico")), QStringLiteral("Imprimer"), this);
    imprimer_->setObjectName(QStringLiteral("IMPRIMER"));
    // The period, the groups and the output are passed as by-value parameters, which live in the
    // coroutine frame. The print therefore keeps its own copies even if the window recomputes or
    // closes.
    connect(imprimer_, &QPushButton::clicked, this, [this] {
        ctx_.spawn([](rt::Context &c, PeriodeExercice p, std::vector<Poste> postes,
                      common::impression::Sortie s) -> rt::Task<> { co_await imprimerAnalytique(c, p, postes, s); }(
            ctx_, periode_, regroupement_, sortie));
    });
    auto *fermer = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    bas->addWidget(imprimer_);
    bas->addWidget(fermer);
    v->addLayout(bas);

    // Runs once here so the window opens with the period's results already shown.
    relire();
    rt::win::applyCommonBehaviour(this);
    common::INIRESTOREWINDOW(kSection, common::kInvoiceIni, this);
}

// A start after the end is refused and leaves everything as it was. Otherwise the dates go into
// periode_ and into the globals that Affiche_Analytique restores later. A partial read is
// reported, but its lines are still shown.
void FenetreAnalytique::relire()
{
    const std::int32_t du = rt::date::fromQDate(du_->date());
    const std::int32_t au = rt::date::fromQDate(au_->date());
    if (du > au) {
        rt::msg::show(QStringLiteral("Résultats analytiques"),
                      QStringLiteral("La date de début est postérieure à la date de fin."), rt::msg::Icon::Exclamation);
        return;
    }
    periode_.du = DATE_DEBUT = du;
    periode_.au = DATE_FIN = au;
    std::vector<LigneAnalytique> lignes;
    if (!lireAnalytique(ctx_.local<rt::db::TableSet>(), periode_, lignes))
        rt::msg::show(QStringLiteral("Résultats analytiques"),
                      QStringLiteral("Les écritures n'ont pas pu être lues entièrement."), rt::msg::Icon::Exclamation);
    regroupement_ = regrouper(lignes);
    std::vector<QStringList> rangs;
    for (const Poste &p : regroupement_)
        rangs.push_back({p.nom, texteMontant(p.charges), texteMontant(p.produits), texteMontant(p.resultat())});
    postes_->setRows(std::move(rangs));
    // current() may be out of range after the rows are replaced; montrerPoste then shows no lines.
    montrerPoste(postes_->current());
    total_->setText(texteTotal(sommes(regroupement_)));
    // Printing is enabled only when there is at least one post.
    imprimer_->setEnabled(!regroupement_.empty());
}

// A rank below 0 or past the last post gives an empty detail list.
void FenetreAnalytique::montrerPoste(int rang)
{
    std::vector<QStringList> rangs;
    if (rang >= 0 && std::size_t(rang) < regroupement_.size())
        for (const LigneAnalytique &l : regroupement_[std::size_t(rang)].lignes)
            rangs.push_back({texteJour(l.date), l.journal, l.piece, l.compte, l.libelle, texteMontant(l.debit), texteMontant(l.credit)});
    lignes_->setRows(std::move(rangs));
}

// Saves the placement under the same section the constructor restored from.
void FenetreAnalytique::closeEvent(QCloseEvent *e)
{
    common::INISAVEWINDOW(kSection, common::kInvoiceIni, this);
    e->accept();
}

// ---- The print ------------------------------------------------------------------

namespace {
// Eight boundaries for seven columns; column i spans kBornes[i] to kBornes[i+1]. Libellé, for
// instance, runs from 88 to 200, so its text starts at 89 and is 110 wide (200 - 88 - 2).
const std::vector<double> kBornes{5, 28, 43, 68, 88, 200, 235, 270};
} // namespace

Layout layoutAnalytique()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    l.pageHeaderAt = {0, 5};
    Band &h = l.pageHeader;
    h.height = 24;
    const Font gras = Font{}.boldened();
    h.add({text(5, 1, QStringLiteral("Résultats analytiques")).withFont(Font{}.sized(12).boldened()),
           field(5, 8, QStringLiteral("PERIODE"), 280), box(5, 15, 265, 8)});
    // Only the inner boundaries, 28 to 235, get a line. 5 and 270 are the box's own sides (5 plus
    // 265).
    for (std::size_t i = 1; i + 1 < kBornes.size(); ++i)
        h.add(vline(kBornes[i], 15, 23));
    const QString titres[] = {QStringLiteral("Date"),    QStringLiteral("Journal"), QStringLiteral("Pièce"),
                              QStringLiteral("Compte"),  QStringLiteral("Libellé"), QStringLiteral("Débit"),
                              QStringLiteral("Crédit")};
    for (int i = 0; i < 7; ++i) {
        Item t = text(kBornes[std::size_t(i)] + 1, 17, titres[i], kBornes[std::size_t(i) + 1] - kBornes[std::size_t(i)] - 2);
        // The last two columns, Débit and Crédit, are right-aligned.
        if (i >= 5)
            t.right();
        h.add(t.withFont(gras));
    }
    l.body = QRectF(0, 31, 297, 166);

    Band g;
    g.name = QStringLiteral("poste");
    g.height = 7;
    // The post heading and the total bands are not counted. attendus in imprimerAnalytique
    // likewise counts only detail lines.
    g.counted = false;
    g.add(field(6, 2, QStringLiteral("POSTE"), 200).withFont(gras));
    l.details.push_back(std::move(g));

    Band d;
    d.name = QStringLiteral("detail");
    d.height = 5;
    const char *champs[] = {"DATE", "JOURNAL", "PIECE", "COMPTE", "LIBELLE", "DEBIT", "CREDIT"};
    for (int i = 0; i < 7; ++i) {
        Item f = field(kBornes[std::size_t(i)] + 1, 0.5, QString::fromLatin1(champs[i]),
                       kBornes[std::size_t(i) + 1] - kBornes[std::size_t(i)] - 2);
        if (i >= 5)
            f.right();
        d.add(f);
    }
    l.details.push_back(std::move(d));

    // Two bands with the same content: totalPoste after each post and total at the very end.
    for (const char *nom : {"totalPoste", "total"}) {
        Band t;
        t.name = QString::fromLatin1(nom);
        t.height = 8;
        t.counted = false;
        t.add({hline(5, 270, 0.5), field(6, 2, QStringLiteral("LIBELLETOTAL"), 80).withFont(gras),
               text(90, 2, QStringLiteral("Charges")).withFont(gras),
               field(110, 2, QStringLiteral("CHARGES"), 30).right().withFont(gras),
               text(150, 2, QStringLiteral("Produits")).withFont(gras),
               field(170, 2, QStringLiteral("PRODUITS"), 30).right().withFont(gras),
               text(205, 2, QStringLiteral("Résultat")).withFont(gras),
               field(235, 2, QStringLiteral("RESULTAT"), 34).right().withFont(gras)});
        l.details.push_back(std::move(t));
    }

    piedDePage(l, 240);
    return l;
}

rt::Task<Result> imprimerAnalytique(rt::Context &ctx, const PeriodeExercice &periode, std::vector<Poste> postes,
                                    common::impression::Sortie sortie)
{
    using namespace common::impression;
    Preparation prep(ctx, {&common::PROPRIETAIRES()}, Programme::facturation());
    struct Curseur {
        std::vector<Poste> postes;
        std::size_t poste = 0;
        std::size_t ligne = 0;
        bool commence = false;
    };
    // Shared by read and step, which move through it post by post and line by line.
    auto c = std::make_shared<Curseur>();
    c->postes = std::move(postes);
    long long attendus = 0;
    for (const Poste &p : c->postes)
        attendus += static_cast<long long>(p.lignes.size());

    const auto sommesValeurs = [](const QString &libelle, std::int64_t charges, std::int64_t produits) {
        Values v;
        v.insert(QStringLiteral("LIBELLETOTAL"), libelle);
        v.insert(QStringLiteral("CHARGES"), texteMontant(charges));
        v.insert(QStringLiteral("PRODUITS"), texteMontant(produits));
        v.insert(QStringLiteral("RESULTAT"), texteMontant(produits - charges));
        return v;
    };

    Procedure p;
    p.layout = layoutAnalytique();
    p.common.insert(QStringLiteral("PERIODE"), QStringLiteral("Exercice %1 : du %2 au %3")
                                                   .arg(periode.annee)
                                                   .arg(texteJour(periode.du), texteJour(periode.au)));
    p.read = [c] {
        if (c->commence) {
            ++c->ligne;
            if (c->ligne >= c->postes[c->poste].lignes.size()) {
                ++c->poste;
                c->ligne = 0;
            }
        }
        c->commence = true;
        return c->poste < c->postes.size() ? Read::Record : Read::End;
    };
    p.step = [c, sommesValeurs](Composer &k) {
        const Poste &poste = c->postes[c->poste];
        if (c->ligne == 0) {
            Values g;
            g.insert(QStringLiteral("POSTE"), poste.nom);
            k.print(QStringLiteral("poste"), g);
        }
        const LigneAnalytique &l = poste.lignes[c->ligne];
        Values v;
        v.insert(QStringLiteral("DATE"), texteJour(l.date));
        v.insert(QStringLiteral("JOURNAL"), l.journal);
        v.insert(QStringLiteral("PIECE"), l.piece);
        v.insert(QStringLiteral("COMPTE"), l.compte);
        v.insert(QStringLiteral("LIBELLE"), l.libelle);
        v.insert(QStringLiteral("DEBIT"), texteMontant(l.debit));
        v.insert(QStringLiteral("CREDIT"), texteMontant(l.credit));
        k.print(QStringLiteral("detail"), v);
        if (c->ligne + 1 == poste.lignes.size())
            k.print(QStringLiteral("totalPoste"),
                    sommesValeurs(QStringLiteral("Total ") + poste.nom, poste.charges, poste.produits));
    };
    // With no post at all, no grand total is printed.
    p.atEnd = [c, sommesValeurs](Composer &k) {
        if (c->postes.empty())
            return;
        const Cumul s = sommes(c->postes);
        k.print(QStringLiteral("total"), sommesValeurs(QStringLiteral("Total général"), s.charges, s.produits));
    };
    co_return co_await executerEtat(ctx, prep, std::move(p), kImpression, QStringLiteral("Résultats analytiques"),
                                    attendus, sortie);
}

// GLOBALRESPONSE stays None when the current year cannot be completed. It becomes Completed only
// after the window has run.
rt::Task<> Affiche_Analytique(rt::Context &ctx)
{
    ctx.GLOBALRESPONSE = rt::response::None;
    common::OpenTables ouvertes(ctx, {&common::EXERCICESCOMPTABLES(), &common::LIGNECOMPTABILITE_ALIAS_2()});
    auto &tables = ctx.local<rt::db::TableSet>();
    PeriodeExercice periode = periodeCourante();
    if (!completerPeriode(tables, periode)) {
        // completerPeriode already failed, so this call fails too and shows the message that the
        // year is missing.
        retablirPeriode(tables); // tells that the year is missing
        co_return;
    }
    {
        // The window lives in its own scope, so it is destroyed before the period is restored.
        FenetreAnalytique fenetre(ctx, periode);
        co_await ctx.run(fenetre);
    }
    ctx.GLOBALRESPONSE = rt::response::Completed;
    // The window may have written other dates into DATE_DEBUT and DATE_FIN; this puts back the
    // last year used.
    retablirPeriode(tables);
}

} // namespace invoicing::ledgers

namespace {
using invoicing::ledgers::Affiche_Analytique;
// Registers the procedure so it can be started by name.
ZK_PROCEDURE(Affiche_Analytique);
} // namespace
