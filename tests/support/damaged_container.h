#pragma once
// A container damaged behind the file layer, as a disk or a sync tool might
// leave it: garbage in the header of the b-tree page of one of its tables,
// and the file's change counter moved so every connection reads the page
// again. SQLite then reports that table as malformed (11).
#include <QString>

namespace testsupport {

// table: the table's name inside the container ("Tiers.tps", "Dogs.tps").
void damageTable(const QString &container, const QString &table);

} // namespace testsupport
