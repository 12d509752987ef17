#pragma once
// Typing into an editable drop list.
class QAbstractItemView;
class QComboBox;

namespace rt::form {

// What is typed into an editable drop list stays as typed: nothing fills the
// line with the first entry beginning with the letters (Qt's default for an
// editable QComboBox, which Tab or OK would then take unseen). As the user
// types, the entries beginning with the text (letter case aside) show below
// the line, none highlighted.
//
// The line keeps the keyboard while they show: typing there is typing into
// a field, through the control's own filters (capitals, the top row's
// digits) and the system's input method (dead keys, compose, IBus). The
// entries are a window that never takes the keyboard nor the focus; the
// line reads the keys that move among them and leave them:
// - Down, Up, Page Down, Page Up move the highlight and show its entry in
//   the line; Up past the first gives back the text typed;
// - Enter, or a click on an entry, chooses the entry highlighted or clicked
//   as from the drop list itself; Enter with none highlighted only closes
//   them, the text as typed;
// - Escape closes them and gives back the text typed: an entry moved to and
//   not taken is not chosen;
// - Tab leaves the control with what the line shows;
// - with the entries closed, the arrows and page keys show again those the
//   line's text offers (an empty line: every entry), on the first (Down,
//   Page Down) or the last (Up, Page Up); a text no entry begins stays.
// No arrow, and no turn of the wheel, reaches the control's own handling,
// which steps its current row, an entry the typing never offered, into the
// line; Alt+Down, Alt+Up and F4 drop the control's own list.
// An entry moved to is shown in the line as typing is (textEdited): the
// field holds what the line shows, whichever way the control is left.
// A click elsewhere reaches what it clicks, as with no entries showing; the
// focus gone or the window left, the entries close; they follow the window
// moved or resized. The control adds nothing typed to its entries. A combo
// made editable again (setEditable(true) gives it a new line) is passed
// again; a second call on the same line changes nothing.
void typeWithoutCompletion(QComboBox *combo);

// An entry typed whole in other letters is the list's: the line takes the
// entry's spelling ("mme" becomes « Mme »), told as typing. A beginning, a
// text no entry equals, an entry moved to or a text the program set stays
// as it is. The line does it itself when it is left (Tab, a click); a form
// reading the line on OK, which leaves nothing when pressed by Enter, calls
// it first.
void takeEntrySpelling(QComboBox *combo);

// The entries offered below the line of a combo made ready (shown or not),
// or none: for the tests and the benchmarks.
QAbstractItemView *offeredEntries(const QComboBox *combo);

} // namespace rt::form
