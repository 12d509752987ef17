/*
 * Runs a list window's update form on the highlighted row with record navigation. Afterwards it
 * places the list on the written record or re-reads its page.
 */
#include "runtime/list/form_call.h"

#include "runtime/list/browser.h"
#include "runtime/list/list_navigation.h"

namespace rt::list {

rt::Task<int> callFormOnRow(rt::Context &ctx, Browser &list, int request, rt::form::FormCall form,
                            ListWidget *widget)
{
    const rt::form::VcrNavigator navigator = navigatorOf(list, widget);
    // Insert clears the buffers through the navigator; other requests re-read the highlighted row
    // and ignore the result.
    if (request == rt::request::Insert)
        navigator.clearForInsert();
    else
        list.rereadHighlighted();
    const int response = co_await rt::form::callWithNavigation(ctx, request, std::move(form), navigator);
    ctx.GLOBALREQUEST = rt::request::None;
    co_return response;
}

void placeAfterForm(Browser &list, int request, int response)
{
    const bool onSaved = response == rt::response::Completed && request != rt::request::Delete;
    // Only a completed insert or change searches for the saved record. Cancels and deletes read
    // around the old position.
    list.readPage(onSaved ? Browser::Start::Search : Browser::Start::Around);
    list.recount();
    list.select(list.highlighted());
}

} // namespace rt::list
