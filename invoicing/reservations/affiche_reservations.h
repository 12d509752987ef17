#pragma once
// "Liste des chiots réservés": the puppies free to reserve and those
// reserved, one tab each (etatChiot decides), in the order of the client who
// reserved them; the details of the highlighted puppy, its photo and
// comments, or its buyer, price and deposits. "Réserver" (the side bar's
// task, a double click, Ctrl+Enter) opens MAJ_Reservations on the puppy
// with its highlighted deposit; a puppy whose state changed then moves to
// the other tab or leaves the list.
#include "runtime/context.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <QWidget>
#include <map>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class MemoryList;
}

namespace invoicing::reservations {

rt::Task<> Affiche_Reservations(rt::Context &ctx);

class ListeReservations : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Onglet { NonReserves, Reserves };

    explicit ListeReservations(rt::Context &ctx);
    ~ListeReservations() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &chiots() { return *chiots_; }
    rt::list::ListWidget *liste() const { return list_; }
    QTabWidget *onglets() const { return onglets_; }
    QLabel *compte() const { return count_; }
    QLabel *detail(const QString &name) const;
    QWidget *zonePhoto() const;
    rt::list::MemoryList *acheteur() const { return acheteur_; }
    rt::list::MemoryList *versements() const { return versements_; }
    QPushButton *reserver() const { return reserver_; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void build();
    rt::list::Browser::Setup setupFor(int onglet) const;
    void takeTab(bool forced);
    void showDetails();
    void lireAcheteur(qint64 id);
    void lireVersements(qint64 chien);
    void action(int request);
    rt::Task<> appelerFiche(int request);
    void readFailed();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> chiots_;
    rt::list::ListWidget *list_ = nullptr;
    QTabWidget *onglets_ = nullptr;
    QLabel *count_ = nullptr, *photo_ = nullptr, *fichierPhoto_ = nullptr;
    QPlainTextEdit *commentaires_ = nullptr;
    QPushButton *inserer_ = nullptr, *reserver_ = nullptr, *supprimer_ = nullptr, *zonePhoto_ = nullptr;
    rt::list::MemoryList *acheteur_ = nullptr, *versements_ = nullptr;
    std::map<QString, QLabel *> details_;
    std::vector<qint64> idsVersements_;

    int ongletLu_ = -1;
    bool busy_ = false;
    qint64 acheteurLu_ = -1, chienLu_ = -1;
};

} // namespace invoicing::reservations
