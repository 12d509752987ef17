#pragma once
// The pickers of breeding animals, each run in its caller's context (the
// caller waits), on the picker framework of runtime/list/picker.h:
//
//   Select_Pere          "Liste des reproducteurs mâles", the alias REPROD_ALIAS_PERE
//   Select_Mere          "Liste des reproducteurs femelles", the alias REPROD_ALIAS_MERE
//   Select_Reproducteur  "Liste des reproducteurs", REPRODUCTEURS, male and female
//
// The caller's restriction is a typed condition of the call, on the fields of
// the picker's table (or compared with a field of the caller's own record):
//
//   const auto &d = common::REPROD_ALIAS_PERE();
//   using namespace rt::list;
//   int r = co_await kennel::Select_Pere(ctx, Cond::equal(field(d, "SEXE"), "M"));
//   if (r == rt::response::Completed) … ctx's REPROD_ALIAS_PERE buffer holds the sire
//
// Each is also registered by name for the callers that start it by name: the
// request is then GLOBALREQUEST, without restriction, with the quick add.
#include "runtime/list/condition.h"
#include "runtime/list/list_widget.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

namespace rt::db {
class Table;
}

namespace kennel {

struct OptionsSelection {
    int request = rt::request::Select; // anything else: a plain list, always cancelled
    bool ajout = true;                 // false hides "Ajouter" (the parameter "1")
};

// Sire and dam: the response; on completion the alias's buffer holds the
// chosen animal. The quick add calls Ajout_Rapide_Male / Ajout_Rapide_Femelle.
rt::Task<int> Select_Pere(rt::Context &ctx, rt::list::Cond filtre = {}, OptionsSelection options = {});
rt::Task<int> Select_Mere(rt::Context &ctx, rt::list::Cond filtre = {}, OptionsSelection options = {});

// Any animal. On completion the REPRODUCTEURS buffer holds it and its id goes
// to `soins` when given (IDCHIEN, and FICHIERORIGINE "R": the care record
// being edited, in that caller's own buffer), otherwise to common::CHOIXID.
// Not selecting, "Annuler" answers completed and nothing is written.
rt::Task<int> Select_Reproducteur(rt::Context &ctx, rt::list::Cond filtre = {}, rt::db::Table *soins = nullptr,
                                  int request = rt::request::Select);

// The columns of the animal pickers on `d` (an alias of REPRODUCTEURS): id,
// the presence code when asked, name, affix, breed, variety, the sex icon,
// identification and LOF numbers.
std::vector<rt::list::ListColumn> colonnesReproducteurs(const rt::db::TableDecl &d, bool presence,
                                                        const QString &iconeFemelle, const QString &iconeMale);

// "Sélectionner les reproducteurs pour simuler un pédigrée": a male and a
// female chosen through the two pickers, then their simulated pedigree.
rt::Task<> Pedigree_Simulation_Choix_Parents(rt::Context &ctx);

} // namespace kennel
