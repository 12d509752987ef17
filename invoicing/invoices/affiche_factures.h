#pragma once
// Affiche_Factures, "Liste des factures": every document of FACTURES
// (invoices, credit notes, quotes, pro-formas) with its client joined,
// under four orders ("N°.", "Date", "Client", "Chien"); beside it the
// highlighted document's animal or goods, its client, its lines and the
// breakdown of its total over the five VAT codes. The window writes
// nothing: its hidden buttons, pressed by the side bar's tasks (1024 add,
// 1025 change, 1026 delete, 1029 view), the list's keys and its popup menu,
// call MAJ_Factures on the list's context. A posted document is never
// opened for a change or a delete, whatever the path.
#include "runtime/context.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <map>
#include <memory>

class QBoxLayout;
class QLabel;
class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class EmbeddedList;
class ListWidget;
} // namespace rt::list

namespace invoicing {

rt::Task<> Affiche_Factures(rt::Context &ctx);

enum class OngletFactures { Numero, Date, Client, Chien, Nombre };

// The order, range, locator and stops of a tab; `client` is the "Client"
// tab's third party.
rt::list::Browser::Setup ordreFactures(OngletFactures onglet, qint64 client);

class ListeFactures : public rt::list::ListWindow {
    Q_OBJECT
public:
    explicit ListeFactures(rt::Context &ctx);
    ~ListeFactures() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &factures() { return *factures_; }
    rt::list::ListWidget *list() const { return list_; }
    rt::list::EmbeddedList *lignes() const { return lignes_; }
    QTabBar *tabs() const { return tabs_; }
    QLabel *countLabel() const { return count_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *viewButton() const { return view_; }
    QPushButton *clientButton() const { return choisirClient_; }
    // A value shown beside the list by its name: "NOMCHIEN", "TIE:NOM",
    // "REF_TVA1", "TOTAL_HT_LIGNES3", "TOTALFACTURE" …
    QLabel *shown(const QString &name) const;
    // The "Client" tab's third party.
    qint64 clientOnglet() const { return client_; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void afterFirstScroll() override;

private:
    void build();
    void buildPanels(QBoxLayout *into);
    void showPanels();
    void showAnimal();
    void showClient();
    void showTotals();
    bool refusedAsPosted(int request);
    rt::Task<> callForm(int request);
    rt::Task<> chooseClient();
    void readFailed();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> factures_;
    rt::list::ListWidget *list_ = nullptr;
    rt::list::EmbeddedList *lignes_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QLabel *count_ = nullptr;
    std::map<QString, QLabel *> shown_;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *view_ = nullptr;
    QPushButton *choisirClient_ = nullptr;
    int browsedTab_ = -1;
    qint64 client_ = 0, browsedClient_ = -1;
    bool busy_ = false, firstRead_ = true;
};

} // namespace invoicing
