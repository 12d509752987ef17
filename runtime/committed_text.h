#pragma once
// Letters an input method composes, for a widget that types on the text of
// its key presses.
//
// The French keyboard reaches â ê î ô û ë ï only through its dead keys (^
// and ¨ beside P): the dead key's press carries no text, and the letter
// comes after it as a QInputMethodEvent whose commit string holds it, sent
// to the focus widget; so do the letters of a compose key or of an input
// method (IBus, Fcitx). A widget reading only key presses loses them.
//
//   rt::typeCommittedText(view, [this](QChar c) { typeCharacter(c); });
#include <QChar>
#include <functional>

class QWidget;

namespace rt {

// From now on each character an input method commits on `widget` is handed
// to `type`, in order, as the text of a typed key would be: a letter
// committed decomposed ("o" then a combining circumflex) is composed first,
// and a character outside the Basic Multilingual Plane (two UTF-16 halves,
// which a key's one character never is) is left out. The event goes no
// further, so the widget's own handling of input methods (an item view's
// keyboard search of its model) never sees it, and a text still being
// composed (shown while a dead key waits for its letter) is nothing typed
// yet. The widget asks the system's input method to compose for it: it
// answers the query ImEnabled true while it is enabled (an item view on a
// cell it does not edit answers false, and the input method then composes
// nothing for it).
void typeCommittedText(QWidget *widget, std::function<void(QChar)> type);

} // namespace rt
