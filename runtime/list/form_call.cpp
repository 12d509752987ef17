#include "runtime/list/form_call.h"

#include "runtime/list/browser.h"

namespace rt::list {

rt::Task<int> callFormOnRow(rt::Context &ctx, Browser &list, int request, rt::form::FormCall form)
{
    rt::db::Table &t = list.table();
    auto clearForInsert = [&t] {
        t.record().clear();
        t.record().clearMemos();
    };
    if (request == rt::request::Insert)
        clearForInsert();
    else
        list.rereadHighlighted();
    rt::form::VcrNavigator navigator;
    navigator.clearForInsert = clearForInsert;
    navigator.move = [](int) { return false; };
    const int response = co_await rt::form::callWithNavigation(ctx, request, std::move(form), navigator);
    ctx.GLOBALREQUEST = rt::request::None;
    co_return response;
}

void placeAfterForm(Browser &list, int request, int response)
{
    const bool onSaved = response == rt::response::Completed && request != rt::request::Delete;
    list.readPage(onSaved ? Browser::Start::Search : Browser::Start::Around);
    list.recount();
    list.select(list.highlighted());
}

} // namespace rt::list
