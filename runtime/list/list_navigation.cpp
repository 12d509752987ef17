/*
 * Builds the navigator for a list window's form loop: each move scrolls the browser's highlight,
 * syncs the widget to it and reads the record there, and an insert clears the table's buffer and
 * memos.
 */
#include "runtime/list/list_navigation.h"

#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/storage/table.h"

namespace rt::list {

rt::form::VcrNavigator navigatorOf(Browser &browser, ListWidget *list)
{
    rt::form::VcrNavigator navigator;
    // The lambdas keep the browser by reference and the widget by pointer, so both must outlive
    // the navigator.
    navigator.clearForInsert = [&browser] {
        browser.table().record().clear();
        browser.table().record().clearMemos();
    };
    navigator.move = [&browser, list](int vcr) {
        if (!browser.hasRows())
            return false;
        switch (vcr) {
        case rt::vcr::Next: browser.scroll(Browser::Scroll::LineDown); break;
        case rt::vcr::Previous: browser.scroll(Browser::Scroll::LineUp); break;
        case rt::vcr::PageForward: browser.scroll(Browser::Scroll::PageDown); break;
        case rt::vcr::PageBack: browser.scroll(Browser::Scroll::PageUp); break;
        case rt::vcr::First: browser.scroll(Browser::Scroll::Top); break;
        case rt::vcr::Last: browser.scroll(Browser::Scroll::Bottom); break;
        // An unknown code scrolls nothing but still reads the highlighted record again.
        default: break;
        }
        if (list)
            list->sync();
        // True only when rows remain and the read returns 0.
        return browser.hasRows() && browser.rereadHighlighted() == 0;
    };
    return navigator;
}

} // namespace rt::list
