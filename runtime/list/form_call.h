#pragma once
// A list window's update form on its highlighted row: the row read again
// (or the buffer cleared for an insert), the form called with the
// record-navigation loop; then the list placed on the record written, or
// its page read again where it stood (a cancel, a delete).
//
//   busy_ = true;
//   const int r = co_await rt::list::callFormOnRow(ctx, browser, request, form);
//   busy_ = false;
//   if (!failed_) rt::list::placeAfterForm(browser, request, r);
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/form/vcr.h"
#endif

namespace rt::list {

class Browser;
class ListWidget;

// The form's response; GLOBALREQUEST is cleared afterwards. The form's
// record navigation (next, previous, pages, first, last) moves the list's
// highlight and reads that row (`navigatorOf`); `widget` shows it.
rt::Task<int> callFormOnRow(rt::Context &ctx, Browser &list, int request, rt::form::FormCall form,
                            ListWidget *widget = nullptr);
// The page read again on the record written (or where it stood), counted,
// its highlighted row taken up again.
void placeAfterForm(Browser &list, int request, int response);

} // namespace rt::list
