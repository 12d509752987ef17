/*
 * Builds the summary window and the procedures that open it. Each entry point opens a VuePedigree
 * on the context's pedigree view. ouvrirFenetre then builds FenetreBilanHdEd with a closure that
 * computes the summary for a generation count. The window computes in its constructor and again on
 * each spin box change, showing counts through montrer. A read that fails, at opening or later, is
 * reported by signalerEchecLecture with the table's own error. The closure and onEchec hold
 * references into the VuePedigree, which lives in the awaiting coroutine's frame until the window
 * closes.
 */
#include "kennel/stock/bilan_hd_ed_window.h"

#include "common/opening/checkopen.h"

#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Also the window's object name and the key under which its placement is restored and saved.
const QString kProcedure = QStringLiteral("Bilan_HD_ED");
const QString kPictureNombre = QStringLiteral("@n2");
const QString kPicturePourcentage = QStringLiteral("@n6,2");

// The number of generations: 1 to 5. What cannot become a number of that
// range is refused as it is typed, with a beep, and the value stays.
class SpinGenerations : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Only Invalid input beeps, such as 7 against the range 1 to 5; partial input passes silently.
    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State s = QSpinBox::validate(input, pos);
        if (s == QValidator::Invalid)
            QApplication::beep();
        return s;
    }
};

// The captions of one block's lines, classes A to E then not given.
std::array<QString, kNbClassesDysplasie> libelles(const QString &bloc)
{
    // Only the A to C captions carry the block name, for example "Nombre HD/A :".
    return {QStringLiteral("Nombre %1/A :").arg(bloc),
            QStringLiteral("Nombre %1/B :").arg(bloc),
            QStringLiteral("Nombre %1/C :").arg(bloc),
            QStringLiteral("Nombre D :"),
            QStringLiteral("Nombre E :"),
            QStringLiteral("Nombre non renseigné :")};
}

// One block of counts: caption, count, and for A to C the percentage.
QGridLayout *bloc(QWidget *parent, const QString &nom, std::array<QLabel *, kNbClassesDysplasie> &nombres,
                  std::array<QLabel *, 3> &pourcentages)
{
    auto *grid = new QGridLayout;
    const auto textes = libelles(nom);
    // Gives object names such as NB_HD_A, PC_ED_C or NB_ED_NC, in ClasseDysplasie order.
    static const char *const suffixes[] = {"A", "B", "C", "D", "E", "NC"};
    for (int c = 0; c < kNbClassesDysplasie; ++c) {
        // The grid row is the class index.
        grid->addWidget(new QLabel(textes[size_t(c)], parent), c, 0);
        auto *n = new QLabel(parent);
        n->setObjectName(QStringLiteral("NB_%1_%2").arg(nom, QLatin1String(suffixes[c])));
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(n, c, 1);
        nombres[size_t(c)] = n;
        // Only A to C get a percentage and a "%" column, matching the three entries of
        // pourcentage.
        if (c < 3) {
            auto *p = new QLabel(parent);
            p->setObjectName(QStringLiteral("PC_%1_%2").arg(nom, QLatin1String(suffixes[c])));
            p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(p, c, 2);
            grid->addWidget(new QLabel(QStringLiteral("%"), parent), c, 3);
            pourcentages[size_t(c)] = p;
        }
    }
    return grid;
}

void montrer(const ComptesDysplasie &comptes, const std::array<QLabel *, kNbClassesDysplasie> &nombres,
             const std::array<QLabel *, 3> &pourcentages)
{
    for (size_t c = 0; c < nombres.size(); ++c)
        nombres[c]->setText(rt::picture::formatNumber(qint64(comptes.nombre[c]), kPictureNombre).trimmed());
    for (size_t c = 0; c < pourcentages.size(); ++c)
        pourcentages[c]->setText(rt::picture::formatNumber(comptes.pourcentage[c], kPicturePourcentage).trimmed());
}

// A read of the breeding animals failed: catalogue message 35 with the
// read's own error.
void signalerEchecLecture(const SourcePedigreeTable &source)
{
    // The error is saved before the warning is shown.
    const rt::db::Error &e = source.erreur();
    common::saveError({e.code, e.text, e.driverCode, e.driverText});
    common::STANDARDWARNING(35, QStringLiteral("Reproducteurs"));
}

