#pragma once
// What every window of the programs does the same way: the control that has
// the focus is coloured light yellow, Enter moves to the next control in the
// windows that ask for it, a double click on the edge of a list's column
// title fits the column, a busy cursor during long reads, and a rejected
// input beeps and takes the focus back.
#include <QColor>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <functional>

class QHeaderView;
class QWidget;

namespace rt {
class Context;
}

namespace rt::win {

// Colour values of the stored data and of the window designs are written
// 0xBBGGRR (blue in the high byte, red in the low one).
QColor fromPlatformColour(quint32 bgr);
// The colour of the control that has the focus: 80FFFFh, a light yellow.
constexpr quint32 kFocusColour = 0x80FFFF;

struct Behaviour {
    bool focusColour = true;
    // Enter in a single-line field moves to the next control (as Tab does).
    bool enterMovesToNext = false;
    // A double click on the edge of a column title fits the column.
    bool fitColumns = true;
};

// Gives the top-level window the shared behaviour. The behaviour lives as
// long as the window; applying it twice replaces the first.
void applyCommonBehaviour(QWidget *window, const Behaviour &behaviour = {});

// Makes a double click on the edge of a section of header fit the column of
// its view to its contents (table and tree views).
void fitColumnOnEdgeDoubleClick(QHeaderView *header);
// A window's default size: as wide as its contents ask (a list as wide as
// its columns), as tall as `height` or, when they need more, its contents'
// minimum.
void fitToContents(QWidget *window, int height);

// The size a window nobody sized opens at: what its contents ask (show()
// alone would give it two thirds of the screen at most, cutting what lies
// beyond its layout's minimum), before it is fitted to the screen.
QSize openingSize(const QWidget *window);

// A size given in dialog units (a quarter of the average character width
// across, an eighth of the character height down) in pixels of the
// widget's font.
QSize dialogUnits(const QWidget *widget, int x, int y);

// A window can be resized by the user unless its size is fixed.
bool isResizable(const QWidget *window);

// An input the window refuses: beep, and the field gets the focus back with
// its text selected, so nothing typed is lost.
void rejectInput(QWidget *field);

// A window of a context redraws itself after the user resized it: each
// resize of the shown window posts the refresh event 1023 to the context,
// and the window runs refresh when it receives it. Lives as long as window.
void refreshAfterResize(rt::Context &ctx, QWidget *window, std::function<void()> refresh);

// The program's frame (its main window). Every window a context shows stays
// above it: the frame is the window's transient parent (what window managers
// keep stacked above), not a stay-on-top flag, so the frame never hides a
// list, a form or a message box, and other programs' windows still may.
// keepClear gives the frame's reserved area (the side bar's tasks) in global
// coordinates (empty: none). Clear with setProgramFrame(nullptr) before the
// frame goes.
void setProgramFrame(QWidget *frame, std::function<QRect()> keepClear = {});
QWidget *programFrame();
// Applied by the contexts to each window they show, before it shows; caller
// is the window of the same context it was called from (null: none). The
// window is placed with its whole frame, title bar included, on the screen's
// available area (a resizable window too large for it is made smaller),
// the frame itself too (at the area's corner where it has no place of its
// own: it opens maximised, and fills the area once restored):
//  - where it was put before (its saved placement), moved onto the screen,
//    unless it would then cover the reserved area;
//  - else a called window centred on its caller (its top never above the
//    reserved area's, under the frame's menu and toolbar), moved clear of
//    the reserved area when it fits beside it, left over its caller
//    otherwise;
//  - else just right of the reserved area (over it, at its minimum width
//    against the area's right edge, when even that is too wide);
//  - else where the window manager puts it.
// The minimum size is the layout's, known before the window shows, never
// lowered below it (a minimum given below it, a caption's width, gives way
// to it). One larger than the screen's area: a list in it that asks for
// every column in sight scrolls instead where that is enough, else the
// window's contents are put in a scroll area, whose part that does not fit
// scrolls (the focus brings each control into sight). A window the program
// makes larger once shown is moved back wholly onto the screen, its
// contents scrolling where it grew larger than the screen.
// The frame is the one the window manager says it will draw, where it says
// (X11 window managers that answer EWMH's frame question); elsewhere it is
// guessed, and put right once at the window's first frame if the guess was
// wrong. Nothing after that first frame is undone: a move, a resize or a
// maximise is the user's or the program's own.
void placeAboveFrame(QWidget *window, QWidget *caller = nullptr);
// Every layout from `widget`'s up to its window's lays out again now (a
// minimum changed deep inside), not one level an event loop pass.
void layOutAgainFrom(QWidget *widget);
// The size a window asked before a screen too small for it gave it a
// smaller one (its saved size, the size its contents ask): what is kept of
// it (sizeToKeep) while it still has the size it was given, rather than the
// size the screen forced. Its own layout growing it to a minimum it gains
// once shown (its rows read, its details written) leaves it the size it was
// given; any other resize (the user's) makes the size its own. `asked`
// equal to its size forgets what was asked.
void setAskedSize(QWidget *window, const QSize &asked);
// The window's size, or, while it still has the size a smaller screen
// forced on it, the size it asked: the size its placement saves.
QSize sizeToKeep(const QWidget *window);
// The size the window was saved at (its placement restored, either side
// empty where none was saved): placeAboveFrame gives it that size again
// wherever the screen has room for it and its contents, fitted to the
// screen, let it be that small, although the window needed more before
// they were fitted (its main list's every row, its contents unscrolled):
// a size the user gave it on a small screen opens there again.
void setRestoredSize(QWidget *window, const QSize &saved);
// A window that belongs to the frame rather than to the window that called
// it: the contexts place it as a window nobody called (its transient parent
// is the frame), while its caller still waits for it to close.
void keepInFrame(QWidget *window);
bool keptInFrame(const QWidget *window);
// The window manager's frame around window: the real one once it has shown,
// else the one the window manager said it will draw as the window was
// placed, else that of a shown window of the program, else a typical title
// bar and border (none for a frameless window).
QMargins frameMargins(const QWidget *window);
// Where window's frame lies: once the window manager has framed it, its
// frame; before, the frame it was placed with, or one round the position
// given by move().
QRect frameRect(const QWidget *window);
// The rectangle nearest to frame that lies wholly in area; a frame larger
// than the area keeps its top left corner (its title bar) in it.
QRect fitIn(const QRect &frame, const QRect &area);
// The available area (screen less task bars) of the screen showing most of
// rect, else of the screen of near, else of the primary screen.
QRect availableArea(const QRect &rect, const QWidget *near = nullptr);
// The room the window itself has on `area`, its frame left out: on X11 the
// one the window manager draws (its word, a shown window's, else a guess);
// where the platform draws none or does not say, at least a title bar of a
// line of the caption's font and a thin border.
QSize roomOn(const QWidget *window, const QRect &area);
// Puts the top left corner of window's frame (title bar and border) at
// topLeft, whether or not the window manager has told its size yet. A
// window not shown is given its own position inside that frame, and keeps
// its maximised state over the new place, which it restores to.
void moveFrameTo(QWidget *window, const QPoint &topLeft);
// The window the user is in: the active one, or, when that is the frame (its
// side bar, its menus), the window of the program last active before it,
// still shown (a list whose side-bar task runs a report); a window closed
// meanwhile hands its turn to the window it stood above (a box asked as a
// form closes belongs to the window under the form). Null when none.
QWidget *callerWindow();
// Brings a shown window to the front and activates it where the platform can.
void bringForward(QWidget *window);
// Makes window stay above the window that asked for it (a message box):
// above, else above callerWindow(), else above the frame. False when
// the program has no window at all (a box shown before any window opens).
// When window closes with the keys, the window it stood above is asked to
// be active again, whatever its kind (a frameless tool window too), rather
// than left to the window manager's choice.
bool stayAbove(QWidget *window, QWidget *above);
// The width a window needs for the window manager to show its whole
// caption: the caption in a bold title font and room for the title bar's
// icon and buttons.
int captionWidth(const QString &caption);

// The busy cursor for the life of the object (long reads, batch work).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace rt::win
