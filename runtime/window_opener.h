#pragma once
// A window that starts a procedure in a context of its own (a form's button
// that opens a list beside it) is that context's opener: the context's first
// window opens over it, as a window the opener had called would, rather than
// where a window started from the frame goes.
class QWidget;

namespace rt {
class Context;
class Contexts;
} // namespace rt

namespace rt::win {

// The context numbered `number` (0, or one already ended: nothing happens)
// opens its first window over `opener`.
void openOver(rt::Contexts &contexts, int number, QWidget *opener);
// The window the context's first window opens over; null when none was
// given or it has closed since.
QWidget *openerOf(const rt::Context &context);

} // namespace rt::win
