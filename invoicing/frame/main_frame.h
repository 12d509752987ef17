#pragma once
// The invoicing program's frame: its window with the menus, the toolbar and
// the status bar, the commands they run, and the rule that locks the
// settings and utilities menus while other windows are open.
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

namespace invoicing {

// A command that names a procedure.
struct CommandeProcedure {
    QString nom;       // use label of the item or button
    QString procedure; // "Liste_Transport"
    bool demarre;      // true: started in a new context; false: called in the frame's
};

class FenetreFacturation : public QMainWindow {
    Q_OBJECT
public:
    FenetreFacturation(rt::Context &ctx, common::EnregistrementParametres &parametres);
    ~FenetreFacturation() override;

    static FenetreFacturation *courante();

    QAction *commande(const QString &nom) const { return commandes_.value(nom); }
    QList<QAction *> commandes() const { return commandes_.values(); }
    static const std::vector<CommandeProcedure> &commandesProcedures();
    QToolBar *barreOutils() const { return toolbar_; }
    QLabel *zoneEtat(int zone) const;
    QDockWidget *hoteMenuGauche() const { return dock_; }

    void REFRESHWINDOW();
    void majBarreEtat(const QDateTime &now);
    void majExercice(); // the toolbar's year in use
    // Paramétrage and Utilitaires are locked while more than two contexts run.
    void appliquerNombreContextes(int count);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void construireMenus();
    void construireBarreOutils();
    QAction *ajouter(QMenu *menu, const QString &text, const QString &nom, const QString &help = {});
    QMenu *sousMenu(QMenu *parent, const QString &text, const QString &nom);
    void brancherProcedures();
    void ouvertureFenetre();
    void debug();
    rt::Task<> donneesEntreprise();
    rt::Task<> recalculDesSoldes();
    rt::Task<> transfertTresorerie();

    rt::Context &ctx_;
    common::EnregistrementParametres &parametres_;
    QHash<QString, QAction *> commandes_;
    QToolBar *toolbar_ = nullptr;
    QDockWidget *dock_ = nullptr;
    QLabel *exercice_ = nullptr;
    QLabel *zones_[4] = {};
    QTimer timer_;
    bool ouverte_ = false;
    bool fermetureDemandee_ = false;
};

} // namespace invoicing
