#pragma once
// The results window `Affiche_Resultats`: the four statements of the
// current fiscal year on the tabs "Charges", "Produits", "Trésorerie" and
// "Bilan", the year's result (income − expenses) beside them, and the three
// printed statements. Started in a context of its own: several may be open,
// each with its own tables.
#include "invoicing/ledgers/resultats.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTabWidget;

namespace rt::list {
class MemoryList;
}

namespace invoicing::ledgers {

class FenetreResultats : public QWidget {
    Q_OBJECT
public:
    FenetreResultats(rt::Context &ctx, const PeriodeExercice &periode);

    QTabWidget *onglets() const { return onglets_; }
    rt::list::MemoryList *liste(Etat etat) const { return listes_[std::size_t(etat)]; }
    QLabel *resultat() const { return resultat_; }
    QPushButton *bouton(Impression quoi) const { return imprimer_[std::size_t(quoi)]; }
    // How the prints meet the user (tests give answers).
    common::impression::Sortie sortie;

    // The rows of a tab from its table: account, title, the period's debit,
    // credit and balance, the balance a year earlier (the prints give the
    // year before in full).
    void remplir();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    rt::Context &ctx_;
    PeriodeExercice periode_;
    QTabWidget *onglets_;
    std::array<rt::list::MemoryList *, 4> listes_{};
    std::array<QPushButton *, 3> imprimer_{};
    QLabel *resultat_;
    QLabel *resultat1_;
};

// The period of the current year as the windows take it: the year's own
// dates where `DATE_DEBUT` or `DATE_FIN` is zero (read from
// `EXERCICESCOMPTABLES` through the set). False when the year's record is
// missing (the period is then as the globals hold it).
bool completerPeriode(rt::db::TableSet &tables, PeriodeExercice &periode);

// The window: the four tables refilled for the current period, then shown.
rt::Task<> Affiche_Resultats(rt::Context &ctx);

} // namespace invoicing::ledgers
