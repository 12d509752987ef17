// The descendants list, the male-line window and the bulk photo check.
#include "kennel/pedigree/lignees_fenetres.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/pedigree/verifie_photos.h"
#include "kennel/stock/echantillons.h"
#include "runtime/icons.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/memory_list.h"
#include "runtime/msgbox.h"
#include "runtime/progress.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kennel {

using lignee::Descendance;
using lignee::LignesMales;
using lignee::Maillon;
using lignee::ScanDescendance;
using rt::db::Table;
using rt::list::MemoryColumn;
using rt::list::MemoryList;

namespace {

// The full name of the animal, read by exact id (blank when it is gone).
QString nomComplet(Table &rap, qint32 id)
{
    // Reads the animal into rap's buffer by exact ID on KEY_ID; a failed read gives an empty
    // string rather than an error.
    rap.record().clear();
    rap.setInteger(QStringLiteral("ID"), id);
    if (rap.get(QStringLiteral("KEY_ID")) != 0)
        return {};
    return rt::db::trimRight(common::NOMCOMPLET(rap.text(QStringLiteral("NOM")), rap.text(QStringLiteral("AFFIXE")),
                                                rap.text(QStringLiteral("AFFIXEPLACE"))));
}

// A window of these lists: its placement kept under its section, "Fermer"
// answering completed, any other close cancelled.
class FenetreLignee : public QWidget {
public:
    // The object name is the section name, and the response starts as Cancelled, so only the
    // Fermer button turns it into Completed before closing.
    FenetreLignee(const QString &section, const QString &titre) : section_(section)
    {
        setObjectName(section);
        setWindowTitle(titre);
        fermer_ = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"), this);
        fermer_->setObjectName(QStringLiteral("Fermer"));
        fermer_->setCursor(Qt::PointingHandCursor);
        connect(fermer_, &QPushButton::clicked, this, [this] {
            reponse_ = rt::response::Completed;
            close();
        });
    }
    // Lays out `contenu` above the button and applies the common behaviour.
    void poser(QWidget *contenu)
    {
        // The saved placement is restored only after the layout is built and the common behaviour
        // is applied, so the stored size applies to the finished window.
        auto *v = new QVBoxLayout(this);
        v->addWidget(contenu, 1);
        auto *bas = new QHBoxLayout;
        bas->addStretch();
        bas->addWidget(fermer_);
        v->addLayout(bas);
        rt::win::applyCommonBehaviour(this);
        common::INIRESTOREWINDOW(section_, common::kKennelIni, this);
    }
    int reponse() const { return reponse_; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Saves the placement on every close, whether by Fermer or otherwise, and always accepts
        // the close.
        common::INISAVEWINDOW(section_, common::kKennelIni, this);
        e->accept();
    }

private:
    QString section_;
    QPushButton *fermer_;
    int reponse_ = rt::response::Cancelled;
};

// A pass over `table` behind its progress window, awaited: the window's
// placement kept under `section`, the quick scan asked for meanwhile.
rt::Task<> parcourir(rt::Context &ctx, rt::ProgressWindow &fenetre, Table &table, const QString &section)
{
    // The placement is saved when the progress window closes and restored before it runs, under
    // the same section and INI file.
    QObject::connect(&fenetre, &rt::ProgressWindow::closing, &fenetre,
                     [&fenetre, section] { common::INISAVEWINDOW(section, common::kKennelIni, &fenetre); });
    common::INIRESTOREWINDOW(section, common::kKennelIni, &fenetre);
    // The quick scan is turned on only for this run and turned off once the awaited run returns.
    table.send(QStringLiteral("QUICKSCAN=on"));
    co_await fenetre.runIn(ctx);
    table.send(QStringLiteral("QUICKSCAN=off"));
}

// One scan behind its progress window, awaited: "Cancel" keeps what it
// found. A read error shows message 35 and ends the scan.
rt::Task<> scanner(rt::Context &ctx, Table &table, ScanDescendance::Source source, qint32 id, Descendance &d,
                   const QString &section)
{
    // The step lambda returns true to keep stepping and false to stop. An error stops the scan and
    // is recorded, and the warning is shown only after the window has finished.
    ScanDescendance scan(table, source, id, d);
    rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
    // attendus gives the table's record count, which sizes the progress bar.
    fenetre.setExpected(scan.attendus());
    fenetre.setSlice(25);
    bool erreur = false;
    fenetre.setStep([&] {
        switch (scan.suivant()) {
        case ScanDescendance::Pas::Fait:
            return true;
        case ScanDescendance::Pas::Erreur:
            erreur = true;
            return false;
        case ScanDescendance::Pas::Fin:
            break;
        }
        return false;
    });
    co_await parcourir(ctx, fenetre, table, section);
    if (erreur)
        common::STANDARDWARNING(35, table.decl().messageName());
}

std::vector<MemoryColumn> colonnesMaillon()
{
    // The second value of each column is sample text that sets the column's width, not data.
    return {{QStringLiteral("ID"), echantillon::id(), Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("Nom"), QStringLiteral("Bella Vita Luna Dora")},
            {QStringLiteral("Affixe"), QStringLiteral("des Terres de Valomb")}};
}

std::vector<QStringList> lignesMaillons(const std::vector<Maillon> &maillons)
{
    std::vector<QStringList> out;
    out.reserve(maillons.size());
    for (const Maillon &m : maillons)
        out.push_back({QString::number(m.id), m.nom, m.affixe});
    return out;
}

MemoryList *listeMaillons(const std::vector<Maillon> &maillons, const QString &nom, QWidget *parent)
{
    auto *l = new MemoryList(parent);
    l->setObjectName(nom);
    l->setColumns(colonnesMaillon());
    l->setRows(lignesMaillons(maillons));
    l->view()->setToolTip(QStringLiteral("Parcours enregistrements"));
    return l;
}

} // namespace

