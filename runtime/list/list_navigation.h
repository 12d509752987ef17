#pragma once
// The navigation of a list window's form loop: the form asks for the next,
// previous, first or last record or a page, the list moves its highlight
// and reads the record there (false when the page is empty or the read
// fails: the loop ends); an insert clears the table's buffer and memos.
#include "runtime/form/vcr.h"

namespace rt::list {

class Browser;
class ListWidget;

rt::form::VcrNavigator navigatorOf(Browser &browser, ListWidget *list);

} // namespace rt::list
