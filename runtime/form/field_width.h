#pragma once
// Widths of edit controls from what they hold: as many average characters
// as the field takes (its maximum length), at most `cap` of them, so that a
// window sized from its content shows a field's usual value whole without
// long fields stretching it. No pixel sizes: the font decides.
class QComboBox;
class QLineEdit;

namespace rt::form {

inline constexpr int kLargeurMaxCaracteres = 30;

// A line edit: its maximum length (set by its binding) or `chars` when given.
void fitWidthToLength(QLineEdit *edit, int chars = 0, int cap = kLargeurMaxCaracteres);
// An editable drop list: the length of its line edit, or `chars`.
void fitWidthToLength(QComboBox *combo, int chars = 0, int cap = kLargeurMaxCaracteres);

} // namespace rt::form
