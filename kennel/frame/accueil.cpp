/*
 * Runs the breeding program's start in two stages, each with its own opened tables. The first
 * reads the settings record from PROPRIETAIRES, adds one to its launch counter through
 * compterLancement, and shows the welcome window until it closes. Its tables are then released.
 * The second opens the care tables again, runs rechercherSoinsAFaire over the next seven days, and
 * may offer the care calendar. FenetreAccueil only displays the settings record it is given.
 */
#include "kennel/frame/accueil.h"

#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/frame/pending_links.h"
#include "kennel/health/soins_dus.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Table;

int compterLancement(common::EnregistrementParametres &parametres)
{
    Table &t = parametres.table();
    const qint64 avant = t.integer("ZMX:NB_UTILISATIONS");
    // The ceiling is the largest value the declared type of NB_UTILISATIONS can hold, looked up
    // through the table's declaration by field name.
    const qint64 maximum = t.decl().fields()[size_t(t.decl().fieldIndex("NB_UTILISATIONS"))].type.maxValue();
    // At the ceiling nothing is written and kOk is returned, so a full counter never blocks the
    // start; it simply stops counting.
    if (avant >= maximum)
        return rt::db::kOk;
    // The new value goes into the buffer before the write, so the welcome window later shows it: a
    // counter read as 41 is written and shown as 42.
    t.setInteger("ZMX:NB_UTILISATIONS", avant + 1);
    const int rc = parametres.ecrire();
    // On a failed write the buffer is put back to 41, the value still on disk, and the write's
    // error code is returned.
    if (rc != rt::db::kOk)
        t.setInteger("ZMX:NB_UTILISATIONS", avant);
    return rc;
}

RechercheSoins rechercherSoinsAFaire(Table &soins, Table &reprodAlias3, Table &chiots, qint64 aujourdhui)
{
    // The same query as the care calendar and the due list, so the three agree.
    rt::db::Error erreur;
    // premierSoinDu covers today to today + 7. Its result is read three ways below: negative for a
    // failed read, 0 for nothing found, otherwise the day number of the first counting care.
    const qint32 date =
        soinsdus::premierSoinDu(soins, reprodAlias3, chiots, qint32(aujourdhui), qint32(aujourdhui + 7), erreur);
    // A failed read gives up the search: Aucun with the read's error code, and a message naming
    // the table's disk file.
    if (date < 0)
        return {SoinsAFaire::Aucun, erreur.code,
                liens::texteErreur(erreur) + QStringLiteral(" Soins à faire / Next ") + soins.decl().fullDiskName()};
    if (date == 0)
        return {};
    // With today as day 45000, a first care on day 45000 gives Aujourdhui, and one on day 45003
    // gives SeptJours.
    return {date == aujourdhui ? SoinsAFaire::Aujourdhui : SoinsAFaire::SeptJours, 0, {}};
}

// --- The window ------------------------------------------------------------

FenetreAccueil::FenetreAccueil(const rt::db::Record &p, QWidget *parent)
    : QWidget(parent, Qt::Dialog), timer_(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Bienvenue"));
    setWindowIcon(rt::icons::icon(QStringLiteral("Images\\zembicon.ico")));

    // Every label made here is trimmed and given an objectName, so texte() can find it by that
    // name.
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text.trimmed(), this);
        l->setObjectName(name);
        return l;
    };
    auto *layout = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    auto *image = label(QStringLiteral("image"), {});
    image->setPixmap(rt::icons::icon(QStringLiteral("images\\zembicon.gif")).pixmap(64, 64));
    haut->addWidget(image);
    auto *titre = label(QStringLiteral("TITRE"), p.text("ZMX:TITRE"));
    QFont police(QStringLiteral("Arial MT Black"));
    police.setPointSize(16);
    police.setBold(true);
    titre->setFont(police);
    haut->addWidget(titre, 1);
    layout->addLayout(haut);

    for (const char *champ : {"ADRESSE1", "ADRESSE2"})
        layout->addWidget(label(QString::fromLatin1(champ), p.text(QString::fromLatin1(champ))));
    // Postcode and town share one label, each trimmed first and joined by a single blank.
    layout->addWidget(label(QStringLiteral("CP_VILLE"),
                            p.text("ZMX:CP").trimmed() + QLatin1Char(' ') + p.text("ZMX:VILLE").trimmed()));
    for (const char *champ : {"TELEPHONE_FIXE", "EMAIL", "SITEWEB"})
        layout->addWidget(label(QString::fromLatin1(champ), p.text(QString::fromLatin1(champ))));

    auto *grille = new QGridLayout;
    int ligne = 0;
    // Each pair takes the next grid row, with the prompt in column 0 and the named value in column
    // 1; each call advances ligne.
    auto paire = [&](const QString &invite, const QString &nom, const QString &valeur) {
        grille->addWidget(new QLabel(invite, this), ligne, 0);
        grille->addWidget(label(nom, valeur), ligne++, 1);
    };
    paire(QStringLiteral("N°. Eleveur (SCC) :"), QStringLiteral("NUM_ELEVEUR"), p.text("ZMX:NUM_ELEVEUR"));
    paire(QStringLiteral("N°. Siret ou RC. :"), QStringLiteral("NUM_SIRET"), p.text("ZMX:NUM_SIRET"));
    paire(QStringLiteral("VERSION"), QStringLiteral("NUM_VERSION"), p.text("ZMX:NUM_VERSION"));
    // The counter has no prompt and is shown as a number; after a successful compterLancement it
    // includes this start.
    paire(QString(), QStringLiteral("NB_UTILISATIONS"), QString::number(p.integer("ZMX:NB_UTILISATIONS")));
    layout->addLayout(grille);

    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true, .fitColumns = false});
    // The timer fires once, kDureeMs (3000 ms) after construction, and closes the window unless a
    // key or click has closed it first.
    timer_->setSingleShot(true);
    timer_->setInterval(kDureeMs);
    connect(timer_, &QTimer::timeout, this, &QWidget::close);
    timer_->start();
}

