#pragma once
// The record-navigation loop between a list and its form: the list calls
// the form with a request; the form may answer, besides its response, with
// a request for another record in VCRREQUEST (rt::vcr), and the list moves
// to it and calls the form again:
// - 0: the loop ends;
// - 2000 (insert another): a change request becomes an insert, then as 2008;
// - 2008 next, 2009 previous, 2006 page down, 2007 page up, 2005 first,
//   2004 last: an insert request calls the form again on a cleared record;
//   otherwise the list moves its highlight and reads the record it lands
//   on, and the form is called again with the same request;
// - any other value: the form is called again.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <functional>

namespace rt::form {

struct VcrNavigator {
    // Forget the table's position and clear the record buffer and memos.
    std::function<void()> clearForInsert;
    // Move the highlight as the vcr value says and read the record there;
    // false when there is nowhere to go (the loop ends).
    std::function<bool(int vcr)> move;
};

using FormCall = std::function<rt::Task<>(rt::Context &)>;

// Calls the form until it asks for no other record; returns the last
// response (rt::response).
rt::Task<int> callWithNavigation(rt::Context &ctx, int request, FormCall form, VcrNavigator navigator);

} // namespace rt::form
