/*
 * Builds and runs the breeding program's main window. The menus and toolbar register every action
 * under a name in commandes_, and brancherProcedures() then wires each named command to its
 * procedure. The count of open contexts drives the lock rule and a staged close: with more than
 * two contexts the locked menus and buttons are disabled. A close request first asks every other
 * context to close and completes once the frame is alone. A one-second timer keeps the day and
 * time zones current, and the first show queues the side bar and the welcome window.
 */
#include "kennel/frame/main_frame.h"

#include <QScreen>


#include "common/frame/frame_parts.h"
#include "common/frame/frame_services.h"
#include "common/frame/stop_texts.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/settings.h"
#include "common/url_handler.h"
#include "common/window_placement.h"

#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/ini.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "runtime/storage/table.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace kennel {

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that frame,
// so destroying an older frame never clears a newer one.
FenetrePrincipale *gCourante = nullptr;

const QString kIcone = QStringLiteral("Images\\zembicon.ico");
// The user level that shows the developer's items. Not a protection: the
// user level only tidies the menus.
const QString kNiveauDeveloppeur = QStringLiteral("VIZER");

// What the lock rule switches.
const QStringList kMenusVerrouilles = {QStringLiteral("?PARAMETRAGE"), QStringLiteral("?FICHIERS"),
                                       QStringLiteral("?UTILITAIRES")};
// These names and kMenusVerrouilles are looked up with commande() and dereferenced without a null
// check. Each must therefore be registered by construireMenus or construireBarreOutils before
// appliquerNombreContextes first runs.
const QStringList kBoutonsVerrouilles = {
    QStringLiteral("?BUTTONFERMER"), QStringLiteral("?BUTTONGESTIONSITEWEB"),
    QStringLiteral("?BUTTONPLANNING"), QStringLiteral("?BUTTONCALENDRIERSOINS"),
    QStringLiteral("?BUTTONSIMULATEURPEDIGREE")};

// The procedure name is taken by value so the coroutine frame keeps its own copy across the
// suspension.
rt::Task<> appelerAvecPuppyZero(rt::Context &ctx, QString procedure)
{
    // The weights export takes the puppy id in the request: 0 for all.
    ctx.GLOBALREQUEST = 0;
    co_await common::callProcedure(ctx, procedure);
}

} // namespace

