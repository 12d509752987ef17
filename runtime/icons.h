#pragma once
// Icons of the windows, named by the icon file of the original design
// ("Eraser.ico", "DATE.ICO", "Images\\zembicon.ico") or by its resource name
// (the file name with every "." replaced by "_"). Each maps to an icon of the
// desktop's theme; a name without one, or a theme without the icon, gets a
// small icon of our own drawn from the name.
#include <QIcon>
#include <QString>

namespace rt::icons {

// "Eraser.ico" → "Eraser_ico" (folders dropped).
QString resourceName(const QString &fileName);
// The freedesktop theme name the icon maps to, or empty when none does.
QString themeName(const QString &fileName);
// Never a null icon.
QIcon icon(const QString &fileName);

} // namespace rt::icons