// Shows the window for a start given by `calcul` and waits until it closes.
rt::Task<> ouvrirFenetre(rt::Context &ctx, const QString &nomComplet, FenetreBilanHdEd::Calcul calcul,
                         const SourcePedigreeTable &source)
{
    // The constructor has already computed one generation.
    FenetreBilanHdEd fenetre(nomComplet, std::move(calcul), ctx.GLOBALREQUEST);
    // A failure at opening is reported and no window is shown; GLOBALRESPONSE is then left as it
    // was.
    if (fenetre.bilan().etat == BilanHdEd::Etat::EchecLecture) {
        signalerEchecLecture(source);
        co_return;
    }
    // Holds source by reference; it stays valid because the caller's VuePedigree outlives this
    // awaited task.
    fenetre.onEchec = [&source](const BilanHdEd &) { signalerEchecLecture(source); };
    // Placement is restored before run shows the window; closeEvent saves it again.
    common::INIRESTOREWINDOW(kProcedure, common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    // Stays cancelled unless "Fermer" was used, for example after a failed recalculation closed
    // the window.
    ctx.GLOBALRESPONSE = fenetre.reponse();
}

// The context's pedigree view, opened for the life of the object.
struct VuePedigree {
    // Members initialise in declaration order, so table is bound before inUse checks it open and
    // before source keeps it.
    explicit VuePedigree(rt::Context &ctx)
        : table(ctx.local<rt::db::TableSet>()[common::REPROD_ALIAS_PEDIGREE()]), inUse({&table}, [](rt::db::Table &t) { common::CheckOpen(t, 1); }),
          source(table)
    {
    }
    rt::db::Table &table;
    rt::db::TablesInUse inUse;
    SourcePedigreeTable source;
};

} // namespace

FenetreBilanHdEd::FenetreBilanHdEd(const QString &nomComplet, Calcul calcul, int request, QWidget *parent)
    : QWidget(parent, Qt::Window), calcul_(std::move(calcul)), request_(request),
      reponse_(rt::response::Cancelled)
{
    setWindowTitle(kTitreBilanHdEd);
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
    setObjectName(kProcedure);

    auto *nom = new QLabel(nomComplet, this);
    nom->setObjectName(QStringLiteral("NOMCOMPLET"));
    QFont gras = nom->font();
    gras.setBold(true);
    nom->setFont(gras);
    nom->setAlignment(Qt::AlignCenter);

    generations_ = new SpinGenerations(this);
    generations_->setObjectName(QStringLiteral("NBGENERATION"));
    generations_->setRange(1, 5);
    generations_->setSingleStep(1);
    // Set before the valueChanged connection, so it triggers no recalculation; it matches the
    // one-generation computation at the end of the constructor.
    generations_->setValue(1);
    // The summary follows the arrows at once, and typed numbers once accepted.
    generations_->setKeyboardTracking(false);
    auto *ligneGenerations = new QHBoxLayout;
    ligneGenerations->addWidget(new QLabel(QStringLiteral("Nombre de générations"), this));
    ligneGenerations->addWidget(generations_);
    ligneGenerations->addWidget(new QLabel(QStringLiteral("(5 maximum)"), this));
    ligneGenerations->addStretch();

    auto *blocs = new QHBoxLayout;
    blocs->addLayout(bloc(this, QStringLiteral("HD"), nombresHd_, pourcentagesHd_));
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::VLine);
    trait->setFrameShadow(QFrame::Sunken);
    blocs->addWidget(trait);
    blocs->addLayout(bloc(this, QStringLiteral("ED"), nombresEd_, pourcentagesEd_));

    individus_ = new QLabel(this);
    individus_->setObjectName(QStringLiteral("NBINDIVIDUS"));
    auto *ligneIndividus = new QHBoxLayout;
    ligneIndividus->addStretch();
    ligneIndividus->addWidget(new QLabel(QStringLiteral("sur"), this));
    ligneIndividus->addWidget(individus_);
    ligneIndividus->addWidget(new QLabel(QStringLiteral("individus"), this));
    ligneIndividus->addStretch();

    auto *fermer = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    auto *ligneBoutons = new QHBoxLayout;
    ligneBoutons->addStretch();
    ligneBoutons->addWidget(fermer);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(nom);
    principal->addLayout(ligneGenerations);
    principal->addLayout(blocs);
    principal->addLayout(ligneIndividus);
    principal->addLayout(ligneBoutons);

    connect(generations_, &QSpinBox::valueChanged, this, [this] { recalculer(); });
    connect(fermer, &QPushButton::clicked, this, [this] {
        // A select request gets cancelled, because no animal is chosen here.
        reponse_ = request_ == rt::request::Select ? rt::response::Cancelled : rt::response::Completed;
        close();
    });
    // A posted Refresh redisplays the stored summary without computing again; other event numbers
    // are left to other handlers.
    rt::onPosted(this, [this](int number) {
        if (number != rt::event::Refresh)
            return false;
        afficher();
        return true;
    });
    rt::win::applyCommonBehaviour(this);

    // Computed only now, after the labels exist, because afficher writes into them.
    bilan_ = calcul_(generations_->value());
    afficher();
}

