#pragma once
// The chart of accounts as a list, "Plan comptable": the accounts of one
// class at a time ("Classe 1" … "Classe 8") or all of them ("En liste"),
// in number or title order, with their running totals. The three windows
// over the chart's views share this one window; their differences are a
// `VarianteListe`:
// - `Liste_PlanComptable` (the chart): the balance, the printed chart
//   started beside it, class 1 listed until a tab is chosen;
// - `Liste_PlanComptable_Alias1` (the lookup of a third party's account):
//   no balance, the simplified chart in PDF, the caller's restriction alone
//   until a tab is chosen;
// - `Liste_PlanComptable_Alias2` (the chart with totals): the balance and,
//   below the list, the sums of debit, credit and balance over every
//   account the list lets through, read again with the list.
//
// Each is called by name with a `common::ListCall`: the caller's
// restriction (joined to the class of the tab as (caller) and (class)) and
// the tab put in front, whose class is not applied until a tab is chosen.
// Select mode (request 4) opens on the account in the view's buffer;
// "Sélectionner" answers completed with the highlighted account in the
// buffer, "Fermer" cancelled (completed outside select mode).
#ifndef Q_MOC_RUN
#include "common/list_call.h"
#include "common/typed_procedure.h"
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/decimal.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_window.h"

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTabBar;

namespace rt::db {
class TablesInUse;
}
namespace rt::list {
class Browser;
class ListWidget;
}

namespace invoicing::comptes {

struct VarianteListe {
    QString procedure;                        // the name, the placement's section
    const rt::db::TableDecl *table = nullptr; // the chart or its alias
    QString nomLecture;                       // the table's name in message 35
    QString fiche;                            // the account form called by name
    bool solde = true;                        // the balance column
    bool totaux = false;                      // the sums below the list
    bool imprimante = false;                  // the printed chart…
    bool impressionAttendue = false;          // …awaited in the list's context
    bool pdf = false;                         // the simplified chart in PDF
    bool aide = true;                         // "Aide" shown (it has no action)
    bool classeUnAuDepart = false;            // class 1 listed until a tab is chosen
    // The account pickers: no add, change or delete.
    bool edition = true;
    // A class tab chosen in place of the caller's restriction, for the rest
    // of the window's life (otherwise joined to it).
    bool classeRemplace = false;
    rt::list::SearchKind recherche = rt::list::SearchKind::Text; // typing on the list
    bool triEntetes = true;         // header double click orders
    bool surTampon = true;          // selecting, opens on the account in the buffer
    bool selectionCachee = true;    // outside select mode "Sélectionner" is hidden (else greyed)
    bool menu = true;               // the popup menu (the pickers' has "Sélectionner" only)
};

const VarianteListe &listeGenerale();  // Liste_PlanComptable
const VarianteListe &listeRecherche(); // Liste_PlanComptable_Alias1
const VarianteListe &listeSoldes();    // Liste_PlanComptable_Alias2
// The account pickers: of an entry line (the caller's typed prefix), the
// general one, and the one of a VAT code's collected-VAT account.
const VarianteListe &pickerLigne();    // Select_PC1_Alias
const VarianteListe &pickerGeneral();  // Select_PlanComptable1_Alias
const VarianteListe &pickerTva();      // Select_PlanComptable2_Alias

// The document the PDF buttons open, relative to the program folder.
inline const QString kPlanSimplifie = QStringLiteral("Ressources/plan_comptable_simplifie.pdf");
// Opens it with the desktop's viewer, without waiting.
void ouvrirPlanSimplifie();
// A cell of the chart's lists: the text shown with its alignment.
QVariant cellule(const QVariant &texte, int role, Qt::Alignment align);

// The sums below the list.
struct Totaux {
    qint64 comptes = 0;
    rt::Decimal debit, credit, solde;
};

class ListePlanComptable : public rt::list::ListWindow {
    Q_OBJECT
public:
    ListePlanComptable(rt::Context &ctx, const VarianteListe &variante, common::ListCall call, int request);
    ~ListePlanComptable() override;

    void refresh(bool forced = false) override;

    rt::list::Browser &browser() { return *browser_; }
    rt::list::ListWidget *list() const { return list_; }
    QTabBar *classes() const { return classes_; }
    QTabBar *ordres() const { return ordres_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *insertButton() const { return insert_; }
    QPushButton *changeButton() const { return change_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *pdfButton() const { return pdf_; }
    QPushButton *closeButton() const { return close_; }
    QPushButton *helpButton() const { return help_; }
    // The class listed now: 0 … 7, or -1 (every class).
    int classe() const { return classe_; }
    // The sums as last read (Alias2), and their labels.
    const Totaux &totaux() const { return totaux_; }
    QLabel *totalLabel(int i) const { return totalLabels_[size_t(i)]; }
    int response() const { return response_; }
    QString menuText() const;
    // A button's action (tests may await it).
    rt::Task<> act(int request);

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    void choisirClasse(int onglet);
    void afterRead();
    void lireTotaux();
    void end(int response);

    rt::Context &ctx_;
    const VarianteListe &variante_;
    common::ListCall call_;
    int request_ = 0;
    int response_ = 2;
    int classe_ = -1;
    bool sansAppelant_ = false; // the caller's restriction replaced by a class tab
    int browsedOrder_ = -1;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    std::unique_ptr<rt::list::Browser> browser_;
    rt::list::ListWidget *list_ = nullptr;
    QTabBar *classes_ = nullptr, *ordres_ = nullptr;
    QPushButton *select_ = nullptr, *insert_ = nullptr, *change_ = nullptr, *delete_ = nullptr,
                *print_ = nullptr, *pdf_ = nullptr, *close_ = nullptr, *help_ = nullptr;
    std::vector<QLabel *> totalLabels_;
    Totaux totaux_;
    bool loaded_ = false, busy_ = false, stale_ = false;
};

// Runs the list in the caller's context: the request from GLOBALREQUEST,
// the response in GLOBALRESPONSE.
rt::Task<> executerListe(rt::Context &ctx, const VarianteListe &variante, common::ListCall call);
// A third party's account chosen in `Liste_PlanComptable_Alias1` (registered
// under that name for a `common::ChoixCompte`): the class restricts the rows
// and puts its tab in front (`appelClasse`), the account given is the one
// the list opens on; a completed choice hands back the account.
rt::Task<int> choisirCompte(rt::Context &ctx, common::ChoixCompte &choix);

} // namespace invoicing::comptes