const std::vector<CommandeProcedure> &FenetrePrincipale::commandesProcedures()
{
    // Each entry gives the command name, the procedure name, and whether the procedure is started
    // in a context of its own (true) or awaited on the frame's context (false). Names with no
    // registered action are skipped by brancherProcedures. Liste_Affixes is reached from two
    // commands.
    static const std::vector<CommandeProcedure> list = {
        // Paramétrage
        {"?PARAMETRAGECHAMPSLIBRES", "MAJ_ZMXinit", true},
        {"?PARAMETRAGEEXPOSITIONSCLASSES", "Liste_Classes", true},
        {"?PARAMETRAGEEXPOSITIONSQUALIFICATIFS", "Liste_Qualificatifs_Expositions", true},
        {"?PARAMTRAGEEXPOSITIONSTITRES", "Liste_Titres_Expositions", true},
        {"?PARAMTRAGECONCOURSTRAVAILTYPEDECONCOURS", "Liste_Type_Travail", true},
        {"?PARAMTRAGECONCOURSTRAVAILCATGORIES", "Liste_Categories_Travail", true},
        {"?PARAMTRAGECONCOURSTRAVAILQUALIFICATIFS", "Liste_Qualificatifs_Travail", true},
        {"?PARAMTRAGECONCOURSTRAVAILTITRE", "Liste_Titres_Travail", true},
        {"?PARAMTRAGEREPRODUCTEURSAFFIXE", "Liste_Affixes", true},
        {"?FICHIERSITEM6", "Liste_Races", true},
        {"?FICHIERSCOULEURS", "Liste_Couleurs", true},
        {"?FICHIERSPOILS", "Liste_Poils", true},
        {"?PARAMTRAGESOINSVACCINS", "Liste_Vaccins", true},
        {"?PARAMTRAGESOINSSOIGNANTS", "Liste_Soignants", true},
        {"?PARAMTRAGESOINSTYPEDESOINS", "Liste_TypeSoins", true},
        {QString::fromUtf8("?PARAMÉTRAGESOINSMEDICAMENTS"), "Select_Medoc", true},
        {"?PARAMTRAGESOINSRAZPRIODICIT", "RAZ_Periodicite", true},
        {QString::fromUtf8("?PARAMÉTRAGEAFFIXES"), "Liste_Affixes", true},
        {"?FICHIERSCOMMUNES", "Liste_Communes", true},
        // Fichiers
        {"?FICHIERSLIAISON", "Liste_Reproducteurs_Tiers", true},
        {"?FICHIERSTABLEAUIDSZ", "Affiche_Tableau_ID_SZ", true},
        {"?FICHIERSBASEWINSIS", "Affiche_BaseWinSIS_CAT", true},
        // Utilitaires
        {"?UTILITAIRESIMPRESSIONCERTIFICATSAILLIE", "Lance_Imprime_Certificat_Saillie", false},
        {"?UTILITAIRESIMPRESSIONSDEMANDECONFIRMATION", "Impression_Demande_Confirmation_Choix", false},
        {"?UTILITAIRESIMPRESSIONSDCLARATIONNAISSSANCE", "Lance_Imprime_Declaration_Naissance", false},
        {"?UTILITAIRESOUTILSDEVELOPPEMENTTRANSFERTPOIDSCHIOTS", "Chiots_Poids_CSV", false},
        {"?UTILITAIRESIMPORTDATABASE", "ImportBaseWinSIS_CAT", false},
        {"?UTILITAIRESVIDAGEDESFICHIERS", "RAZ_DONNEES", false},
        {"?UTILITAIRESSAUVEGARDE", "LanceSauvegarde", false},
        {"?UTILITAIRESREPRISE", "Reprise_Sauvegardes_Automatiques", true},
        {"?UTILITAIRESPHOTOSENMASSE", "VerifiePhotos", true},
        // The maintenance transfer runs in a context of its own: the frame
        // locks its menus meanwhile, and the side bar and the windows it
        // opens go on while the transfer waits on the network.
        {"?UTILITAIRESMAINTENANCEENVOIDONNEES", "Export_Donnees_Maintenance", true},
        {"?UTILITAIRESMAINTENANCEREPRISEDONNEES", "Import_Donnees_Maintenance", true},
        {"?UTILITAIRESRINDEXATION", "REINDEXATION", false},
        {"?APROPOS", "APropos", true},
        // Toolbar
        {"?BUTTONGESTIONSITEWEB", "MenuGestionSites", true},
        {"?BUTTONPLANNING", "Affiche_Planing", true},
        {"?BUTTONCALENDRIERSOINS", "Affiche_Calendrier", true},
        {"?BUTTONSIMULATEURPEDIGREE", "Pedigree_Simulation_Choix_Parents", true},
    };
    return list;
}

FenetrePrincipale::FenetrePrincipale(rt::Context &ctx, common::EnregistrementParametres &parametres)
    : ctx_(ctx), parametres_(parametres)
{
    // Set first, so that FenetrePrincipale::courante() returns this frame while the rest of the
    // construction runs.
    gCourante = this;
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("ZEMB - Elevage"));
    common::poserFond(this);
    dock_ = common::installerHoteBarre(this);

    // The menus and the toolbar must exist before brancherProcedures and the two rules below,
    // which all find actions by name.
    construireMenus();
    construireBarreOutils();
    brancherProcedures();

    // Fills zones_. majBarreEtat writes its third and fourth zones, so this must run before the
    // first status update.
    common::installerZonesEtat(this, zones_);

    appliquerRegleDeveloppeur();
    // Applied once with the current count, then again at every change of the count.
    appliquerNombreContextes(ctx_.contexts().count());
    connect(&ctx_.contexts(), &rt::Contexts::countChanged, this,
            &FenetrePrincipale::appliquerNombreContextes);

    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true});
    rt::win::refreshAfterResize(ctx_, this, [this] { REFRESHWINDOW(); });

    // Ticks once a second; the first update below fills the zones without waiting for the first
    // tick.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { majBarreEtat(QDateTime::currentDateTime()); });
    majBarreEtat(QDateTime::currentDateTime());
    timer_.start();
    REFRESHWINDOW();
    // The frame opens maximised; the size of the screen's work area stands
    // in where no window manager maximises it.
    if (QScreen *s = screen())
        resize(s->availableGeometry().size());
    // The minimum size is applied before maximising, so a window manager that honours minimum
    // sizes gets it from the start.
    appliquerTailleMinimale();
    setWindowState(windowState() | Qt::WindowMaximized);
}

