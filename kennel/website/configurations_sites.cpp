/*
 * The settings window for the local and remote sites, the FTP account and the home page, and the
 * confirmation shown once the local site is made. The constructor builds one line edit per entry
 * of the field tables, keyed in champs_ by the record's field name, so accepter can write each
 * back by that key; the folder, theme, picture and texts are handled apart. accepter checks every
 * entry against Windows-1252, then the picture's name, then the folder, then copies the picture,
 * and only then changes the record and writes it, restoring the previous record when writing
 * fails. ConfigurationsSites opens the owners' table, reads the settings record and runs the
 * window; closing either window saves its placement in the kennel INI file.
 */
#include "kennel/website/configurations_sites.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "kennel/website/maquette.h"
#include "runtime/cp1252.h"
#include "runtime/files.h"
#include "runtime/form/list_typing.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::site {

namespace {

// Key of this window's placement in the INI file, used both when it is restored and when it is
// saved on close.
const QString kProcedure = QStringLiteral("ConfigurationsSites");
const QString kTitre = QStringLiteral("Création des paramètres ftp et web");
// First entry of the theme list; accepter stores it as "Nature".
const QString kDefaut = QStringLiteral("Défaut");

// One row of a form: nom is both the record's field name and the entry's object name and champs_
// key, invite the label, aide a tooltip ("" for none), longueur the entry's maximum length,
// motDePasse hides the typing.
struct Champ {
    const char *nom;
    const char *invite;
    const char *aide;
    int longueur;
    bool motDePasse;
};

// The order of each table is the order of the rows in its group.
const Champ kLocal[] = {
    {"BASE_SERVEUR_LOCAL", "Nom du serveur local :", "Nom de l'hôte hébergeant", 49, false},
    {"BASE_UTILISATEUR_LOCAL", "Nom d'utilisateur du serveur :", "Nom d'utilisateur sur votre hébergement.", 49, false},
    {"BASE_MDP_LOCAL", "Mot de passe utilisateur :", "", 29, true},
    {"BASE_NOM_LOCAL", "Nom de la base de données :", "", 29, false},
    {"SITE_URL_LOCAL", "URL de votre site :", "", 254, false},
};
const Champ kDistant[] = {
    {"BASE_SERVEUR_DISTANT", "Nom du serveur distant :", "", 49, false},
    {"BASE_UTILISATEUR_DISTANT", "Nom d'utilisateur du serveur :", "", 49, false},
    {"BASE_MDP_DISTANT", "Mot de passe utilisateur :", "", 29, true},
    {"BASE_NOM_DISTANT", "Nom de la base de données :", "", 29, false},
    {"SITE_URL_DISTANT", "URL de votre site :", "", 254, false},
};
const Champ kFtp[] = {
    {"FTP_HOTE", "Nom de l'hôte FTP :", "", 50, false},
    {"FTP_COMPTE_UTILISATEUR", "Compte utilisateur FTP :", "", 50, false},
    {"FTP_MDP", "Mot de passe FTP", "", 30, true},
    {"FTP_REPERTOIRE_DISTANT", "Répertoire distant FTP :", "", 255, false},
};

// The caption a field is known by on the window: its label in the form,
// without the colon.
QString intitule(QWidget *champ)
{
    // Only a field placed directly in a QFormLayout of its parent has a label; any other widget
    // gets an empty caption. "URL de votre site :" gives "URL de votre site".
    auto *form = champ->parentWidget() ? qobject_cast<QFormLayout *>(champ->parentWidget()->layout()) : nullptr;
    QWidget *libelle = form ? form->labelForField(champ) : nullptr;
    QString texte;
    if (auto *l = qobject_cast<QLabel *>(libelle))
        texte = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(libelle))
        texte = b->text();
    texte = texte.trimmed();
    if (texte.endsWith(u':'))
        texte.chop(1);
    return texte.trimmed();
}

// Repacks the table's error into the form common::errorText takes.
QString texteErreur(const rt::db::Error &e) { return common::errorText({e.code, e.text, e.driverCode, e.driverText}); }

