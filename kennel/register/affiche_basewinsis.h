#pragma once
// Affiche_BaseWinSIS_CAT: the stud-book table the import fills, read-only,
// with each dog's sire and dam (outer joins of the table on itself by id).
// From the menu it is a plain list closed with "Annuler" (response 2); the
// animal form's stud-book transfer opens it with the select request, and
// "Sélectionner" answers 4 with the chosen record in the context's
// BASEWINSISCAT buffer. A double click never chooses.
#include "runtime/list/list_window.h"
#include "runtime/storage/table.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <memory>

class QLabel;
class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class Browser;
class ListWidget;
struct Row;
} // namespace rt::list

namespace kennel::winsis {

// The sire's (or dam's) two display values of a row: "id / SZ" and the full
// name when the joined record was found, "id / NC" and blank otherwise.
struct ParentAffiche {
    QString sz, nom;
};
ParentAffiche parentAffiche(qint64 id, const rt::db::Record &joint);

class ListeBaseWinsis : public rt::list::ListWindow {
public:
    ListeBaseWinsis(rt::Context &ctx, int request);
    ~ListeBaseWinsis() override;

    rt::list::Browser &browser() { return *browser_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *orders() const { return orders_; }
    QTabBar *letters() const { return letters_; }
    QLabel *count() const { return count_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *cancelButton() const { return cancel_; }
    int response() const { return response_; }

    void refresh(bool forced = false) override;

private:
    void build();
    void choose();
    void showState();

    rt::Context &ctx_;
    int request_;
    std::unique_ptr<rt::db::Table> mere_; // a second instance of the alias: the dam
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *orders_ = nullptr, *letters_ = nullptr;
    QLabel *count_ = nullptr;
    QPushButton *select_ = nullptr, *cancel_ = nullptr;
    int browsedOrder_ = -1, browsedLetter_ = -1;
    bool firstRead_ = true;
    int response_ = 2;
};

} // namespace kennel::winsis