void FenetreBilanHdEd::recalculer()
{
    bilan_ = calcul_(generations_->value());
    afficher();
    // The counts read before the failure are shown before the window closes.
    if (bilan_.etat == BilanHdEd::Etat::EchecLecture) {
        if (onEchec)
            onEchec(bilan_);
        // Closing runs closeEvent, which saves placement, and ends the run awaited in
        // ouvrirFenetre.
        close();
    }
}

void FenetreBilanHdEd::afficher()
{
    montrer(bilan_.hanches, nombresHd_, pourcentagesHd_);
    montrer(bilan_.coudes, nombresEd_, pourcentagesEd_);
    // For example 3 generations show 14.
    individus_->setText(QString::number(bilan_.individus));
}

void FenetreBilanHdEd::closeEvent(QCloseEvent *event)
{
    // Runs on every close, including the close after a failed read.
    common::INISAVEWINDOW(kProcedure, common::kKennelIni, this);
    event->accept();
}

rt::Task<> Bilan_HD_ED(rt::Context &ctx, qint32 animalId)
{
    // Nothing is read for an id of 0 or less.
    if (animalId <= 0) {
        rt::msg::show(kTitreBilanHdEd, QStringLiteral("Aucun reproducteur n'est sélectionné."));
        co_return;
    }
    VuePedigree vue(ctx);
    AscendantDysplasie depart;
    // Read only for the full name; an unknown id is reported the same way as a failed read, and no
    // window opens.
    if (vue.source.lire(animalId, depart) != SourcePedigree::Lecture::Lu) {
        signalerEchecLecture(vue.source);
        co_return;
    }
    // The closure holds vue by reference, which stays valid across the co_await; each computation
    // reads the start animal again.
    co_await ouvrirFenetre(
        ctx, depart.nomComplet,
        [&vue, animalId](int generations) { return calculerBilanHdEdReproducteur(vue.source, animalId, generations); },
        vue.source);
}

rt::Task<> Bilan_HD_ED_Chiot(rt::Context &ctx, qint32 pereId, qint32 mereId, const QString &nomComplet)
{
    // Nothing is read before the window; a failure shows up in its first computation and is
    // handled by ouvrirFenetre.
    VuePedigree vue(ctx);
    co_await ouvrirFenetre(
        ctx, nomComplet,
        [&vue, pereId, mereId](int generations) { return calculerBilanHdEd(vue.source, pereId, mereId, generations); },
        vue.source);
}

rt::Task<> Bilan_HD_ED(rt::Context &ctx)
{
    // Takes the ID of the current record in the REPRODUCTEURS buffer; 0 or less gives the "no
    // animal selected" message.
    const rt::db::Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    co_await Bilan_HD_ED(ctx, qint32(rep.integer("ID")));
}

rt::Task<> Bilan_HD_ED(rt::Context &ctx, const QString &FICHIERAPPEL)
{
    // Only the first character counts, so "Reproducteurs" is treated as R.
    const QString appel = FICHIERAPPEL.left(1);
    if (appel == QLatin1String("R")) {
        co_await Bilan_HD_ED(ctx);
    } else if (appel == QLatin1String("C")) {
        const rt::db::Table &cht = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
        co_await Bilan_HD_ED_Chiot(ctx, qint32(cht.integer("ID_PERE")), qint32(cht.integer("ID_MERE")),
                                   common::NOMCOMPLET(cht.text("NOM"), cht.text("AFFIXE"), cht.text("AFFIXEPLACE"), 80));
    } else {
        // With both ids 0 no read happens: every slot is unknown and the name line is blank.
        co_await Bilan_HD_ED_Chiot(ctx, 0, 0, QString());
    }
}

ZK_PROCEDURE(Bilan_HD_ED);

} // namespace kennel
