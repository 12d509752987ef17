#pragma once
// The web-site settings window `ConfigurationsSites` ("Création des
// paramètres ftp et web"): the local and remote servers, the home page and
// the FTP account, all in the settings record; OK writes back only the
// fields changed here, so a change another program made meanwhile stays.
// And the confirmation `MessageConfigOK` shown after the local site is made.
#include "runtime/context.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace common {
class EnregistrementParametres;
}

namespace kennel::site {

// Why a folder cannot be the local site's folder (empty when it can): the
// filesystem's root, the home folder, the program folder, or a folder inside
// the template (the copy of the template into it would never end).
QString refusDossierSite(const QString &dossier);

// Copies the picture into the program's `Images` and the template's
// `Maquette_SiteWeb/Images`, replacing a file of that name; a picture already
// in place is left alone. Empty, or why a copy failed.
QString copierImageAccueil(const QString &source);

class FenetreConfigurationSites : public QWidget {
    Q_OBJECT
public:
    // parametres: the context's settings record, read already.
    explicit FenetreConfigurationSites(common::EnregistrementParametres &parametres, QWidget *parent = nullptr);

    // The entry of a settings field ("BASE_MDP_LOCAL"), the theme, the texts.
    QLineEdit *champ(const QString &nom) const { return champs_.value(nom); }
    QComboBox *theme() const { return theme_; }
    QPlainTextEdit *geolocalisation() const { return geolocalisation_; }
    QPlainTextEdit *texteAccueil() const { return texteAccueil_; }
    QLabel *dossier() const { return dossier_; }
    QPushButton *boutonDossier() const { return boutonDossier_; }
    QPushButton *boutonImage() const { return boutonImage_; }
    QPushButton *boutonOk() const { return ok_; }
    QPushButton *boutonAnnuler() const { return annuler_; }
    QString imageChoisie() const { return imageChoisie_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void choisirDossier();
    void choisirImage();
    void accepter();

    common::EnregistrementParametres &parametres_;
    QMap<QString, QLineEdit *> champs_;
    QComboBox *theme_;
    QPlainTextEdit *geolocalisation_;
    QPlainTextEdit *texteAccueil_;
    QLabel *dossier_;
    QString dossierChoisi_;
    QPushButton *boutonDossier_;
    QPushButton *boutonImage_;
    QPushButton *ok_;
    QPushButton *annuler_;
    QString imageChoisie_;
};

class FenetreConfigOK : public QWidget {
    Q_OBJECT
public:
    // copies: the pictures and the template were copied to `dossier`.
    FenetreConfigOK(const QString &dossier, bool copies, QWidget *parent = nullptr);
    QPushButton *boutonContinuer() const { return continuer_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *continuer_;
};

// Shows the confirmation until "Continuer".
rt::Task<> MessageConfigOK(rt::Context &ctx, const QString &dossier, bool copies);

} // namespace kennel::site

// Registered procedure: started by the web-site window's settings button.
rt::Task<> ConfigurationsSites(rt::Context &ctx);
