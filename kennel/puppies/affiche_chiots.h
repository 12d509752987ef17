#pragma once
// "Liste des chiots": the puppies of CHIOTS under twelve tabs (each its own
// order, condition, locator), the details, comments and photo of the
// highlighted puppy, the count NBENREGCHIOTS. The side bar starts it by name
// and drives it with the events 1024..1026; closed by the user it sets
// common::TEST and tells the side bar (event 1217). It changes, shows and
// deletes puppies through MAJ_Chiots; it never adds one (the form refuses).
//
// The tabs "Race", "Père", "Mere" and "Client" list the puppies of the value
// in the RACES, REPROD_ALIAS_PERE, REPROD_ALIAS_MERE and TIERS buffers, taken
// at every reset; a highlighted puppy loads its sire, dam and client into
// those buffers, so entering "Père" lists the siblings of the puppy
// highlighted before.
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <map>
#include <memory>

class QLabel;
class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}

namespace kennel {

rt::Task<> Affiche_Chiots(rt::Context &ctx);

class ListeChiots : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Tab {
        DateNaissance, Disponibles, Sortis, Reserves, IdChaleurs, Noms, Sexe, Race, Identification, Pere, Mere,
        Client, TabCount
    };

    explicit ListeChiots(rt::Context &ctx);
    ~ListeChiots() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &puppies() { return *puppies_; }
    rt::list::ListWidget *puppyList() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QLabel *countLabel() const { return count_; }
    // A button by its caption ("&View", "Modifier", "Pédigree", "Choisir un mâle ..."…).
    QPushButton *buttonNamed(const QString &caption) const;
    QLabel *detail(const QString &name) const;
    QWidget *photoArea() const;
    QWidget *commentsGroup() const { return comments_; }
    QString menuText() const;
    // What the tabs "Race", "Père", "Mere" and "Client" list now.
    QString tabBreed() const { return breedInForce_; }
    qint32 tabSire() const { return sireInForce_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void afterFirstScroll() override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int tab) const;
    void takeTab(bool forced);
    void loadParents();
    void showDetails();
    void action(int request);
    rt::Task<> callForm(int request);
    rt::Task<> deletePuppy();
    rt::Task<> callNamed(QString name, int request, bool readAgain);
    rt::Task<> chooseParent(bool sire);
    rt::Task<> bilanHdEd();
    rt::Task<> pedigree();
    rt::Task<> livret();
    void readFailed();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> puppies_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QLabel *count_ = nullptr, *photo_ = nullptr, *pereNom_ = nullptr, *mereNom_ = nullptr, *raceNom_ = nullptr,
           *clientNom_ = nullptr;
    QWidget *comments_ = nullptr, *sortieGroup_ = nullptr;
    QPushButton *view_ = nullptr, *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *select_ = nullptr;
    QPushButton *photoArea_ = nullptr;
    std::map<QString, QPushButton *> buttons_;
    std::map<QString, QLabel *> details_;

    int browsedTab_ = -1;
    bool firstRead_ = true;
    bool busy_ = false;
    QString breedInForce_;
    qint32 sireInForce_ = -1, damInForce_ = -1, clientInForce_ = -1;
};

} // namespace kennel
