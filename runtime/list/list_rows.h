#pragma once
// How many whole rows a list shows at least, at its window's default size
// and whatever the user makes of the window: a list squeezed to a slit of
// one or two rows hides what it is there for. A window's main list (a list
// window's browse list, a window of rows such as the trial balance) shows
// kMainListRows, a list beside other things (in a form, under a record's
// details) kListRows.
#include <functional>

class QTableView;
class QWidget;

namespace rt::list {

constexpr int kMainListRows = 10;
constexpr int kListRows = 3;

// Marks `list` (a ListWidget, a MemoryList, a table view) as the main list
// of its window; its minimum height becomes kMainListRows rows.
void markMainList(QWidget *list);
// Whether `widget` is, or lies inside, the main list of its window.
bool isMainList(const QWidget *widget);
// Asks `list` (a ListWidget, a MemoryList, a table view) to show `rows`
// whole rows at least, where its window has more to show than kListRows.
void setRowsWanted(QWidget *list, int rows);
// The whole rows `list` shows at least.
int rowsWanted(const QWidget *list);
// The height `view` needs for `rows` whole rows under its header, with its
// frame and room for a sideways scroll bar.
int heightForRows(const QTableView *view, int rows);
// Makes `view`, the table of `list`, no shorter than the rows `list` is
// for; again whenever its rows or header change height.
void keepRows(QTableView *view, QWidget *list);

// On a screen too low for `window`, its main list gives up the whole rows
// that make `lacking` pixels of height, down to kFewestMainListRows: it
// scrolls them rather than the window. The window is laid out again. What
// puts the rows back (the window laid out again too); empty when the list
// cannot give up as much, or the window has none (nothing is changed then).
constexpr int kFewestMainListRows = 5;
std::function<void()> giveUpRows(QWidget *window, int lacking);

} // namespace rt::list
