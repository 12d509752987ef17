#pragma once
// Values handed by reference to procedures called by name with typed
// arguments (common/procedures.h): the choice comes back in them.
//
//   common::registerTypedProcedure<ChoixCompte &>("Liste_PlanComptable_Alias1", pick);
//   int r = co_await common::callTypedProcedure<ChoixCompte &>(ctx, "Liste_PlanComptable_Alias1", choix);
#include "common/procedures.h"

#include <QString>

namespace common {

// The choice of an account of the chart: the class its number starts with
// ("4": the third parties' accounts), whose tab the picker opens on, and
// the account chosen (the starting one in, the chosen one out on completion).
struct ChoixCompte {
    QString classe;
    QString compte;
};

} // namespace common
