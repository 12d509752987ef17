#pragma once
// The invoicing program's members of the third-party families: the form
// MAJ_Tiers, whose account is chosen among the class-4 accounts of the
// chart, and the picker Select_Tiers ("N°." by id, first tab from
// CHOIXONGLET), both on the program's placement file.
#include "common/thirdparties/fiche_tiers.h"
#include "common/thirdparties/select_tiers.h"

namespace invoicing {

const common::TiersVariant &varianteTiers();

rt::Task<> MAJ_Tiers(rt::Context &ctx);
rt::Task<int> selectTiers(rt::Context &ctx, int request = rt::request::Select);

} // namespace invoicing
