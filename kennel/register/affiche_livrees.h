#pragma once
// Affiche_LivreES: the list of the kennel's register of entries and exits.
// One view of LIVREES with its client (TIERS_ALIAS) and supplier
// (TIERS_ALIAS_PRODUCTEUR) joined, under six tabs, the entry of the
// highlighted record on the left, its exit on the right, the count above.
// Its three buttons are hidden: the side bar's tasks (1024 "Entrées", 1025
// "Sorties") and the list's keys press them, and each calls MAJ_LivreES once
// on the list's own context. Closed by the user it tells the side bar
// (event 1219).
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}

namespace kennel {

rt::Task<> Affiche_LivreES(rt::Context &ctx);

class ListeLivreES : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Tab { DateEntree, Presents, Reproducteurs, Chiots, Nom, DateSortie, TabCount };

    explicit ListeLivreES(rt::Context &ctx);
    ~ListeLivreES() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &browser() { return *livre_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QLabel *countLabel() const { return count_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    // The entry panel's date: the locator of "Reproducteurs" and "Chiots",
    // a date search on every tab.
    QLineEdit *dateEntree() const { return dateEntree_; }
    // A value shown in a panel, by its name ("TIP:NOM", "LES:QUALITECLIENT" …).
    QLabel *shown(const QString &name) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void afterFirstScroll() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int tab) const;
    void showPanels();
    void dateTyped();
    rt::Task<> callForm(int request);
    void readFailed();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> livre_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QLabel *count_ = nullptr;
    QLineEdit *dateEntree_ = nullptr;
    QLabel *statutClientPrompt_ = nullptr;
    std::map<QString, QLabel *> shown_;
    std::map<QString, QRadioButton *> typeSortie_;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr;
    int browsedTab_ = -1;
    bool busy_ = false, firstRead_ = true;
};

} // namespace kennel
