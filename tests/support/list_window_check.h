#pragma once
// The check of a list window at its default size (layout_check.cpp): what
// keeps it from showing its list whole on its screen. Beside what
// clippedWidgets finds (its main list under the whole rows it is for
// included) and outOfReach: no main list at all, a control the user cannot
// bring into sight, or its frame (title bar and border) past the screen's
// available area. Columns past the list's width are no
// fault: the list scrolls sideways.
#include <QStringList>

class QWidget;

namespace testsupport {

QStringList listWindowFaults(QWidget *window);
// Fails the running test with the list above when it is not empty.
void expectListWindowWhole(QWidget *window);

} // namespace testsupport