FenetrePrincipale::~FenetrePrincipale()
{
    // The program-frame registration is cleared only if it is still this window.
    if (gCourante == this)
        gCourante = nullptr;
    if (rt::win::programFrame() == this)
        rt::win::setProgramFrame(nullptr);
}

FenetrePrincipale *FenetrePrincipale::courante() { return gCourante; }

QAction *FenetrePrincipale::commande(const QString &nom) const { return commandes_.value(nom); }

QLabel *FenetrePrincipale::zoneEtat(int zone) const
{
    // Zones are numbered 1 to 4 from outside, so zone 3 is zones_[2]. Any other number gives null.
    return zone >= 1 && zone <= 4 ? zones_[zone - 1] : nullptr;
}

QAction *FenetrePrincipale::ajouter(QMenu *menu, const QString &text, const QString &nom, const QString &help)
{
    return common::ajouterCommande(commandes_, menu, text, nom, help);
}

QMenu *FenetrePrincipale::sousMenu(QMenu *parent, const QString &text, const QString &nom)
{
    return common::ajouterMenu(commandes_, this, parent, text, nom);
}

void FenetrePrincipale::construireMenus()
{
    // Turns the UTF-8 literals, with their accented labels, into QStrings.
    const auto u = [](const char *text) { return QString::fromUtf8(text); };

    QMenu *programme = sousMenu(nullptr, u("Programme"), u("?PROGRAMME"));
    connect(ajouter(programme, u("Configuration imprimante..."), u("?PRINTSETUP"),
                    u("Configurer l'imprimante")),
            &QAction::triggered, this, &FenetrePrincipale::configurerImprimante);
    programme->addSeparator();
    connect(ajouter(programme, u("Calculette"), u("?PROGRAMMECALCULETTE")), &QAction::triggered,
            this, &FenetrePrincipale::lancerCalculette);
    connect(ajouter(programme, u("Explorer"), u("?PROGRAMMEEXPLORER")), &QAction::triggered, this,
            &FenetrePrincipale::ouvrirExplorateur);
    programme->addSeparator();
    QAction *quitter = ajouter(programme, u("Quitter"), u("?EXIT"), u("Quitter l'application"));
    quitter->setIcon(rt::icons::icon(u("Shut Down.ico")));
    connect(quitter, &QAction::triggered, this, &QWidget::close);

    QMenu *parametrage = sousMenu(nullptr, u("Paramétrage"), u("?PARAMETRAGE"));
    ajouter(parametrage, u("Champs libres / Divers"), u("?PARAMETRAGECHAMPSLIBRES"));
    parametrage->addSeparator();
    QMenu *expos = sousMenu(parametrage, u("Expositions"), {});
    ajouter(expos, u("Classes"), u("?PARAMETRAGEEXPOSITIONSCLASSES"));
    ajouter(expos, u("Qualificatifs"), u("?PARAMETRAGEEXPOSITIONSQUALIFICATIFS"));
    ajouter(expos, u("Titres"), u("?PARAMTRAGEEXPOSITIONSTITRES"));
    QMenu *travail = sousMenu(parametrage, u("Concours Travail"), {});
    ajouter(travail, u("Types de concours"), u("?PARAMTRAGECONCOURSTRAVAILTYPEDECONCOURS"));
    ajouter(travail, u("Catégories"), u("?PARAMTRAGECONCOURSTRAVAILCATGORIES"));
    ajouter(travail, u("Qualificatifs"), u("?PARAMTRAGECONCOURSTRAVAILQUALIFICATIFS"));
    ajouter(travail, u("Titre"), u("?PARAMTRAGECONCOURSTRAVAILTITRE"));
    QMenu *repro = sousMenu(parametrage, u("Reproducteurs"), {});
    ajouter(repro, u("Affixes"), u("?PARAMTRAGEREPRODUCTEURSAFFIXE"));
    ajouter(repro, u("Races"), u("?FICHIERSITEM6"));
    ajouter(repro, u("Couleurs"), u("?FICHIERSCOULEURS"));
    ajouter(repro, u("Poils"), u("?FICHIERSPOILS"));
    QMenu *soins = sousMenu(parametrage, u("Soins"), {});
    ajouter(soins, u("Vaccins"), u("?PARAMTRAGESOINSVACCINS"));
    ajouter(soins, u("Soignants"), u("?PARAMTRAGESOINSSOIGNANTS"));
    ajouter(soins, u("Type de soins"), u("?PARAMTRAGESOINSTYPEDESOINS"));
    soins->addSeparator();
    ajouter(soins, u("Médicaments"), u("?PARAMÉTRAGESOINSMEDICAMENTS"));
    soins->addSeparator();
    ajouter(soins, u("RAZ Périodicité"), u("?PARAMTRAGESOINSRAZPRIODICIT"),
            u("RAZ des soins dont la date de renouvellement est inférieure à la date du jour."));
    parametrage->addSeparator();
    QMenu *fichiersParam = sousMenu(parametrage, u("Fichiers"), {});
    ajouter(fichiersParam, u("Affixes"), u("?PARAMÉTRAGEAFFIXES"));
    fichiersParam->addSeparator();
    ajouter(fichiersParam, u("Communes"), u("?FICHIERSCOMMUNES"));

    QMenu *fichiers = sousMenu(nullptr, u("Fichiers"), u("?FICHIERS"));
    ajouter(fichiers, u("Liaison Chiens_Propriétaires"), u("?FICHIERSLIAISON"));
    fichiers->addSeparator();
    ajouter(fichiers, u("Tableau ID-SZ"), u("?FICHIERSTABLEAUIDSZ"));
    ajouter(fichiers, u("Base WinSiS-CAT"), u("?FICHIERSBASEWINSIS"));

    QMenu *utilitaires = sousMenu(nullptr, u("Utilitaires"), u("?UTILITAIRES"));
    QMenu *impressions = sousMenu(utilitaires, u("Impressions"), u("?UTILITAIRESIMPRESSIONS"));
    // The submenu is hidden but its three commands are still registered and wired by
    // brancherProcedures.
    impressions->menuAction()->setVisible(false);
    ajouter(impressions, u("Certificat de saillie"), u("?UTILITAIRESIMPRESSIONCERTIFICATSAILLIE"));
    ajouter(impressions, u("Demande de confirmation."),
            u("?UTILITAIRESIMPRESSIONSDEMANDECONFIRMATION"));
    ajouter(impressions, u("Déclaration de naisssance"),
            u("?UTILITAIRESIMPRESSIONSDCLARATIONNAISSSANCE"));
    QMenu *outils = sousMenu(utilitaires, u("Outils développement"), {});
    ajouter(outils, u("Transfert relevés  poids chiots => CSV"),
            u("?UTILITAIRESOUTILSDEVELOPPEMENTTRANSFERTPOIDSCHIOTS"));
    utilitaires->addSeparator();
    ajouter(utilitaires, u("Import WinSiS-CAT"), u("?UTILITAIRESIMPORTDATABASE"));
    ajouter(utilitaires, u("RAZ des données élevage"), u("?UTILITAIRESVIDAGEDESFICHIERS"));
    utilitaires->addSeparator();
    ajouter(utilitaires, u("Sauvegarde"), u("?UTILITAIRESSAUVEGARDE"));
    // Restauration is not in commandesProcedures. It runs restauration() on the frame's own
    // context, because the settings table must be closed and reread around it.
    connect(ajouter(utilitaires, u("Restauration"), u("?UTILITAIRESRESTAURATION")),
            &QAction::triggered, this, [this] { ctx_.spawn(restauration()); });
    utilitaires->addSeparator();
    ajouter(utilitaires, u("Reprise sauvegarde automatique"), u("?UTILITAIRESREPRISE"),
            u("Reprise des données à partir d'une sauvegarde automatique."));
    utilitaires->addSeparator();
    ajouter(utilitaires, u("Photos en masse"), u("?UTILITAIRESPHOTOSENMASSE"));
    utilitaires->addSeparator();
    QMenu *maintenance = sousMenu(utilitaires, u("Maintenance"), {});
    ajouter(maintenance, u("Export données pour maintenance"),
            u("?UTILITAIRESMAINTENANCEENVOIDONNEES"),
            u("Envoi des données à l'équipe de développeurs pour maintenance."));
    ajouter(maintenance, u("Import données après maintetance"),
            u("?UTILITAIRESMAINTENANCEREPRISEDONNEES"), u("Reprise des données"));
    maintenance->addSeparator();
    // Listed in commandesProcedures and wired, but disabled here, so the menu cannot trigger it.
    ajouter(maintenance, u("Réindexation"), u("?UTILITAIRESRINDEXATION"))->setEnabled(false);
    maintenance->addSeparator();
    QAction *chemin = ajouter(maintenance, u("Chemin"), u("?UTILITAIRESCHEMIN"));
    // Hidden by default; appliquerRegleDeveloppeur shows it at the developer user level.
    chemin->setVisible(false);
    connect(chemin, &QAction::triggered, this, &FenetrePrincipale::afficherChemin);

    // Added straight to the menu bar and registered by hand under "?APROPOS". This lets
    // brancherProcedures connect it to APropos like the other commands.
    QAction *apropos = menuBar()->addAction(u("Lisez moi"));
    apropos->setObjectName(u("?APROPOS"));
    commandes_.insert(u("?APROPOS"), apropos);
}

