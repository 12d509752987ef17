#pragma once
// The invoicing program's lists edited in place: the means of delivery
// (Liste_Transport), the purposes of a sale (Liste_Utilisation), the
// payment modes (Liste_Mode_Reglements), each a label that invoices or
// entry lines copy as text, and the program's towns (Liste_Communes). Each
// is registered by name and started by the frame's menu or by the form of
// a third party on a context of its own.
#include "runtime/list/inplace_list.h"

namespace invoicing::listes {

const rt::list::InPlaceDesc &transport();
const rt::list::InPlaceDesc &utilisation();
const rt::list::InPlaceDesc &modesReglement();
const rt::list::InPlaceDesc &communes();

} // namespace invoicing::listes
