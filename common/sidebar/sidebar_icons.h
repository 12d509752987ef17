#pragma once
// Icons of the side bar. The bar names its icons by file name ("book_add.ico",
// "printer.ico") and takes them from the program's icon provider
// (runtime/icons.h). One replaceable function: the bar takes any provider of
// this shape.
#include <QIcon>
#include <QString>

namespace common {

// The program's icon of that name; an empty name gives a null icon (nothing
// is drawn).
QIcon sidebarIcon(const QString &fileName);

} // namespace common