// Absolute path with "." and ".." removed as text, links not followed; the comparisons in
// refusDossierSite hold only because both sides pass through it.
QString propre(const QString &chemin) { return QDir::cleanPath(QFileInfo(chemin).absoluteFilePath()); }

bool dedans(const QString &chemin, const QString &dossier)
{
    // The added slash keeps ".../Maquette_SiteWebX" from counting as inside
    // ".../Maquette_SiteWeb".
    return chemin == dossier || chemin.startsWith(dossier.endsWith(u'/') ? dossier : dossier + u'/');
}

} // namespace

QString refusDossierSite(const QString &dossier)
{
    // A blank folder is not refused here, so accepter lets an empty folder through.
    if (dossier.trimmed().isEmpty())
        return {};
    const QString d = propre(dossier);
    const QString programme = propre(rt::paths::programFolder());
    const QString maquette = propre(programme + QStringLiteral("/Maquette_SiteWeb"));
    // Empty for a folder that does not exist; the loop then checks the cleaned path alone.
    const QString reel = QFileInfo(d).canonicalFilePath();
    auto refuse = [&](const QString &raison) {
        return QStringLiteral("Le dossier %1 ne peut pas recevoir le site local : %2")
            .arg(QDir::toNativeSeparators(d), raison);
    };
    // Both the path as written and its real target are checked, so a link leading to the home
    // folder or into the template is refused as well.
    for (const QString &c : {d, reel}) {
        if (c.isEmpty())
            continue;
        if (c == QStringLiteral("/") || QDir(c).isRoot())
            return refuse(QStringLiteral("c'est la racine du disque."));
        if (c == propre(QDir::homePath()))
            return refuse(QStringLiteral("c'est votre dossier personnel."));
        if (c == programme)
            return refuse(QStringLiteral("c'est le dossier du programme."));
        // The template as the program resolves it may lie elsewhere than beside the program; it is
        // compared by its real path, and skipped when it does not exist.
        const QString maquetteReelle = QFileInfo(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb"))).canonicalFilePath();
        if (dedans(c, maquette) || (!maquetteReelle.isEmpty() && dedans(c, maquetteReelle)))
            return refuse(QStringLiteral("il est dans le modèle du site, qui s'y copierait sans fin."));
    }
    return {};
}

QString copierImageAccueil(const QString &source)
{
    const QString nom = QFileInfo(source).fileName();
    // The picture goes into the template's own "images"; a template that
    // could not be brought up to date is told by the site's actions.
    assurerMaquette();
    // The two copies are made in this order; a failure on the second leaves the first in place.
    for (const QString &dossier : {QStringLiteral("Images"), QStringLiteral("Maquette_SiteWeb\\Images")}) {
        const QString cible = rt::paths::resolve(dossier + u'\\' + nom);
        // An empty resolved path ends the copy with a message naming the folder.
        if (cible.isEmpty())
            return QStringLiteral("Copie de l'image impossible : %1").arg(dossier);
        // The source itself, by path or, when the target exists, by real path, is skipped rather
        // than copied onto itself.
        if (QFileInfo(cible).absoluteFilePath() == QFileInfo(source).absoluteFilePath() ||
            (QFileInfo::exists(cible) && QFileInfo(cible).canonicalFilePath() == QFileInfo(source).canonicalFilePath()))
            continue; // already in place
        QDir().mkpath(QFileInfo(cible).absolutePath());
        // The copy goes first to a temporary beside the target, so a failed copy leaves an
        // existing target untouched; a leftover temporary is removed first because QFile::copy
        // does not overwrite.
        const QString temporaire = cible + QStringLiteral(".zkcopie");
        QFile::remove(temporaire);
        QFile f(source);
        if (!f.copy(temporaire)) {
            return QStringLiteral("La copie de l'image %1 vers %2 a échoué : %3")
                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(cible), f.errorString());
        }
        // QFile::rename does not overwrite either; if the rename then fails, the old target is
        // already gone.
        QFile::remove(cible);
        if (!QFile::rename(temporaire, cible)) {
            QFile::remove(temporaire);
            return QStringLiteral("La copie de l'image vers %1 a échoué.").arg(QDir::toNativeSeparators(cible));
        }
    }
    return {};
}

