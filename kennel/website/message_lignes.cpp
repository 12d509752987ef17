/*
 * Shows the box saying the data file was made and copied. When the user goes on, it can send the
 * photos, thumbnails and pictures before the data itself goes by the FTP_LIGNES procedure.
 * MessageLignesOK first copies the template's sql folder to the local site, then runs
 * FenetreLignesOK until it closes and reads its continuer() flag, which only the Continue button
 * sets. The settings are read again before the photo upload and after FTP_LIGNES, so each step
 * works on the record as it stands then.
 */
#include "kennel/website/message_lignes.h"

#include "common/procedures.h"
#include "common/url_handler.h"
#include "common/window_placement.h"
#include "kennel/website/config_site.h"
#include "kennel/website/menu_gestion_sites.h"
#include "kennel/website/televersement.h"
#include "kennel/website/vignettes.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace kennel::site {

namespace {

// The name under which the box's placement is saved and restored.
const QString kProcedure = QStringLiteral("MessageLignesOK");
const QString kTitreMaj = QStringLiteral("Mise à jour");

QString champ(const rt::db::Record &r, const char *nom) { return rt::db::trimRight(r.text(QLatin1String(nom))); }

} // namespace

// The second line is shown whatever the folder is, even empty.
FenetreLignesOK::FenetreLignesOK(const QString &dossierLocal, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Fichier de données créé"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("- Le fichier 'lignes.php' a été créé dans le répertoire 'Maquette_SiteWeb'")));
    auto *local = new QLabel(QStringLiteral("- Le fichier 'lignes.php' a été copié sur votre serveur local : ") +
                             rt::db::trimRight(dossierLocal));
    // The folder is shown as plain text, so characters in its name are not read as markup.
    local->setTextFormat(Qt::PlainText);
    layout->addWidget(local);
    continuer_ = new QPushButton(rt::icons::icon(QStringLiteral("arrow_right.gif")), QStringLiteral("Continuer => FTP"));
    continuer_->setToolTip(QStringLiteral("Continuer l'envoi de la MAJ vers le serveur par FTP."));
    terminer_ = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Terminer"));
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(continuer_);
    boutons->addWidget(terminer_);
    boutons->addStretch();
    layout->addLayout(boutons);
    // The flag is set before close, so it is in place when ctx.run returns; Terminer or closing
    // the frame does not set it.
    connect(continuer_, &QPushButton::clicked, this, [this] {
        continuer_choisi_ = true;
        close();
    });
    connect(terminer_, &QPushButton::clicked, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = false, .fitColumns = false});
    continuer_->setFocus();
}

void FenetreLignesOK::closeEvent(QCloseEvent *event)
{
    common::INISAVEWINDOW(kProcedure, common::kKennelIni, this);
    event->accept();
}

} // namespace kennel::site

using namespace kennel::site;

