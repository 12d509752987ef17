#pragma once
// The letter tabs of the pickers and list windows: "Tous", then "A" to "Z".
// A letter lists the names whose first character, upper-cased, is that
// letter; a name starting otherwise shows under "Tous" only.
#include "runtime/list/condition.h"

class QTabBar;
class QWidget;

namespace rt::list {

QTabBar *makeLetterTabs(QWidget *parent);
// The condition of letter tab `index` on the name field: none under "Tous".
Cond letterCondition(int index, FieldRef name);

} // namespace rt::list
