/*
 * The invoicing program's main window: the constructor builds the menus and the tool bar, ties
 * some commands to procedures by their object names, and starts a one-second timer that updates
 * the day, the time and the year shown in the tool bar. Every command action is kept in commandes_
 * under its object name, which is how brancherProcedures, appliquerNombreContextes and
 * ouvertureFenetre find it. So the menus and the tool bar must be built before those run. The
 * first show queues ouvertureFenetre, which starts the side panel and shows or hides the developer
 * items. Closing is put off until every other context has closed, then runs again on its own.
 */
#include "invoicing/frame/main_frame.h"

#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/frame/recommandations.h"

#include "common/backup/safety_copies.h"
#include "common/frame/frame_parts.h"
#include "common/frame/frame_services.h"
#include "common/frame/stop_texts.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/settings.h"
#include "common/url_handler.h"

#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/table.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace invoicing {

namespace {

// Returned by courante(). Each constructor sets it, and a destructor clears it only while it still
// points to that frame, so a newer frame stays current.
FenetreFacturation *gCourante = nullptr;

const QString kIcone = QStringLiteral("Images\\zembicon.ico");
// The user level that shows the developer's items (it only tidies menus).
const QString kNiveauDeveloppeur = QStringLiteral("VIZER");
// Disabled while more than two contexts run. Both names must be among the commands built by
// construireMenus, because appliquerNombreContextes uses the looked-up actions without a null
// test.
const QStringList kMenusVerrouilles = {QStringLiteral("?PARAMETRAGE"), QStringLiteral("?UTILITAIRESGESTIONCOMPTABLE")};

// Menu texts and object names hold accented letters, so they are read as UTF-8.
QString u(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Commands whose action only starts a procedure by name. The nom must equal an object name given
// in construireMenus, accents included; a name with no action is skipped. A true demarre starts
// the procedure through startProcedure; false spawns callProcedure on this frame's context.
const std::vector<CommandeProcedure> &FenetreFacturation::commandesProcedures()
{
    static const std::vector<CommandeProcedure> list = {
        {"?PARAMETRAGETRANSPORT", "Liste_Transport", true},
        {"?PARAMETRAGEUTILISATION", "Liste_Utilisation", true},
        {"?PARAMETRAGECOMPTABILITGESTIONDESEXERCICES", "Liste_Exercices", true},
        {"?PARAMETRAGECOMPTABILITGESTIONDESJOURNAUX", "Liste_Journaux", true},
        {"?PARAMETRAGECOMPTABILITGESTIONDUPLANCOMPTABLE", "Liste_PlanComptable", true},
        {"?PARAMETRAGECOMPTABILITGESTIONDESPOSTESANALYTIQUE", "Liste_PosteAnalytique", true},
        {u("?PARAMÉTRAGEPARAMETRAGECOMPTABILITÉGESTIONREGLEM"), "Liste_Mode_Reglements", true},
        {u("?UTILITAIRESIMPORTATIONPCMODÈLE"), "ImportPC", true},
        {"?PARAMETRAGECOMPTABILITRAZDESFICHIERS", "RAZ_DONNEES", false},
        {"?UTILITAIRESITEM26", "RAZ_Lettrages", false},
        {"?UTILITAIRESRAZDESRAPPROCHEMENTS", "RAZ_Rapprochements", false},
        {"?UTILITAIRESRAZANALYTIQUE", "RAZ_Analytique", true},
        {"?UTILITAIRESLISEZMOI", "APropos", true},
    };
    return list;
}

FenetreFacturation::FenetreFacturation(rt::Context &ctx, common::EnregistrementParametres &parametres)
    : ctx_(ctx), parametres_(parametres)
{
    gCourante = this;
    setObjectName(QStringLiteral("Main"));
    common::poserFond(this);
    dock_ = common::installerHoteBarre(this);

    // The order matters: brancherProcedures and appliquerNombreContextes look actions up in
    // commandes_, so the menus and the tool bar must exist first.
    construireMenus();
    construireBarreOutils();
    brancherProcedures();

    // Four status labels: zoneEtat numbers them from 1, and majBarreEtat writes the third and the
    // fourth.
    common::installerZonesEtat(this, zones_);

    // Applied once for the present count, then again each time the number of contexts changes.
    appliquerNombreContextes(ctx_.contexts().count());
    connect(&ctx_.contexts(), &rt::Contexts::countChanged, this, &FenetreFacturation::appliquerNombreContextes);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true});
    rt::win::refreshAfterResize(ctx_, this, [this] { REFRESHWINDOW(); });

