/*
 * Shows and prints the VAT summary of a period. The constructor first fills the shared
 * DATE_DEBUT/DATE_FIN globals from the fiscal year when they are blank. recalculer then validates
 * the typed dates, writes them back to those globals, asks recapitulerTva for a RecapitulatifTva,
 * keeps it in recap_, and fills the list and the total labels from it. Printing recomputes first
 * and then passes a copy of recap_ to imprimerRecapitulatifTva, which lays out the page and feeds
 * lines from memory, not from a table. lignesDe gives the list and the print the same lines in the
 * same order.
 */
#include "invoicing/settings/affiche_tva.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/bindings.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/memory_list.h"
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
#include <QVBoxLayout>

namespace invoicing::parametres {

using rt::db::Table;

namespace {

// Turns UTF-8 literals into QString so that accented labels keep their letters.
QString u(const char *s) { return QString::fromUtf8(s); }

const QString kNom = QStringLiteral("Affiche_TVA");
const QString kImpression = QStringLiteral("Recapitulatif_TVA");

QString date(qint32 jour) { return rt::picture::formatDate(jour, u"@d6b"); }
QString montant(const rt::Decimal &d)
{
    // Parsed once, on the first call, and shared by every later call; the padding of the
    // fixed-width picture is trimmed away.
    static const rt::picture::Picture p = rt::picture::Picture::parse(u"@n-15,2");
    return rt::picture::formatNumber(d, p).trimmed();
}
// The rates are joined, then one percent sign is added: {"20,00", "5,50"} gives "20,00 ; 5,50 %".
QString taux(const QStringList &t) { return t.join(QStringLiteral(" ; ")) + QStringLiteral(" %"); }

// The current period, filled from the current year's record when blank.
void remplirPeriode(rt::db::TableSet &tables)
{
    // Only a fully set period skips the lookup. If just one bound is zero, only that bound is
    // filled below.
    if (DATE_DEBUT != 0 && DATE_FIN != 0)
        return;
    Table &exc = tables[common::EXERCICESCOMPTABLES()];
    // The table is opened only when needed and closed only if it was opened here, so a caller's
    // open table is left as it was. A failed open or a missing year leaves the dates unchanged.
    const bool ouverte = exc.isOpen();
    if (!ouverte && exc.open() != rt::db::kOk)
        return;
    exc.record().clear();
    // The record buffer is cleared before the year is set, so no leftover field affects the keyed
    // get.
    exc.setInteger(QStringLiteral("ANNEE"), DERNIEREXERCICEUTILISE);
    if (exc.get(QStringLiteral("KEY_ANNEE")) == rt::db::kOk) {
        if (DATE_DEBUT == 0)
            DATE_DEBUT = qint32(exc.integer(QStringLiteral("DATEDEBUT")));
        if (DATE_FIN == 0)
            DATE_FIN = qint32(exc.integer(QStringLiteral("DATEFIN")));
    }
    if (!ouverte)
        exc.close();
}

// One line per account: collected VAT first, then deductible.
struct LigneImprimee {
    QString nature, compte, taux, montant;
};

std::vector<LigneImprimee> lignesDe(const RecapitulatifTva &r)
{
    // Collected accounts come first, then deductible ones, each in the order of the summary's own
    // vectors.
    std::vector<LigneImprimee> l;
    for (const CompteTva &c : r.collectee)
        l.push_back({u("TVA collectée"), c.compte, taux(c.taux), montant(c.montant)});
    for (const CompteTva &c : r.deductible)
        l.push_back({u("TVA déductible"), c.compte, taux(c.taux), montant(c.montant)});
    return l;
}

} // namespace

// --- The print -----------------------------------------------------------------------

rt::Task<rt::report::Result> imprimerRecapitulatifTva(rt::Context &ctx, RecapitulatifTva recap, qint32 debut,
                                                     qint32 fin, common::impression::Sortie sortie)
{
    using namespace rt::report;
    using namespace common::impression;
    // Only the owners table is prepared here, because the lines come from memory.
    Preparation prep(ctx, {&common::PROPRIETAIRES()}, Programme::facturation());

    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.pageHeaderAt = {0, 5};
    const Font gras = Font{}.boldened();
    Band &h = l.pageHeader;
    h.height = 26;
    h.add({text(5, 1, u("Récapitulatif de TVA")).withFont(Font{}.sized(12).boldened()),
           field(5, 8, QStringLiteral("PERIODE"), 120), box(5, 15, 194, 8),
           text(7, 17, QStringLiteral("Nature")).withFont(gras), text(60, 17, QStringLiteral("Compte")).withFont(gras),
           text(90, 17, QStringLiteral("Taux")).withFont(gras), text(160, 17, QStringLiteral("Montant")).withFont(gras)});
    l.body = QRectF(0, 32, 210, 248);
    Band d;
    d.name = QStringLiteral("detail");
    d.height = 6;
    d.add({field(7, 1, QStringLiteral("NATURE"), 50), field(60, 1, QStringLiteral("COMPTE"), 28),
           field(90, 1, QStringLiteral("TAUX"), 60), field(150, 1, QStringLiteral("MONTANT"), 47).right(),
           hline(5, 199, 6)});
    l.details.push_back(std::move(d));
    Band t;
    t.name = QStringLiteral("totaux");
    t.height = 22;
    t.add({text(7, 2, u("Total TVA collectée")).withFont(gras), field(150, 2, QStringLiteral("COLLECTEE"), 47).right(),
           text(7, 8, u("Total TVA déductible")).withFont(gras),
           field(150, 8, QStringLiteral("DEDUCTIBLE"), 47).right(), text(7, 14, u("TVA due")).withFont(gras),
           field(150, 14, QStringLiteral("DUE"), 47).right().withFont(gras), box(5, 0, 194, 20)});
    l.details.push_back(std::move(t));
    l.pageFooterAt = {5, 284};
    l.pageFooter.height = 8;
    for (const Item &i : editedBy(0, 45, 1))
        l.pageFooter.add(i);
    l.pageFooter.add({text(170, 1, QStringLiteral("Page")), pageNumber(180, 1)});

    // Both are held in shared pointers so that read and step, which are copied into the procedure,
    // share one vector and one cursor. suivante counts the lines delivered, so line suivante - 1
    // is the current one.
    auto lignes = std::make_shared<std::vector<LigneImprimee>>(lignesDe(recap));
    auto suivante = std::make_shared<std::size_t>(0);
    Procedure p;
    p.layout = std::move(l);
    p.common.insert(QStringLiteral("PERIODE"), u("Période du %1 au %2").arg(date(debut), date(fin)));
    // One pass over the lines in memory; a summary without any account
    // still prints its totals.
    p.read = [lignes, suivante, premier = std::make_shared<bool>(true)]() {
        // With no lines, the first call still reports one record, so the report runs and atEnd
        // prints the totals. With two lines, the calls give Record (suivante 1), Record (2), then
        // End.
        if (*premier && lignes->empty()) {
            *premier = false;
            return Read::Record;
        }
        *premier = false;
        return *suivante < lignes->size() ? (++*suivante, Read::Record) : Read::End;
    };
    p.step = [lignes, suivante](Composer &c) {
        // suivante is zero only for the empty-summary record above, which prints no detail line.
        if (*suivante == 0)
            return;
        const LigneImprimee &li = (*lignes)[*suivante - 1];
        Values v;
        v.insert(QStringLiteral("NATURE"), li.nature);
        v.insert(QStringLiteral("COMPTE"), li.compte);
        v.insert(QStringLiteral("TAUX"), li.taux);
        v.insert(QStringLiteral("MONTANT"), li.montant);
        c.print(QStringLiteral("detail"), v);
    };
    // The summary is captured by value, so the totals printed are those of the summary given to
    // this function.
    p.atEnd = [recap](Composer &c) {
        Values v;
        v.insert(QStringLiteral("COLLECTEE"), montant(recap.totalCollectee));
        v.insert(QStringLiteral("DEDUCTIBLE"), montant(recap.totalDeductible));
        v.insert(QStringLiteral("DUE"), montant(recap.due));
        c.print(QStringLiteral("totaux"), v);
    };
    PdfInfo info{.title = u("Récapitulatif de TVA"), .subject = kImpression, .producer = kImpression,
                 .creator = QStringLiteral("zembinvoice"), .author = {}, .keywords = {}};
    // At least 1, matching the one record that is read even for an empty summary.
    const long long attendus = std::max<long long>(1, (long long)lignes->size());
    co_return co_await executer(ctx, prep, std::move(p), kImpression, attendus, sortie, info);
}

// --- The window ----------------------------------------------------------------------

FenetreTva::FenetreTva(rt::Context &ctx) : ctx_(ctx)
{
    setObjectName(kNom);
    setWindowTitle(u("Récapitulatif de TVA"));
    auto *top = new QVBoxLayout(this);
    auto *periode = new QHBoxLayout;
    du_ = new QLineEdit(this);
    du_->setObjectName(QStringLiteral("du"));
    au_ = new QLineEdit(this);
    au_->setObjectName(QStringLiteral("au"));
    // Both date fields accept digits only and are wide enough for the sample date.
    for (QLineEdit *e : {du_, au_}) {
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
        rt::form::applyTyping(e, rt::form::Typing::Digits);
    }
    auto *l1 = new QLabel(QStringLiteral("du"), this);
    l1->setBuddy(du_);
    auto *l2 = new QLabel(QStringLiteral("au"), this);
    l2->setBuddy(au_);
    calculer_ = new QPushButton(QStringLiteral("Calculer"), this);
    calculer_->setObjectName(QStringLiteral("calculer"));
    periode->addWidget(new QLabel(u("Période :"), this));
    periode->addWidget(l1);
    periode->addWidget(du_);
    periode->addWidget(l2);
    periode->addWidget(au_);
    periode->addWidget(calculer_);
    periode->addStretch();
    top->addLayout(periode);

    liste_ = new rt::list::MemoryList(this);
    liste_->setObjectName(QStringLiteral("comptes"));
    liste_->setColumns({{QStringLiteral("Nature"), u("TVA déductible")},
                        {QStringLiteral("Compte"), QStringLiteral("0000000")},
                        {QStringLiteral("Taux"), QStringLiteral("20,00 ; 10,00 ; 5,50 ; 2,10 %")}, // the starting codes
                        {QStringLiteral("Montant"), QStringLiteral("-999 999 999,99"), Qt::AlignRight | Qt::AlignVCenter}});
    rt::list::markMainList(liste_);
    top->addWidget(liste_, 1);

    auto *totaux = new QGridLayout;
    // Creates each value label through the reference, which sets the member pointer, and places it
    // beside its caption in the given row.
    auto total = [&](int rang, const char *libelle, QLabel *&valeur, const char *nom) {
        valeur = new QLabel(this);
        valeur->setObjectName(QString::fromLatin1(nom));
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valeur->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,99")));
        totaux->addWidget(new QLabel(u(libelle), this), rang, 0);
        totaux->addWidget(valeur, rang, 1);
    };
    total(0, "Total TVA collectée :", totalCollectee_, "collectee");
    total(1, "Total TVA déductible :", totalDeductible_, "deductible");
    total(2, "TVA due :", due_, "due");
    // The empty third column takes the extra width, so captions and values stay packed to the
    // left.
    totaux->setColumnStretch(2, 1);
    top->addLayout(totaux);

    auto *boutons = new QHBoxLayout;
    imprimer_ = new QPushButton(QStringLiteral("Imprimer"), this);
    fermer_ = new QPushButton(QStringLiteral("Fermer"), this);
    boutons->addStretch();
    boutons->addWidget(imprimer_);
    boutons->addWidget(fermer_);
    top->addLayout(boutons);

    connect(calculer_, &QPushButton::clicked, this, [this] { recalculer(); });
    // Printing first recomputes from the typed dates, so the print matches the fields. A refused
    // date prints nothing, and imprime_ ignores clicks while a print is running.
    connect(imprimer_, &QPushButton::clicked, this, [this] {
        if (!imprime_ && recalculer())
            ctx_.spawn(lancerImpression());
    });
    connect(fermer_, &QPushButton::clicked, this, &QWidget::close);

    // The period is completed before the dates are shown. It is computed at once, so the window
    // opens showing either figures or the error message.
    remplirPeriode(ctx.local<rt::db::TableSet>());
    du_->setText(date(DATE_DEBUT));
    au_->setText(date(DATE_FIN));
    recalculer();
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    rt::win::fitToContents(this, 560);
}

bool FenetreTva::recalculer()
{
    // Each date is read back with the same picture, and a zero date counts as blank. du is checked
    // before au, and the focus goes to the first refused field.
    const rt::picture::Picture p = rt::picture::Picture::parse(u"@d6");
    const auto du = rt::picture::deformatDate(du_->text(), p);
    const auto au = rt::picture::deformatDate(au_->text(), p);
    for (const auto &[d, e] : {std::pair{du, du_}, std::pair{au, au_}}) {
        if (d.ok() && d.value != 0)
            continue;
        rt::msg::show(windowTitle(), d.ok() ? u("Veuillez saisir une date.") : u("Date invalide : ") + d.error,
                      rt::msg::Icon::Exclamation);
        e->setFocus();
        return false;
    }
    // Equal dates are accepted and give a one-day period.
    if (au.value < du.value) {
        rt::msg::show(windowTitle(), u("La date de fin précède la date de début."), rt::msg::Icon::Exclamation);
        au_->setFocus();
        return false;
    }
    // The period chosen here stays the current one after the window.
    DATE_DEBUT = du.value;
    DATE_FIN = au.value;
    du_->setText(date(DATE_DEBUT));
    au_->setText(date(DATE_FIN));
    RecapitulatifTva r;
    // An empty string means success. Otherwise it holds the reason shown, and recap_, the list and
    // the totals keep their previous values.
    const QString echec = recapitulerTva(ctx_.local<rt::db::TableSet>(), DATE_DEBUT, DATE_FIN, r);
    if (!echec.isEmpty()) {
        rt::msg::show(windowTitle(), u("Le récapitulatif n'a pu être calculé.||") + echec, rt::msg::Icon::Hand);
        return false;
    }
    recap_ = std::move(r);
    std::vector<QStringList> lignes;
    for (const LigneImprimee &l : lignesDe(recap_))
        lignes.push_back({l.nature, l.compte, l.taux, l.montant});
    liste_->setRows(std::move(lignes));
    totalCollectee_->setText(montant(recap_.totalCollectee));
    totalDeductible_->setText(montant(recap_.totalDeductible));
    due_->setText(montant(recap_.due));
    return true;
}

rt::Task<> FenetreTva::lancerImpression()
{
    imprime_ = true;
    // The window may be closed and destroyed while the print is awaited. The guarded pointer lets
    // the flag be cleared only if the window still exists.
    QPointer<FenetreTva> self(this);
    // The summary parameter is taken by value, so the print works on its own copy of recap_.
    co_await imprimerRecapitulatifTva(ctx_, recap_, DATE_DEBUT, DATE_FIN, sortie_);
    if (self)
        self->imprime_ = false;
}

void FenetreTva::closeEvent(QCloseEvent *e)
{
    // Saves the window placement under its name in the invoicing ini file; Affiche_TVA restores it
    // at the next opening.
    common::INISAVEWINDOW(kNom, common::kInvoiceIni, this);
    e->accept();
}

rt::Task<> Affiche_TVA(rt::Context &ctx)
{
    // The window lives in the coroutine frame, and ctx.run is awaited until the window closes, so
    // the caller resumes only then.
    FenetreTva fenetre(ctx);
    common::INIRESTOREWINDOW(kNom, common::kInvoiceIni, &fenetre);
    co_await ctx.run(fenetre);
}

} // namespace invoicing::parametres

namespace {
using invoicing::parametres::Affiche_TVA;
ZK_PROCEDURE(Affiche_TVA);
} // namespace
