#pragma once
// Where a list window reads from when its setup changes (another tab, a
// forced refresh, a read put off): the first row at the first read;
// otherwise the highlighted row's record is read again and searched in the
// new order when the order changed (the same row stays highlighted), or the
// page is read again around it.
#include "runtime/list/browser.h"

namespace rt::list {

Browser::Start restartAfterSetup(Browser &browser, bool firstRead, bool orderChanged);

// A tabbed list's read on refresh: when the tab changed, the refresh is
// forced or the read was put off, the browser takes the tab's setup and
// reads from where restartAfterSetup says, and `browsedTab` follows. False
// when nothing needed reading.
template <class SetupFor>
bool readTab(Browser &browser, int tab, int &browsedTab, bool forced, SetupFor setupFor)
{
    const bool changed = tab != browsedTab;
    if (!(changed || forced || browser.readPutOff()))
        return false;
    const Browser::Start start = restartAfterSetup(browser, browsedTab < 0, changed);
    browsedTab = tab;
    browser.setSetup(setupFor(tab));
    browser.reset(start);
    return true;
}

} // namespace rt::list
