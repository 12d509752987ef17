#pragma once
// The news list "Liste des actualités pour le site web" (`Liste_Actualites`):
// the items of NEWS in record order, opened on the last page; Ajouter,
// Modifier, Supprimer through `MAJ_Actualites`. At every close it rewrites
// "Fichiers/news.txt" and then offers the upload (`FTP_NEWS`); a file that
// could not be written is told and no upload is offered.
#include "runtime/context.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <memory>

class QPushButton;

namespace rt::db {
class TablesInUse;
}

namespace kennel::site {

class ListeActualites : public rt::list::ListWindow {
    Q_OBJECT
public:
    explicit ListeActualites(rt::Context &ctx);
    ~ListeActualites() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &actualites() { return *browser_; }
    rt::list::ListWidget *list() const { return list_; }
    QPushButton *boutonAjouter() const { return insert_; }
    QPushButton *boutonModifier() const { return change_; }
    QPushButton *boutonSupprimer() const { return delete_; }
    QPushButton *boutonFermer() const { return close_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void afterFirstScroll() override;

private:
    rt::Task<> callForm(int request);
    void showState();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *list_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *close_ = nullptr;
    bool busy_ = false, firstRead_ = true;
};

} // namespace kennel::site

rt::Task<> Liste_Actualites(rt::Context &ctx);
