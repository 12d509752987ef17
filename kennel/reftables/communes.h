#pragma once
// The towns: the list "Liste des communes" (Liste_Communes) under the tabs
// "Code Postal" and "Ville", and the town form MAJ_Communes that the list
// calls for every insert, change and delete.
//
// MAJ_Communes
//   in   ctx.GLOBALREQUEST  insert / change / delete; the COMMUNES buffer
//        the town (cleared for an insert)
//   out  ctx.GLOBALRESPONSE completed when added, written, found unchanged
//        or deleted
// A town has no number: it is added when OK is pressed. The four fields
// are mandatory; a clash names the first unique key it repeats (INSEE code,
// place, postcode and town).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/form/form.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <memory>

class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}

namespace kennel::reftables {

rt::Task<> MAJ_Communes(rt::Context &ctx);
rt::Task<> Liste_Communes(rt::Context &ctx);

class FicheCommune : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheCommune(rt::Context &ctx);
};

class ListeCommunes : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Tab { CodePostal, Ville };

    explicit ListeCommunes(rt::Context &ctx);
    ~ListeCommunes() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &towns() { return *towns_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QString menuText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    rt::list::Browser::Setup setupFor(int tab) const;
    rt::Task<> callForm(int request);
    void showState();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> towns_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *select_ = nullptr, *close_ = nullptr,
                *help_ = nullptr;
    int browsedTab_ = -1;
    bool busy_ = false;
};

} // namespace kennel::reftables