    timer_.setInterval(1000);
    // The year in use follows the windows that change it (the list of fiscal
    // years, the bookkeeping window, the company settings) within a second.
    connect(&timer_, &QTimer::timeout, this, [this] {
        majBarreEtat(QDateTime::currentDateTime());
        majExercice();
    });
    // Written once before the first tick, so the day and the time show at once.
    majBarreEtat(QDateTime::currentDateTime());
    timer_.start();
    REFRESHWINDOW();
    // The window takes the screen's available size, gets a minimum of at least what the layout
    // needs, and is then maximized.
    if (QScreen *s = screen())
        resize(s->availableGeometry().size());
    setMinimumSize(rt::win::dialogUnits(this, 60, 130).expandedTo(layout()->totalMinimumSize()));
    setWindowState(windowState() | Qt::WindowMaximized);
}

FenetreFacturation::~FenetreFacturation()
{
    // Cleared only when still pointing here, so a frame built in the meantime keeps its place.
    if (gCourante == this)
        gCourante = nullptr;
    if (rt::win::programFrame() == this)
        rt::win::setProgramFrame(nullptr);
}

FenetreFacturation *FenetreFacturation::courante() { return gCourante; }

// Zone 1 gives zones_[0] and zone 4 gives zones_[3]; 0, 5 or any other number gives null.
QLabel *FenetreFacturation::zoneEtat(int zone) const { return zone >= 1 && zone <= 4 ? zones_[zone - 1] : nullptr; }

QAction *FenetreFacturation::ajouter(QMenu *menu, const QString &text, const QString &nom, const QString &help)
{
    // The action is recorded in commandes_ under nom, where commande() and brancherProcedures find
    // it.
    return common::ajouterCommande(commandes_, menu, text, nom, help);
}

QMenu *FenetreFacturation::sousMenu(QMenu *parent, const QString &text, const QString &nom)
{
    return common::ajouterMenu(commandes_, this, parent, text, nom);
}

