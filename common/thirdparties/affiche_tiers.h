#pragma once
// The list of third parties "Liste des tiers", one window for both
// programs: the rows of TIERS under eleven tabs (each its key and, for the
// roles, its flag) and the letter tabs, the highlighted third party's
// details beside it (shown only, never written), its links, the count, the
// dogs it owns or produced and, in the invoicing program, its invoices.
// Each program registers Affiche_Tiers with its options (ProgrammeTiers).
// The side bar starts it by name and drives it with the events 1024 (add),
// 1025 (change) and 1026 (delete); closed by the user it tells the side bar
// (event 1222). Adds, changes and deletes go through the program's MAJ_Tiers.
#include "runtime/context.h"
#include "runtime/form/vcr.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <map>
#include <memory>

class QCheckBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

class QTabWidget;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class EmbeddedList;
}

namespace common {

// What differs between the two programs' lists of third parties.
struct ProgrammeTiers {
    const QString &iniFile;  // the placement file, section "Affiche_Tiers"
    rt::form::FormCall form; // the program's MAJ_Tiers
    // "Imprimer" (the contacts report) and "Fermer" under the list; else
    // "Sélectionner", shown only when the list is opened to select.
    bool printAndClose = true;
    // The group "Facture(s)": the pieces whose client is the highlighted
    // third party.
    bool invoices = false;
};

// The procedure's body: run in the caller's context; opened with the
// request select (4) it answers completed after "Sélectionner", else
// cancelled.
rt::Task<> afficherTiers(rt::Context &ctx, const ProgrammeTiers &programme);

class ListeTiers : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Tab { Nom, Affixe, CodePostal, Ville, Pays, Telephone, Mobile, Email, Producteurs, Proprietaires, Clients,
               TabCount };

    ListeTiers(rt::Context &ctx, const ProgrammeTiers &programme, bool selecting = false);
    ~ListeTiers() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &tiers() { return *tiers_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QTabBar *letters() const { return letters_; }
    QLabel *countLabel() const { return count_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *selectButton() const { return select_; }
    // The invoicing program's pieces of the highlighted third party (none
    // in the breeding program).
    rt::list::EmbeddedList *invoices() const { return invoices_; }
    int response() const { return response_; }
    QPushButton *emailLink() const { return email_; }
    QPushButton *webLink() const { return web_; }
    QLabel *detail(const QString &field) const;
    // The search field of the tabs of a detail ("VILLE"), shown in place
    // of its label in that tab; the role check boxes ("CLIENT").
    QLineEdit *searchEdit(const QString &field) const;
    QCheckBox *roleBox(const QString &field) const;
    // The dogs of the highlighted third party: those it owns or owned, those
    // it produced. Read only; a list on a hidden tab is read when it shows.
    rt::list::EmbeddedList *ownedDogs() const { return owned_; }
    rt::list::EmbeddedList *producedDogs() const { return produced_; }
    QTabWidget *dogTabs() const { return dogTabs_; }
    QString mapAddress() const { return mapAddress_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void afterFirstScroll() override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int tab, int letter) const;
    void showDetails();
    QString searchFieldName() const;
    void searchFromDetails(const QString &text);
    void buildDogLists(QLayout *into);
    void buildInvoices(QLayout *into);
    rt::Task<> callForm(int request);
    rt::Task<> deleteThirdParty();
    qint64 countNaming(const rt::db::TableDecl &table, const char *key, const char *field, qint64 id);
    void readFailed();

    rt::Context &ctx_;
    const ProgrammeTiers &programme_;
    bool selecting_ = false;
    int response_ = rt::response::Cancelled;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> tiers_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr, *letters_ = nullptr;
    QLabel *count_ = nullptr;
    std::map<QString, QLabel *> details_;
    std::map<QString, QCheckBox *> roles_;
    std::map<QString, QLineEdit *> searchEdits_;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *close_ = nullptr, *print_ = nullptr,
                *select_ = nullptr;
    QPushButton *email_ = nullptr, *web_ = nullptr, *map_ = nullptr;
    QString mapAddress_;
    QTabWidget *dogTabs_ = nullptr;
    rt::list::EmbeddedList *owned_ = nullptr, *produced_ = nullptr, *invoices_ = nullptr;
    int browsedTab_ = -1, browsedLetter_ = -1;
    bool busy_ = false, firstRead_ = true;
};

} // namespace common
