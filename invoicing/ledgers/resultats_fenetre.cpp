/*
 * Shows the current fiscal year's four statements and its result. Affiche_Resultats takes the
 * period from the globals, fills in its zero dates from the fiscal-year table, refills the four
 * work tables and only then builds the window. The constructor reads those tables once into four
 * in-memory lists and two result labels. Each click on a print button starts a task of its own on
 * the same period. The window's placement is restored after its first sizing and saved on close,
 * under the section named like the procedure.
 */
#include "invoicing/ledgers/resultats_fenetre.h"
#include "invoicing/ledgers/selection.h"

#include "invoicing/accounts/regles_comptes.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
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
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace invoicing::ledgers {

using rt::db::Table;

namespace {

const QString kSection = QStringLiteral("Affiche_Resultats");

// The sign goes into the word and the amount is shown without it, so a result of -123450 cents
// reads "Perte : 1 234,50". Zero is not negative, so it reads as "Bénéfice".
QString texteResultat(const rt::Decimal &r)
{
    const QString mot = r.isNegative() ? QStringLiteral("Perte") : QStringLiteral("Bénéfice");
    return mot + QStringLiteral(" : ") + texteMontant(r.abs().units());
}

} // namespace

// The year is looked up by KEY_ANNEE from a cleared record, so ANNEE is the only field set for the
// read. On a failed open or a missing year it returns false and leaves the period untouched.
// Otherwise it replaces only the zero dates: a period with du = 0 and a set au keeps that au and
// takes the year's start.
bool completerPeriode(rt::db::TableSet &tables, PeriodeExercice &periode)
{
    Table &exc = tables[common::EXERCICESCOMPTABLES()];
    if (!exc.isOpen() && exc.open() != 0)
        return false;
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), periode.annee);
    if (exc.get(QStringLiteral("KEY_ANNEE")) != 0)
        return false;
    if (!periode.du)
        periode.du = std::int32_t(exc.integer(QStringLiteral("DATEDEBUT")));
    if (!periode.au)
        periode.au = std::int32_t(exc.integer(QStringLiteral("DATEFIN")));
    return true;
}

FenetreResultats::FenetreResultats(rt::Context &ctx, const PeriodeExercice &periode) : ctx_(ctx), periode_(periode)
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Résultats de l'exercice %1").arg(periode.annee));
    auto *v = new QVBoxLayout(this);
    const PeriodeExercice avant = periode.precedente();
    auto *titre = new QLabel(QStringLiteral("Période du %1 au %2, comparée à celle du %3 au %4")
                                 .arg(texteJour(periode.du), texteJour(periode.au), texteJour(avant.du), texteJour(avant.au)),
                             this);
    v->addWidget(titre);

    auto *milieu = new QHBoxLayout;
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("ONGLETS"));
    const QString noms[] = {QStringLiteral("Charges"), QStringLiteral("Produits"), QStringLiteral("Trésorerie"),
                            QStringLiteral("Bilan")};
    // The sample text that the four amount columns are sized to.
    const QString m = QStringLiteral("-9 999 999,99");
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // Tab i shows Etat(i). The names and listes_ follow the Etat order, and liste() and remplir()
    // index by that order.
    for (int i = 0; i < 4; ++i) {
        auto *l = new rt::list::MemoryList(onglets_);
        l->setObjectName(QStringLiteral("LISTE_") + noms[i]);
        l->view()->setToolTip(QStringLiteral("Parcours enregistrements"));
        l->setColumns({{QStringLiteral("Compte"), QStringLiteral("0000000")},
                       {QStringLiteral("Intitulé"), comptes::kIntituleLePlusLarge},
                       {QStringLiteral("Débit"), m, droite},
                       {QStringLiteral("Crédit"), m, droite},
                       {QStringLiteral("Solde"), m, droite},
                       {QStringLiteral("Solde N-1"), m, droite}});
        l->setStepColumn(0);
        l->setCountShown(true);
        rt::list::markMainList(l);
        listes_[std::size_t(i)] = l;
        onglets_->addTab(l, noms[i]);
    }
    milieu->addWidget(onglets_, 1);

    auto *cote = new QVBoxLayout;
    auto *groupe = new QGroupBox(QStringLiteral("Résultat de l'exercice"), this);
    auto *g = new QGridLayout(groupe);
    resultat_ = new QLabel(groupe);
    resultat_->setObjectName(QStringLiteral("RESULTAT"));
    QFont f = resultat_->font();
    f.setBold(true);
    resultat_->setFont(f);
    resultat1_ = new QLabel(groupe);
    resultat1_->setObjectName(QStringLiteral("RESULTAT_N1"));
    g->addWidget(new QLabel(QStringLiteral("Exercice N"), groupe), 0, 0);
    g->addWidget(resultat_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Exercice N-1"), groupe), 1, 0);
    g->addWidget(resultat1_, 1, 1);
    cote->addWidget(groupe);

    const QString textes[] = {QStringLiteral("Imprimer les charges"), QStringLiteral("Imprimer les produits"),
                              QStringLiteral("Imprimer le bilan")};
    // Button i prints Impression(i), so the texts and object names must keep the Charges,
    // Produits, Bilan order.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(rt::icons::icon(QStringLiteral("printer.ico")), textes[i], this);
        b->setObjectName(QStringList{QStringLiteral("IMPRIMER_CHARGES"), QStringLiteral("IMPRIMER_PRODUITS"),
                                     QStringLiteral("IMPRIMER_BILAN")}[i]);
        const Impression quoi = Impression(i);
        connect(b, &QPushButton::clicked, this, [this, quoi] {
            // The coroutine lambda captures nothing and takes its values as parameters. Parameters
            // are copied into the coroutine frame, whereas captures would die with the temporary
            // lambda while the print still runs. The period and the current sortie are therefore
            // fixed at the moment of the click.
            ctx_.spawn([](rt::Context &c, Impression q, PeriodeExercice p, common::impression::Sortie s) -> rt::Task<> {
                co_await imprimerResultats(c, q, p, s);
            }(ctx_, quoi, periode_, sortie));
        });
        imprimer_[std::size_t(i)] = b;
        cote->addWidget(b);
    }
    cote->addStretch();
    auto *fermer = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    cote->addWidget(fermer);
    milieu->addLayout(cote);
    v->addLayout(milieu, 1);

    // Affiche_Resultats has already refilled the tables, so the window only reads them here.
    remplir();
    rt::win::applyCommonBehaviour(this);
    // As wide as the lists' columns: a window left to its first show would
    // be held to two thirds of the screen.
    ensurePolished();
    resize(sizeHint());
    // Restored after the resize, so a saved placement is not overwritten by the size hint.
    common::INIRESTOREWINDOW(kSection, common::kInvoiceIni, this);
}

