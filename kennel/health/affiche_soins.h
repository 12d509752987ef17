#pragma once
// "Liste des soins": the care records (SOINS) of every breeding animal and
// puppy under eight tabs: by care date, by animal, by puppy in the kennel or
// gone, by care type, carer or medicine, by renewal date. The narrowing tabs
// each have a picker; a choice (never a cancel) sets the tab's value, and a
// chosen medicine also opens its prescriptions. Each row shows its animal,
// looked up by the row's origin letter ("R" breeding animal, "C" puppy;
// another letter or a missing animal: four blank columns), and a header
// orders by the values shown. Beside the list: the highlighted care's
// details, its prescription lines and its scan. Adds, changes and deletes go
// through MAJ_Soins (called by name); the side bar starts the window and
// drives it with 1024..1026; closed by the user it tells the side bar (1221).
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QString>
#include <map>
#include <memory>

class QLabel;
class QPushButton;
class QTabBar;
class QToolButton;

namespace rt::db {
class TablesInUse;
}

namespace kennel {

rt::Task<> Affiche_Soins(rt::Context &ctx);

class ListeSoins : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Tab { DateSoins, Reproducteurs, ChiotsDispos, ChiotsVendus, Soin, Soignant, Medicament, DateRenouvellement,
               TabCount };

    explicit ListeSoins(rt::Context &ctx);
    ~ListeSoins() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &soins() { return *soins_; }
    rt::list::Browser &prescriptions() { return *prescriptions_; }
    rt::list::ListWidget *list() const { return list_; }
    rt::list::ListWidget *prescriptionList() const { return lines_; }
    QTabBar *tabs() const { return tabs_; }
    QLabel *countLabel() const { return count_; }
    QLabel *detail(const QString &field) const;
    QToolButton *thumbnail() const { return vignette_; }
    QLabel *thumbnailCaption() const { return vignetteCaption_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *closeButton() const { return close_; }
    // The picker button of a narrowing tab (none on tabs 1 and 8).
    QPushButton *pickerButton(int tab) const;
    // The tab's chosen value: an id (tabs 2 to 4) or a label (5 to 7).
    qint64 chosenId(int tab) const { return ids_[tab]; }
    QString chosenText(int tab) const { return texts_[tab]; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void afterFirstScroll() override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int tab) const;
    void showDetails();
    rt::Task<> pick(int tab);
    rt::Task<> callForm(int request);
    void primeInsert();
    void readFailed(const QString &table);

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> soins_, prescriptions_;
    rt::list::ListWidget *list_ = nullptr, *lines_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QLabel *count_ = nullptr, *vignetteCaption_ = nullptr;
    QToolButton *vignette_ = nullptr;
    std::map<QString, QLabel *> details_;
    std::map<int, QPushButton *> pickers_;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *print_ = nullptr, *close_ = nullptr,
                *help_ = nullptr;
    qint64 ids_[TabCount] = {};
    QString texts_[TabCount];
    int browsedTab_ = -1;
    qint64 browsedId_ = 0;
    QString browsedText_;
    qint64 linesOf_ = -1;
    bool busy_ = false, firstRead_ = true;
};

} // namespace kennel