QString FenetreAccueil::texte(const QString &element) const
{
    // Returns an empty string when no child label carries that name.
    auto *l = findChild<QLabel *>(element);
    return l ? l->text() : QString();
}

// Any key or click closes the window before its time (its alert keys).
void FenetreAccueil::keyPressEvent(QKeyEvent *event)
{
    // The key is accepted so it does not travel on to a parent widget.
    event->accept();
    close();
}

void FenetreAccueil::mousePressEvent(QMouseEvent *) { close(); }

bool FenetreAccueil::event(QEvent *e)
{
    // Only the runtime's Refresh posted event is handled here, by repainting; every other event,
    // posted or not, goes to QWidget.
    if (e->type() == rt::PostedEvent::eventType()) {
        if (static_cast<rt::PostedEvent *>(e)->number() == rt::event::Refresh) {
            update();
            return true;
        }
    }
    return QWidget::event(e);
}

} // namespace kennel

// --- The procedure ----------------------------------------------------------

namespace {

void signaler(const QString &texte)
{
    // Each problem at start is told in its own exclamation box titled Accueil; none of them stops
    // the procedure.
    rt::msg::show(QStringLiteral("Accueil"), texte, rt::msg::Icon::Exclamation);
}

} // namespace

rt::Task<> Accueil(rt::Context &ctx)
{
    using namespace kennel;
    // The four tables come from the TableSet held by this procedure's context.
    auto &tables = ctx.local<rt::db::TableSet>();
    Table &chiots = tables[common::CHIOTS()];
    Table &proprietaires = tables[common::PROPRIETAIRES()];
    Table &reprod3 = tables[common::REPROD_ALIAS3()];
    Table &soins = tables[common::SOINS()];

    {
        // The tables stay open for this block only: the welcome window runs inside it, and leaving
        // the block releases them before the care search opens its own set.
        liens::OuvertureTables ouverture;
        rt::db::TablesInUse enUsage({&chiots, &proprietaires, &reprod3, &soins}, ouverture.opener());
        common::EnregistrementParametres parametres(proprietaires);
        // The counter is touched only when PROPRIETAIRES opened and its settings record was read;
        // otherwise the opening message is shown instead.
        if (proprietaires.isOpen()) {
            if (parametres.lire() == rt::db::kOk) {
                // A counter that cannot be written (the record locked by the
                // other program) is said; the start goes on.
                if (compterLancement(parametres) != rt::db::kOk)
                    signaler(liens::texteErreur(proprietaires.error()) +
                             QStringLiteral(" - le nombre d'utilisations n'a pu être enregistré."));
            }
        } else {
            signaler(ouverture.message(QStringLiteral(" Open / Accueil ")));
        }
        // The window is given the record buffer as it stands, so it shows the counter after this
        // start's increment, or the restored value after a failed write.
        FenetreAccueil fenetre(proprietaires.record());
        // The procedure waits here until the window closes, by its timer, a key or a click.
        co_await ctx.run(fenetre);
    }

    // Starts at Aucun, so a failed opening or read offers no calendar.
    SoinsAFaire trouve = SoinsAFaire::Aucun;
    {
        liens::OuvertureTables ouverture;
        rt::db::TablesInUse enUsage({&soins, &reprod3, &chiots}, ouverture.opener());
        // An opening failure is told and the search is skipped.
        if (ouverture.erreur != 0) {
            signaler(ouverture.message(QStringLiteral(" Soins à faire / Open ")));
        } else {
            const RechercheSoins r = rechercherSoinsAFaire(soins, reprod3, chiots, rt::date::today());
            // A failed read is told; its result is still Aucun, so no question follows.
            if (r.erreur != 0)
                signaler(r.message);
            trouve = r.resultat;
        }
    }

    if (trouve != SoinsAFaire::Aucun) {
        rt::msg::Box box;
        box.caption = QStringLiteral("Voulez-vous les visualiser?");
        box.text = trouve == SoinsAFaire::Aujourdhui
                       ? QStringLiteral("Il y a des soins à faire aujourd'hui!")
                       : QStringLiteral("Il y a des soins à faire dans les 7 prochains jours!");
        box.icon = rt::msg::Icon::Question;
        box.buttons = rt::msg::Yes | rt::msg::No;
        // No is the default button, so Enter alone does not open the calendar.
        box.defaultButton = rt::msg::No;
        // Yes starts the Affiche_Calendrier procedure and waits for it to finish.
        if (rt::msg::show(box) == rt::msg::Yes)
            co_await common::callProcedure(ctx, QStringLiteral("Affiche_Calendrier"));
    }
    // The response is Cancelled on every path, whatever the user chose.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}
ZK_PROCEDURE(Accueil);
