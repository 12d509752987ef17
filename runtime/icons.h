#pragma once
// Icons of the windows, named by the icon file of the original design
// ("Eraser.ico", "DATE.ICO", "Images\\zembicon.ico") or by its resource name
// (the file name with every "." replaced by "_", "~" before an embedded one).
// The marks that carry a meaning in the lists (sex, current owner, states)
// are drawn here, so they look the same on every desktop; the others map to
// a freedesktop theme icon, taken from the desktop's theme or else from
// Adwaita. A name with neither gets a tile with its first letter.
#include <QIcon>
#include <QString>

namespace rt::icons {

// "Eraser.ico" → "Eraser_ico" (folders dropped).
QString resourceName(const QString &fileName);
// The freedesktop theme name the icon maps to, or empty when none does.
QString themeName(const QString &fileName);

enum class Origin { Drawn, Theme, Letter };
// Where icon() takes the icon of this name from.
Origin origin(const QString &fileName);

// Never a null icon.
QIcon icon(const QString &fileName);

} // namespace rt::icons
