#pragma once
// The lists under test, checked as Qt checks models: every list widget
// (rt::list::ListWidget) gets a QAbstractItemModelTester in fatal mode on
// its model as soon as it is polished or shown, so a test that drives a
// list fails on a model that breaks Qt's rules (counts changing without a
// reset, indexes out of range ...). The test main turns it on.
//
// expectColumnsReadable: every column of a list as wide as its caption
// and its cells now shown need, and inside the list's viewport.
// expectCellsWhole: one column of any table view as wide as each of its
// rows asks of the view's delegate (text and icon together).
#include <QStringList>

class QApplication;
class QAbstractItemView;

namespace rt::list {
class Browser;
class ListWidget;
}

namespace testsupport {

void testEveryListModel(QApplication &app);
void expectColumnsReadable(const rt::list::ListWidget &list);
void expectCellsWhole(const QAbstractItemView &view, int column);
// The values of a text field (of the view's own table) on the rows of the
// page, trailing blanks removed.
QStringList pageTexts(const rt::list::Browser &list, const QString &field);

} // namespace testsupport
