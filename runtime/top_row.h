#pragma once
// The French keyboard's top row (&é"'(-è_çà on the keys 1 … 0) in the
// fields that take numbers. On that keyboard the digits are typed with
// Shift, or under the keyboard's own Caps Lock; a user used to a keyboard
// that types them unshifted, or to a program that pressed Caps Lock for
// them, types the row as it stands. A field that takes a number reads the
// row as digits, as the user means it.
//
// The key is known by its position, the X keycode (10 … 19 for the keys
// 1 … 0, as xcb and Wayland report it), so a "(" typed on another key of a
// foreign keyboard, or the keypad's minus, stays what it is. A platform
// that reports no scan code (0) leaves the character alone to tell the
// key; a keypad key is never one.
#include <QChar>

class QKeyEvent;

namespace rt::keys {

// Where a field holds only digits (a count, a date, a phone): the digit of
// the row's key that typed `c`, whether Shift or the keyboard's Caps Lock
// was on (É on the 2 key under it is the 2); null for any other key, and
// for a digit, which is typed as it is.
QChar topRowDigit(const QKeyEvent &key, QChar c);

// Where a field may also hold a minus or a letter (a signed amount, a
// postcode, a code): the row swapped as Caps Lock swaps it, the unshifted
// key typing its digit and the key with Shift its own character back ("-"
// on the 6 key: the one minus of a keyboard without a keypad). Null for any
// other key. The keyboard's own Caps Lock changes nothing: its capitals (É
// on the 2 key) are that key all the same, and with Shift it gives the
// digits, as Shift does without it.
QChar topRowSwapped(const QKeyEvent &key, QChar c);

// A character Shift types on the row where it is swapped (& é " ' ( è _ ç
// à): the minus, which a code or an amount may hold, is not one.
bool isShiftedRowCharacter(QChar c);

} // namespace rt::keys
