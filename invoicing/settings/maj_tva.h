#pragma once
// The VAT-code form `MAJ_TVA`, called by the VAT codes' list of the company
// settings. A new code is numbered the last one + 1 when the form opens;
// past the fifth it is refused with "La limite de 5 taux est atteint!" and
// nothing is added, so the codes keep the ids 1 to 5 the invoices' five VAT
// slots read. A rate other than zero needs both accounts, picked among the
// deductible-VAT accounts ("44566…") and the collected-VAT accounts
// ("44571…") of the chart. A rate that entry lines or invoice lines use
// cannot change, nor the code be deleted (the integrity rules).
#include "runtime/form/form.h"

class QLineEdit;
class QPushButton;

namespace invoicing::parametres {

// The accounts a VAT code may name: their number begins with these.
inline const QString kPrefixeTvaDeductible = QStringLiteral("44566");
inline const QString kPrefixeTvaCollectee = QStringLiteral("44571");

class FicheTva : public rt::form::UpdateForm {
public:
    explicit FicheTva(rt::Context &ctx);

    QLineEdit *taux() const { return taux_; }
    QLineEdit *compteDebit() const { return debit_; }
    QLineEdit *compteCredit() const { return credit_; }
    QPushButton *choixDebit() const { return choixDebit_; }
    QPushButton *choixCredit() const { return choixCredit_; }

protected:
    bool validate() override;

private:
    rt::Task<> choisir(bool debit);

    QLineEdit *taux_ = nullptr, *libelle_ = nullptr, *debit_ = nullptr, *credit_ = nullptr;
    QPushButton *choixDebit_ = nullptr, *choixCredit_ = nullptr;
};

rt::Task<> MAJ_TVA(rt::Context &ctx);

} // namespace invoicing::parametres
