#pragma once
// Select_Reproducteur_LivreES: the picker "Liste des reproducteurs" from
// which the register form chooses a breeding animal coming back into the
// kennel. It lists the animals of REPROD_ALIAS_MERE that are alive, outside
// the kennel (presence 'E' or 'I') and born on or after 1 January fifteen
// years before this one, in presence then id order (KEY_PRESELEV); letter
// tabs on the name, a one-character locator and the thumb's stops on the
// presence code. Its hidden add, change and delete call
// Ajout_Rapide_Reproducteur_LivreES.
//
// Completed, the alias's buffer holds the chosen animal as stored; the
// caller copies what it needs (kennel::livre::copierAnimalChoisi). Called by
// name, the picker copies it into the context's LIVREES buffer itself.
#include "runtime/list/condition.h"
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

namespace kennel {

rt::Task<int> Select_Reproducteur_LivreES(rt::Context &ctx, rt::list::Cond filtre = {},
                                          int request = rt::request::Select);

} // namespace kennel