// A record that cannot be read stops everything, before any copy.
rt::Task<> MessageLignesOK(rt::Context &ctx)
{
    const std::optional<rt::db::Record> zmx = relireParametres(ctx, QStringLiteral("Fichier de données créé"));
    if (!zmx)
        co_return;
    const QString dossier = champ(*zmx, "DOSSIERSITEWEB");
    const QString site = QDir::fromNativeSeparators(dossier);
    // With no local folder, nothing is copied locally, and the box still opens.
    const bool local = !dossier.trimmed().isEmpty();
    if (local) {
        if (const QString echec = copierDossier(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/sql")),
                                                site + QStringLiteral("/sql"));
            !echec.isEmpty()) {
            rt::msg::show(kTitreMaj, echec, rt::msg::Icon::Exclamation);
            co_return;
        }
    }
    FenetreLignesOK fenetre(dossier);
    common::INIRESTOREWINDOW(kProcedure, common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    if (!fenetre.continuer())
        co_return;

    // Only a yes sends photos; a no goes straight to sending the data.
    if (ouiNon(kTitreMaj,
               QStringLiteral("Voulez-vous mettre à jour les photos sur les serveurs locaux/distants? Cette "
                              "procédure peut être longue! Ne pas l'interrompre"),
               rt::msg::Icon::Exclamation)) {
        // The record is read again, and the local folder below comes from it, not from the first
        // reading.
        const std::optional<rt::db::Record> frais = relireParametres(ctx, kTitreMaj);
        if (!frais)
            co_return;
        const QString photos = rt::paths::resolve(QStringLiteral("Photos"));
        const QString images = rt::paths::resolve(QStringLiteral("Images"));
        const QString vignettes = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/photos/") + kDossierVignettes);
        // Read once, before the copies: the names the records give.
        const PhotosDuProgramme programme = photosDuProgramme(ctx);
        // The thumbnails are brought up to date first, so the folder sent below holds them all; a
        // failure ends the procedure before anything is sent.
        if (const QString echec = mettreAJourVignettes(programme); !echec.isEmpty()) {
            rt::msg::show(kTitreMaj, echec, rt::msg::Icon::Exclamation);
            co_return;
        }
        // What the local site's copy has to tell, in the upload's box.
        NotesPhotos locales;
        if (const QString d = champ(*frais, "DOSSIERSITEWEB"); !d.trimmed().isEmpty()) {
            const QString maquette = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/photos"));
            // The photos without the folders inside Photos (no page shows
            // them), then the template's photos with their thumbnails.
            const QString local = QDir::fromNativeSeparators(d) + QStringLiteral("/photos");
            // The four steps run one after another inside the condition. The first one that
            // returns a reason stops the rest, and that reason is shown.
            if (QString echec = copierPhotos(programme, maquette);
                !echec.isEmpty() || !(echec = retirerPhotosSupprimees(maquette, programme)).isEmpty() ||
                !(echec = copierDossier(maquette, local)).isEmpty() ||
                !(echec = retirerPhotosSupprimees(local, programme, &locales)).isEmpty()) {
                rt::msg::show(kTitreMaj, echec, rt::msg::Icon::Exclamation);
                co_return;
            }
        }
        std::vector<Envoi> envois;
        // Each photo to publish goes from the program's Photos folder to the server's photos
        // folder under its own name. Example: "chien.jpg" is sent from Photos/chien.jpg as
        // photos/chien.jpg.
        for (const QString &nom : programme.aPublier)
            envois.push_back({{QStringLiteral("photos")}, nom, photos + u'/' + nom});
        // Each file arbre gives for the thumbnails goes below photos/ and the thumbnails' folder,
        // and each file of Images goes below images/.
        for (const auto &[dossier, distant] : {std::pair{vignettes, QStringList{QStringLiteral("photos"), kDossierVignettes}},
                                              std::pair{images, QStringList{QStringLiteral("images")}}})
            for (Envoi &e : arbre(dossier, distant))
                envois.push_back(std::move(e));
        // Data that names photos not on the server would show broken images.
        const bool fait = co_await televerser(ctx, *frais, std::move(envois), programme, locales);
        // A failed or cancelled upload ends here, so FTP_LIGNES does not run.
        if (!fait)
            co_return;
    }
    co_await common::callProcedure(ctx, QStringLiteral("FTP_LIGNES"));
    // A cancelled data upload opens no page.
    if (ctx.GLOBALRESPONSE == rt::response::Cancelled)
        co_return;
    // The remote install page, when the site has an address.
    const std::optional<rt::db::Record> apres = relireParametres(ctx, kTitreMaj);
    // With no record or a blank address, no page is opened.
    if (const QString adresse = apres ? champ(*apres, "SITE_URL_DISTANT").trimmed() : QString(); !adresse.isEmpty())
        common::URLHANDLER(nullptr, adresseInstallation(adresse, Variante::Distante));
}
ZK_PROCEDURE(MessageLignesOK);
