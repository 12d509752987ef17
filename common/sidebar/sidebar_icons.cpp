/*
 * Gives the program's icon for a bar icon file name, null for blank names.
 */
#include "common/sidebar/sidebar_icons.h"

#include "runtime/icons.h"

namespace common {

QIcon sidebarIcon(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return {};
    return rt::icons::icon(fileName);
}

} // namespace common