void FenetreFacturation::construireMenus()
{
    QMenu *programme = sousMenu(nullptr, u("Programme"), u("?PROGRAMME"));
    connect(ajouter(programme, u("Configuration imprimante..."), u("?PRINTSETUP"), u("Configurer l'imprimante")),
            &QAction::triggered, this, [this] { common::configurerImprimante(this); });
    programme->addSeparator();
    connect(ajouter(programme, u("Calculette"), u("?PROGRAMMECALCULETTE")), &QAction::triggered, this, [this] {
        common::lancerCalculette();
        REFRESHWINDOW();
    });
    connect(ajouter(programme, u("Explorer"), u("?PROGRAMMEEXPLORER")), &QAction::triggered, this, [this] {
        common::ouvrirExplorateur();
        REFRESHWINDOW();
    });
    programme->addSeparator();
    QAction *quitter = ajouter(programme, u("Quitter"), u("?EXIT"), u("Quitter l'application"));
    quitter->setIcon(rt::icons::icon(u("Shut Down.ico")));
    connect(quitter, &QAction::triggered, this, &QWidget::close);

    QMenu *parametrage = sousMenu(nullptr, u("Paramétrage"), u("?PARAMETRAGE"));
    // The company settings are called on this frame's context with the change request set (see
    // donneesEntreprise).
    connect(ajouter(parametrage, u("Données Entreprise"), u("?PARAMETRAGEENTREPRISE")), &QAction::triggered, this,
            [this] { ctx_.spawn(donneesEntreprise()); });
    parametrage->addSeparator();
    // No slot is connected here: these items and the accounting items below get theirs from
    // commandesProcedures in brancherProcedures.
    ajouter(parametrage, u("Transport"), u("?PARAMETRAGETRANSPORT"));
    ajouter(parametrage, u("Utilisation"), u("?PARAMETRAGEUTILISATION"));
    parametrage->addSeparator();
    QMenu *compta = sousMenu(parametrage, u("Paramétrage comptabilité"), u("?PARAMETRAGECOMPTABILITE"));
    ajouter(compta, u("Gestion des exercices"), u("?PARAMETRAGECOMPTABILITGESTIONDESEXERCICES"));
    ajouter(compta, u("Gestion des journaux"), u("?PARAMETRAGECOMPTABILITGESTIONDESJOURNAUX"));
    ajouter(compta, u("Gestion du plan comptable"), u("?PARAMETRAGECOMPTABILITGESTIONDUPLANCOMPTABLE"));
    ajouter(compta, u("Gestion des postes analytiques"), u("?PARAMETRAGECOMPTABILITGESTIONDESPOSTESANALYTIQUE"));
    ajouter(compta, u("Gestion des modes de règlement"), u("?PARAMÉTRAGEPARAMETRAGECOMPTABILITÉGESTIONREGLEM"));

    QMenu *utilitaires = sousMenu(nullptr, u("Utilitaires"), u("?UTILITAIRESGESTIONCOMPTABLE"));
    connect(ajouter(utilitaires, u("Recalcul des Soldes"), u("?GESTIONCOMPTABLERECALCULDESSOLDES"),
                    u("Recalcul des soldes du plan comptable.")),
            &QAction::triggered, this, [this] { ctx_.spawn(recalculDesSoldes()); });
    utilitaires->addSeparator();
    ajouter(utilitaires, u("Importation PC modèle"), u("?UTILITAIRESIMPORTATIONPCMODÈLE"));
    utilitaires->addSeparator();
    // The erase empties every fiscal year, not only the current one.
    ajouter(utilitaires, u("RAZ des données comptables"), u("?PARAMETRAGECOMPTABILITRAZDESFICHIERS"),
            u("Concerne tous les exercices."));
    ajouter(utilitaires, u("RAZ des lettrages"), u("?UTILITAIRESITEM26"));
    ajouter(utilitaires, u("RAZ des rapprochements"), u("?UTILITAIRESRAZDESRAPPROCHEMENTS"));
    utilitaires->addSeparator();
    QMenu *outils = sousMenu(utilitaires, u("Outils de développement"), u("?UTILITAIRESOUTILSDEVELOPPEMENT"));
    connect(ajouter(outils, u("Transfert trésorerie vers comptabilité"),
                    u("?UTILITAIRESOUTILSDEDÉVELOPPEMENTTRANSFERTTRÉSOR"),
                    u("Transfère les écritures de trésorerie de la version précédente dans la comptabilité.")),
            &QAction::triggered, this, [this] { ctx_.spawn(transfertTresorerie()); });
    ajouter(outils, u("Nettoyage des postes analytiques"), u("?UTILITAIRESRAZANALYTIQUE"),
            u("Vide les postes analytiques pour les écritures autres que les comptes 6 et 7."));

    // "Lisez moi" sits on the menu bar itself and goes through neither helper, so it is added to
    // commandes_ by hand; brancherProcedures then ties it to APropos.
    QAction *lisezMoi = menuBar()->addAction(u("Lisez moi"));
    lisezMoi->setObjectName(u("?UTILITAIRESLISEZMOI"));
    commandes_.insert(u("?UTILITAIRESLISEZMOI"), lisezMoi);
}

