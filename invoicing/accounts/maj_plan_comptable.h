#pragma once
// The account form: adds, changes, shows or deletes one account of the
// chart. The same window serves the three views of the chart through which
// its lists call it (`MAJ_PlanComptable`, `MAJ_PlanComptable_Alias2`,
// `MAJ_PlanComptable_Allias1`); their differences are a `VarianteFiche`.
//
// The number is typed as digits and completed to seven when it is left
// and at every refresh; OK refuses a number whose first digit is not 1 to
// 8. The running totals are shown, never typed: they are the sums of the
// account's entry lines (an opening balance is an entry line too), so a
// typed total would disagree with them until the next rebuild drops it.
#include "runtime/form/form.h"

class QLineEdit;
class QPushButton;

namespace invoicing::comptes {

struct VarianteFiche {
    QString procedure;                         // the name: INI section, history record
    const rt::db::TableDecl *table = nullptr;  // the chart or its alias
    QString ajout, modification, visualisation; // the window's titles
    rt::form::HistoryKey historique = rt::form::HistoryKey::CtrlApostrophe;
    bool aide = true;          // "Aide" opens the model chart beside the form
    bool questionAnnuler = false; // closing a changed record asks first
};

const VarianteFiche &ficheGenerale();   // MAJ_PlanComptable
const VarianteFiche &ficheSoldes();     // MAJ_PlanComptable_Alias2
const VarianteFiche &ficheRecherche();  // MAJ_PlanComptable_Allias1

class FicheCompte : public rt::form::UpdateForm {
public:
    FicheCompte(rt::Context &ctx, const VarianteFiche &variante);

    static rt::form::Options options(const VarianteFiche &variante);

protected:
    bool validate() override;
    void refreshWindow() override;

private:
    void completerNumero();

    const VarianteFiche &variante_;
    QLineEdit *compte_ = nullptr, *intitule_ = nullptr, *debit_ = nullptr, *credit_ = nullptr;
    QPushButton *aide_ = nullptr;
    rt::form::Binding *numero_ = nullptr;
};

rt::Task<> MAJ_PlanComptable(rt::Context &ctx);
rt::Task<> MAJ_PlanComptable_Alias2(rt::Context &ctx);
rt::Task<> MAJ_PlanComptable_Allias1(rt::Context &ctx);

} // namespace invoicing::comptes