// --- Descendants -------------------------------------------------------------

rt::Task<> Descendants(rt::Context &ctx, qint32 reproducteurId)
{
    // Both global values are reset before any work, so an early return still leaves a defined
    // request and response.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    Table &chiots = tables[common::CHIOTS()];
    Table &reproducteurs = tables[common::REPROD_ALIAS2()];
    Table &rap = tables[common::REPROD_ALIAS_PEDIGREE()];
    // The three tables are checked and opened for the duration of the procedure through
    // TablesInUse, each by CheckOpen with argument 1.
    rt::db::TablesInUse inUse({&chiots, &reproducteurs, &rap}, [](Table &t) { common::CheckOpen(t, 1); });
    // The title is built before the scans, from the animal read by exact ID; if that animal is
    // missing, the title ends after "Descendance de ".
    const QString titre = QStringLiteral("Descendance de ") + nomComplet(rap, reproducteurId);

    Descendance d;
    // Puppies are scanned before breeding animals, so for a shared name and affix the puppy's row
    // is the one shown.
    co_await scanner(ctx, chiots, ScanDescendance::Source::Chiots, reproducteurId, d,
                     QStringLiteral("Ajoute_Chiots_Descendance"));
    co_await scanner(ctx, reproducteurs, ScanDescendance::Source::Reproducteurs, reproducteurId, d,
                     QStringLiteral("Ajoute_Reproducteurs_Descendance"));
    // When neither scan found anything, the user gets a message and the response is Cancelled, and
    // no list window opens.
    if (d.vide()) {
        rt::msg::show(QStringLiteral("Pas de resultats !"),
                      QStringLiteral("Aucune descendance enregistrée pour ce reproducteur !"),
                      rt::msg::Icon::Exclamation);
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }

    FenetreLignee fenetre(QStringLiteral("Descendants"), titre);
    auto *liste = new MemoryList(&fenetre);
    liste->setObjectName(QStringLiteral("LISTE"));
    liste->view()->setToolTip(QStringLiteral("Parcours enregistrements"));
    liste->setColumns({{QStringLiteral("Nom"), echantillon::nom()},
                       {QStringLiteral("Affixe"), echantillon::affixe()},
                       {QString(), QStringLiteral("W"), Qt::AlignCenter},
                       {QStringLiteral("Race"), echantillon::race()},
                       {QStringLiteral("Variété"), echantillon::variete()},
                       {QStringLiteral("Sexe"), QStringLiteral("M")}});
    std::vector<QStringList> lignes;
    // The rows come from the map's order (name, then affix, case ignored), and the third column
    // holds the affix placement.
    for (const lignee::Descendant &x : d.lignes())
        lignes.push_back({x.nom, x.affixe, x.affixePlace, x.race, x.variete, x.sexe});
    liste->setRows(std::move(lignes));
    // setStepColumn(0) keys stepping on the name column, and the count of rows is shown.
    liste->setStepColumn(0);
    liste->setCountShown(true);
    rt::list::markMainList(liste);
    fenetre.poser(liste);
    liste->view()->setFocus();
    // The procedure waits here until the window closes, then passes on the window's own response.
    co_await ctx.run(fenetre);
    ctx.GLOBALRESPONSE = fenetre.reponse();
}

rt::Task<> Descendants(rt::Context &ctx)
{
    // Takes the ID currently in the REPRODUCTEURS buffer and narrows it to 32 bits before calling
    // the id version.
    const Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    co_await Descendants(ctx, qint32(rep.integer(QStringLiteral("ID"))));
}
ZK_PROCEDURE(Descendants);

// --- Male lines ----------------------------------------------------------------

