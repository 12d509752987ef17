#pragma once
// The quick-add forms of breeding animals: a picker's insert action adds a
// missing sire or dam with only its identity, to be completed later in the
// full animal form. Started by name on the caller's context, with the
// request in GLOBALREQUEST and the response in GLOBALRESPONSE:
//
//   Ajout_Rapide_Femelle               the dam view REPROD_ALIAS_MERE (ARM)
//   Ajout_Rapide_Male                  the sire view REPROD_ALIAS_PERE (ARP)
//   Ajout_Rapide_Reproducteur_LivreES  the register's picker; shows only
//
// The female and male forms serve the insert request (and open with a view
// request): the new animal is numbered and added as the form opens, written
// on OK, deleted again when the user abandons. They refuse OK while the
// name is blank: a record with a blank name, affix and birth date would make
// every later quick add clash on the name key.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

class QLineEdit;
class QPushButton;

namespace kennel {

enum class AjoutRapide { Femelle, Male, ReproducteurLivreES };

class FicheAjoutRapide : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheAjoutRapide(rt::Context &ctx, AjoutRapide kind, rt::form::Services &services);
    FicheAjoutRapide(rt::Context &ctx, AjoutRapide kind);

    AjoutRapide kind() const { return kind_; }

protected:
    void prime(rt::db::Record &record) override;
    void refreshWindow() override;

private:
    void build();

    AjoutRapide kind_;
    QLineEdit *dateDeces_ = nullptr;
    QPushButton *decede_ = nullptr;
};

rt::Task<> Ajout_Rapide_Femelle(rt::Context &ctx);
rt::Task<> Ajout_Rapide_Male(rt::Context &ctx);
rt::Task<> Ajout_Rapide_Reproducteur_LivreES(rt::Context &ctx);

} // namespace kennel
