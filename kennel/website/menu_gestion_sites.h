#pragma once
// The web-site window `MenuGestionSites` ("Que voulez-vous faire?"): the
// settings, the local site, the remote site, the data, the news; the links
// button stays disabled. Every action but the settings runs in the window's
// own context and keeps the window inert until it ends.
#include "runtime/context.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QToolButton;

namespace kennel::site {

// Copies every file under `source` into `cible` (sub-folders included
// unless `sousDossiers` is false, replacing files of the same name), but
// what a system or a file manager left there (resteDuSysteme) and the
// files `sauf` names (paths below `source`, with '/'), which stay in
// `cible` as they are. A missing or empty source copies nothing and is no
// failure. Empty, or why a copy failed, naming the file.
QString copierDossier(const QString &source, const QString &cible, bool sousDossiers = true,
                      const QStringList &sauf = {});

class FenetreGestionSites : public QWidget {
    Q_OBJECT
public:
    explicit FenetreGestionSites(rt::Context &ctx, QWidget *parent = nullptr);

    QToolButton *boutonParametres() const { return boutons_[0]; }
    QToolButton *boutonLocal() const { return boutons_[1]; }
    QToolButton *boutonDistant() const { return boutons_[2]; }
    QToolButton *boutonDonnees() const { return boutons_[3]; }
    QToolButton *boutonActualites() const { return boutons_[4]; }
    QToolButton *boutonLiens() const { return boutons_[5]; }
    QPushButton *boutonFermer() const { return fermer_; }
    // Every file sent again by the uploads started here, changed or not.
    QCheckBox *caseToutRenvoyer() const { return toutRenvoyer_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void lancer(rt::Task<> action);

    rt::Context &ctx_;
    QToolButton *boutons_[6] = {};
    QPushButton *fermer_;
    QCheckBox *toutRenvoyer_;
};

// The actions, in the window's context.
rt::Task<> siteLocal(rt::Context &ctx, QWidget *fenetre);
rt::Task<> siteDistant(rt::Context &ctx, QWidget *fenetre);
rt::Task<> donneesSite(rt::Context &ctx);

} // namespace kennel::site

// Registered procedure: started by the frame's button "Gérer votre site web".
rt::Task<> MenuGestionSites(rt::Context &ctx);
