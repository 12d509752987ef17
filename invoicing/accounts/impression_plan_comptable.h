#pragma once
// The printed chart of accounts, "Plan comptable": every account of the
// chart in number order, whatever list started it, with its title, debit
// and credit totals and balance (13 positions each, two decimals), the
// "Edité par ZEMB-Elevage le " line and the page number below each page.
// An empty chart prints nothing. Started beside the chart list, awaited by
// the chart with totals; the second form runs with given answers (tests).
#include "common/report/report_frame.h"

namespace invoicing::comptes {

rt::report::Layout layoutPlanComptable();

rt::Task<> Impression_PlanComptable(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_PlanComptable(rt::Context &ctx, common::impression::Sortie sortie);

} // namespace invoicing::comptes
