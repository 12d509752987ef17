#pragma once
// Conditions on the leading part of a text field, built on the typed
// comparisons of condition.h (so the keys' order serves them):
// - the leading part equal to a text: "44566" keeps "4456600", "4456610";
// - the leading part at or after a text: "41" keeps every value from the
//   first one beginning with 41 to the end of the order (a text that begins
//   with the prefix, or that comes after it).
// Texts compare as the keys compare them (case and trailing blanks aside).
#include "runtime/list/condition.h"

namespace rt::list {

Cond leadingPartEquals(FieldRef f, const QString &prefix);
Cond leadingPartAtOrAfter(FieldRef f, const QString &prefix);

} // namespace rt::list