FenetreConfigurationSites::FenetreConfigurationSites(common::EnregistrementParametres &parametres, QWidget *parent)
    : QWidget(parent), parametres_(parametres)
{
    setWindowTitle(kTitre);
    const rt::db::Table &t = parametres_.table();
    // Builds one labelled entry from a Champ, filled with the stored text minus trailing blanks,
    // and registers it in champs_ so accepter checks and saves it.
    auto ligne = [&](QFormLayout *form, const Champ &c) {
        auto *e = new QLineEdit(rt::db::trimRight(t.text(QLatin1String(c.nom))));
        e->setObjectName(QLatin1String(c.nom));
        e->setMaxLength(c.longueur);
        // At most 30 average characters wide, so the 254-character URL entries do not stretch the
        // form.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * std::min(c.longueur, 30));
        if (c.motDePasse)
            e->setEchoMode(QLineEdit::Password);
        if (*c.aide) {
            e->setToolTip(QString::fromUtf8(c.aide));
            e->setStatusTip(e->toolTip());
        }
        form->addRow(QString::fromUtf8(c.invite), e);
        champs_.insert(QLatin1String(c.nom), e);
        return e;
    };

    auto *local = new QGroupBox(QStringLiteral("Paramètres WEB local"));
    auto *formLocal = new QFormLayout(local);
    boutonDossier_ = new QPushButton(
        QStringLiteral("Choisir le dossier contenant votre site local\ndans celui www de votre serveur W.A.M.P. ...."));
    boutonDossier_->setStatusTip(
        QStringLiteral("Sélectionnez le dossier de votre serveur WAMP où sera installé votre site."));
    boutonDossier_->setToolTip(boutonDossier_->statusTip() +
                               QStringLiteral("\n\nVous devrez avoir créé auparavent ce répertoire"));
    // dossierChoisi_ holds the folder that gets saved; the label only shows it.
    dossierChoisi_ = rt::db::trimRight(t.text(QStringLiteral("DOSSIERSITEWEB")));
    dossier_ = new QLabel(dossierChoisi_);
    dossier_->setObjectName(QStringLiteral("DOSSIERSITEWEB"));
    dossier_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    formLocal->addRow(boutonDossier_);
    formLocal->addRow(dossier_);
    for (const Champ &c : kLocal)
        ligne(formLocal, c);

    auto *distant = new QGroupBox(QStringLiteral("Paramètres WEB distant"));
    auto *formDistant = new QFormLayout(distant);
    for (const Champ &c : kDistant)
        ligne(formDistant, c);

    auto *communs = new QGroupBox(QStringLiteral("Paramètres communs"));
    auto *formCommuns = new QFormLayout(communs);
    // Added through ligne, so this title is checked and written back like the other entries.
    ligne(formCommuns, {"TITREACCUEIL", "Titre de la page d'accueil : ", "", 249, false});
    theme_ = new QComboBox;
    theme_->setEditable(true);
    rt::form::typeWithoutCompletion(theme_);
    // Editable: any typed name is kept as typed, and a stored theme missing from the list still
    // shows as the text.
    theme_->addItems({kDefaut, QStringLiteral("Doridiro")});
    theme_->setCurrentText(rt::db::trimRight(t.text(QStringLiteral("THEMEDEFAUT"))));
    theme_->lineEdit()->setMaxLength(19);
    formCommuns->addRow(QStringLiteral("Thème de présentation :"), theme_);
    boutonImage_ = new QPushButton(rt::icons::icon(QStringLiteral("folder_explore.jpg")),
                                   QStringLiteral("Image de la page d'accueil"));
    auto *image = new QLineEdit(rt::db::trimRight(t.text(QStringLiteral("PHOTOACCUEIL"))));
    image->setObjectName(QStringLiteral("PHOTOACCUEIL"));
    image->setMaxLength(500);
    image->setMinimumWidth(image->fontMetrics().averageCharWidth() * 30);
    // Added by hand because its label is the image button, yet kept in champs_ so it is checked
    // and saved with the others.
    champs_.insert(QStringLiteral("PHOTOACCUEIL"), image);
    formCommuns->addRow(boutonImage_, image);
    ligne(formCommuns, {"TITREPHOTOACCUEIL", "Texte sous la photo :", "", 100, false});
    geolocalisation_ = new QPlainTextEdit(rt::db::trimRight(t.text(QStringLiteral("GEOLOCALISATION"))));
    geolocalisation_->setObjectName(QStringLiteral("GEOLOCALISATION"));
    formCommuns->addRow(QStringLiteral("Géolocalisation (Google Map):"), geolocalisation_);
    // A memo field, read without trimming.
    texteAccueil_ = new QPlainTextEdit(t.memo(QStringLiteral("TEXTEACCUEIL")));
    texteAccueil_->setObjectName(QStringLiteral("TEXTEACCUEIL"));
    formCommuns->addRow(QStringLiteral("Texte de la page d'accueil :"), texteAccueil_);

    auto *ftp = new QGroupBox(QStringLiteral("Paramètres FTP (distant)"));
    auto *formFtp = new QFormLayout(ftp);
    for (const Champ &c : kFtp)
        ligne(formFtp, c);

    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    annuler_ = new QPushButton(QStringLiteral("Annuler"));
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(ok_);
    boutons->addWidget(annuler_);
    auto *droite = new QVBoxLayout;
    droite->addWidget(ftp);
    droite->addStretch(1);
    droite->addLayout(boutons);

    // Local and remote groups on the top row, common settings across both columns below, FTP and
    // buttons in a third column spanning both rows.
    auto *grille = new QGridLayout(this);
    grille->addWidget(local, 0, 0);
    grille->addWidget(distant, 0, 1);
    grille->addWidget(communs, 1, 0, 1, 2);
    grille->addLayout(droite, 0, 2, 2, 1);

    connect(boutonDossier_, &QPushButton::clicked, this, &FenetreConfigurationSites::choisirDossier);
    connect(boutonImage_, &QPushButton::clicked, this, &FenetreConfigurationSites::choisirImage);
    connect(ok_, &QPushButton::clicked, this, &FenetreConfigurationSites::accepter);
    // Cancelling only closes: the record changes in accepter alone.
    connect(annuler_, &QPushButton::clicked, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = false, .fitColumns = false});
}

