/*
 * Calls a form repeatedly, moving to the record its VCRREQUEST asks for between calls, until it
 * asks for none or there is nowhere to move.
 */
#include "runtime/form/vcr.h"

namespace rt::form {

rt::Task<int> callWithNavigation(rt::Context &ctx, int request, FormCall form, VcrNavigator navigator)
{
    int response = rt::response::None;
    for (;;) {
        ctx.GLOBALREQUEST = request;
        // Clearing before each call keeps an earlier request from being repeated.
        ctx.VCRREQUEST = rt::vcr::None;
        co_await form(ctx);
        response = ctx.GLOBALRESPONSE;
        const int vcr = ctx.VCRREQUEST;
        ctx.VCRREQUEST = rt::vcr::None;
        switch (vcr) {
        case rt::vcr::None:
            co_return response;
        case rt::vcr::Insert:
            if (request == rt::request::Change)
                request = rt::request::Insert;
            [[fallthrough]];
        case rt::vcr::Next:
        case rt::vcr::Previous:
        case rt::vcr::PageForward:
        case rt::vcr::PageBack:
        case rt::vcr::First:
        case rt::vcr::Last:
            if (request == rt::request::Insert) {
                if (navigator.clearForInsert)
                    navigator.clearForInsert();
            } else if (!navigator.move || !navigator.move(vcr == rt::vcr::Insert ? int(rt::vcr::Next) : vcr)) {
                co_return response;
            }
            break;
        default:
            break; // called again as it is
        }
    }
}

} // namespace rt::form
