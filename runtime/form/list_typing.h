#pragma once
// Typing into an editable drop list.
class QComboBox;

namespace rt::form {

// What is typed into an editable drop list stays as typed: nothing fills the
// line with the first entry beginning with the letters (Qt's default for an
// editable QComboBox, which Tab or OK would then take unseen). As the user
// types, the entries beginning with the text (letter case aside) drop down
// below the line, none highlighted: Tab, Enter or a click elsewhere leave
// the text as typed; an entry moved to with the arrows and taken by Enter,
// or clicked, is chosen as from the drop list itself. The keys typed while
// those entries show reach the control as any others, through its own
// filters (capitals, the top row's digits). The control adds nothing typed
// to its entries. A combo made editable again (setEditable(true) gives it a
// new line and a new completer) is passed again; a second call on the same
// completer changes nothing.
void typeWithoutCompletion(QComboBox *combo);

} // namespace rt::form
