#pragma once
// One check for every window test: once a window is shown at its default
// size, nothing the user has to read is cut. A visible label, button, check
// box, radio button or group-box title narrower (or lower) than its text
// needs, a child lying outside its parent, or two controls of one layout
// laid over each other (the layout given less room than it needs) is a
// fault; so is a column of a list whose title is wider than the column
// (unless the test says the columns are checked elsewhere), or a window
// narrower than its caption needs in the window manager's title bar (the
// program's name for a window without a title: a message box, say). Every page of the window's tab widgets is
// visited in turn (the current page is selected again afterwards), and
// after each the window, title bar and border included, lies on its
// screen's available area: its frame where the platform put it, and no
// larger than that area with a title bar as window managers draw it (the
// offscreen platform's frame is a thin line).
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// What is cut in `window`, one line per fault naming the control
// ("QLabel 'Nom :' 40 < 52 wide"); empty when nothing is.
enum class Columns { Checked, NotChecked };
QStringList clippedWidgets(QWidget *window, Columns columns = Columns::Checked);

// Fails the running test with the list above when it is not empty.
void expectNothingClipped(QWidget *window, Columns columns = Columns::Checked);

// What the user cannot bring into sight in `window`, one line per control:
// a button, a check box, a field or a list of choices lying, wholly or in
// part, past the window or past a part of it that does not scroll to it
// (each scroll area it lies in is scrolled to it first, as the focus does),
// on any page of its tab widgets; and the window, title bar and border
// included, past its screen's available area. Empty when all is in reach.
QStringList outOfReach(QWidget *window);
// The part of `w` in sight in its window, in the window's coordinates: its
// place cut by each parent up to the window (a scroll area's viewport
// showing part of what it scrolls).
QRect partInSight(const QWidget *w);
// Fails the running test with the list above when it is not empty.
void expectWithinReach(QWidget *window);

// Fails the running test unless `window` as it is now, title bar and border
// included, lies on its screen's available area (the check above, alone).
void expectWhollyOnScreen(const QWidget *window);

// The smallest screen the programs run on (1280 pixels across) less the
// frame's side bar (about 190), right of which the windows open.
constexpr int kWidthBesideSideBar = 1280 - 190;
// What keeps `window`, shown at its default size, from showing whole beside
// the side bar: its frame wider than kWidthBesideSideBar, or a list whose
// columns run past its visible part; empty when nothing does.
QStringList tooWideBesideSideBar(QWidget *window);
// Fails the running test with the list above when it is not empty.
void expectWholeBesideSideBar(QWidget *window);

} // namespace testsupport