void FenetreConfigurationSites::choisirDossier()
{
    // Starts at the current choice, or at the program folder when there is none.
    const QString choisi =
        rt::files::chooseFolder(this, QStringLiteral("Choisissez un répertoire!"),
                                dossierChoisi_.isEmpty() ? rt::paths::programFolder() : dossierChoisi_);
    if (choisi.isEmpty())
        return;
    // A refused folder is not kept; the previous choice stays.
    if (const QString refus = refusDossierSite(choisi); !refus.isEmpty()) {
        rt::msg::show(kTitre, refus, rt::msg::Icon::Exclamation);
        return;
    }
    dossierChoisi_ = QDir::toNativeSeparators(choisi);
    dossier_->setText(dossierChoisi_);
}

void FenetreConfigurationSites::choisirImage()
{
    // The first search starts in Photos, later ones at the last picture picked.
    const QString depart = imageChoisie_.isEmpty() ? rt::paths::resolve(QStringLiteral("./Photos/")) : imageChoisie_;
    const QString choisi = rt::files::chooseOpen(
        this, QStringLiteral("Choose a File"), depart,
        QStringLiteral("Fichiers JPG (*.JPG *.jpg);;Fichiers PNG (*.PNG *.png);;Fichiers GIF (*.GIF *.gif);;"
                       "Fichiers BMP (*.BMP *.bmp)"));
    if (choisi.isEmpty())
        return;
    // Only remembered: the copy and the stored name wait for OK, and the entry keeps its text
    // meanwhile, the tooltip showing the full path.
    imageChoisie_ = choisi;
    champs_.value(QStringLiteral("PHOTOACCUEIL"))->setToolTip(choisi);
}

