#pragma once
// Icons of the side bar. The bar names its icons by file name ("book_add.ico",
// "printer.ico"); here such a name becomes a desktop theme icon, or, when the
// theme has none, a small drawing of our own (a tile with the subject's
// initial and a badge for add, delete, edit, go and view). One replaceable
// function: the bar takes any provider of this shape.
#include <QIcon>
#include <QString>

namespace common {

// The freedesktop theme name for an icon file name ("printer.ico" →
// "document-print"); empty when there is none.
QString sidebarThemeName(const QString &fileName);
// Our own drawing for an icon file name; the same name gives the same icon.
QIcon sidebarFallbackIcon(const QString &fileName);
// The theme icon when the theme has it, else the fallback; an empty name
// gives a null icon (nothing is drawn).
QIcon sidebarIcon(const QString &fileName);

} // namespace common
