#pragma once
// The travel book: the list "Frais de déplacements"
// (`Affiche_FraisDeplacements`) under the tabs of its four orders (date,
// place, purpose, vehicle), its form `MAJ_Deplacements` (numbered when it
// opens, dated today) and the report `Impression_Deplacements` of the
// journeys of the current fiscal year's period. The cost of a journey is
// not stored: its distance times the company's rate per kilometre
// (`FSC:COUTKM`), rounded to the cent.
//
// The side bar's tasks reach the list as events 1024 (Ajouter), 1025
// (Modifier), 1026 (Supprimer), "Pas d'enregistrements à modifier" / "à
// supprimer" on an empty list, and 1028 closing it.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "common/report/report_frame.h"
#include "runtime/decimal.h"
#include "runtime/form/form.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/list_window.h"

#include <memory>

class QLabel;
class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
class TableSet;
} // namespace rt::db

namespace invoicing::parametres {

// km × rate per km, rounded half away from zero to the cent.
rt::Decimal coutDeplacement(qint64 kilometres, const rt::Decimal &coutKm);
// `FSC:COUTKM` of the first `FISCALITE` record read through the set (opened
// here when closed); zero when there is none or it cannot be read.
rt::Decimal lireCoutKm(rt::db::TableSet &tables);

class FicheDeplacement : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheDeplacement(rt::Context &ctx);

protected:
    void prime(rt::db::Record &record) override;
    void refreshWindow() override;

private:
    void montrerCout(qint64 kilometres);

    rt::Decimal coutKm_;
    QLabel *cout_ = nullptr;
};

class ListeDeplacements : public rt::list::ListWindow {
    Q_OBJECT
public:
    enum Onglet { ParDate, ParLieu, ParObjet, ParVehicule };

    explicit ListeDeplacements(rt::Context &ctx);
    ~ListeDeplacements() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &browser() { return *browser_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *tabs() const { return tabs_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *closeButton() const { return close_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void afterFirstScroll() override;

private:
    rt::list::Browser::Setup setupFor(int tab) const;
    rt::Task<> callForm(int request);
    void showState();

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *close_ = nullptr;
    rt::Decimal coutKm_;
    int browsedTab_ = -1;
    bool busy_ = false;
};

rt::Task<> MAJ_Deplacements(rt::Context &ctx);
rt::Task<> Affiche_FraisDeplacements(rt::Context &ctx);
// The report, its windows given (tests) or the program's.
rt::Task<rt::report::Result> Impression_Deplacements(rt::Context &ctx, common::impression::Sortie sortie);
rt::Task<> Impression_Deplacements(rt::Context &ctx);

} // namespace invoicing::parametres
