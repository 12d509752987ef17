#pragma once
// Liste_PosteAnalytique: the analytic posts, edited in place.
#include "runtime/list/inplace_list.h"

namespace invoicing::comptes {

const rt::list::InPlaceDesc &descriptionPostesAnalytiques();
rt::Task<> Liste_PosteAnalytique(rt::Context &ctx);

} // namespace invoicing::comptes
