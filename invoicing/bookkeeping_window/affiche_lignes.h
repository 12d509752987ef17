#pragma once
// The bookkeeping window "Comptabilité" (`Affiche_LignesComptabilite`): the
// journal and the fiscal year chosen in two small lists, the period, and the
// entry lines of the chosen journal in a list whose seven tabs, columns,
// filters and orders follow the journal's type (invoicing/bookkeeping_window/
// regles_liste.h). Insert, change and delete run the entry-line form
// `MAJ_LignesComptabilite` by name through the list's form navigation;
// after each line saved in a journal other than treasury the form opens again
// while the listed lines do not balance. A journal other than treasury
// cannot be left unbalanced (another journal or year, the close), except by
// a close-down. On closing, the chosen journal, year and matching code go
// back to `FISCALITE` and the piece counter to the year, never lowered.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/list/list_window.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace rt::db {
class Table;
class TablesInUse;
} // namespace rt::db
namespace rt::list {
class Browser;
class ListWidget;
} // namespace rt::list

namespace invoicing {

class AfficheLignesComptabilite : public rt::list::ListWindow {
    Q_OBJECT
public:
    explicit AfficheLignesComptabilite(rt::Context &ctx);
    ~AfficheLignesComptabilite() override;

    void refresh(bool forced = false) override;
    // An action (the entry row, a picker) is under way.
    bool busy() const { return busy_; }

    rt::list::Browser &browser() { return *lignes_; }
    rt::list::Browser &journaux() { return *journaux_; }
    rt::list::Browser &exercices() { return *exercices_; }
    rt::list::ListWidget *list() const { return list_; }
    rt::list::ListWidget *listeJournaux() const { return listeJournaux_; }
    rt::list::ListWidget *listeExercices() const { return listeExercices_; }
    QTabBar *onglets() const { return onglets_; }
    // Where tab `onglet` (invoicing::liste::Onglet) stands in the bar, -1
    // when the journal's type hides it.
    int rangOnglet(int onglet) const;
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *searchButton() const { return chercher_; }
    QLineEdit *searchText() const { return texteRecherche_; }
    QLineEdit *debut() const { return debut_; }
    QLineEdit *fin() const { return fin_; }
    QPushButton *cameraButton() const { return camera_; }
    QPushButton *outilsButton() const { return outils_; }
    QPushButton *tiersButton() const { return choixTiers_; }
    QPushButton *budgetButton() const { return choixBudget_; }
    QPushButton *pointageButton() const { return pointage_; }
    QPushButton *depointageButton() const { return depointage_; }
    QLabel *totalDebit() const { return totalDebit_; }
    QLabel *totalCredit() const { return totalCredit_; }
    QLabel *solde() const { return solde_; }
    QLabel *nombre() const { return nombre_; }
    // The lines the list's filter selects, as last counted.
    qint64 nombreLignes() const { return nombreLignes_; }
    QString journal() const { return journal_; }
    // The list's actions (tests may await them): insert, change, delete.
    rt::Task<> act(int request);

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    void ouvrir();
    void choisirJournal();
    void choisirExercice();
    void choisirOnglet(int onglet);
    void montrerOnglets();
    bool garde();
    void reconstruire(int start);
    void lireTotaux();
    void afficher();
    void basculerRecherche();
    void dateTapee(bool fin);
    void calendrier(bool fin);
    void reinitialiserDates();
    void ecrireFiscalite();
    bool exerciceClos();
    rt::Task<> choisirCompte(bool tiers);
    rt::Task<> appeler(const QString &procedure, int request);
    void amorcer(rt::db::Table &ligne) const;
    void relireJournal();
    void placer(rt::list::Browser &b, rt::list::ListWidget *l, const std::function<void(rt::db::Table &)> &valeur);

    rt::Context &ctx_;
    std::unique_ptr<rt::db::TablesInUse> inUse_; // before the browsers: it outlives them
    std::unique_ptr<rt::list::Browser> journaux_, exercices_, lignes_;
    rt::list::ListWidget *listeJournaux_ = nullptr, *listeExercices_ = nullptr, *list_ = nullptr;
    QTabBar *onglets_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QLabel *choixJournal_ = nullptr, *choixExercice_ = nullptr, *rattache_ = nullptr, *nombre_ = nullptr,
           *nomCompte_ = nullptr, *totalDebit_ = nullptr, *totalCredit_ = nullptr, *solde_ = nullptr,
           *intituleTiers_ = nullptr, *invite_ = nullptr, *statut_ = nullptr;
    QLineEdit *debut_ = nullptr, *fin_ = nullptr, *texteRecherche_ = nullptr;
    QPushButton *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *chercher_ = nullptr,
                *choixTiers_ = nullptr, *choixBudget_ = nullptr, *pointage_ = nullptr, *depointage_ = nullptr,
                *camera_ = nullptr, *outils_ = nullptr, *du_ = nullptr, *au_ = nullptr, *reinit_ = nullptr,
                *aide_ = nullptr;

    QString journal_, compteRattache_;
    bool tresorerie_ = false;
    int onglet_ = 0;
    QString tiers_, budget_, journalTotal_;
    bool rechercheActive_ = false;
    qint64 nombreLignes_ = 0;
    bool busy_ = false, loaded_ = false, repositionne_ = false, reconstruitOnglets_ = false;
};

// Runs the window in the caller's context, then writes back the chosen
// journal, year, matching code and piece counter.
rt::Task<> executerLignesComptabilite(rt::Context &ctx);

} // namespace invoicing