// Each statement's table is read whole in KEY_COMPTABILISATION order. Bilan takes its titles from
// the balance-sheet chart alias and the other three tabs from the other alias; the title is blank
// when the chart has no entry for the account. setRows replaces the tab's rows, so calling this
// again shows the tables as they are at that time.
void FenetreResultats::remplir()
{
    auto &tables = ctx_.local<rt::db::TableSet>();
    Table &titres = tables[common::PLANCOMPTABLE3_ALIAS()];
    Table &titresBilan = tables[common::PLANCOMPTABLE4_ALIAS()];
    for (int i = 0; i < 4; ++i) {
        const Etat e = Etat(i);
        Table &t = tables[tableEtat(e)];
        Table &plan = e == Etat::Bilan ? titresBilan : titres;
        std::vector<QStringList> lignes;
        t.set(QStringLiteral("KEY_COMPTABILISATION"));
        while (t.next() == 0) {
            const QString compte = t.text(QStringLiteral("COMPTABILISATION")).trimmed();
            QStringList l{compte, intitule(plan, compte)};
            for (const char *c : {"TOTALDEBIT", "TOTALCREDIT", "TOTALSOLDE", "TOTALSOLDE0"})
                l << texteMontant(t.integer(QString::fromLatin1(c)));
            lignes.push_back(std::move(l));
        }
        listes_[std::size_t(i)]->setRows(std::move(lignes));
    }
    // The result comes from the tables as they were filled, not from the list rows.
    const ResultatExercice r = resultatExercice(tables);
    resultat_->setText(texteResultat(r.n));
    resultat1_->setText(texteResultat(r.n1));
}

void FenetreResultats::closeEvent(QCloseEvent *e)
{
    common::INISAVEWINDOW(kSection, common::kInvoiceIni, this);
    e->accept();
}

// GLOBALRESPONSE stays None on either early return (year missing, refill refused) and becomes
// Completed only once the window's run is over. completerPeriode has to run first, because both
// the refill and the window title read the completed dates.
rt::Task<> Affiche_Resultats(rt::Context &ctx)
{
    ctx.GLOBALRESPONSE = rt::response::None;
    // These are the tables used by the year lookup, the refill and the titles; ouvertes lives
    // until the procedure returns.
    common::OpenTables ouvertes(ctx, {&common::EXERCICESCOMPTABLES(), &common::LIGNECOMPTABILITE_ALIAS_2(),
                                      &common::PLANCOMPTABLE3_ALIAS(), &common::PLANCOMPTABLE4_ALIAS(),
                                      &common::TAMPON1(), &common::TAMPON2(), &common::TAMPON3(),
                                      &common::TAMPON4()});
    auto &tables = ctx.local<rt::db::TableSet>();
    PeriodeExercice periode = periodeCourante();
    if (!completerPeriode(tables, periode)) {
        rt::msg::show(QStringLiteral("Résultats"),
                      QStringLiteral("L'exercice %1 n'existe pas dans les exercices comptables.").arg(periode.annee),
                      rt::msg::Icon::Exclamation);
        co_return;
    }
    const QString pourquoi = remplirResultats(tables, periode);
    if (!pourquoi.isEmpty()) {
        rt::msg::show(QStringLiteral("Résultats"), pourquoi, rt::msg::Icon::Exclamation);
        co_return;
    }
    // The window lives in the coroutine frame for as long as ctx.run is awaited.
    FenetreResultats fenetre(ctx, periode);
    co_await ctx.run(fenetre);
    ctx.GLOBALRESPONSE = rt::response::Completed;
}

} // namespace invoicing::ledgers

namespace {
using invoicing::ledgers::Affiche_Resultats;
ZK_PROCEDURE(Affiche_Resultats);
} // namespace
