/*
 * Builds the web-site window and runs each of its actions as a task in the window's context. Each
 * action first rereads the site settings and writes the configuration for its variant. The local
 * action fills the template copy with photos, pictures and thumbnails, takes the user's versions
 * back, copies the template into the local folder, generates the data, copies the sql folder again
 * and opens the local install page. The remote action hands over to the FTP_SITE procedure.
 * MenuGestionSites makes the copy ready before the window opens, and the window's placement is
 * kept in the kennel ini file.
 */
#include "kennel/website/menu_gestion_sites.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/url_handler.h"
#include "common/window_placement.h"
#include "kennel/website/config_site.h"
#include "kennel/website/configurations_sites.h"
#include "kennel/website/maquette.h"
#include "kennel/website/reprise.h"
#include "kennel/website/script_donnees.h"
#include "kennel/website/televersement.h"
#include "kennel/website/vignettes.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>
#include <optional>

namespace kennel::site {

namespace {

// The name under which closeEvent saves the window's placement; MenuGestionSites restores it under
// the same text.
const QString kProcedure = QStringLiteral("MenuGestionSites");
// Both the window's title and the title of every box the actions show.
const QString kTitre = QStringLiteral("Que voulez-vous faire?");

// A text field of the settings record, with its trailing blanks cut off.
QString champ(const rt::db::Record &r, const char *nom) { return rt::db::trimRight(r.text(QLatin1String(nom))); }

} // namespace

// The walk uses error codes rather than exceptions. A read error ends the loop and is reported
// after it, while a failed copy returns at once. Example: with sauf = {"admin/config.inc.php"},
// the file source/admin/config.inc.php is skipped, and the one already in cible is left.
QString copierDossier(const QString &source, const QString &cible, bool sousDossiers, const QStringList &sauf)
{
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path src(source.toStdString());
    // A source that is not a folder, or that cannot be checked, counts as missing and copies
    // nothing.
    if (source.isEmpty() || !fs::is_directory(src, e))
        return {};
    const fs::path dst(cible.toStdString());
    // An existing target folder is no error; only a folder that cannot be made stops before any
    // file is copied.
    fs::create_directories(dst, e);
    if (e)
        return QStringLiteral("Le dossier %1 ne peut être créé : %2")
            .arg(QDir::toNativeSeparators(cible), QString::fromLocal8Bit(e.message()));
    // The loop condition tests `e`, so an error from opening the source or from stepping to the
    // next entry stops the walk and falls through to the message below.
    for (fs::recursive_directory_iterator it(src, e), end; !e && it != end; it.increment(e)) {
        const fs::path vers = dst / fs::relative(it->path(), src);
        std::error_code ec;
        // What a system or a file manager left there is none of the site's.
        if (resteDuSysteme(QFile::decodeName(it->path().filename().string().c_str()))) {
            // For a folder, this skips everything inside it as well.
            it.disable_recursion_pending();
            continue;
        }
        // The iterator gives a folder before its contents, so the target folder exists before its
        // files are copied. With sousDossiers false, no folder is entered, and only the files
        // directly under source are copied.
        if (it->is_directory(ec)) {
            if (sousDossiers)
                fs::create_directories(vers, ec);
            else
                it.disable_recursion_pending();
        } else if (sauf.isEmpty() ||
                   !sauf.contains(QFile::decodeName(fs::relative(it->path(), src).generic_string().c_str())))
            fs::copy_file(it->path(), vers, fs::copy_options::overwrite_existing, ec);
        // The first failure ends the copy and names that file; the files already copied stay in
        // cible.
        if (ec)
            return QStringLiteral("La copie de %1 vers %2 a échoué : %3")
                .arg(QString::fromStdString(it->path().string()), QString::fromStdString(vers.string()),
                     QString::fromLocal8Bit(ec.message()));
    }
    if (e)
        return QStringLiteral("Le dossier %1 ne peut être lu : %2")
            .arg(QDir::toNativeSeparators(source), QString::fromLocal8Bit(e.message()));
    return {};
}

// A settings record without a local folder copies nothing, but the data is still generated and the
// local install page opened.
rt::Task<> siteLocal(rt::Context &ctx, QWidget *fenetre)
{
    const std::optional<rt::db::Record> zmx = relireParametres(ctx, kTitre);
    // An unreadable record or a configuration that cannot be written ends the action before
    // anything is copied.
    if (!zmx || !ecrireConfiguration(*zmx, Variante::Locale))
        co_return;
    const QString dossier = champ(*zmx, "DOSSIERSITEWEB");
    // A folder of blanks only counts as none.
    const bool copier = !dossier.trimmed().isEmpty();
    if (copier) {
        // The folder was checked when it was chosen; the data may have been
        // changed since by another program.
        if (const QString refus = refusDossierSite(dossier); !refus.isEmpty()) {
            rt::msg::show(kTitre, refus, rt::msg::Icon::Exclamation);
            co_return;
        }
        const QString maquette = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb"));
        const QString photos = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb\\photos"));
        const QString site = QDir::fromNativeSeparators(dossier);
        const PhotosDuProgramme programme = photosDuProgramme(ctx);
        // The notes gather what removing deleted photos from the local site has to say; they are
        // only told at the end, once every copy went.
        NotesPhotos notes = notesPhotos(programme);
        // The photos (not the folders inside Photos: no page shows them) and
        // their thumbnails into the template, then the template into the
        // site: each step only when the one before went. The user's
        // versions of a copy made again are taken back from the local site
        // (and the server) before the template goes over them; those that
        // could not be settled stay in the local site as they are.
        QStringList retenus;
        // Runs the steps in order, shows the first failure and returns false; the caller then ends
        // the action, so no later step runs.
        const auto etapes = [&](std::initializer_list<std::function<QString()>> liste) {
            for (const auto &etape : liste) {
                if (const QString echec = etape(); !echec.isEmpty()) {
                    rt::msg::show(kTitre, echec, rt::msg::Icon::Exclamation);
                    return false;
                }
            }
            return true;
        };
        if (!etapes({[&] { return copierPhotos(programme, photos); },
                     [&] {
                         return copierDossier(rt::paths::resolve(QStringLiteral("Images")),
                                              rt::paths::resolve(QStringLiteral("Maquette_SiteWeb\\images")));
                     },
                     [&] { return retirerPhotosSupprimees(photos, programme); },
                     [&] { return mettreAJourVignettes(programme); }}))
            co_return;
        // `retenus` is given to copierDossier as its `sauf` list, so the template does not
        // overwrite the files left in the local site. A false result ends the action before the
        // template is copied.
        if (!co_await reprendreDuSiteLocal(ctx, *zmx, site, &retenus))
            co_return;
        if (!etapes({[&] { return copierDossier(maquette, site, true, retenus); },
                     [&] { return retirerPhotosSupprimees(site + QStringLiteral("/photos"), programme, &notes); }}))
            co_return;
        annoncerPhotosLocales(notes);
    }
    co_await MessageConfigOK(ctx, dossier, copier);
    // Any result but Terminee ends the action, so a local site is never given data that was not
    // fully generated.
    const IssueChaine issue = co_await MakeSqlReproducteurs(ctx, rt::date::today());
    if (issue != IssueChaine::Terminee)
        co_return;
    // The local site gets the data it has just been given.
    if (copier) {
        // The data is generated after the template went into the site, so the sql folder is copied
        // again to carry the new files.
        if (const QString echec = copierDossier(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb\\sql")),
                                                QDir::fromNativeSeparators(dossier) + QStringLiteral("/sql"));
            !echec.isEmpty()) {
            rt::msg::show(kTitre, echec, rt::msg::Icon::Exclamation);
            co_return;
        }
    }
    // MessageLignesOK rereads the settings, copies the sql folder to the local site once more and
    // offers the upload.
    co_await common::callProcedure(ctx, QStringLiteral("MessageLignesOK"));
    common::URLHANDLER(fenetre, adresseInstallation(champ(*zmx, "SITE_URL_LOCAL"), Variante::Locale));
}

rt::Task<> siteDistant(rt::Context &ctx, QWidget *fenetre)
{
    const std::optional<rt::db::Record> zmx = relireParametres(ctx, kTitre);
    if (!zmx || !ecrireConfiguration(*zmx, Variante::Distante))
        co_return;
    // The response is reset first, so that only FTP_SITE itself can leave Cancelled, not an
    // earlier procedure.
    ctx.GLOBALRESPONSE = rt::response::Completed;
    co_await common::callProcedure(ctx, QStringLiteral("FTP_SITE"));
    // Nothing sent, nothing to install.
    if (ctx.GLOBALRESPONSE == rt::response::Cancelled)
        co_return;
    common::URLHANDLER(fenetre, adresseInstallation(champ(*zmx, "SITE_URL_DISTANT"), Variante::Distante));
}

rt::Task<> donneesSite(rt::Context &ctx)
{
    // The same data step as the local action, without copying the template; MessageLignesOK then
    // does the local copy and the upload.
    const IssueChaine issue = co_await MakeSqlReproducteurs(ctx, rt::date::today());
    if (issue != IssueChaine::Terminee)
        co_return;
    co_await common::callProcedure(ctx, QStringLiteral("MessageLignesOK"));
}

FenetreGestionSites::FenetreGestionSites(rt::Context &ctx, QWidget *parent) : QWidget(parent), ctx_(ctx)
{
    setWindowTitle(kTitre);
    struct Bouton {
        const char *texte, *icone, *aide, *statut;
    };
    // Each entry gives the text, the icon file, the tooltip and the status-bar text of one button,
    // in the order of boutons_.
    const Bouton boutons[6] = {
        {"Création / Modification des paramètres", "world_go.jpg", "Mets à jour les paramètres du site.",
         "Mets à jour les paramètres pour utilisation du site généré."},
        {"Création / M.A.J du site local", "world_go.jpg", "", ""},
        {"Création / M.A.J du site distant", "world_go.jpg", "Création du site distant.",
         "Création du site distant."},
        {"Mise à jour des données", "world_edit.jpg", "Mettre à jour les données vers le site.",
         "Mettre à jour les données vers le site et demander s'il faut les envoyer sur le serveur distant."},
        {"Mise à jour des actualités", "vcard_edit.jpg", "Mettre à jour les actualités pour le site",
         "Mettre à jour les actualités pour le site et demander s'il faut les envoyer sur le serveur distant."},
        {"Mise à jour des liens", "link_add.jpg", "Mets à jour les liens du site.",
         "Mets à jour les liens de l'élevage pour publication dans le site généré."},
    };
    auto *titre = new QLabel(QStringLiteral("Gestion des données du site web"));
    QFont f = titre->font();
    f.setBold(true);
    // The heading is drawn at 1.4 times the default size.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    titre->setFont(f);
    auto *grille = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto *b = new QToolButton;
        b->setText(QString::fromUtf8(boutons[i].texte));
        b->setIcon(rt::icons::icon(QLatin1String(boutons[i].icone)));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        b->setToolTip(QString::fromUtf8(boutons[i].aide));
        b->setStatusTip(QString::fromUtf8(boutons[i].statut));
        boutons_[i] = b;
        // The first three buttons go in row 0 and the last three in row 2, with column i % 3.
        // Example: i = 4 goes to row 2, column 1. Row 1 is left for the separator line.
        grille->addWidget(b, i < 3 ? 0 : 2, i % 3);
    }
    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    // The line spans all three columns between the two rows of buttons.
    grille->addWidget(trait, 1, 0, 1, 3);
    boutons_[5]->setEnabled(false); // links are not kept by the program
    fermer_ = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"));
    fermer_->setToolTip(QStringLiteral("Fermeture de la fenêtre."));
    fermer_->setStatusTip(fermer_->toolTip());

