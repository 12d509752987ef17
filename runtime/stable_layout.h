#pragma once
// Layouts that stay put whatever they show: a panel of values beside a list
// (the details of the highlighted row), or a part that shows only at times
// (a chart once there are figures, a button once it applies), takes the
// same room every time, so the lists and buttons around it never move.
#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace rt::win {

// Each value wraps within at least `valueChars` average characters, and the
// panel keeps, from now on, the width it asks for then: a long value takes
// another line of the panel instead of widening it. Call it once the panel
// holds its prompts and values (empty or not). Returns the panel inside an
// area that scrolls it up and down when the window is lower than the panel
// (a small screen), laid out in the panel's place when the panel was in its
// parent's layout; else lay it out yourself.
QWidget *holdDetailsWidth(QWidget *panel, const QList<QLabel *> &values, int valueChars);

// The widget keeps its room in its layout while it is hidden.
void keepRoomWhenHidden(QWidget *widget);

// The label is at least as wide as it needs to show `sample` (its frame,
// margins and indent counted), whether it shows a value yet or not: a box
// filled by a later choice is no slit before it, and its row does not move
// when the value comes.
void keepRoomFor(QLabel *label, const QString &sample);

} // namespace rt::win