void FenetreFacturation::construireBarreOutils()
{
    toolbar_ = addToolBar(u("Outils"));
    toolbar_->setObjectName(u("?TOOLBARFRAME"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each button is recorded in commandes_ like the menu items. Its tooltip falls back to its
    // text when no tip is given, while the status tip stays as given, possibly empty.
    const auto bouton = [this](const QString &text, const QString &nom, const QString &tip, const QString &icon) {
        QAction *action = toolbar_->addAction(rt::icons::icon(icon), text);
        action->setObjectName(nom);
        action->setToolTip(tip.isEmpty() ? text : tip);
        action->setStatusTip(tip);
        commandes_.insert(nom, action);
        if (QWidget *button = toolbar_->widgetForAction(action))
            button->setCursor(Qt::PointingHandCursor);
        return action;
    };
    // The door button has only an icon and a tip; its close goes through closeEvent like the
    // menu's Quitter.
    connect(bouton({}, u("?BUTTONFERMETURE"), u("Retour à la gestion d'élevage."), u("door_out.jpg")),
            &QAction::triggered, this, &QWidget::close);
    // Hidden or shown by ouvertureFenetre, by user level.
    connect(bouton(u("Débug"), u("?REGION1"), {}, {}), &QAction::triggered, this, &FenetreFacturation::debug);
    toolbar_->addSeparator();
    toolbar_->addWidget(new QLabel(u("Exercice :")))->setObjectName(u("?PROMPT1"));
    // Written by majExercice from DERNIEREXERCICEUTILISE.
    exercice_ = new QLabel;
    exercice_->setObjectName(u("?DERNIEREXERCICEUTILISE"));
    toolbar_->addWidget(exercice_);
    toolbar_->addSeparator();
    connect(bouton(u("Votre site web"), u("?BUTTONVOTRESITEWEB"), {}, u("www_page.gif")), &QAction::triggered,
            this, [this] {
                common::URLHANDLER(this, common::adresseSitePublie(parametres_));
            });
    connect(bouton(u("Documentation"), u("?BUTTONDOCUMENTATION"), {}, u("facture-icon-collection_1084-28.ico")),
            &QAction::triggered, this, [this] { common::URLHANDLER(this, common::adresseDocumentation()); });
    auto *module = new QLabel(u("Module de facturation / gestion"));
    module->setFont(QFont(QStringLiteral("Times New Roman")));
    toolbar_->addWidget(module)->setObjectName(u("?STRING3"));
    connect(bouton(u("Calculette"), u("?BUTTONCALCULETTE"), {}, u("calculator.jpg")), &QAction::triggered, this,
            [this] {
                common::lancerCalculette();
                REFRESHWINDOW();
            });
}

void FenetreFacturation::brancherProcedures()
{
    for (const CommandeProcedure &c : commandesProcedures()) {
        QAction *action = commande(c.nom);
        if (!action)
            continue;
        // Captured by value into each slot.
        const QString procedure = c.procedure;
        if (c.demarre)
            connect(action, &QAction::triggered, this,
                    [this, procedure] { common::startProcedure(ctx_.contexts(), procedure); });
        else
            connect(action, &QAction::triggered, this,
                    [this, procedure] { ctx_.spawn(common::callProcedure(ctx_, procedure)); });
    }
}

rt::Task<> FenetreFacturation::donneesEntreprise()
{
    // Set on this frame's context just before the call, so the settings procedure is reached with
    // a change request.
    ctx_.GLOBALREQUEST = rt::request::Change;
    co_await common::callProcedure(ctx_, QStringLiteral("MAJ_DonneesFiscales"));
}

rt::Task<> FenetreFacturation::recalculDesSoldes()
{
    rt::win::BusyCursor attente;
    // Each step is awaited before the next starts, in this order, and the busy cursor lasts until
    // the last one ends.
    for (const char *p : {"RAZ_Soldes_PC", "RecalculSoldesComptesBilan", "RecalculSoldesComptesResultats",
                          "Liste_PlanComptable_Alias2"})
        co_await common::callProcedure(ctx_, QString::fromLatin1(p));
}

rt::Task<> FenetreFacturation::transfertTresorerie()
{
    // The transfer empties the journal before it writes: it runs only once
    // the user has confirmed and a checked copy of the bookkeeping is safe.
    if (rt::msg::show(u("Transfert trésorerie vers comptabilité"),
                      u("Le journal des écritures sera vidé avant le transfert.||Voulez-vous continuer?"),
                      rt::msg::Icon::Exclamation, rt::msg::Yes | rt::msg::No, rt::msg::No) != rt::msg::Yes)
        co_return;
    QString echec;
    {
        // The busy cursor is scoped to the copy alone, so it is gone before any message shows.
        rt::win::BusyCursor attente;
        echec = common::faireCopiesSecurite({{u("Fichiers/Compta.tps"), u("Securit/Compta.tps")}});
    }
    // A failed copy stops everything before the transfer procedure runs, so the journal is left
    // untouched.
    if (!echec.isEmpty()) {
        rt::msg::show(QString(), echec + u("||Le transfert n'a pas été fait."), rt::msg::Icon::Hand);
        co_return;
    }
    co_await common::callProcedure(ctx_, QStringLiteral("TransfertTresorerie"));
}

void FenetreFacturation::debug()
{
    // Shows the current year, last journal, last matching code and last piece number, joined by
    // '|' as the program's other messages separate their lines.
    rt::msg::show(u("Débug"), QStringList{QString::number(DERNIEREXERCICEUTILISE), SELECTIONDERNIERJOURNAL,
                                         DERNIERLETTRAGEUTILISE, QString::number(DERNIERNUMEROPIECE)}
                                  .join(u'|'));
}

void FenetreFacturation::appliquerNombreContextes(int count)
{
    // Up to two contexts the locked menus stay enabled; with three, say while a list window is
    // open, both are disabled.
    const bool libre = count <= 2;
    for (const QString &nom : kMenusVerrouilles)
        commande(nom)->setEnabled(libre);
    // Once a close was asked and only this frame's context is left, the close is retried, queued,
    // so it runs after the count change has been handled rather than inside the signal.
    if (fermetureDemandee_ && count <= 1)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void FenetreFacturation::REFRESHWINDOW()
{
    // For NUM_VERSION "3.1" and level "VIZER" the title reads "ZEMB-Facturation 3.1  (Niveau
    // utilisateur : VIZER)".
    const QString version = parametres_.table().text(QStringLiteral("NUM_VERSION")).trimmed();
    setWindowTitle(u("ZEMB-Facturation ") + version + u("  (Niveau utilisateur : ") +
                   common::FLAG_UTILISATEUR.trimmed() + u(")"));
    setWindowIcon(rt::icons::icon(kIcone));
    majExercice();
    update();
}

void FenetreFacturation::majExercice()
{
    // Four digits, zero-padded: 2024 shows as 2024, 0 as 0000.
    exercice_->setText(QStringLiteral("%1").arg(DERNIEREXERCICEUTILISE, 4, 10, QLatin1Char('0')));
}

void FenetreFacturation::majBarreEtat(const QDateTime &now)
{
    zones_[2]->setText(common::texteZoneJour(now.date()));
    zones_[3]->setText(common::texteZoneHeure(now.time()));
}

bool FenetreFacturation::event(QEvent *event)
{
    // Every time the frame becomes active again, the title and the year are re-read, catching
    // changes made while another window had the focus.
    if (event->type() == QEvent::WindowActivate)
        REFRESHWINDOW();
    return QMainWindow::event(event);
}

void FenetreFacturation::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show queues the opening steps, which then run once the window is visible.
    if (!ouverte_) {
        ouverte_ = true;
        QMetaObject::invokeMethod(this, &FenetreFacturation::ouvertureFenetre, Qt::QueuedConnection);
    }
}

void FenetreFacturation::ouvertureFenetre()
{
    // The side panel runs as its own procedure, and its handle is kept in THREAD_SIDEPANEL.
    common::THREAD_SIDEPANEL = common::startProcedure(ctx_.contexts(), QStringLiteral("MenuGauche"));
    // The level is trimmed and upper-cased, so "vizer " also counts as the developer's.
    const bool developpeur = common::FLAG_UTILISATEUR.trimmed().toUpper() == kNiveauDeveloppeur;
    commande(QStringLiteral("?UTILITAIRESOUTILSDEVELOPPEMENT"))->setVisible(developpeur);
    // "Débug" shows the program's inner values: for the developer only.
    commande(QStringLiteral("?REGION1"))->setVisible(developpeur);
    // Each opening of the frame calls the recommendations again until FLAG_ACCEPTATION says the
    // conditions were accepted.
    if (!conditionsAcceptees(parametres_.table().text(QStringLiteral("FLAG_ACCEPTATION"))))
        ctx_.spawn(common::callProcedure(ctx_, QStringLiteral("RECOMMANDATIONS")));
    REFRESHWINDOW();
}

void FenetreFacturation::closeEvent(QCloseEvent *event)
{
    // Every other window closes first through its own close handling; the
    // frame closes when they all have.
    if (ctx_.contexts().count() > 1) {
        // Remembered so that appliquerNombreContextes closes the frame once the count falls to 1.
        fermetureDemandee_ = true;
        ctx_.contexts().closeDown(rt::Contexts::Limit, 2);
        // The frame stays open for now.
        event->ignore();
        return;
    }
    // Stopped so no tick writes to the labels of a closing window.
    timer_.stop();
    event->accept();
}

} // namespace invoicing
