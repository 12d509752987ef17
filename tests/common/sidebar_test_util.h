#pragma once
// Shared by the side-bar tests: a click recorder and the breeding program's
// look (colours as the program declares them).
#include "common/sidebar/outlookbar_model.h"

#include <vector>

namespace sidebartest {

struct Call {
    int header, task, button, feq;
    bool operator==(const Call &) const = default;
};

// Adds `count` tasks "Tâche 1".. to a header; returns their ids.
inline std::vector<int> addTasks(common::OutlookBarModel &m, int header, int count,
                                 const QString &icon = QStringLiteral("printer.ico"))
{
    std::vector<int> ids;
    for (int i = 1; i <= count; ++i)
        ids.push_back(m.ADDTASK(header, QString::fromUtf8("Tâche %1").arg(i), nullptr, false, icon));
    return ids;
}

inline void kennelColours(common::OutlookBarModel &m)
{
    using common::colorRef;
    m.SETBACKGROUNDCOLORS(colorRef(0xC0C0C0), colorRef(0x9F9F9F), colorRef(0xD5D5D5));
    m.SETHEADERCOLORS(colorRef(0xF9E7E0), colorRef(0xFFFFFF), colorRef(0xC75C22), colorRef(0xB24D07),
                      colorRef(0x800000));
    m.SETHOVEREDHEADERCOLORS(colorRef(0xF9E7E0), colorRef(0xB24D07), colorRef(0xFFFFFF),
                             colorRef(0xB24D07), colorRef(0xC0C0C0));
    m.SETTASKCOLORS(colorRef(0x800000), colorRef(0xFF8E42), colorRef(0x888888), colorRef(0xFFFFFF),
                    colorRef(0xC0C0C0));
}

} // namespace sidebartest
