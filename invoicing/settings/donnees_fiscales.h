#pragma once
// The company settings `MAJ_DonneesFiscales`: the form of the single
// `FISCALITE` record, changed only (the frame's "Données Entreprise"). Its
// tabs: the company's legal and bank details, the copies printed, the rate
// per kilometre, the accounting folder and the last matching code; the
// kind of fiscal year ("Année civile", "Année scolaire", "Autre") that the
// fiscal-year form proposes dates from; the VAT codes, a list calling
// `MAJ_TVA`.
//
// OK saves the record and copies the accounting folder, the last journal,
// the last matching code and the number of copies into the program's
// values; the current year is taken again from the stored last year used,
// as at start (invoicing/frame/exercice.h): that year's record gives its
// dates, piece counter and sales journal together.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/form/form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rt::list {
class EmbeddedList;
}

namespace invoicing::parametres {

class FicheFiscalite : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheFiscalite(rt::Context &ctx);

    QTabWidget *onglets() const { return onglets_; }
    QPushButton *boutonSignature() const { return signature_; }
    QRadioButton *typeExercice(int i) const { return types_[i]; }
    rt::list::EmbeddedList *codesTva() const { return codes_; }

protected:
    void refreshWindow() override;
    void written() override;

private:
    void choisirSignature();

    QTabWidget *onglets_ = nullptr;
    QPushButton *signature_ = nullptr;
    QLineEdit *fichierSignature_ = nullptr;
    QRadioButton *types_[3] = {};
    rt::list::EmbeddedList *codes_ = nullptr;
};

rt::Task<> MAJ_DonneesFiscales(rt::Context &ctx);

} // namespace invoicing::parametres