void FenetreConfigurationSites::accepter()
{
    // A theme typed in other letters is the listed one: its folder's name
    // on a host whose file names tell the letters apart.
    rt::form::takeEntrySpelling(theme_);
    // A character the settings cannot hold is told with the field's caption
    // before anything is copied or written.
    std::vector<std::pair<QWidget *, QString>> saisies = {{theme_, theme_->currentText()},
                                                          {geolocalisation_, geolocalisation_->toPlainText()},
                                                          {texteAccueil_, texteAccueil_->toPlainText()}};
    // Every line edit, passwords and the picture's entry included.
    for (QLineEdit *e : std::as_const(champs_))
        saisies.emplace_back(e, e->text());
    for (const auto &[champ, saisie] : saisies) {
        // firstUnfit gives the position of the first character Windows-1252 lacks, negative when
        // all fit.
        if (const qsizetype at = rt::cp1252::firstUnfit(saisie); at >= 0) {
            rt::msg::show(kTitre,
                          QStringLiteral("Caractère non admis dans le champ « %1 » : « %2 ».")
                              .arg(intitule(champ), saisie.mid(at, saisie.at(at).isHighSurrogate() ? 2 : 1)),
                          rt::msg::Icon::Exclamation);
            champ->setFocus();
            return;
        }
    }
    QLineEdit *image = champs_.value(QStringLiteral("PHOTOACCUEIL"));
    QString nomImage = image->text();
    // A picture picked in this window replaces the entry's text with its bare file name.
    if (!imageChoisie_.isEmpty())
        nomImage = QFileInfo(imageChoisie_).fileName();
    // A blank name is accepted; any other must have no folder part.
    if (!nomImage.trimmed().isEmpty() && !rt::paths::isPlainFileName(nomImage.trimmed())) {
        rt::msg::show(kTitre,
                      QStringLiteral("L'image de la page d'accueil doit être un simple nom de fichier du dossier "
                                     "Images (sans dossier ni \"..\") : %1")
                          .arg(nomImage),
                      rt::msg::Icon::Exclamation);
        image->setFocus();
        return;
    }
    if (const QString refus = refusDossierSite(dossierChoisi_); !refus.isEmpty()) {
        rt::msg::show(kTitre, refus, rt::msg::Icon::Exclamation);
        return;
    }
    // The copy comes before the record is touched, so a failed copy leaves the settings unchanged.
    if (!imageChoisie_.isEmpty()) {
        if (const QString echec = copierImageAccueil(imageChoisie_); !echec.isEmpty()) {
            rt::msg::show(kTitre, echec + QStringLiteral("||Rien n'est enregistré."), rt::msg::Icon::Exclamation);
            return;
        }
    }
    rt::db::Table &t = parametres_.table();
    // Snapshot taken so a failed write can undo every change below.
    const rt::db::Record avant = t.record();
    for (auto it = champs_.cbegin(); it != champs_.cend(); ++it)
        t.setText(it.key(), it.value()->text());
    t.setText(QStringLiteral("PHOTOACCUEIL"), nomImage);
    t.setText(QStringLiteral("DOSSIERSITEWEB"), dossierChoisi_);
    const QString theme = theme_->currentText();
    // "Défaut" is saved as "Nature"; other names as shown.
    t.setText(QStringLiteral("THEMEDEFAUT"), theme == kDefaut ? QStringLiteral("Nature") : theme);
    t.setText(QStringLiteral("GEOLOCALISATION"), geolocalisation_->toPlainText());
    // The text keeps its line breaks as the site shows them: CR LF.
    QString texte = texteAccueil_->toPlainText();
    // Normalising first keeps CR LF from doubling: "a\r\nb\nc" becomes "a\nb\nc" then
    // "a\r\nb\r\nc".
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    t.setMemo(QStringLiteral("TEXTEACCUEIL"), texte);
    const int rc = parametres_.ecrire();
    if (rc != rt::db::kOk) {
        // The record returns to its stored values while the entries keep what was typed, so the
        // user can retry.
        t.record() = avant;
        rt::msg::show(kTitre,
                      QStringLiteral("Les paramètres n'ont pu être enregistrés.||") + texteErreur(t.error()),
                      rt::msg::Icon::Exclamation);
        return;
    }
    // Nothing is left to copy once the settings are written.
    imageChoisie_.clear();
    close();
}

