#pragma once
// The breeding program's frame: its window with the menu, the toolbar and
// the status bar, the commands they run, the refresh of its caption, and the
// rule that locks the commands while other windows are open.
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;

namespace rt {
class Context;
}
namespace common {
class EnregistrementParametres;
}

namespace kennel {

// A command that names a procedure of the suite.
struct CommandeProcedure {
    QString nom;       // use label of the item or button ("?FICHIERSTABLEAUIDSZ")
    QString procedure; // "Affiche_Tableau_ID_SZ"
    bool demarre;      // true: started in a new context; false: called in the frame's
};

class FenetrePrincipale : public QMainWindow {
    Q_OBJECT
public:
    // The frame of context ctx, over the settings record read in parametres.
    FenetrePrincipale(rt::Context &ctx, common::EnregistrementParametres &parametres);
    ~FenetrePrincipale() override;

    // The frame open now (one per program), or null.
    static FenetrePrincipale *courante();

    // The menu item, submenu or toolbar button of that use label.
    QAction *commande(const QString &nom) const;
    QList<QAction *> commandes() const { return commandes_.values(); }
    // The commands that start or call a procedure by name.
    static const std::vector<CommandeProcedure> &commandesProcedures();
    QToolBar *barreOutils() const { return toolbar_; }
    // Zones 1 to 4 of the status bar (zone 1 shows the help texts).
    QLabel *zoneEtat(int zone) const;
    // Where the side bar docks, on the frame's left.
    QDockWidget *hoteMenuGauche() const { return dock_; }

    // The caption and icons from the settings record and the user level.
    void REFRESHWINDOW();
    // Zones 3 and 4: day name, date and time.
    void majBarreEtat(const QDateTime &now);
    // The commands that open windows or change settings and files are
    // locked while more than two contexts run (the frame, the side bar).
    void appliquerNombreContextes(int count);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void construireMenus();
    void appliquerTailleMinimale();
    void construireBarreOutils();
    QAction *ajouter(QMenu *menu, const QString &text, const QString &nom,
                     const QString &help = {});
    QMenu *sousMenu(QMenu *parent, const QString &text, const QString &nom);
    void brancherProcedures();
    void appliquerRegleDeveloppeur();
    void ouvertureFenetre();
    void lancerCalculette();
    void ouvrirExplorateur();
    void afficherChemin();
    void configurerImprimante();
    void fermerImmediatement();
    rt::Task<> restauration();

    rt::Context &ctx_;
    common::EnregistrementParametres &parametres_;
    QHash<QString, QAction *> commandes_;
    QToolBar *toolbar_ = nullptr;
    QDockWidget *dock_ = nullptr;
    QLabel *zones_[4] = {};
    QTimer timer_;
    bool ouverte_ = false;
    bool fermetureDemandee_ = false;
};

} // namespace kennel
