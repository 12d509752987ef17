#pragma once
// The list of every owner link "Liste des liaisons Reproducteurs_Tiers":
// REPROD_PROP with its third party joined, the dog looked up in the
// breeding stock or among the puppies in the same read, under three tabs
// (by number, by dog, by owner). Its buttons call MAJ_Reprod_Tiers. The
// frame starts it by name on a context of its own.
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <memory>

class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}

namespace kennel {

rt::Task<> Liste_Reproducteurs_Tiers(rt::Context &ctx);

class ListeLiaisons : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Tab { Numero, Reproducteurs, Proprietaires };

    explicit ListeLiaisons(rt::Context &ctx);
    ~ListeLiaisons() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &links() { return *links_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    // Closed with "Fermer" (the list answers completed), not its close box.
    bool closedWithFermer() const { return closedWithFermer_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    rt::list::Browser::Setup setupFor(int tab) const;
    rt::Task<> callForm(int request);
    void showState();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> links_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *close_ = nullptr;
    int browsedTab_ = -1;
    bool busy_ = false;
    bool closedWithFermer_ = false;
};

} // namespace kennel