void FenetreConfigurationSites::closeEvent(QCloseEvent *event)
{
    // Runs on every close, by OK, Annuler or the title bar.
    common::INISAVEWINDOW(kProcedure, common::kKennelIni, this);
    event->accept();
}

FenetreConfigOK::FenetreConfigOK(const QString &dossier, bool copies, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Fichier de configuration créé"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("- Le fichier 'config.inc' a été créé dans le répertoire 'Maquette_SiteWeb'")));
    if (copies) {
        layout->addWidget(new QLabel(
            QStringLiteral("- Le répertoire 'Photos' a été copié dans le répertoire 'Maquette_SiteWeb/photos'")));
        layout->addWidget(new QLabel(
            QStringLiteral("- Le répertoire 'Images' a été copié dans le répertoire 'Maquette_SiteWeb/images'")));
        // Plain text, so a folder name is never read as markup.
        auto *serveur = new QLabel(QStringLiteral("- Le répertoire 'Maquette_SiteWeb' a été copié sur votre serveur ") +
                                   rt::db::trimRight(dossier));
        serveur->setTextFormat(Qt::PlainText);
        layout->addWidget(serveur);
    }
    layout->addWidget(
        new QLabel(QStringLiteral("Cliquez sur Continuer pour poursuivre et mettre à jour le fichier de données.")));
    continuer_ = new QPushButton(rt::icons::icon(QStringLiteral("arrow_right.gif")), QStringLiteral("Continuer"));
    continuer_->setDefault(true);
    continuer_->setAutoDefault(true);
    connect(continuer_, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(continuer_, 0, Qt::AlignHCenter);
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = false, .fitColumns = false});
    // Focus on Continuer so Enter closes the message at once.
    continuer_->setFocus();
}

void FenetreConfigOK::closeEvent(QCloseEvent *event)
{
    common::INISAVEWINDOW(QStringLiteral("MessageConfigOK"), common::kKennelIni, this);
    event->accept();
}

rt::Task<> MessageConfigOK(rt::Context &ctx, const QString &dossier, bool copies)
{
    FenetreConfigOK fenetre(dossier, copies);
    // Restored under the same key closeEvent saves under.
    common::INIRESTOREWINDOW(QStringLiteral("MessageConfigOK"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
}

} // namespace kennel::site

rt::Task<> ConfigurationsSites(rt::Context &ctx)
{
    using namespace kennel::site;
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    common::OpenTables ouvertes(tables, {&common::PROPRIETAIRES()}, std::nullopt);
    rt::db::Table &proprietaires = tables[common::PROPRIETAIRES()];
    // index.html exists beside the programs, and the site's configuration
    // script in the template's admin folder, each empty when it was missing.
    // The template's folders are not made here: a missing template is
    // copied whole by the site's menu.
    for (const char *fichier : {"index.html", "Maquette_SiteWeb/admin/config.inc.php"}) {
        const QString chemin = rt::paths::resolve(QString::fromLatin1(fichier));
        // Only a missing file whose folder exists is created, empty; a failed open is ignored.
        if (!QFileInfo::exists(chemin) && QFileInfo(chemin).absoluteDir().exists()) {
            QFile f(chemin);
            f.open(QIODevice::WriteOnly);
        }
    }
    common::EnregistrementParametres parametres(proprietaires);
    // Without a readable record the window is not shown.
    if (parametres.lire() != rt::db::kOk) {
        rt::msg::show(kTitre, QStringLiteral("Les paramètres du site ne peuvent être lus : ") +
                                  texteErreur(proprietaires.error()) + QStringLiteral(" - ") +
                                  proprietaires.decl().diskName());
        co_return;
    }
    // The window lives in this coroutine's frame, as does the settings record it refers to, until
    // ctx.run returns.
    FenetreConfigurationSites fenetre(parametres);
    common::INIRESTOREWINDOW(kProcedure, common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
}
ZK_PROCEDURE(ConfigurationsSites);