namespace lignee {

CadreLignees::CadreLignees(const LignesMales &lignes, QWidget *parent) : QWidget(parent)
{
    // Each list gets its own object name, so the three lists can be told apart by name.
    pere_ = listeMaillons(lignes.pere, QStringLiteral("LISTASCPERE"), this);
    mere_ = listeMaillons(lignes.mere, QStringLiteral("LISTASCMERE"), this);
    communs_ = listeMaillons(lignes.communs, QStringLiteral("LISTASCCOMMUNS"), this);
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Lignée mâle du père "), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Lignée mâle de la mère "), this), 0, 2);
    g->addWidget(pere_, 1, 0);
    g->addWidget(mere_, 1, 2);
    // The gap the joining lines are drawn in.
    g->addItem(new QSpacerItem(0, 3 * fontMetrics().height(), QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    // The common list spans all three grid columns and is centred, so it sits below the gap
    // between the two line lists.
    g->addWidget(communs_, 3, 0, 1, 3, Qt::AlignHCenter);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    // Column 1 stays empty and keeps at least four average characters of width, separating the
    // sire's list from the dam's.
    g->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 4);
    g->setRowStretch(1, 1);
    g->setRowStretch(3, 1);
}

void CadreLignees::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    const QRect c = communs_->geometry();
    // From the bottom centre of each upper list, a 2-pixel line is drawn to the top centre of the
    // common list. The 2-pixel offsets keep the line ends off the lists' borders.
    for (const MemoryList *haut : {pere_, mere_}) {
        const QRect h = haut->geometry();
        p.drawLine(QPoint(h.center().x(), h.bottom() + 2), QPoint(c.center().x(), c.top() - 2));
    }
}

} // namespace lignee

rt::Task<> AscendantsM(rt::Context &ctx, qint32 reproducteurId)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    Table &rap = tables[common::REPROD_ALIAS_PEDIGREE()];
    LignesMales lignes;
    QString titre;
    {
        // The table is used only inside this block: the title and both lines are read here, and
        // the reader holding rap does not outlive the block. The table is therefore released
        // before the window is shown.
        rt::db::TablesInUse inUse({&rap}, [](Table &t) { common::CheckOpen(t, 1); });
        titre = QStringLiteral("Ascendance mâle de ") + nomComplet(rap, reproducteurId);
        lignes = lignee::lignesMales(reproducteurId, lignee::lectureAscendants(rap));
    }
    // The window shows the lines already computed in memory, so nothing is read from the tables
    // while it is open.
    FenetreLignee fenetre(QStringLiteral("AscendantsM"), titre);
    fenetre.poser(new lignee::CadreLignees(lignes, &fenetre));
    co_await ctx.run(fenetre);
    ctx.GLOBALRESPONSE = fenetre.reponse();
}

rt::Task<> AscendantsM(rt::Context &ctx)
{
    const Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    co_await AscendantsM(ctx, qint32(rep.integer(QStringLiteral("ID"))));
}
ZK_PROCEDURE(AscendantsM);

// --- Bulk photo check ------------------------------------------------------------

rt::Task<> VerifiePhotos(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    const photo::DossierPhotos dossier;
    // verification is created outside the inner block, so its bilan and failure count are still
    // available after the table is released.
    lignee::VerificationPhotos verification(rep, dossier);
    {
        rt::db::TablesInUse inUse({&rep}, [](Table &t) { common::CheckOpen(t, 1); });
        rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
        fenetre.setComment(QStringLiteral("Scan des reproducteurs"));
        fenetre.setExpected(verification.attendus());
        fenetre.setSlice(25);
        using Pas = lignee::VerificationPhotos::Pas;
        // fin keeps the first non-Fait step. It stays Fin when the user closes the progress window
        // before the scan ends, and in that case no warning is shown.
        Pas fin = Pas::Fin;
        fenetre.setStep([&] {
            const Pas pas = verification.suivant();
            if (pas == Pas::Fait)
                return true;
            fin = pas;
            return false;
        });
        co_await parcourir(ctx, fenetre, rep, QStringLiteral("VerifiePhotos"));
        // A view failure shows warning 36 and a read failure shows warning 35; both are shown
        // after the progress window has finished.
        if (fin == Pas::EchecVue)
            common::STANDARDWARNING(36);
        else if (fin == Pas::EchecLecture)
            common::STANDARDWARNING(35, QStringLiteral("Reproducteurs"));
    }
    // The summary is always shown, even after a failure or a cancel.
    rt::msg::show(QString(), verification.bilan(), rt::msg::Icon::None);
    // The response is Completed only when no write failed, whether or not the scan reached the
    // end.
    ctx.GLOBALRESPONSE = verification.echecs() == 0 ? rt::response::Completed : rt::response::Cancelled;
}
ZK_PROCEDURE(VerifiePhotos);

} // namespace kennel
