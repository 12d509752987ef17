#pragma once
// The news item form `MAJ_Actualites`: date, place and text, no checks of
// its own; delete without a window; Annuler without a question.
#include "runtime/form/form.h"

class QLineEdit;

namespace kennel::site {

class FicheActualite : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheActualite(rt::Context &ctx);
    static rt::form::Options options();

    QLineEdit *date() const { return date_; }
    QLineEdit *lieu() const { return lieu_; }
    QLineEdit *texte() const { return texte_; }
    QPushButton *boutonOk() const { return ok_; }
    QPushButton *boutonAnnuler() const { return annuler_; }

private:
    QLineEdit *date_, *lieu_, *texte_;
    QPushButton *ok_, *annuler_;
};

} // namespace kennel::site

rt::Task<> MAJ_Actualites(rt::Context &ctx);
