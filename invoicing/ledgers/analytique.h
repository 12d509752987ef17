#pragma once
// The analytic results `Affiche_Analytique`: per analytic post, the entry
// lines of expense and income accounts (classes 6 and 7) dated in the
// period, the closing journal left out, with the post's expenses (debit −
// credit of class 6), income (credit − debit of class 7) and result; the
// lines without a post stand under "(sans poste)", after the posts. The
// window lets the user change the period (`DATE_DEBUT`, `DATE_FIN`) and
// prints what it shows; when it returns the period is the current year's
// dates again. It writes no entry line.
#include "invoicing/ledgers/resultats.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;

namespace rt::list {
class MemoryList;
}

namespace invoicing::ledgers {

inline const QString SANS_POSTE = QStringLiteral("(sans poste)");

struct LigneAnalytique {
    QString poste; // blank: none
    std::int32_t date = 0;
    QString journal, piece, compte, libelle;
    std::int64_t debit = 0; // cents
    std::int64_t credit = 0;
};

struct Poste {
    QString nom; // SANS_POSTE for the lines without one
    std::vector<LigneAnalytique> lignes;
    std::int64_t charges = 0;
    std::int64_t produits = 0;
    std::int64_t resultat() const { return produits - charges; }
};

// Whether a line counts: an account of class 6 or 7, a journal other than
// the closing one.
bool ligneAnalytique(const QString &compte, const QString &journal);
// The lines grouped by post (letter case aside, the first spelling met
// names it), the posts in name order and "(sans poste)" last, each post's
// lines in the order given.
std::vector<Poste> regrouper(const std::vector<LigneAnalytique> &lignes);
// The lines of the period in date order, read through the ledger selection
// (`LIGNECOMPTABILITE_ALIAS_2`, open or opened here); false when the read
// failed.
bool lireAnalytique(rt::db::TableSet &tables, const PeriodeExercice &periode, std::vector<LigneAnalytique> &lignes);

// After the window: the current year's record read again and the period
// set back to its dates. A missing record is told and the period left as it
// is; false then.
bool retablirPeriode(rt::db::TableSet &tables);

class FenetreAnalytique : public QWidget {
    Q_OBJECT
public:
    FenetreAnalytique(rt::Context &ctx, const PeriodeExercice &periode);

    QDateEdit *du() const { return du_; }
    QDateEdit *au() const { return au_; }
    QPushButton *calculer() const { return calculer_; }
    QPushButton *imprimer() const { return imprimer_; }
    rt::list::MemoryList *postes() const { return postes_; }
    rt::list::MemoryList *lignes() const { return lignes_; }
    QLabel *total() const { return total_; }
    const std::vector<Poste> &regroupement() const { return regroupement_; }
    common::impression::Sortie sortie;

    // Reads the lines of the dates shown (they become `DATE_DEBUT` and
    // `DATE_FIN`) and shows them.
    void relire();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void montrerPoste(int rang);

    rt::Context &ctx_;
    PeriodeExercice periode_;
    QDateEdit *du_;
    QDateEdit *au_;
    QPushButton *calculer_;
    QPushButton *imprimer_;
    rt::list::MemoryList *postes_;
    rt::list::MemoryList *lignes_;
    QLabel *total_;
    std::vector<Poste> regroupement_;
};

rt::report::Layout layoutAnalytique();
rt::Task<rt::report::Result> imprimerAnalytique(rt::Context &ctx, const PeriodeExercice &periode,
                                                std::vector<Poste> postes, common::impression::Sortie sortie);

rt::Task<> Affiche_Analytique(rt::Context &ctx);

} // namespace invoicing::ledgers