void FenetrePrincipale::construireBarreOutils()
{
    const auto u = [](const char *text) { return QString::fromUtf8(text); };
    toolbar_ = addToolBar(u("Outils"));
    toolbar_->setObjectName(u("barreOutils"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Bouton {
        const char *text, *nom, *help, *icon;
    };
    const Bouton boutons[] = {
        {"", "?BUTTONFERMER", "", "door_out.ico"},
        {"Gérer votre site web", "?BUTTONGESTIONSITEWEB",
         "Accéder au paramétrage et à la gestion du site web.", "file_extension_html.bmp"},
        {"Votre  planning", "?BUTTONPLANNING", "Accéder au planing.", "PlanCal.bmp"},
        {"Calendrier des soins", "?BUTTONCALENDRIERSOINS",
         "Accéder au calendrier des soins à faire.", "calendar.bmp"},
        {"Simulateur de pédigrée", "?BUTTONSIMULATEURPEDIGREE",
         "Permet de faire une simulation de pédigrée avec les reproducteurs de la base de données.",
         "chart_organisationR.jpg"},
        {"Documentation", "?INTERNETLINK", "Accéder à la documentation en ligne du logiciel.",
         "dog_breeders.bmp"},
        {"Votre site web", "?INTERNETLINK:2", "Accéder à votre site web.", "www_page.gif"},
    };
    for (const Bouton &b : boutons) {
        QAction *action = toolbar_->addAction(rt::icons::icon(u(b.icon)), u(b.text));
        action->setObjectName(u(b.nom));
        // An empty help marks the close button. It gets only the tooltip "Fermer" and no status
        // tip.
        if (*b.help) {
            action->setToolTip(u(b.help));
            action->setStatusTip(u(b.help));
        } else {
            action->setToolTip(QStringLiteral("Fermer"));
        }
        commandes_.insert(u(b.nom), action);
        if (QWidget *button = toolbar_->widgetForAction(action))
            button->setCursor(Qt::PointingHandCursor);
    }
    connect(commande(u("?BUTTONFERMER")), &QAction::triggered, this,
            &FenetrePrincipale::fermerImmediatement);
    connect(commande(u("?INTERNETLINK")), &QAction::triggered, this,
            [this] { common::URLHANDLER(this, common::adresseDocumentation()); });
    // The published-site address is read from parametres_ at each click, so it follows later
    // changes to the settings record.
    connect(commande(u("?INTERNETLINK:2")), &QAction::triggered, this, [this] {
        common::URLHANDLER(this, common::adresseSitePublie(parametres_));
    });
}

void FenetrePrincipale::brancherProcedures()
{
    for (const CommandeProcedure &c : commandesProcedures()) {
        QAction *action = commande(c.nom);
        if (!action)
            continue;
        // Copied out of the entry so that each lambda captures its own procedure name.
        const QString procedure = c.procedure;
        // There are three ways to run a command. A started procedure gets a context of its own.
        // Chiots_Poids_CSV runs on the frame's context with a request of 0. Every other procedure
        // is awaited on the frame's context, in a spawned task.
        if (c.demarre)
            connect(action, &QAction::triggered, this,
                    [this, procedure] { common::startProcedure(ctx_.contexts(), procedure); });
        else if (procedure == QLatin1String("Chiots_Poids_CSV"))
            connect(action, &QAction::triggered, this,
                    [this, procedure] { ctx_.spawn(appelerAvecPuppyZero(ctx_, procedure)); });
        else
            connect(action, &QAction::triggered, this,
                    [this, procedure] { ctx_.spawn(common::callProcedure(ctx_, procedure)); });
    }
}

void FenetrePrincipale::appliquerRegleDeveloppeur()
{
    // The level is trimmed and upper-cased first, so "vizer " also matches.
    const bool developpeur = common::FLAG_UTILISATEUR.trimmed().toUpper() == kNiveauDeveloppeur;
    commande(QStringLiteral("?FICHIERSLIAISON"))->setEnabled(developpeur);
    commande(QStringLiteral("?UTILITAIRESCHEMIN"))->setVisible(developpeur);
}

void FenetrePrincipale::appliquerNombreContextes(int count)
{
    // With the frame and the side bar alone, everything is free. A third context disables the
    // locked menus and toolbar buttons until the count drops back to two.
    const bool libre = count <= 2;
    for (const QString &nom : kMenusVerrouilles)
        commande(nom)->setEnabled(libre);
    for (const QString &nom : kBoutonsVerrouilles)
        commande(nom)->setEnabled(libre);
    // The erase command is only ever enabled here, never disabled. While the lock holds, its
    // parent "?UTILITAIRES" menu is disabled instead.
    if (libre)
        commande(QStringLiteral("?UTILITAIRESVIDAGEDESFICHIERS"))->setEnabled(true);
    // Completes a close that closeEvent postponed, once only the frame is left. It is queued so
    // that close() runs after this countChanged handler returns.
    if (fermetureDemandee_ && count <= 1)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void FenetrePrincipale::REFRESHWINDOW()
{
    // The version is read from the settings record's buffer as last read, not from disk.
    const QString version = parametres_.table().text(QStringLiteral("NUM_VERSION")).trimmed();
    setWindowTitle(QStringLiteral("ZEMB-Elevage ") + version +
                   QStringLiteral("  (Niveau utilisateur : ") + common::FLAG_UTILISATEUR.trimmed() +
                   QLatin1Char(')'));
    setWindowIcon(rt::icons::icon(kIcone));
    update();
}

void FenetrePrincipale::majBarreEtat(const QDateTime &now)
{
    // Zones 3 and 4: the day and the time.
    zones_[2]->setText(common::texteZoneJour(now.date()));
    zones_[3]->setText(common::texteZoneHeure(now.time()));
}

bool FenetrePrincipale::event(QEvent *event)
{
    // Each activation rebuilds the title from the settings buffer and the user level.
    if (event->type() == QEvent::WindowActivate)
        REFRESHWINDOW();
    const bool done = QMainWindow::event(event);
    // Runs after the base class has handled the layout request, so that the layout's new minimum
    // size is taken into account.
    if (event->type() == QEvent::LayoutRequest)
        appliquerTailleMinimale();
    return done;
}

void FenetrePrincipale::appliquerTailleMinimale()
{
    // Never smaller than 60 by 130 dialog units, nor than its content (the
    // side bar, menus and status bar) needs.
    QSize minimum = rt::win::dialogUnits(this, 60, 130);
    // For example, if the layout needs more height than 130 dialog units, its height wins and the
    // width stays at least 60 units.
    if (layout())
        minimum = minimum.expandedTo(layout()->totalMinimumSize());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

void FenetrePrincipale::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The guard runs this once only: later shows, for example after the window was minimised,
    // start nothing.
    if (!ouverte_) {
        ouverte_ = true;
        // Queued so that the side bar and the welcome window start after the show event has
        // finished.
        QMetaObject::invokeMethod(this, &FenetrePrincipale::ouvertureFenetre, Qt::QueuedConnection);
    }
}

void FenetrePrincipale::ouvertureFenetre()
{
    // The side bar starts first. Its result is kept in THREAD_SIDEPANEL for the rest of the
    // program.
    common::THREAD_SIDEPANEL = common::startProcedure(ctx_.contexts(), QStringLiteral("MenuGauche"));
    // Rereads the settings record, so the hand-over marker tested below is the one on disk.
    common::relireOuArreter(parametres_, QStringLiteral(" Set "), QStringLiteral(" Next "));
    if (common::marqueurOuverture(parametres_.table())) {
        // Another program of the suite handed over to us: no welcome window.
        if (common::effacerMarqueurOuverture(parametres_) != rt::db::kOk)
            rt::msg::show(QStringLiteral("ATTENTION"),
                          common::texteArret(parametres_.table(), QStringLiteral(" - PUT 0"), false),
                          rt::msg::Icon::Exclamation);
    } else if (common::hasProcedure(QStringLiteral("Accueil"))) {
        // Only started when the procedure exists and no hand-over marker was set.
        common::startProcedure(ctx_.contexts(), QStringLiteral("Accueil"));
    }
    REFRESHWINDOW();
}

void FenetrePrincipale::closeEvent(QCloseEvent *event)
{
    // Every other window closes first, each through its own close handling
    // (a form being edited takes its cancel path); the frame closes when
    // they all have. A window that refuses keeps the frame open.
    if (ctx_.contexts().count() > 1) {
        fermetureDemandee_ = true;
        ctx_.contexts().closeDown(rt::Contexts::Limit, 2);
        // The close is refused for now. appliquerNombreContextes calls close() again once the
        // count reaches 1.
        event->ignore();
        return;
    }
    // The timer stops only on the close that is accepted.
    timer_.stop();
    event->accept();
}

void FenetrePrincipale::configurerImprimante() { common::configurerImprimante(this); }

void FenetrePrincipale::lancerCalculette()
{
    common::lancerCalculette();
    // The title is rebuilt after the calculator call returns.
    REFRESHWINDOW();
}

void FenetrePrincipale::ouvrirExplorateur()
{
    common::ouvrirExplorateur();
    REFRESHWINDOW();
}

void FenetrePrincipale::afficherChemin()
{
    rt::msg::show(QString(), rt::paths::programFolder(), rt::msg::Icon::None, rt::msg::Ok);
}

void FenetrePrincipale::fermerImmediatement()
{
    // Only reachable while the frame and the side bar alone are open: nothing
    // is being edited, the program may end at once.
    common::lancerLanceurSiPresent();
    // Ends the event loop directly, without going through closeEvent and its staged close.
    QCoreApplication::exit(0);
}

rt::Task<> FenetrePrincipale::restauration()
{
    rt::db::Table &zmx = parametres_.table();
    // The settings table is closed while the restore procedure runs. Afterwards it is reopened if
    // the procedure left it closed, its record buffer is cleared, and the record is reread through
    // relireOuArreter, the same reread the start-up relies on to stop the program on failure.
    zmx.close();
    co_await common::callProcedure(ctx_, QStringLiteral("LANCERESTAURATION"));
    if (!zmx.isOpen())
        common::CheckOpen(zmx);
    zmx.record().clear();
    common::relireOuArreter(parametres_, QStringLiteral(" Set 1 "), QStringLiteral(" Next 1 "));
    REFRESHWINDOW();
}

} // namespace kennel