    // The uploads send only what changed since the server got it; this box
    // sends everything, for a server changed by other hands.
    toutRenvoyer_ = new QCheckBox(QStringLiteral("Renvoyer tous les fichiers au serveur, même ceux qui n'ont pas changé"));
    // The box's state is read from, and written back to, the OptionsEnvoi kept by the context, so
    // it lasts as long as the context does.
    toutRenvoyer_->setChecked(ctx_.local<OptionsEnvoi>().toutRenvoyer);
    connect(toutRenvoyer_, &QCheckBox::toggled, this, [this](bool oui) { ctx_.local<OptionsEnvoi>().toutRenvoyer = oui; });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titre, 0, Qt::AlignHCenter);
    layout->addLayout(grille);
    layout->addWidget(toutRenvoyer_);
    layout->addWidget(fermer_, 0, Qt::AlignHCenter);

    // The settings are not a task of this window: they are started among the contexts and this
    // window closes.
    connect(boutons_[0], &QToolButton::clicked, this, [this] {
        common::startProcedure(ctx_.contexts(), QStringLiteral("ConfigurationsSites"));
        close();
    });
    connect(boutons_[1], &QToolButton::clicked, this, [this] { lancer(siteLocal(ctx_, this)); });
    connect(boutons_[2], &QToolButton::clicked, this, [this] { lancer(siteDistant(ctx_, this)); });
    connect(boutons_[3], &QToolButton::clicked, this, [this] { lancer(donneesSite(ctx_)); });
    connect(boutons_[4], &QToolButton::clicked, this,
            [this] { lancer(common::callProcedure(ctx_, QStringLiteral("Liste_Actualites"))); });
    connect(boutons_[5], &QToolButton::clicked, this,
            [this] { lancer(common::callProcedure(ctx_, QStringLiteral("MAJ_Liens"))); });
    connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = false, .fitColumns = false});
}

// The task is handed to the window's context, which runs it.
void FenetreGestionSites::lancer(rt::Task<> action)
{
    ctx_.spawn(std::move(action));
}

void FenetreGestionSites::closeEvent(QCloseEvent *event)
{
    // The placement is saved on every close, whether by Fermer, by the settings button or by the
    // window's frame.
    common::INISAVEWINDOW(kProcedure, common::kKennelIni, this);
    event->accept();
}

} // namespace kennel::site

rt::Task<> MenuGestionSites(rt::Context &ctx)
{
    using namespace kennel::site;
    // A copy that cannot be made ready is not told here: the window opens
    // all the same, and each action that needs the copy stops on the
    // reason, telling it once with what it leaves undone.
    assurerMaquette();
    // The window lives on this frame, and ctx.run returns only when it closes, so no action
    // outlives the procedure.
    FenetreGestionSites fenetre(ctx);
    common::INIRESTOREWINDOW(QStringLiteral("MenuGestionSites"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
}
ZK_PROCEDURE(MenuGestionSites);
