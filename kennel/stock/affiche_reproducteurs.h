#pragma once
// The breeding-stock list "Liste des reproducteurs": the animals of
// REPRODUCTEURS under twelve tabs (each its own order, condition and range),
// the details of the highlighted animal in four panels with its owners and
// its photo, the count, the tab's search field. The side bar starts it by
// name and drives it with the events 1024 (add), 1025 (change) and 1026
// (delete); closed by the user it tells the side bar (event 1220).
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}

namespace kennel {

rt::Task<> Affiche_Reproducteurs(rt::Context &ctx);

// Whether the register LIVREES holds an entry for dog id `id` (a puppy's
// id + DECALAGE_ID_CHIOT): a list refuses to delete such an animal. A
// look-up that fails is told and answers true, so nothing is deleted.
bool entreeRegistre(rt::Context &ctx, qint64 id, QWidget *parent);

class ListeReproducteurs : public rt::list::ListWindow {
    Q_OBJECT
public:
    // The tabs, in their order.
    enum Tab {
        Presents, Absents, Exterieurs, Tous, NesElevage, Races, Sexe, Producteurs, Pere, Mere,
        Identification, Lof, TabCount
    };

    explicit ListeReproducteurs(rt::Context &ctx);
    ~ListeReproducteurs() override;

    // Takes the tab, reads the lists again when needed (always when
    // forced) and shows the highlighted animal.
    void refresh(bool forced = false) override;

    rt::list::Browser &animals() { return *animals_; }
    rt::list::Browser &owners() { return *owners_; }
    rt::list::ListWidget *animalList() const { return list_; }
    rt::list::ListWidget *ownersList() const { return ownersList_; }
    QTabBar *tabs() const { return tabs_; }
    QLabel *countLabel() const { return count_; }
    QLineEdit *nameSearch() const { return chercheNom_; }
    QLineEdit *numberSearch() const { return chercheIdentification_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *femalesButton() const { return femelles_; }
    QPushButton *malesButton() const { return males_; }
    QPushButton *pedigreeDatabaseButton() const { return pedigreeDb_; }
    // The buttons of the photo panel, by their caption ("Bilan HD / ED"…).
    QPushButton *photoButton(const QString &caption) const;
    QLabel *photo() const { return photo_; }
    QLabel *detail(const QString &name) const;
    // The sire and dam the tabs "Père" and "Mère" show the offspring of.
    qint32 tabSire() const { return sireId_; }
    qint32 tabDam() const { return damId_; }
    // The popup menu's text now.
    QString menuText() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void afterFirstScroll() override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int tab) const;
    void takeTab(bool forced);
    void takeOwners(bool forced);
    void showDetails();
    void showTabControls();
    void tabChanged(int tab);
    void chooseSex(const QString &sex);
    void searchAccepted(QLineEdit *field);
    void action(int request);
    rt::Task<> callForm(int request);
    void afterForm(bool onSaved);
    rt::Task<> deleteAnimal();
    bool hasRegisterEntry(qint64 id);
    rt::Task<> callProcedure(QString name, int request);
    rt::Task<> chooseParent(bool sire);
    rt::Task<> bilanHdEd();
    void readFailed(const QString &viewName);

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> animals_, owners_;
    rt::list::ListWidget *list_ = nullptr, *ownersList_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QLabel *count_ = nullptr, *titulaire_ = nullptr, *pereNom_ = nullptr, *mereNom_ = nullptr;
    QLabel *chercheNomPrompt_ = nullptr, *chercheIdPrompt_ = nullptr, *photo_ = nullptr;
    QLineEdit *chercheNom_ = nullptr, *chercheIdentification_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr;
    QPushButton *race_ = nullptr, *femelles_ = nullptr, *males_ = nullptr, *pere_ = nullptr, *mere_ = nullptr;
    QPushButton *pedigreeDb_ = nullptr, *photoArea_ = nullptr;
    std::vector<QPushButton *> photoButtons_;
    std::vector<QRadioButton *> presence_;
    std::map<QString, QLabel *> details_;

    int browsedTab_ = -1; // the tab whose view the list holds
    bool firstRead_ = true;
    bool busy_ = false; // the animal form is open
    QString choixSexe_ = QStringLiteral("F");
    QString presenceValue_ = QStringLiteral("E");
    QString breed_, breedInForce_, sexInForce_;
    qint32 sireId_ = 0, damId_ = 0, sireInForce_ = -1, damInForce_ = -1;
    qint32 ownersOf_ = -1;
    qint64 NBPROP = 0;
};

} // namespace kennel
