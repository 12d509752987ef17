#pragma once
// Where a list window reads from when its setup changes (another tab, a
// forced refresh, a read put off): the first row at the first read;
// otherwise the highlighted row's record is read again and searched in the
// new order when the order changed (the same row stays highlighted), or the
// page is read again around it.
#include "runtime/list/browser.h"

namespace rt::list {

Browser::Start restartAfterSetup(Browser &browser, bool firstRead, bool orderChanged);

} // namespace rt::list
